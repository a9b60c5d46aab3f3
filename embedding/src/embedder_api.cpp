// The function table handed to the app: every entry forwards to the view behind `e`.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "embedding/src/main_loop.h"
#include "embedding/src/registry_app_side.h"
#include "embedding/src/view_internal.h"

namespace ambrel {

namespace {

// Replaces the whole table rather than merging it, so a callback absent from the new struct does
// not live on from the previous one. Passing NULL uninstalls everything, and nothing is announced
// in that case.
void setViewCallbacks(AmbrelEmbedder* e, const AmbrelViewCallbacks* callbacks) {
  AMBREL_REQUIRE_MAIN_THREAD();
  if (!e->widget) return;
  e->callbacks = AmbrelViewCallbacks{};
  // The event code tests this flag before it looks at a callback pointer, so it must follow every
  // change of the table.
  e->hasCallbacks = callbacks != nullptr;
  if (!callbacks) return;
  // An app built against an older, shorter struct leaves the newer fields zero.
  std::memcpy(
      &e->callbacks, callbacks,
      std::min(sizeof(AmbrelViewCallbacks),
               callbacks->struct_size ? callbacks->struct_size : sizeof(AmbrelViewCallbacks)));
  // Told from the main loop, not from inside the app's own call.
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* e = static_cast<AmbrelEmbedder*>(data);
        sendMetrics(e, true);
        sendSettings(e);
        // No AmbrelLifecycle value is -1, so whatever state was told to the previous callbacks
        // cannot match the current one.
        e->sentLifecycle = -1;
        sendLifecycle(e);
        return G_SOURCE_REMOVE;
      },
      e);
}

void requestFrame(AmbrelEmbedder* e) {
  AMBREL_REQUIRE_MAIN_THREAD();
  scheduleFrame(e);
}

// Copies the rectangle (x, y, w, h) of `pixels` into the held frame, which has their size.
void copyRect(AmbrelEmbedder* e, const uint8_t* pixels, int stride, int x, int y, int w, int h) {
  // Cairo requires a flush before its pixel memory is touched directly; the mark-dirty call after
  // the loop is the other half of that pair.
  cairo_surface_flush(e->frame);
  unsigned char* dest = cairo_image_surface_get_data(e->frame);
  const int destStride = cairo_image_surface_get_stride(e->frame);
  for (int row = y; row < y + h; ++row) {
    // Rows are copied one by one because the app's stride and cairo's may differ. A pixel takes 4
    // bytes: with x = 3, row = 2 and a stride of 64, the source starts at byte 2 * 64 + 3 * 4 =
    // 140.
    std::memcpy(
        dest + static_cast<std::ptrdiff_t>(row) * destStride + static_cast<std::ptrdiff_t>(x) * 4,
        pixels + static_cast<std::ptrdiff_t>(row) * stride + static_cast<std::ptrdiff_t>(x) * 4,
        static_cast<std::size_t>(w) * 4);
  }
  cairo_surface_mark_dirty_rectangle(e->frame, x, y, w, h);
}

// Takes a whole frame. Bad arguments are dropped silently and the held frame stays; a width of
// 100, for instance, needs a stride of at least 400 bytes.
void present(AmbrelEmbedder* e, const uint8_t* pixels, int width, int height, int stride) {
  AMBREL_REQUIRE_MAIN_THREAD();
  if (!e->widget || !pixels || width <= 0 || height <= 0 || stride < width * 4) return;
  // The surface is reused while the size stays the same, so only a resize costs an allocation.
  if (!e->frame || cairo_image_surface_get_width(e->frame) != width ||
      cairo_image_surface_get_height(e->frame) != height) {
    if (e->frame) cairo_surface_destroy(e->frame);
    e->frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  }
  copyRect(e, pixels, stride, 0, 0, width, height);
  // A frame presented from inside the view's drawing is drawn by that same pass.
  if (!e->drawing) gtk_widget_queue_draw(e->widget);
}

