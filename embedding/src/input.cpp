// Pointer, key, focus and input-method events of the view, translated for the app.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "embedding/src/key_labels.h"
#include "embedding/src/view_internal.h"

namespace ambrel {

namespace {

// Logical pixels per wheel notch (and per unit of smooth scrolling, which GDK reports in
// notches).
constexpr double kScrollStep = 53.0;

AmbrelEmbedder* embedderOf(GtkWidget* widget) {
  return static_cast<AmbrelEmbedder*>(g_object_get_data(G_OBJECT(widget), "ambrel-embedder"));
}

AmbrelPointerEvent pointerEvent(AmbrelEmbedder* e, AmbrelPointerPhase phase, guint32 timeMs,
                                double x, double y, GdkModifierType state) {
  AmbrelPointerEvent ev{};
  ev.struct_size = sizeof(ev);
  ev.phase = phase;
  ev.kind = AMBREL_DEVICE_MOUSE;
  ev.timestamp_us = eventTimeUs(e, timeMs);
  ev.x = x;
  ev.y = y;
  ev.buttons = e->heldButtons;
  ev.modifiers = modifiersFromState(state);
  ev.scale = 1.0;
  return ev;
}

void send(AmbrelEmbedder* e, const AmbrelPointerEvent& ev) {
  if (ev.kind != AMBREL_DEVICE_TOUCH) {
    e->pointerX = ev.x;
    e->pointerY = ev.y;
  }
  if (e->hasCallbacks && e->callbacks.pointer) e->callbacks.pointer(e->callbacks.user_data, &ev);
}

// A variant of `ev` with another phase and nothing but the position.
AmbrelPointerEvent derived(const AmbrelPointerEvent& ev, AmbrelPointerPhase phase) {
  AmbrelPointerEvent d = ev;
  d.phase = phase;
  d.scroll_dx = d.scroll_dy = 0;
  d.scroll_phase = AMBREL_SCROLL_PHASE_NONE;
  d.scale = 1.0;
  d.rotation = 0;
  return d;
}

// The mouse moves or clicks in the view without an enter first after a grab ended or the
// window appeared under it: the app hears of it first.
void ensureAdded(AmbrelEmbedder* e, const AmbrelPointerEvent& ev) {
  if (e->pointerAdded) return;
  e->pointerAdded = true;
  AmbrelPointerEvent add = derived(ev, AMBREL_POINTER_ADD);
  add.buttons = 0;
  send(e, add);
}

void endScroll(AmbrelEmbedder* e, const AmbrelPointerEvent& ev) {
  if (!e->scrollActive) return;
  e->scrollActive = false;
  AmbrelPointerEvent end = derived(ev, AMBREL_POINTER_SCROLL);
  end.kind = AMBREL_DEVICE_TRACKPAD;
  end.scroll_phase = AMBREL_SCROLL_PHASE_END;
  send(e, end);
}

void removePointer(AmbrelEmbedder* e, const AmbrelPointerEvent& ev) {
  if (!e->pointerAdded) return;
  endScroll(e, ev);
  e->pointerAdded = false;
  AmbrelPointerEvent remove = derived(ev, AMBREL_POINTER_REMOVE);
  remove.buttons = 0;
  send(e, remove);
}

void kindFromDevice(AmbrelPointerEvent& ev, const GdkEvent* event) {
  GdkDevice* device = gdk_event_get_source_device(event);
  if (!device) return;
  switch (gdk_device_get_source(device)) {
    case GDK_SOURCE_TOUCHSCREEN:
      ev.kind = AMBREL_DEVICE_TOUCH;
      break;
    case GDK_SOURCE_PEN:
    case GDK_SOURCE_ERASER:
      ev.kind = AMBREL_DEVICE_STYLUS;
      break;
    case GDK_SOURCE_TOUCHPAD:
      ev.kind = AMBREL_DEVICE_TRACKPAD;
      break;
    default:
      break;
  }
}

gboolean onButton(GtkWidget* widget, GdkEventButton* event, gpointer) {
  AmbrelEmbedder* e = embedderOf(widget);
  // Double and triple clicks arrive as extra press events; the app counts clicks itself.
  if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
  // Touches arrive as touch events; GDK's pointer copies of them would press twice.
  if (gdk_event_get_pointer_emulated(reinterpret_cast<GdkEvent*>(event))) return TRUE;
  std::uint32_t bit = buttonBit(event->button);
  if (bit == 0) return TRUE;  // buttons the app has no name for
  bool press = event->type == GDK_BUTTON_PRESS;
  if (press && !gtk_widget_has_focus(widget)) gtk_widget_grab_focus(widget);
  // One pointer, down while any button is held: the first press puts it down, the last
  // release lifts it, and the presses and releases in between are moves with new buttons.
  // A release of a button the view never saw pressed (pressed elsewhere) is not the app's.
  const std::uint32_t before = e->heldButtons;
  if (press == ((before & bit) != 0)) return TRUE;
  e->heldButtons = press ? (before | bit) : (before & ~bit);
  AmbrelPointerPhase phase = AMBREL_POINTER_MOVE;
  if (before == 0) phase = AMBREL_POINTER_DOWN;
  if (e->heldButtons == 0) phase = AMBREL_POINTER_UP;
  auto state = static_cast<GdkModifierType>(event->state);
  AmbrelPointerEvent ev = pointerEvent(e, phase, event->time, event->x, event->y, state);
  kindFromDevice(ev, reinterpret_cast<GdkEvent*>(event));
  ensureAdded(e, ev);
  send(e, ev);
  return TRUE;
}

gboolean onMotion(GtkWidget* widget, GdkEventMotion* event, gpointer) {
  AmbrelEmbedder* e = embedderOf(widget);
  if (gdk_event_get_pointer_emulated(reinterpret_cast<GdkEvent*>(event))) return TRUE;
  auto state = static_cast<GdkModifierType>(event->state);
  AmbrelPointerEvent ev =
      pointerEvent(e, e->heldButtons ? AMBREL_POINTER_MOVE : AMBREL_POINTER_HOVER, event->time,
                   event->x, event->y, state);
  kindFromDevice(ev, reinterpret_cast<GdkEvent*>(event));
  ensureAdded(e, ev);
  send(e, ev);
  return TRUE;
}

gboolean onCrossing(GtkWidget* widget, GdkEventCrossing* event, gpointer) {
  AmbrelEmbedder* e = embedderOf(widget);
  auto state = static_cast<GdkModifierType>(event->state);
  bool enter = event->type == GDK_ENTER_NOTIFY;
  AmbrelPointerEvent ev = pointerEvent(e, enter ? AMBREL_POINTER_ADD : AMBREL_POINTER_REMOVE,
                                       event->time, event->x, event->y, state);
  if (enter) {
    // Entering because another widget took a grab is no real arrival.
    if (event->mode == GDK_CROSSING_GRAB || event->mode == GDK_CROSSING_GTK_GRAB) return FALSE;
    ensureAdded(e, ev);
    return FALSE;
  }
  // A drag that leaves the view keeps its pointer: the view still gets its moves and its
  // release. Any other leave removes it, including the one that comes when a drag is released
  // outside (its mode is "ungrab") and the one when another widget grabs the pointer.
  if (e->heldButtons != 0) return FALSE;
  removePointer(e, ev);
  return FALSE;
}

gboolean onScroll(GtkWidget* widget, GdkEventScroll* event, gpointer) {
  AmbrelEmbedder* e = embedderOf(widget);
  auto state = static_cast<GdkModifierType>(event->state);
  AmbrelPointerEvent ev =
      pointerEvent(e, AMBREL_POINTER_SCROLL, event->time, event->x, event->y, state);
  kindFromDevice(ev, reinterpret_cast<GdkEvent*>(event));
  switch (event->direction) {
    case GDK_SCROLL_UP:
      ev.scroll_dy = -kScrollStep;
      break;
    case GDK_SCROLL_DOWN:
      ev.scroll_dy = kScrollStep;
      break;
    case GDK_SCROLL_LEFT:
      ev.scroll_dx = -kScrollStep;
      break;
    case GDK_SCROLL_RIGHT:
      ev.scroll_dx = kScrollStep;
      break;
    case GDK_SCROLL_SMOOTH: {
      double dx = 0;
      double dy = 0;
      gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(event), &dx, &dy);
      ev.scroll_dx = dx * kScrollStep;
      ev.scroll_dy = dy * kScrollStep;
      break;
    }
  }
  ensureAdded(e, ev);
  // Fingers on a trackpad scroll in one gesture: it starts with the first delta and ends
  // with GDK's stop event when they lift, which is when a scroll view starts its inertia.
  if (gdk_event_is_scroll_stop_event(reinterpret_cast<GdkEvent*>(event))) {
    endScroll(e, ev);
    return TRUE;
  }
  if (ev.scroll_dx == 0 && ev.scroll_dy == 0) return TRUE;
  if (ev.kind == AMBREL_DEVICE_TRACKPAD && event->direction == GDK_SCROLL_SMOOTH) {
    ev.scroll_phase = e->scrollActive ? AMBREL_SCROLL_PHASE_UPDATE : AMBREL_SCROLL_PHASE_START;
    e->scrollActive = true;
  }
  send(e, ev);
  return TRUE;
}

gboolean onGrabBroken(GtkWidget* widget, GdkEvent*, gpointer) {
  cancelPointer(embedderOf(widget));
  return FALSE;
}

void onGrabNotify(GtkWidget* widget, gboolean wasGrabbed, gpointer) {
  // Another widget (a menu, a dialog) took the pointer: this view will not see the release.
  if (!wasGrabbed) cancelPointer(embedderOf(widget));
}

gboolean onTouch(GtkWidget* widget, GdkEventTouch* event, gpointer) {
  AmbrelEmbedder* e = embedderOf(widget);
  AmbrelPointerPhase phase;
  switch (event->type) {
    case GDK_TOUCH_BEGIN:
      phase = AMBREL_POINTER_DOWN;
      break;
    case GDK_TOUCH_UPDATE:
      phase = AMBREL_POINTER_MOVE;
      break;
    case GDK_TOUCH_END:
      phase = AMBREL_POINTER_UP;
      break;
    default:
      phase = AMBREL_POINTER_CANCEL;
      break;
  }
  auto state = static_cast<GdkModifierType>(event->state);
  AmbrelPointerEvent ev = pointerEvent(e, phase, event->time, event->x, event->y, state);
  ev.kind = AMBREL_DEVICE_TOUCH;
  // Each finger is its own pointer; sequence pointers are unique while the touch lasts.
  ev.device = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(event->sequence));
  ev.buttons =
      phase == AMBREL_POINTER_DOWN || phase == AMBREL_POINTER_MOVE ? AMBREL_BUTTON_PRIMARY : 0;
  send(e, ev);
  return TRUE;
}

