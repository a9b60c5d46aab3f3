/*
 * Stores what the host reports and passes it, with the input events, to the client. State updates
 * save the new value before notifying, so a client reading back sees it, and an unchanged value
 * notifies nobody. Without a client, state is still kept but input is dropped. Unhandled keys and
 * newly pressed mouse buttons can also become back or forward requests.
 */
#include "toolkit/platform/platform.h"

namespace ui {

void Platform::updateMetrics(const ViewMetrics& metrics) {
  if (metrics == metrics_) return;
  metrics_ = metrics;
  if (client_) client_->onMetricsChanged();
}

void Platform::updateSettings(const PlatformSettings& settings) {
  if (settings == settings_) return;
  settings_ = settings;
  if (client_) client_->onSettingsChanged();
}

void Platform::updateFocus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  if (client_) client_->onFocusChanged(focused);
}

void Platform::updateLifecycle(AppLifecycle state) {
  // The state starts as resumed, so a first report of resumed notifies nobody.
  if (state == lifecycle_) return;
  lifecycle_ = state;
  if (client_) client_->onLifecycleChanged(state);
}

void Platform::deliverPointer(const PointerEvent& event) {
  if (!client_) return;
  // The pointer event first, so that a press on the back button is still a press to
  // whatever is under it.
  auto held = heldButtons_.find(event.device);
  // Keeps only the buttons not held before: held 1 and now 9 gives 8, the back button. An unknown
  // device counts as holding none.
  const std::uint32_t pressed = event.buttons & ~(held != heldButtons_.end() ? held->second : 0);
  // The record is updated before the client runs, so an event delivered from inside its handler
  // compares against the current buttons.
  if (event.isUpLike() || event.change == PointerChange::remove || event.buttons == 0) {
    if (held != heldButtons_.end()) heldButtons_.erase(held);  // touches come and go by the id
  } else {
    heldButtons_[event.device] = event.buttons;
  }
  client_->onPointerEvent(event);
  // Move counts too, because a button can be added while another is already down.
  if (event.change != PointerChange::down && event.change != PointerChange::move) return;
  if (pressed & PointerButtons::back) deliverSystemBack();
  if (pressed & PointerButtons::forward) deliverSystemForward();
}

bool Platform::deliverKey(const KeyEvent& event) {
  if (!client_) return false;
  if (client_->onKeyEvent(event)) return true;
  // Alt+Left and Alt+Right navigate when nothing focused wanted them (a text field may use
  // them for word movement on other desktops).
  const std::uint32_t chord = event.modifiers & (KeyModifiers::shift | KeyModifiers::control |
                                                 KeyModifiers::alt | KeyModifiers::meta);
  // Lock keys are masked out, so Alt with Num Lock (36) still reduces to 4 and matches, while
  // Shift+Alt does not. Key repeats never navigate.
  if (event.phase != KeyPhase::down || chord != KeyModifiers::alt) return false;
  if (event.label == "Arrow Left") {
    deliverSystemBack();
    return true;
  }
  if (event.label == "Arrow Right") {
    deliverSystemForward();
    return true;
  }
  return false;
}

void Platform::deliverSystemBack() {
  if (client_) client_->onSystemBack();
}

void Platform::deliverPushRouteInformation(const RouteInformation& info) {
  if (client_) client_->onPushRouteInformation(info);
}

void Platform::deliverSystemForward() {
  if (client_) client_->onSystemForward();
}

void Platform::deliverImePreedit(const ImePreedit& preedit) {
  if (client_) client_->onImePreedit(preedit);
}

void Platform::deliverImeCommit(const std::string& text) {
  if (client_) client_->onImeCommit(text);
}

void Platform::deliverImeDeleteSurrounding(int offsetChars, int count) {
  if (client_) client_->onImeDeleteSurrounding(offsetChars, count);
}

}  // namespace ui