// Updates part of the held frame, so it depends on an earlier present having filled the rest.
void presentRegion(AmbrelEmbedder* e, const uint8_t* pixels, int width, int height, int stride,
                   int x, int y, int w, int h) {
  AMBREL_REQUIRE_MAIN_THREAD();
  if (!e->widget || !pixels || width <= 0 || height <= 0 || stride < width * 4) return;
  const bool sameSize = e->frame && cairo_image_surface_get_width(e->frame) == width &&
                        cairo_image_surface_get_height(e->frame) == height;
  // The damage, kept inside the frame; the held frame supplies everything else.
  const int left = std::clamp(x, 0, width), top = std::clamp(y, 0, height);
  // The far edge is computed from the unclamped x, so a part hanging off the left is cut and not
  // shifted inside: x = -10, w = 30 in a frame 100 wide gives left 0, right 20. A negative w
  // counts as zero, and right never falls below left.
  const int right = std::clamp(x + std::max(w, 0), left, width);
  const int bottom = std::clamp(y + std::max(h, 0), top, height);
  // With no held frame of this size there is nothing to complete the rectangle, so all pixels are
  // taken. During drawing, present also leaves out the redraw request.
  if (!sameSize || e->drawing) {
    present(e, pixels, width, height, stride);
    return;
  }
  if (right == left || bottom == top) return;
  copyRect(e, pixels, stride, left, top, right - left, bottom - top);
  // Logical pixels, rounded out so the damaged device pixels are all drawn again.
  const double ratio = e->sentRatio > 0 ? e->sentRatio : gtk_widget_get_scale_factor(e->widget);
  const int lx = static_cast<int>(std::floor(left / ratio));
  const int ly = static_cast<int>(std::floor(top / ratio));
  // The size is the difference of the rounded edges, not the rounded width. At ratio 2, left 5 and
  // right 9 become 2 and 5, covering device pixels 4 to 9; rounding the width of 4 by itself would
  // give 2 and leave pixel 8 stale.
  gtk_widget_queue_draw_area(e->widget, lx, ly, static_cast<int>(std::ceil(right / ratio)) - lx,
                             static_cast<int>(std::ceil(bottom / ratio)) - ly);
}

void setCursor(AmbrelEmbedder* e, const char* name) {
  AMBREL_REQUIRE_MAIN_THREAD();
  if (!e->widget) return;
  GdkWindow* window = gtk_widget_get_window(e->widget);
  // Without a GDK window there is nothing to set the cursor on, and the name is not remembered for
  // later.
  if (!window) return;
  GdkDisplay* display = gtk_widget_get_display(e->widget);
  GdkCursor* cursor = gdk_cursor_new_from_name(display, name ? name : "default");
  // A name the cursor theme lacks falls back to the ordinary arrow rather than keeping a
  // stale shape.
  if (!cursor) cursor = gdk_cursor_new_from_name(display, "default");
  gdk_window_set_cursor(window, cursor);
  // The window keeps its own reference, so the one from the constructor is released here.
  if (cursor) g_object_unref(cursor);
}

// Repeating the current state does nothing, so the input method sees no extra focus changes or
// resets.
void imeSetEnabled(AmbrelEmbedder* e, bool enabled) {
  AMBREL_REQUIRE_MAIN_THREAD();
  if (!e->widget || e->imeEnabled == enabled) return;
  e->imeEnabled = enabled;
  if (enabled) {
    // Without the focus, only the flag is set; onFocus then tells the input method when the focus
    // arrives.
    if (gtk_widget_has_focus(e->widget)) gtk_im_context_focus_in(e->im);
  } else {
    // Unfinished composition is dropped before the focus goes, so it does not carry over into the
    // next field.
    gtk_im_context_reset(e->im);
    gtk_im_context_focus_out(e->im);
  }
}

void imeSetCursorRect(AmbrelEmbedder* e, double x, double y, double width, double height) {
  AMBREL_REQUIRE_MAIN_THREAD();
  if (!e->widget) return;
  // Fractions are cut off, and a caret of zero width still gets one pixel: x = 10.7, width = 0
  // becomes x = 10, width = 1.
  GdkRectangle rect{static_cast<int>(x), static_cast<int>(y), std::max(1, static_cast<int>(width)),
                    std::max(1, static_cast<int>(height))};
  gtk_im_context_set_cursor_location(e->im, &rect);
}

void imeSetSurrounding(AmbrelEmbedder* e, const char* text, int cursorChars) {
  AMBREL_REQUIRE_MAIN_THREAD();
  if (!e->widget) return;
  // Only stored here; onRetrieveSurrounding hands it over when the input method asks, and clamps
  // the cursor to the text at that point.
  e->surrounding = text ? text : "";
  e->surroundingCursor = cursorChars;
}