gboolean onEvent(GtkWidget* widget, GdkEvent* event, gpointer) {
  if (event->type != GDK_TOUCHPAD_PINCH) return FALSE;
  AmbrelEmbedder* e = embedderOf(widget);
  const GdkEventTouchpadPinch& pinch = event->touchpad_pinch;
  AmbrelPointerPhase phase;
  switch (pinch.phase) {
    case GDK_TOUCHPAD_GESTURE_PHASE_BEGIN:
      phase = AMBREL_POINTER_ZOOM_START;
      e->pinchRotation = 0;
      break;
    case GDK_TOUCHPAD_GESTURE_PHASE_UPDATE:
      phase = AMBREL_POINTER_ZOOM_UPDATE;
      break;
    default:
      phase = AMBREL_POINTER_ZOOM_END;
      break;
  }
  e->pinchRotation += pinch.angle_delta;
  AmbrelPointerEvent ev = pointerEvent(e, phase, pinch.time, pinch.x, pinch.y,
                                       static_cast<GdkModifierType>(pinch.state));
  ev.kind = AMBREL_DEVICE_TRACKPAD;
  ev.scale = pinch.scale;
  ev.rotation = e->pinchRotation;
  send(e, ev);
  return TRUE;
}

void sendKeyEvent(AmbrelEmbedder* e, AmbrelKeyPhase phase, std::uint64_t timeUs, guint keyval,
                  guint code, std::uint32_t modifiers, const std::string& label,
                  const std::string& character, bool synthesized) {
  if (!e->hasCallbacks || !e->callbacks.key) return;
  AmbrelKeyEvent ev{};
  ev.struct_size = sizeof(ev);
  ev.phase = phase;
  ev.timestamp_us = timeUs;
  ev.keyval = keyval;
  ev.hardware_code = code;
  ev.modifiers = modifiers;
  ev.label = label.c_str();
  ev.character = character.empty() ? nullptr : character.c_str();
  ev.synthesized = synthesized;
  e->callbacks.key(e->callbacks.user_data, &ev);
}

