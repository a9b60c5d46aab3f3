/*
 * Connects the toolkit's platform layer to a host through two C function tables. Outgoing requests
 * such as frames, cursors and input method state go to the host's table, and an entry the host
 * lacks is skipped or replaced by a simpler one. Incoming events reach static callbacks that
 * recover the object from the user data pointer, translate the C values and pass them to the base
 * class or the frame scheduler. Event and frame times are moved from the host's clock to the
 * toolkit's on the way in.
 */
#include "toolkit/platform/embedder_platform.h"

#include <glib.h>

#include <algorithm>
#include <cstddef>

#include "toolkit/foundation/frame_scheduler.h"

namespace ui {

namespace {

// True when a struct of `size` bytes from the other side reaches to the end of the field.
#define AMBREL_HAS_FIELD(type, size, field) \
  ((size) >= offsetof(type, field) + sizeof(static_cast<type*>(nullptr)->field))

// Microseconds on GLib's monotonic clock. Host timestamps must come from the same clock, or the
// ages computed from them mean nothing.
std::uint64_t hostNow() {
  return static_cast<std::uint64_t>(g_get_monotonic_time());
}

}  // namespace

// Fills the callback table completely before registering it, since the host may call back from
// then on. The host receives the addresses of this object and of its callbacks_ member, so the
// object must stay where it is until the destructor unregisters it.
EmbedderPlatform::EmbedderPlatform(const AmbrelEmbedderApi* api) : api_(api) {
  // Tells the host how far this table reaches, so that it can check whether a later field exists
  // before reading it.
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
  callbacks_.lifecycle = &EmbedderPlatform::onLifecycle;
  callbacks_.ime_preedit_styled = &EmbedderPlatform::onImePreeditStyled;
  if (!api_) return;
  if (api_->set_view_callbacks) api_->set_view_callbacks(api_->embedder, &callbacks_);
  if (api_->request_frame) {
    // Captures the host table rather than this object; the table has to outlive the requester.
    FrameScheduler::instance().setFrameRequester(
        [api = api_] { api->request_frame(api->embedder); });
  }
}

// Undoes the constructor's registrations under the same conditions, so that neither the scheduler
// nor the host keeps calling through pointers set up here.
EmbedderPlatform::~EmbedderPlatform() {
  if (!api_) return;
  if (api_->request_frame) FrameScheduler::instance().setFrameRequester({});
  if (api_->set_view_callbacks) api_->set_view_callbacks(api_->embedder, nullptr);
}

void EmbedderPlatform::present(const std::uint8_t* pixels, int width, int height, int stride) {
  if (api_ && api_->present) api_->present(api_->embedder, pixels, width, height, stride);
}

// The size check comes before the pointer check because a shorter host table ends before
// present_region, and even reading the pointer would go out of bounds.
void EmbedderPlatform::presentRegion(const std::uint8_t* pixels, int width, int height, int stride,
                                     const Rect& damage) {
  // An older host copies and draws whole frames only.
  if (!api_ || !AMBREL_HAS_FIELD(AmbrelEmbedderApi, api_->struct_size, present_region) ||
      !api_->present_region) {
    present(pixels, width, height, stride);
    return;
  }
  // The casts drop fractions, so the damage has to lie on whole pixels already for the region to
  // cover it.
  api_->present_region(api_->embedder, pixels, width, height, stride, static_cast<int>(damage.left),
                       static_cast<int>(damage.top), static_cast<int>(damage.width()),
                       static_cast<int>(damage.height()));
}

void EmbedderPlatform::setCursor(const std::string& name) {
  Platform::setCursor(name);
  // The host looks the cursor up by name on every call; skip repeats of the same one.
  if (name == lastCursor_) return;
  // The base class has already been told by now, repeats included; only the host call is saved.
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

// The text crosses as a C string, so the host sees it only up to the first NUL character.
void EmbedderPlatform::setImeSurrounding(const std::string& text, int cursorChars) {
  if (api_ && api_->ime_set_surrounding) {
    api_->ime_set_surrounding(api_->embedder, text.c_str(), cursorChars);
  }
}

// The base class is told first, so it learns the purpose even when the host cannot take it.
void EmbedderPlatform::setImeInputPurpose(ImeInputPurpose purpose) {
  Platform::setImeInputPurpose(purpose);
  if (!api_ || !AMBREL_HAS_FIELD(AmbrelEmbedderApi, api_->struct_size, ime_set_purpose) ||
      !api_->ime_set_purpose) {
    return;
  }
  AmbrelInputPurpose p = AMBREL_INPUT_PURPOSE_NORMAL;
  switch (purpose) {
    case ImeInputPurpose::normal:
      p = AMBREL_INPUT_PURPOSE_NORMAL;
      break;
    case ImeInputPurpose::password:
      p = AMBREL_INPUT_PURPOSE_PASSWORD;
      break;
    case ImeInputPurpose::number:
      p = AMBREL_INPUT_PURPOSE_NUMBER;
      break;
    case ImeInputPurpose::phone:
      p = AMBREL_INPUT_PURPOSE_PHONE;
      break;
    case ImeInputPurpose::email:
      p = AMBREL_INPUT_PURPOSE_EMAIL;
      break;
    case ImeInputPurpose::url:
      p = AMBREL_INPUT_PURPOSE_URL;
      break;
    case ImeInputPurpose::multiline:
      p = AMBREL_INPUT_PURPOSE_MULTILINE;
      break;
  }
  api_->ime_set_purpose(api_->embedder, p);
}

// Turns a host timestamp into toolkit time by way of its age. With the host clock at 90000 and the
// toolkit clock at 5000, an event stamped 88000 is 2000 old and becomes 3000. An event older than
// the toolkit clock's origin becomes zero.
Duration EmbedderPlatform::toToolkitTime(std::uint64_t hostUs, Duration now,
                                         std::uint64_t hostNowUs) {
  // The two clocks tick together and differ by their origins only: an event keeps its age.
  if (hostUs == 0) return now;  // the host did not know when it happened
  // Signed, because a stamp may lie slightly ahead of hostNowUs: 91000 against 90000 gives age
  // -1000 and a result of 6000, where unsigned subtraction would wrap to a huge age. Callers that
  // cannot accept a future time clamp the result themselves.
  const auto age = static_cast<std::int64_t>(hostNowUs) - static_cast<std::int64_t>(hostUs);
  return std::max(Duration::zero(), now - Duration(age));
}

PointerEvent EmbedderPlatform::translatePointer(const AmbrelPointerEvent& e, Duration now,
                                                std::uint64_t hostNowUs) {
  PointerEvent p;
  // There is no default case: a phase not listed here leaves the change as PointerEvent
  // initializes it. The device kind below works the same way.
  switch (e.phase) {
    case AMBREL_POINTER_ADD:
      p.change = PointerChange::add;
      break;
    case AMBREL_POINTER_REMOVE:
      p.change = PointerChange::remove;
      break;
    case AMBREL_POINTER_HOVER:
      p.change = PointerChange::hover;
      break;
    case AMBREL_POINTER_DOWN:
      p.change = PointerChange::down;
      break;
    case AMBREL_POINTER_MOVE:
      p.change = PointerChange::move;
      break;
    case AMBREL_POINTER_UP:
      p.change = PointerChange::up;
      break;
    case AMBREL_POINTER_CANCEL:
      p.change = PointerChange::cancel;
      break;
    case AMBREL_POINTER_SCROLL:
      p.change = PointerChange::scroll;
      break;
    case AMBREL_POINTER_ZOOM_START:
      p.change = PointerChange::panZoomStart;
      break;
    case AMBREL_POINTER_ZOOM_UPDATE:
      p.change = PointerChange::panZoomUpdate;
      break;
    case AMBREL_POINTER_ZOOM_END:
      p.change = PointerChange::panZoomEnd;
      break;
  }
  switch (e.kind) {
    case AMBREL_DEVICE_MOUSE:
      p.kind = PointerDeviceKind::mouse;
      break;
    case AMBREL_DEVICE_TOUCH:
      p.kind = PointerDeviceKind::touch;
      break;
    case AMBREL_DEVICE_STYLUS:
      p.kind = PointerDeviceKind::stylus;
      break;
    case AMBREL_DEVICE_TRACKPAD:
      p.kind = PointerDeviceKind::trackpad;
      break;
  }
  p.device = e.device;
  // Velocities and double taps need when the event happened, not when it arrived: a busy
  // main loop delivers a burst of old events at once. Never later than now.
  p.timeStamp = std::min(now, toToolkitTime(e.timestamp_us, now, hostNowUs));
  p.position = Offset(e.x, e.y);
  p.localPosition = p.position;
  p.buttons = e.buttons;
  p.modifiers = e.modifiers;
  p.scrollDelta = Offset(e.scroll_dx, e.scroll_dy);
  p.scale = e.scale;
  p.rotation = e.rotation;
  // The host fills in struct_size. If its struct ends before scroll_phase, reading the field would
  // run past the end, so the event keeps its default phase.
  if (AMBREL_HAS_FIELD(AmbrelPointerEvent, e.struct_size, scroll_phase)) {
    switch (e.scroll_phase) {
      case AMBREL_SCROLL_PHASE_NONE:
        p.scrollPhase = ScrollPhase::none;
        break;
      case AMBREL_SCROLL_PHASE_START:
        p.scrollPhase = ScrollPhase::start;
        break;
      case AMBREL_SCROLL_PHASE_UPDATE:
        p.scrollPhase = ScrollPhase::update;
        break;
      case AMBREL_SCROLL_PHASE_END:
        p.scrollPhase = ScrollPhase::end;
        break;
    }
  }
  return p;
}

KeyEvent EmbedderPlatform::translateKey(const AmbrelKeyEvent& e, Duration now,
                                        std::uint64_t hostNowUs) {
  KeyEvent k;
  // Any phase other than up or repeat counts as a key press.
  k.phase = e.phase == AMBREL_KEY_UP       ? KeyPhase::up
            : e.phase == AMBREL_KEY_REPEAT ? KeyPhase::repeat
                                           : KeyPhase::down;
  // A stamp ahead of the clock is pulled back to now: a converted time of 6000 at now = 5000
  // becomes 5000.
  k.timeStamp = std::min(now, toToolkitTime(e.timestamp_us, now, hostNowUs));
  k.keyval = e.keyval;
  k.hardwareCode = e.hardware_code;
  k.modifiers = e.modifiers;
  // A null string from the host means there is none, and the field keeps its default.
  if (e.label) k.label = e.label;
  if (e.character) k.character = e.character;
  if (AMBREL_HAS_FIELD(AmbrelKeyEvent, e.struct_size, synthesized)) k.synthesized = e.synthesized;
  return k;
}

// Makes host preedit data consistent: the cursor and spans in the result always lie within the
// text, whatever numbers came in. Null text is treated as empty.
ImePreedit EmbedderPlatform::translatePreedit(const char* text, int cursorChars,
                                              const AmbrelPreeditSpan* spans, std::size_t count) {
  ImePreedit preedit;
  preedit.text = text ? text : "";
  // Counts code points, not bytes, to match the offsets: "né" takes three bytes but has length 2,
  // so a cursor at 5 is clamped to 2.
  const int length = static_cast<int>(g_utf8_strlen(preedit.text.c_str(), -1));
  preedit.cursorChars = std::clamp(cursorChars, 0, length);
  for (std::size_t i = 0; spans && i < count; ++i) {
    PreeditSpan span;
    span.startChars = std::clamp(spans[i].start_chars, 0, length);
    // Using the clamped start as the lower bound collapses a reversed span to nothing. With length
    // 2, a span of 1 to 9 becomes 1 to 2, while 3 to 1 becomes 2 to 2 and is skipped below.
    span.endChars = std::clamp(spans[i].end_chars, span.startChars, length);
    if (span.startChars == span.endChars) continue;
    switch (spans[i].style) {
      case AMBREL_PREEDIT_UNDERLINE:
        span.style = PreeditStyle::underline;
        break;
      case AMBREL_PREEDIT_DOUBLE_UNDERLINE:
        span.style = PreeditStyle::doubleUnderline;
        break;
      case AMBREL_PREEDIT_ERROR_UNDERLINE:
        span.style = PreeditStyle::errorUnderline;
        break;
      case AMBREL_PREEDIT_HIGHLIGHT:
        span.style = PreeditStyle::highlight;
        break;
    }
    preedit.spans.push_back(span);
  }
  return preedit;
}

// Splits a comma-separated list, keeping its order and dropping empty or all-space entries.
// "de_DE, en_US,," gives de_DE and en_US; null gives an empty list.
std::vector<std::string> EmbedderPlatform::splitLocales(const char* locales) {
  std::vector<std::string> out;
  if (!locales) return out;
  std::string current;
  // The terminator is handled like a comma so that the last entry is stored too, and only then
  // does the loop end.
  for (const char* c = locales;; ++c) {
    if (*c == ',' || *c == '\0') {
      // Trim spaces the host may leave around the separators.
      auto b = current.find_first_not_of(' ');
      // For " en_US", b is 1 and e is 5, so five characters are kept. An all-space piece has no b
      // and is not stored.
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

// A ratio that is zero, negative or not a number becomes 1.0, so later code never scales by it.
void EmbedderPlatform::onMetrics(void* self, int width, int height, double pixelRatio) {
  static_cast<EmbedderPlatform*>(self)->updateMetrics(
      {Size(width, height), pixelRatio > 0 ? pixelRatio : 1.0});
}

void EmbedderPlatform::onFrame(void* self, std::uint64_t frameTimeUs) {
  auto* platform = static_cast<EmbedderPlatform*>(self);
  // The frame clock's time, so that animations step by the real frame interval; GTK may
  // smooth it a little ahead of now, but it never goes back.
  Duration t = toToolkitTime(frameTimeUs, Clock::current().now(), hostNow());
  t = std::max(t, platform->lastFrameTime_);
  // Converting reads two clocks a moment apart, so the result can jitter: after a frame at 3000,
  // one converted to 2900 is held at 3000. Stored before the frame runs, so that a nested frame
  // would be held to it as well.
  platform->lastFrameTime_ = t;
  FrameScheduler::instance().handleFrame(t);
}

void EmbedderPlatform::onPointer(void* self, const AmbrelPointerEvent* event) {
  if (!event) return;
  static_cast<EmbedderPlatform*>(self)->deliverPointer(
      translatePointer(*event, Clock::current().now(), hostNow()));
}

// Hands deliverKey's answer back to the host; a missing event reports false.
bool EmbedderPlatform::onKey(void* self, const AmbrelKeyEvent* event) {
  if (!event) return false;
  return static_cast<EmbedderPlatform*>(self)->deliverKey(
      translateKey(*event, Clock::current().now(), hostNow()));
}

void EmbedderPlatform::onFocus(void* self, bool focused) {
  static_cast<EmbedderPlatform*>(self)->updateFocus(focused);
}

// The plain form passes no spans, so the preedit arrives without styling. It shares its clamping
// with the styled form.
void EmbedderPlatform::onImePreedit(void* self, const char* text, int cursorChars) {
  static_cast<EmbedderPlatform*>(self)->deliverImePreedit(
      translatePreedit(text, cursorChars, nullptr, 0));
}

void EmbedderPlatform::onImePreeditStyled(void* self, const char* text, int cursorChars,
                                          const AmbrelPreeditSpan* spans, std::size_t count) {
  static_cast<EmbedderPlatform*>(self)->deliverImePreedit(
      translatePreedit(text, cursorChars, spans, count));
}

void EmbedderPlatform::onLifecycle(void* self, AmbrelLifecycle state) {
  // A state other than inactive or hidden counts as resumed.
  AppLifecycle s = AppLifecycle::resumed;
  if (state == AMBREL_LIFECYCLE_INACTIVE) s = AppLifecycle::inactive;
  if (state == AMBREL_LIFECYCLE_HIDDEN) s = AppLifecycle::hidden;
  static_cast<EmbedderPlatform*>(self)->updateLifecycle(s);
}

void EmbedderPlatform::onImeCommit(void* self, const char* text) {
  // Null becomes an empty commit, which is still delivered.
  static_cast<EmbedderPlatform*>(self)->deliverImeCommit(text ? text : "");
}

void EmbedderPlatform::onImeDeleteSurrounding(void* self, int offsetChars, int count) {
  static_cast<EmbedderPlatform*>(self)->deliverImeDeleteSurrounding(offsetChars, count);
}

// Builds a complete set of settings on each call rather than changing single fields. A text scale
// that is not positive becomes 1.0, and null locales become an empty list.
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