void imeSetPurpose(AmbrelEmbedder* e, AmbrelInputPurpose purpose) {
  AMBREL_REQUIRE_MAIN_THREAD();
  if (!e->widget) return;
  GtkInputPurpose p = GTK_INPUT_PURPOSE_FREE_FORM;
  auto hints = GTK_INPUT_HINT_NONE;
  switch (purpose) {
    case AMBREL_INPUT_PURPOSE_PASSWORD:
      // Input methods leave password fields out of their learning and suggestions.
      p = GTK_INPUT_PURPOSE_PASSWORD;
      hints = static_cast<GtkInputHints>(GTK_INPUT_HINT_NO_SPELLCHECK | GTK_INPUT_HINT_NO_EMOJI);
      break;
    case AMBREL_INPUT_PURPOSE_NUMBER:
      p = GTK_INPUT_PURPOSE_NUMBER;
      break;
    case AMBREL_INPUT_PURPOSE_PHONE:
      p = GTK_INPUT_PURPOSE_PHONE;
      break;
    case AMBREL_INPUT_PURPOSE_EMAIL:
      p = GTK_INPUT_PURPOSE_EMAIL;
      break;
    case AMBREL_INPUT_PURPOSE_URL:
      p = GTK_INPUT_PURPOSE_URL;
      break;
    case AMBREL_INPUT_PURPOSE_MULTILINE:
      // Multiline has no purpose of its own here: it stays free-form and differs only in this
      // hint.
      hints = GTK_INPUT_HINT_SPELLCHECK;
      break;
    default:
      break;
  }
  // Both properties are written each time, so a password field's hints do not stick to the next
  // field.
  g_object_set(e->im, "input-purpose", p, "input-hints", hints, nullptr);
}

const char* assetsDir(AmbrelEmbedder* e) {
  AMBREL_REQUIRE_MAIN_THREAD(nullptr);
  return e->assetsDir.c_str();
}

const char* executablePath(AmbrelEmbedder* e) {
  AMBREL_REQUIRE_MAIN_THREAD(nullptr);
  return e->executablePath.c_str();
}

void invokeMethod(AmbrelEmbedder* e, const char* channel, const uint8_t* call, size_t length,
                  AmbrelReplyCallback reply, void* userData) {
  AMBREL_REQUIRE_MAIN_THREAD();
  if (!e->registry) {
    // The view is gone; still answer so that the caller's wait ends.
    struct Pending {
      // The reply bytes live in this struct, so the callback may read them only until it returns.
      std::vector<std::uint8_t> bytes;
      AmbrelReplyCallback reply;
      void* userData;
    };
    auto* pending = new Pending{encodeErrorReply("channel_closed", "The view has been destroyed"),
                                reply, userData};
    g_idle_add(
        [](gpointer data) -> gboolean {
          // Frees the struct once the callback has run.
          std::unique_ptr<Pending> p(static_cast<Pending*>(data));
          if (p->reply) p->reply(p->userData, p->bytes.data(), p->bytes.size());
          return G_SOURCE_REMOVE;
        },
        pending);
    return;
  }
  registryInvokeFromApp(e->registry, channel, call, length, reply, userData);
}

void setMethodHandler(AmbrelEmbedder* e, const char* channel, AmbrelAppMethodHandler handler,
                      void* userData) {
  AMBREL_REQUIRE_MAIN_THREAD();
  // Dropped silently once the registry is gone; unlike invokeMethod, no caller is waiting for an
  // answer.
  if (e->registry) registrySetAppHandler(e->registry, channel, handler, userData);
}

}  // namespace

// A function added to the table must also be assigned here, or the app finds no usable pointer in
// a field that struct_size claims to cover.
void fillEmbedderApi(AmbrelEmbedder* e) {
  AmbrelEmbedderApi& api = e->api;
  api.struct_size = sizeof(AmbrelEmbedderApi);
  api.abi_version = AMBREL_EMBEDDER_ABI_VERSION;
  api.embedder = e;
  api.set_view_callbacks = setViewCallbacks;
  api.request_frame = requestFrame;
  api.present = present;
  api.set_cursor = setCursor;
  api.ime_set_enabled = imeSetEnabled;
  api.ime_set_cursor_rect = imeSetCursorRect;
  api.ime_set_surrounding = imeSetSurrounding;
  api.assets_dir = assetsDir;
  api.executable_path = executablePath;
  api.invoke_method = invokeMethod;
  api.set_method_handler = setMethodHandler;
  api.ime_set_purpose = imeSetPurpose;
  api.present_region = presentRegion;
}

}  // namespace ambrel