gboolean onKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer) {
  AmbrelEmbedder* e = embedderOf(widget);
  guint code = event->hardware_keycode;
  // A key the input method takes is not the app's: no down, and so no up either. Methods
  // that take every key hand the ones they decline back as new events, which come here
  // again and pass.
  if (e->imeEnabled && gtk_im_context_filter_keypress(e->im, event)) return TRUE;
  auto state = static_cast<GdkModifierType>(event->state);
  std::string character = keyCharacter(event->keyval, state);
  auto held = e->keysDown.find(code);
  if (held != e->keysDown.end()) {
    // The same physical key as its down, whatever Shift did since.
    sendKeyEvent(e, AMBREL_KEY_REPEAT, eventTimeUs(e, event->time), held->second.keyval, code,
                 modifiersFromState(state), held->second.label, character, false);
  } else {
    std::string label = keyLabel(event->keyval);
    e->keysDown[code] = AmbrelEmbedder::HeldKey{event->keyval, label};
    sendKeyEvent(e, AMBREL_KEY_DOWN, eventTimeUs(e, event->time), event->keyval, code,
                 modifiersFromState(state), label, character, false);
  }
  // Keys stay with the view even when the app ignores them: passing them on would let GTK
  // move the focus out of the view on Tab or the arrows.
  return TRUE;
}

