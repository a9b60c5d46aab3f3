#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "embedding/src/main_loop.h"
#include "embedding/src/project_internal.h"
#include "embedding/src/view_internal.h"

namespace ambrel {

namespace {

constexpr const char* kEmbedderKey = "ambrel-embedder";

AmbrelEmbedder* embedderOf(GtkWidget* widget) {
  return static_cast<AmbrelEmbedder*>(g_object_get_data(G_OBJECT(widget), kEmbedderKey));
}

// GTK lays out a toplevel only once it is shown, but the app wants its real size before
// that so that the first frame is ready when the window appears. Give the view the size the
// window will have; showing the window lays it out again for real.
void allocateWhileHidden(AmbrelEmbedder* e) {
  GtkWidget* top = gtk_widget_get_toplevel(e->widget);
  if (!GTK_IS_WINDOW(top) || gtk_widget_get_visible(top)) return;
  GtkAllocation current;
  gtk_widget_get_allocation(e->widget, &current);
  if (current.width > 1 && current.height > 1) return;
  int width = 0;
  int height = 0;
  gtk_window_get_size(GTK_WINDOW(top), &width, &height);
  GtkWidget* titlebar = gtk_window_get_titlebar(GTK_WINDOW(top));
  if (titlebar && gtk_widget_get_visible(titlebar)) {
    int minimum = 0;
    int natural = 0;
    gtk_widget_get_preferred_height_for_width(titlebar, width, &minimum, &natural);
    height -= natural;
  }
  if (width <= 1 || height <= 1) return;
  gtk_widget_get_preferred_size(e->widget, nullptr, nullptr);
  GtkAllocation allocation{0, 0, width, height};
  gtk_widget_size_allocate(e->widget, &allocation);
}

void failToStart(AmbrelEmbedder* e, std::string message) {
  g_warning("%s", message.c_str());
  e->loadError = std::move(message);
  // The app shows the window once it is ready; an app that never runs never would, so the
  // window comes up here to say why instead of lingering invisibly.
  GtkWidget* top = gtk_widget_get_toplevel(e->widget);
  if (GTK_IS_WINDOW(top)) gtk_widget_show(top);
  gtk_widget_queue_draw(e->widget);
}

gboolean startApp(gpointer data) {
  auto* e = static_cast<AmbrelEmbedder*>(data);
  e->startSource = 0;
  if (!e->widget || e->appStarted) return G_SOURCE_REMOVE;
  e->appStarted = true;
  allocateWhileHidden(e);

  const char* path = ambrel_project_get_app_library_path(e->project);
  // Never closed: the app's code runs for the life of the process.
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    failToStart(e, std::string("Could not load the UI library ") + path + ": " +
                       (error ? error : "unknown error"));
    return G_SOURCE_REMOVE;
  }
  auto entry = reinterpret_cast<AmbrelAppMainFn>(dlsym(library, AMBREL_APP_MAIN_SYMBOL));
  if (!entry) {
    failToStart(
        e, std::string("The UI library ") + path + " has no entry point " + AMBREL_APP_MAIN_SYMBOL);
    return G_SOURCE_REMOVE;
  }
  std::vector<const char*> argv;
  for (const auto& a : e->arguments) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  int status = entry(&e->api, static_cast<int>(e->arguments.size()), argv.data());
  if (status != 0) {
    failToStart(e, "The UI library failed to start (status " + std::to_string(status) + ")");
  }
  return G_SOURCE_REMOVE;
}

void onRealize(GtkWidget* widget, gpointer) {
  AmbrelEmbedder* e = embedderOf(widget);
  gtk_im_context_set_client_window(e->im, gtk_widget_get_window(widget));
  connectLifecycle(e);
  // Started from the main loop rather than here so that the host finishes setting up
  // (plugins, focus) before the app's first calls arrive.
  if (!e->appStarted && e->startSource == 0) e->startSource = g_idle_add(startApp, e);
}

void onUnrealize(GtkWidget* widget, gpointer) {
  AmbrelEmbedder* e = embedderOf(widget);
  gtk_im_context_set_client_window(e->im, nullptr);
  cancelFrameRequest(e);
}

void onSizeAllocate(GtkWidget* widget, GdkRectangle*, gpointer) {
  sendMetrics(embedderOf(widget), false);
}

void onScaleFactor(GObject* widget, GParamSpec*, gpointer) {
  AmbrelEmbedder* e = embedderOf(GTK_WIDGET(widget));
  sendMetrics(e, false);
  gtk_widget_queue_draw(e->widget);
}

void drawMessage(AmbrelEmbedder* e, cairo_t* cr) {
  int width = gtk_widget_get_allocated_width(e->widget);
  int height = gtk_widget_get_allocated_height(e->widget);
  cairo_set_source_rgb(cr, 0.98, 0.97, 0.97);
  cairo_paint(cr);
  PangoLayout* layout = gtk_widget_create_pango_layout(e->widget, e->loadError.c_str());
  pango_layout_set_width(layout, (width - 48) * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  int textWidth = 0;
  int textHeight = 0;
  pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
  cairo_set_source_rgb(cr, 0.62, 0.1, 0.1);
  cairo_move_to(cr, 24, std::max(24, (height - textHeight) / 2));
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

// The app learns a new size during GTK's layout, just before this draw; the frame it holds
// is still the old size. Rather than show it (stale, with black beyond it) the view asks
// the app for the frame it requested now, inside this draw, and shows that.
void renderFrameNow(AmbrelEmbedder* e) {
  if (!e->frameRequested || !e->hasCallbacks || !e->callbacks.frame) return;
  GdkFrameClock* clock = gtk_widget_get_frame_clock(e->widget);
  auto time = static_cast<std::uint64_t>(clock ? gdk_frame_clock_get_frame_time(clock)
                                               : g_get_monotonic_time());
  cancelFrameRequest(e);
  e->drawing = true;
  e->callbacks.frame(e->callbacks.user_data, time);
  e->drawing = false;
}

bool frameFits(AmbrelEmbedder* e, int width, int height) {
  return e->frame && cairo_image_surface_get_width(e->frame) >= width &&
         cairo_image_surface_get_height(e->frame) >= height;
}

gboolean onDraw(GtkWidget* widget, cairo_t* cr, gpointer) {
  AmbrelEmbedder* e = embedderOf(widget);
  if (!e->loadError.empty()) {
    drawMessage(e, cr);
    return TRUE;
  }
  double ratio = e->sentRatio > 0 ? e->sentRatio : gtk_widget_get_scale_factor(widget);
  const int width = static_cast<int>(std::ceil(gtk_widget_get_allocated_width(widget) * ratio));
  const int height = static_cast<int>(std::ceil(gtk_widget_get_allocated_height(widget) * ratio));
  if (!frameFits(e, width, height)) renderFrameNow(e);
  if (!e->widget || !e->frame) return FALSE;
  cairo_save(cr);
  cairo_scale(cr, 1.0 / ratio, 1.0 / ratio);
  if (!frameFits(e, width, height)) {
    // Still short (the app did not keep up): the room beyond the frame gets the frame's
    // corner color, which is the page background far more often than black is.
    cairo_surface_flush(e->frame);
    const int fw = cairo_image_surface_get_width(e->frame);
    const int fh = cairo_image_surface_get_height(e->frame);
    const unsigned char* data = cairo_image_surface_get_data(e->frame);
    std::uint32_t corner = 0xFFFFFFFFu;
    if (data && fw > 0 && fh > 0) {
      std::memcpy(
          &corner,
          data + static_cast<std::ptrdiff_t>(fh - 1) * cairo_image_surface_get_stride(e->frame) +
              static_cast<std::ptrdiff_t>(fw - 1) * 4,
          4);
    }
    const double a = (corner >> 24) / 255.0;
    auto channel = [&](int shift) { return a > 0 ? ((corner >> shift) & 0xFF) / 255.0 / a : 0; };
    cairo_set_source_rgba(cr, channel(16), channel(8), channel(0), a);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
  }
  cairo_set_source_surface(cr, e->frame, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(e->frame),
                  cairo_image_surface_get_height(e->frame));
  cairo_fill(cr);
  cairo_restore(cr);
  return TRUE;
}

void onDestroy(GtkWidget* widget, gpointer) {
  AmbrelEmbedder* e = embedderOf(widget);
  if (!e || !e->widget) return;
  if (e->startSource) g_source_remove(e->startSource);
  e->startSource = 0;
  cancelFrameRequest(e);
  disconnectSettings(e);
  disconnectLifecycle(e);
  ambrel_plugin_registry_free(e->registry);
  e->registry = nullptr;
  if (e->frame) cairo_surface_destroy(e->frame);
  e->frame = nullptr;
  g_clear_object(&e->im);
  ambrel_project_unref(e->project);
  e->project = nullptr;
  e->hasCallbacks = false;
  e->widget = nullptr;
  // The AmbrelEmbedder itself stays: the app holds its handle for the life of the process
  // and every entry of the function table checks `widget` first.
}

}  // namespace

void sendMetrics(AmbrelEmbedder* e, bool force) {
  if (!e->widget || !e->hasCallbacks || !e->callbacks.metrics) return;
  if (!gtk_widget_get_realized(e->widget)) return;
  int width = gtk_widget_get_allocated_width(e->widget);
  int height = gtk_widget_get_allocated_height(e->widget);
  if (width <= 1 || height <= 1) return;  // not laid out yet
  double ratio = gtk_widget_get_scale_factor(e->widget);
  if (!force && width == e->sentWidth && height == e->sentHeight && ratio == e->sentRatio) return;
  e->sentWidth = width;
  e->sentHeight = height;
  e->sentRatio = ratio;
  e->callbacks.metrics(e->callbacks.user_data, width, height, ratio);
}

namespace {

gboolean onTick(GtkWidget*, GdkFrameClock* clock, gpointer data) {
  auto* e = static_cast<AmbrelEmbedder*>(data);
  e->tickId = 0;
  e->frameRequested = false;
  if (e->hasCallbacks && e->callbacks.frame) {
    e->callbacks.frame(e->callbacks.user_data,
                       static_cast<std::uint64_t>(gdk_frame_clock_get_frame_time(clock)));
  }
  return G_SOURCE_REMOVE;
}

gboolean onFrameTimeout(gpointer data) {
  auto* e = static_cast<AmbrelEmbedder*>(data);
  e->frameTimeout = 0;
  e->frameRequested = false;
  if (e->hasCallbacks && e->callbacks.frame) {
    // The same clock as GDK's frame times, so the app sees one time line.
    e->callbacks.frame(e->callbacks.user_data, static_cast<std::uint64_t>(g_get_monotonic_time()));
  }
  return G_SOURCE_REMOVE;
}

constexpr guint kHiddenFrameIntervalMs = 16;

void onUnmap(GtkWidget* widget, gpointer) {
  // A hidden window's frame clock stops; a frame the app is waiting for comes from a timer.
  AmbrelEmbedder* e = embedderOf(widget);
  if (e->tickId) {
    cancelFrameRequest(e);
    scheduleFrame(e);
  }
  // A hidden view sees no release and no leave.
  cancelPointer(e);
  e->pointerAdded = false;
  e->scrollActive = false;
  sendLifecycle(e);
}

void onMap(GtkWidget* widget, gpointer) {
  sendLifecycle(embedderOf(widget));
}

gboolean onWindowState(GtkWidget*, GdkEventWindowState*, gpointer data) {
  sendLifecycle(static_cast<AmbrelEmbedder*>(data));
  return FALSE;
}

gboolean onMapEvent(GtkWidget*, GdkEvent*, gpointer data) {
  sendLifecycle(static_cast<AmbrelEmbedder*>(data));
  return FALSE;
}

void onActiveChanged(GObject*, GParamSpec*, gpointer data) {
  sendLifecycle(static_cast<AmbrelEmbedder*>(data));
}

}  // namespace

void sendLifecycle(AmbrelEmbedder* e) {
  if (!e->widget || !e->hasCallbacks || !e->callbacks.lifecycle) return;
  AmbrelLifecycle state = AMBREL_LIFECYCLE_HIDDEN;
  GtkWidget* top = gtk_widget_get_toplevel(e->widget);
  if (gtk_widget_get_mapped(e->widget) && GTK_IS_WINDOW(top)) {
    GdkWindow* window = gtk_widget_get_window(top);
    const int windowState = window ? gdk_window_get_state(window) : 0;
    if (!(windowState & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_WITHDRAWN))) {
      state = gtk_window_is_active(GTK_WINDOW(top)) ? AMBREL_LIFECYCLE_RESUMED
                                                    : AMBREL_LIFECYCLE_INACTIVE;
    }
  }
  if (static_cast<int>(state) == e->sentLifecycle) return;
  e->sentLifecycle = static_cast<int>(state);
  e->callbacks.lifecycle(e->callbacks.user_data, state);
}

void connectLifecycle(AmbrelEmbedder* e) {
  GtkWidget* top = gtk_widget_get_toplevel(e->widget);
  if (!GTK_IS_WINDOW(top) || top == e->toplevel) return;
  disconnectLifecycle(e);
  e->toplevel = top;
  g_object_add_weak_pointer(G_OBJECT(top), reinterpret_cast<gpointer*>(&e->toplevel));
  e->toplevelHandlers.push_back(
      g_signal_connect(top, "window-state-event", G_CALLBACK(onWindowState), e));
  e->toplevelHandlers.push_back(
      g_signal_connect(top, "notify::is-active", G_CALLBACK(onActiveChanged), e));
  // The window's state leaves "withdrawn" only when the server has mapped it.
  for (const char* signal : {"map-event", "unmap-event"}) {
    e->toplevelHandlers.push_back(g_signal_connect(top, signal, G_CALLBACK(onMapEvent), e));
  }
}

void disconnectLifecycle(AmbrelEmbedder* e) {
  if (e->toplevel) {
    for (gulong id : e->toplevelHandlers) g_signal_handler_disconnect(e->toplevel, id);
    g_object_remove_weak_pointer(G_OBJECT(e->toplevel), reinterpret_cast<gpointer*>(&e->toplevel));
  }
  e->toplevel = nullptr;
  e->toplevelHandlers.clear();
}

void scheduleFrame(AmbrelEmbedder* e) {
  if (!e->widget || e->frameRequested) return;
  e->frameRequested = true;
  if (gtk_widget_get_mapped(e->widget)) {
    e->tickId = gtk_widget_add_tick_callback(e->widget, onTick, e, nullptr);
  } else {
    e->frameTimeout = g_timeout_add(kHiddenFrameIntervalMs, onFrameTimeout, e);
  }
}

void cancelFrameRequest(AmbrelEmbedder* e) {
  if (e->tickId && e->widget) gtk_widget_remove_tick_callback(e->widget, e->tickId);
  if (e->frameTimeout) g_source_remove(e->frameTimeout);
  e->tickId = 0;
  e->frameTimeout = 0;
  e->frameRequested = false;
}

}  // namespace ambrel

