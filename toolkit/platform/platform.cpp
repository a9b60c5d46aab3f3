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

void Platform::deliverPointer(const PointerEvent& event) {
  if (client_) client_->onPointerEvent(event);
}

bool Platform::deliverKey(const KeyEvent& event) {
  return client_ ? client_->onKeyEvent(event) : false;
}

void Platform::deliverImePreedit(const std::string& text, int cursorChars) {
  if (client_) client_->onImePreedit(text, cursorChars);
}

void Platform::deliverImeCommit(const std::string& text) {
  if (client_) client_->onImeCommit(text);
}

void Platform::deliverImeDeleteSurrounding(int offsetChars, int count) {
  if (client_) client_->onImeDeleteSurrounding(offsetChars, count);
}

}  // namespace ui