gboolean onKeyRelease(GtkWidget* widget, GdkEventKey* event, gpointer) {
  AmbrelEmbedder* e = embedderOf(widget);
  guint code = event->hardware_keycode;
  if (e->imeEnabled) gtk_im_context_filter_keypress(e->im, event);
  // Exactly one up for each down the app saw: not for a press the input method took, and
  // not twice when the input method hands a release back after the view sent it.
  auto held = e->keysDown.find(code);
  if (held == e->keysDown.end()) return TRUE;
  AmbrelEmbedder::HeldKey key = std::move(held->second);
  e->keysDown.erase(held);
  sendKeyEvent(e, AMBREL_KEY_UP, eventTimeUs(e, event->time), key.keyval, code,
               modifiersFromState(static_cast<GdkModifierType>(event->state)), key.label, "",
               false);
  return TRUE;
}

void releaseHeldKeys(AmbrelEmbedder* e) {
  // Their real releases go to whichever window has the focus now; without these the app
  // would hold Alt forever after Alt+Tab.
  auto held = std::move(e->keysDown);
  e->keysDown.clear();
  const auto now = static_cast<std::uint64_t>(g_get_monotonic_time());
  for (auto& [code, key] : held) {
    sendKeyEvent(e, AMBREL_KEY_UP, now, key.keyval, code, 0, key.label, "", true);
  }
}

gboolean onFocus(GtkWidget* widget, GdkEventFocus* event, gpointer) {
  AmbrelEmbedder* e = embedderOf(widget);
  bool in = event->in != 0;
  if (e->imeEnabled) {
    if (in) {
      gtk_im_context_focus_in(e->im);
    } else {
      gtk_im_context_focus_out(e->im);
    }
  }
  if (!in) releaseHeldKeys(e);
  if (e->hasCallbacks && e->callbacks.focus) e->callbacks.focus(e->callbacks.user_data, in);
  return FALSE;
}

// Input method signals.

void onCommit(GtkIMContext*, const gchar* text, gpointer data) {
  auto* e = static_cast<AmbrelEmbedder*>(data);
  if (e->hasCallbacks && e->callbacks.ime_commit) {
    e->callbacks.ime_commit(e->callbacks.user_data, text);
  }
}

