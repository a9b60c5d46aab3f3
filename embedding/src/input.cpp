// Pointer, key, focus and input-method events of the view, translated for the app.

#include <algorithm>
#include <cmath>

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
  ev.timestamp_us = static_cast<std::uint64_t>(timeMs) * 1000;
  ev.x = x;
  ev.y = y;
  ev.buttons = buttonsFromState(state) | e->extraButtons;
  ev.modifiers = modifiersFromState(state);
  ev.scale = 1.0;
  return ev;
}

void send(AmbrelEmbedder* e, const AmbrelPointerEvent& ev) {
  if (e->hasCallbacks && e->callbacks.pointer) e->callbacks.pointer(e->callbacks.user_data, &ev);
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
  bool down = event->type == GDK_BUTTON_PRESS;
  if (down && !gtk_widget_has_focus(widget)) gtk_widget_grab_focus(widget);
  std::uint32_t bit = buttonBit(event->button);
  if (bit == AMBREL_BUTTON_BACK || bit == AMBREL_BUTTON_FORWARD) {
    e->extraButtons = down ? (e->extraButtons | bit) : (e->extraButtons & ~bit);
  }
  auto state = static_cast<GdkModifierType>(event->state);
  AmbrelPointerEvent ev = pointerEvent(e, down ? AMBREL_POINTER_DOWN : AMBREL_POINTER_UP,
                                       event->time, event->x, event->y, state);
  // GDK's state is from before the event; the app wants the buttons held after it.
  ev.buttons = down ? (ev.buttons | bit) : (ev.buttons & ~bit);
  kindFromDevice(ev, reinterpret_cast<GdkEvent*>(event));
  send(e, ev);
  return TRUE;
}

gboolean onMotion(GtkWidget* widget, GdkEventMotion* event, gpointer) {
  AmbrelEmbedder* e = embedderOf(widget);
  auto state = static_cast<GdkModifierType>(event->state);
  AmbrelPointerEvent ev =
      pointerEvent(e, AMBREL_POINTER_HOVER, event->time, event->x, event->y, state);
  if (ev.buttons != 0) ev.phase = AMBREL_POINTER_MOVE;
  kindFromDevice(ev, reinterpret_cast<GdkEvent*>(event));
  send(e, ev);
  return TRUE;
}

gboolean onCrossing(GtkWidget* widget, GdkEventCrossing* event, gpointer) {
  AmbrelEmbedder* e = embedderOf(widget);
  // Grabs and focus changes also cross; only a real move in or out adds or removes the
  // pointer, and a drag that leaves the view keeps it.
  if (event->mode != GDK_CROSSING_NORMAL) return FALSE;
  auto state = static_cast<GdkModifierType>(event->state);
  bool enter = event->type == GDK_ENTER_NOTIFY;
  AmbrelPointerEvent ev = pointerEvent(e, enter ? AMBREL_POINTER_ADD : AMBREL_POINTER_REMOVE,
                                       event->time, event->x, event->y, state);
  if (!enter && ev.buttons != 0) return FALSE;
  send(e, ev);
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
  if (ev.scroll_dx == 0 && ev.scroll_dy == 0) return TRUE;  // the end-of-scroll marker
  send(e, ev);
  return TRUE;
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

bool sendKey(AmbrelEmbedder* e, GdkEventKey* event, AmbrelKeyPhase phase) {
  if (!e->hasCallbacks || !e->callbacks.key) return false;
  auto state = static_cast<GdkModifierType>(event->state);
  std::string label = keyLabel(event->keyval);
  std::string character = phase == AMBREL_KEY_UP ? "" : keyCharacter(event->keyval, state);
  AmbrelKeyEvent ev{};
  ev.struct_size = sizeof(ev);
  ev.phase = phase;
  ev.timestamp_us = static_cast<std::uint64_t>(event->time) * 1000;
  ev.keyval = event->keyval;
  ev.hardware_code = event->hardware_keycode;
  ev.modifiers = modifiersFromState(state);
  ev.label = label.c_str();
  ev.character = character.empty() ? nullptr : character.c_str();
  return e->callbacks.key(e->callbacks.user_data, &ev);
}

gboolean onKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer) {
  AmbrelEmbedder* e = embedderOf(widget);
  guint code = event->hardware_keycode;
  if (e->imeEnabled && gtk_im_context_filter_keypress(e->im, event)) {
    e->imConsumedKeys.insert(code);
    return TRUE;
  }
  bool repeat = e->keysDown.count(code) > 0;
  e->keysDown.insert(code);
  sendKey(e, event, repeat ? AMBREL_KEY_REPEAT : AMBREL_KEY_DOWN);
  // Keys stay with the view even when the app ignores them: passing them on would let GTK
  // move the focus out of the view on Tab or the arrows.
  return TRUE;
}

gboolean onKeyRelease(GtkWidget* widget, GdkEventKey* event, gpointer) {
  AmbrelEmbedder* e = embedderOf(widget);
  guint code = event->hardware_keycode;
  bool imeHad = e->imConsumedKeys.erase(code) > 0;
  if (e->imeEnabled && gtk_im_context_filter_keypress(e->im, event)) imeHad = true;
  // The app saw no press for a key the input method took, so it gets no release either.
  if (imeHad && e->keysDown.count(code) == 0) return TRUE;
  e->keysDown.erase(code);
  sendKey(e, event, AMBREL_KEY_UP);
  return TRUE;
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
  if (!in) e->keysDown.clear();  // their releases go to whoever has the focus now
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

void onPreeditChanged(GtkIMContext* im, gpointer data) {
  auto* e = static_cast<AmbrelEmbedder*>(data);
  gchar* text = nullptr;
  gint cursorChars = 0;
  gtk_im_context_get_preedit_string(im, &text, nullptr, &cursorChars);
  if (e->hasCallbacks && e->callbacks.ime_preedit) {
    e->callbacks.ime_preedit(e->callbacks.user_data, text ? text : "", cursorChars);
  }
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
}

void connectInputMethod(AmbrelEmbedder* e) {
  g_signal_connect(e->im, "commit", G_CALLBACK(onCommit), e);
  g_signal_connect(e->im, "preedit-changed", G_CALLBACK(onPreeditChanged), e);
  g_signal_connect(e->im, "preedit-end", G_CALLBACK(onPreeditChanged), e);
  g_signal_connect(e->im, "retrieve-surrounding", G_CALLBACK(onRetrieveSurrounding), e);
  g_signal_connect(e->im, "delete-surrounding", G_CALLBACK(onDeleteSurrounding), e);
}

}  // namespace ambrel