extern "C" {

GtkWidget* ambrel_view_new(AmbrelProject* project) {
  ambrel::rememberMainThread();
  AMBREL_REQUIRE_MAIN_THREAD(nullptr);
  GtkWidget* widget = gtk_drawing_area_new();
  auto* e = new AmbrelEmbedder();
  e->widget = widget;
  e->project = ambrel_project_ref(project);
  e->arguments = ambrel::projectArguments(project);
  e->assetsDir = ambrel_project_get_assets_path(project);
  e->executablePath = ambrel_project_get_executable_path(project);
  e->registry = ambrel_plugin_registry_new(widget, nullptr);
  e->im = gtk_im_multicontext_new();
  ambrel::fillEmbedderApi(e);
  g_object_set_data(G_OBJECT(widget), ambrel::kEmbedderKey, e);

  gtk_widget_set_can_focus(widget, TRUE);
  gtk_widget_set_focus_on_click(widget, TRUE);
  gtk_widget_set_hexpand(widget, TRUE);
  gtk_widget_set_vexpand(widget, TRUE);
  gtk_widget_add_events(widget,
                        GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                            GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                            GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK | GDK_ENTER_NOTIFY_MASK |
                            GDK_LEAVE_NOTIFY_MASK | GDK_TOUCHPAD_GESTURE_MASK | GDK_TOUCH_MASK);

  g_signal_connect(widget, "realize", G_CALLBACK(ambrel::onRealize), nullptr);
  g_signal_connect(widget, "unrealize", G_CALLBACK(ambrel::onUnrealize), nullptr);
  g_signal_connect(widget, "unmap", G_CALLBACK(ambrel::onUnmap), nullptr);
  g_signal_connect(widget, "map", G_CALLBACK(ambrel::onMap), nullptr);
  g_signal_connect(widget, "size-allocate", G_CALLBACK(ambrel::onSizeAllocate), nullptr);
  g_signal_connect(widget, "notify::scale-factor", G_CALLBACK(ambrel::onScaleFactor), nullptr);
  g_signal_connect(widget, "draw", G_CALLBACK(ambrel::onDraw), nullptr);
  g_signal_connect(widget, "destroy", G_CALLBACK(ambrel::onDestroy), nullptr);
  ambrel::connectInput(e);
  ambrel::connectInputMethod(e);
  ambrel::connectSettings(e);
  return widget;
}

AmbrelPluginRegistry* ambrel_view_get_registry(GtkWidget* view) {
  AMBREL_REQUIRE_MAIN_THREAD(nullptr);
  if (!view) return nullptr;
  AmbrelEmbedder* e = ambrel::embedderOf(view);
  return e ? e->registry : nullptr;
}

}  // extern "C"