// The input method's styling of its preedit, as ranges in characters. Its attributes say
// more (colors, fonts); the app draws preedits its own way and needs only which part is
// underlined how, and which part is being converted.
std::vector<AmbrelPreeditSpan> preeditSpans(const char* text, PangoAttrList* attrs) {
  std::vector<AmbrelPreeditSpan> spans;
  if (!text || !attrs) return spans;
  const auto length = static_cast<gint>(strlen(text));
  PangoAttrIterator* it = pango_attr_list_get_iterator(attrs);
  do {
    gint start = 0;
    gint end = 0;
    pango_attr_iterator_range(it, &start, &end);
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    if (start == end) continue;
    AmbrelPreeditSpan span{static_cast<int>(g_utf8_pointer_to_offset(text, text + start)),
                           static_cast<int>(g_utf8_pointer_to_offset(text, text + end)),
                           AMBREL_PREEDIT_UNDERLINE};
    bool styled = false;
    if (auto* u =
            reinterpret_cast<PangoAttrInt*>(pango_attr_iterator_get(it, PANGO_ATTR_UNDERLINE))) {
      switch (u->value) {
        case PANGO_UNDERLINE_NONE:
          break;
        case PANGO_UNDERLINE_DOUBLE:
        case PANGO_UNDERLINE_DOUBLE_LINE:
          span.style = AMBREL_PREEDIT_DOUBLE_UNDERLINE;
          styled = true;
          break;
        case PANGO_UNDERLINE_ERROR:
        case PANGO_UNDERLINE_ERROR_LINE:
          span.style = AMBREL_PREEDIT_ERROR_UNDERLINE;
          styled = true;
          break;
        default:
          span.style = AMBREL_PREEDIT_UNDERLINE;
          styled = true;
          break;
      }
    }
    if (pango_attr_iterator_get(it, PANGO_ATTR_BACKGROUND)) {
      span.style = AMBREL_PREEDIT_HIGHLIGHT;
      styled = true;
    }
    if (styled) spans.push_back(span);
  } while (pango_attr_iterator_next(it));
  pango_attr_iterator_destroy(it);
  return spans;
}

void onPreeditChanged(GtkIMContext* im, gpointer data) {
  auto* e = static_cast<AmbrelEmbedder*>(data);
  gchar* text = nullptr;
  PangoAttrList* attrs = nullptr;
  gint cursorChars = 0;
  gtk_im_context_get_preedit_string(im, &text, &attrs, &cursorChars);
  const char* t = text ? text : "";
  if (e->hasCallbacks && e->callbacks.ime_preedit_styled) {
    auto spans = preeditSpans(t, attrs);
    e->callbacks.ime_preedit_styled(e->callbacks.user_data, t, cursorChars, spans.data(),
                                    spans.size());
  } else if (e->hasCallbacks && e->callbacks.ime_preedit) {
    e->callbacks.ime_preedit(e->callbacks.user_data, t, cursorChars);
  }
  if (attrs) pango_attr_list_unref(attrs);
  g_free(text);
}

gboolean onRetrieveSurrounding(GtkIMContext* im, gpointer data) {
  auto* e = static_cast<AmbrelEmbedder*>(data);
  const std::string& text = e->surrounding;
  glong length = g_utf8_strlen(text.c_str(), -1);
  glong cursor = std::clamp<glong>(e->surroundingCursor, 0, length);
  const gchar* at = g_utf8_offset_to_pointer(text.c_str(), cursor);
  gtk_im_context_set_surrounding(im, text.c_str(), -1, static_cast<gint>(at - text.c_str()));
  return TRUE;
}

gboolean onDeleteSurrounding(GtkIMContext*, gint offset, gint chars, gpointer data) {
  auto* e = static_cast<AmbrelEmbedder*>(data);
  if (e->hasCallbacks && e->callbacks.ime_delete_surrounding) {
    e->callbacks.ime_delete_surrounding(e->callbacks.user_data, offset, chars);
  }
  return TRUE;
}

}  // namespace

