#include "toolkit/platform/embedder_platform.h"

#include "toolkit/foundation/frame_scheduler.h"

namespace ui {

EmbedderPlatform::EmbedderPlatform(const AmbrelEmbedderApi* api) : api_(api) {
  callbacks_.struct_size = sizeof(AmbrelViewCallbacks);
  callbacks_.user_data = this;
  callbacks_.metrics = &EmbedderPlatform::onMetrics;
  callbacks_.frame = &EmbedderPlatform::onFrame;
  callbacks_.pointer = &EmbedderPlatform::onPointer;
  callbacks_.key = &EmbedderPlatform::onKey;
  callbacks_.focus = &EmbedderPlatform::onFocus;
  callbacks_.ime_preedit = &EmbedderPlatform::onImePreedit;
  callbacks_.ime_commit = &EmbedderPlatform::onImeCommit;
  callbacks_.ime_delete_surrounding = &EmbedderPlatform::onImeDeleteSurrounding;
  callbacks_.settings = &EmbedderPlatform::onSettings;
  if (!api_) return;
  if (api_->set_view_callbacks) api_->set_view_callbacks(api_->embedder, &callbacks_);
  if (api_->request_frame) {
    FrameScheduler::instance().setFrameRequester(
        [api = api_] { api->request_frame(api->embedder); });
  }
}

EmbedderPlatform::~EmbedderPlatform() {
  if (!api_) return;
  if (api_->request_frame) FrameScheduler::instance().setFrameRequester({});
  if (api_->set_view_callbacks) api_->set_view_callbacks(api_->embedder, nullptr);
}

void EmbedderPlatform::present(const std::uint8_t* pixels, int width, int height, int stride) {
  if (api_ && api_->present) api_->present(api_->embedder, pixels, width, height, stride);
}

void EmbedderPlatform::setCursor(const std::string& name) {
  Platform::setCursor(name);
  // The host looks the cursor up by name on every call; skip repeats of the same one.
  if (name == lastCursor_) return;
  lastCursor_ = name;
  if (api_ && api_->set_cursor) api_->set_cursor(api_->embedder, name.c_str());
}

void EmbedderPlatform::setImeEnabled(bool enabled) {
  Platform::setImeEnabled(enabled);
  if (api_ && api_->ime_set_enabled) api_->ime_set_enabled(api_->embedder, enabled);
}

void EmbedderPlatform::setImeCursorRect(const Rect& rect) {
  Platform::setImeCursorRect(rect);
  if (api_ && api_->ime_set_cursor_rect) {
    api_->ime_set_cursor_rect(api_->embedder, rect.left, rect.top, rect.width(), rect.height());
  }
}

void EmbedderPlatform::setImeSurrounding(const std::string& text, int cursorChars) {
  if (api_ && api_->ime_set_surrounding) {
    api_->ime_set_surrounding(api_->embedder, text.c_str(), cursorChars);
  }
}

PointerEvent EmbedderPlatform::translatePointer(const AmbrelPointerEvent& e, Duration now) {
  PointerEvent p;
  switch (e.phase) {
    case AMBREL_POINTER_ADD: p.change = PointerChange::add; break;
    case AMBREL_POINTER_REMOVE: p.change = PointerChange::remove; break;
    case AMBREL_POINTER_HOVER: p.change = PointerChange::hover; break;
    case AMBREL_POINTER_DOWN: p.change = PointerChange::down; break;
    case AMBREL_POINTER_MOVE: p.change = PointerChange::move; break;
    case AMBREL_POINTER_UP: p.change = PointerChange::up; break;
    case AMBREL_POINTER_CANCEL: p.change = PointerChange::cancel; break;
    case AMBREL_POINTER_SCROLL: p.change = PointerChange::scroll; break;
    case AMBREL_POINTER_ZOOM_START: p.change = PointerChange::panZoomStart; break;
    case AMBREL_POINTER_ZOOM_UPDATE: p.change = PointerChange::panZoomUpdate; break;
    case AMBREL_POINTER_ZOOM_END: p.change = PointerChange::panZoomEnd; break;
  }
  switch (e.kind) {
    case AMBREL_DEVICE_MOUSE: p.kind = PointerDeviceKind::mouse; break;
    case AMBREL_DEVICE_TOUCH: p.kind = PointerDeviceKind::touch; break;
    case AMBREL_DEVICE_STYLUS: p.kind = PointerDeviceKind::stylus; break;
    case AMBREL_DEVICE_TRACKPAD: p.kind = PointerDeviceKind::trackpad; break;
  }
  p.device = e.device;
  // The host stamps events with its own monotonic clock; toolkit time has another origin,
  // and everything that compares times (velocities, double taps) reads toolkit time.
  p.timeStamp = now;
  p.position = Offset(e.x, e.y);
  p.localPosition = p.position;
  p.buttons = e.buttons;
  p.modifiers = e.modifiers;
  p.scrollDelta = Offset(e.scroll_dx, e.scroll_dy);
  p.scale = e.scale;
  p.rotation = e.rotation;
  return p;
}

KeyEvent EmbedderPlatform::translateKey(const AmbrelKeyEvent& e, Duration now) {
  KeyEvent k;
  k.phase = e.phase == AMBREL_KEY_UP       ? KeyPhase::up
            : e.phase == AMBREL_KEY_REPEAT ? KeyPhase::repeat
                                           : KeyPhase::down;
  k.timeStamp = now;
  k.keyval = e.keyval;
  k.hardwareCode = e.hardware_code;
  k.modifiers = e.modifiers;
  if (e.label) k.label = e.label;
  if (e.character) k.character = e.character;
  return k;
}

std::vector<std::string> EmbedderPlatform::splitLocales(const char* locales) {
  std::vector<std::string> out;
  if (!locales) return out;
  std::string current;
  for (const char* c = locales;; ++c) {
    if (*c == ',' || *c == '\0') {
      // Trim spaces the host may leave around the separators.
      auto b = current.find_first_not_of(' ');
      auto e = current.find_last_not_of(' ');
      if (b != std::string::npos) out.push_back(current.substr(b, e - b + 1));
      current.clear();
      if (*c == '\0') break;
    } else {
      current += *c;
    }
  }
  return out;
}

void EmbedderPlatform::onMetrics(void* self, int width, int height, double pixelRatio) {
  static_cast<EmbedderPlatform*>(self)->updateMetrics(
      {Size(width, height), pixelRatio > 0 ? pixelRatio : 1.0});
}

void EmbedderPlatform::onFrame(void*, std::uint64_t) {
  FrameScheduler::instance().handleFrame(Clock::current().now());
}

void EmbedderPlatform::onPointer(void* self, const AmbrelPointerEvent* event) {
  if (!event) return;
  static_cast<EmbedderPlatform*>(self)->deliverPointer(
      translatePointer(*event, Clock::current().now()));
}

bool EmbedderPlatform::onKey(void* self, const AmbrelKeyEvent* event) {
  if (!event) return false;
  return static_cast<EmbedderPlatform*>(self)->deliverKey(
      translateKey(*event, Clock::current().now()));
}

void EmbedderPlatform::onFocus(void* self, bool focused) {
  static_cast<EmbedderPlatform*>(self)->updateFocus(focused);
}

void EmbedderPlatform::onImePreedit(void* self, const char* text, int cursorChars) {
  static_cast<EmbedderPlatform*>(self)->deliverImePreedit(text ? text : "", cursorChars);
}

void EmbedderPlatform::onImeCommit(void* self, const char* text) {
  static_cast<EmbedderPlatform*>(self)->deliverImeCommit(text ? text : "");
}

void EmbedderPlatform::onImeDeleteSurrounding(void* self, int offsetChars, int count) {
  static_cast<EmbedderPlatform*>(self)->deliverImeDeleteSurrounding(offsetChars, count);
}

void EmbedderPlatform::onSettings(void* self, bool preferDark, bool use24h, const char* locales,
                                  double textScale) {
  PlatformSettings s;
  s.preferDark = preferDark;
  s.use24HourFormat = use24h;
  s.locales = splitLocales(locales);
  s.textScale = textScale > 0 ? textScale : 1.0;
  static_cast<EmbedderPlatform*>(self)->updateSettings(s);
}

}  // namespace ui