std::uint64_t eventTimeUs(AmbrelEmbedder* e, guint32 timeMs) {
  const std::int64_t now = g_get_monotonic_time();
  if (timeMs == GDK_CURRENT_TIME) return static_cast<std::uint64_t>(now);
  // X servers on Linux stamp events with the low 32 bits of the monotonic clock in
  // milliseconds, the clock GLib reads too: the full time is the one next to now.
  constexpr std::int64_t kWrap = std::int64_t{1} << 32;
  constexpr std::int64_t kPlausibleUs = 60'000'000;
  const std::int64_t nowMs = now / 1000;
  std::int64_t ms = (nowMs & ~(kWrap - 1)) | static_cast<std::int64_t>(timeMs);
  if (ms > nowMs + kWrap / 2) ms -= kWrap;
  if (ms * 1000 <= now + 1000 && now - ms * 1000 < kPlausibleUs) {
    return static_cast<std::uint64_t>(std::min(ms * 1000, now));
  }
  // A server with a clock of its own (remote, nested). Delivery is never earlier than the
  // event, so the offset with the least delivery delay seen is the truest; one far larger
  // than that means the server's clock was reset or wrapped around.
  constexpr std::int64_t kClockJumpUs = 30'000'000;
  const std::int64_t offset = now - static_cast<std::int64_t>(timeMs) * 1000;
  if (!e->haveTimeOffset || offset < e->timeOffsetUs || offset - e->timeOffsetUs > kClockJumpUs) {
    e->timeOffsetUs = offset;
    e->haveTimeOffset = true;
  }
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(timeMs) * 1000 + e->timeOffsetUs);
}

void cancelPointer(AmbrelEmbedder* e) {
  if (e->heldButtons == 0) return;
  e->heldButtons = 0;
  AmbrelPointerEvent ev{};
  ev.struct_size = sizeof(ev);
  ev.phase = AMBREL_POINTER_CANCEL;
  ev.kind = AMBREL_DEVICE_MOUSE;
  ev.timestamp_us = static_cast<std::uint64_t>(g_get_monotonic_time());
  ev.x = e->pointerX;
  ev.y = e->pointerY;
  ev.scale = 1.0;
  send(e, ev);
}

void connectInput(AmbrelEmbedder* e) {
  GtkWidget* w = e->widget;
  g_signal_connect(w, "button-press-event", G_CALLBACK(onButton), nullptr);
  g_signal_connect(w, "button-release-event", G_CALLBACK(onButton), nullptr);
  g_signal_connect(w, "motion-notify-event", G_CALLBACK(onMotion), nullptr);
  g_signal_connect(w, "enter-notify-event", G_CALLBACK(onCrossing), nullptr);
  g_signal_connect(w, "leave-notify-event", G_CALLBACK(onCrossing), nullptr);
  g_signal_connect(w, "scroll-event", G_CALLBACK(onScroll), nullptr);
  g_signal_connect(w, "touch-event", G_CALLBACK(onTouch), nullptr);
  g_signal_connect(w, "event", G_CALLBACK(onEvent), nullptr);
  g_signal_connect(w, "key-press-event", G_CALLBACK(onKeyPress), nullptr);
  g_signal_connect(w, "key-release-event", G_CALLBACK(onKeyRelease), nullptr);
  g_signal_connect(w, "focus-in-event", G_CALLBACK(onFocus), nullptr);
  g_signal_connect(w, "focus-out-event", G_CALLBACK(onFocus), nullptr);
  g_signal_connect(w, "grab-broken-event", G_CALLBACK(onGrabBroken), nullptr);
  g_signal_connect(w, "grab-notify", G_CALLBACK(onGrabNotify), nullptr);
}

void replaceInputMethod(AmbrelEmbedder* e, GtkIMContext* im) {
  if (e->im) {
    g_signal_handlers_disconnect_by_data(e->im, e);
    gtk_im_context_set_client_window(e->im, nullptr);
    g_object_unref(e->im);
  }
  e->im = GTK_IM_CONTEXT(g_object_ref(im));
  if (e->widget && gtk_widget_get_realized(e->widget)) {
    gtk_im_context_set_client_window(e->im, gtk_widget_get_window(e->widget));
  }
  connectInputMethod(e);
  if (e->imeEnabled && e->widget && gtk_widget_has_focus(e->widget)) gtk_im_context_focus_in(e->im);
}

void connectInputMethod(AmbrelEmbedder* e) {
  g_signal_connect(e->im, "commit", G_CALLBACK(onCommit), e);
  g_signal_connect(e->im, "preedit-changed", G_CALLBACK(onPreeditChanged), e);
  g_signal_connect(e->im, "preedit-end", G_CALLBACK(onPreeditChanged), e);
  g_signal_connect(e->im, "retrieve-surrounding", G_CALLBACK(onRetrieveSurrounding), e);
  g_signal_connect(e->im, "delete-surrounding", G_CALLBACK(onDeleteSurrounding), e);
}

}  // namespace ambrel
