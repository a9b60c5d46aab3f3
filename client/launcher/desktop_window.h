#pragma once

// The window operations the start-up needs from the window-manager plugin.

#include "toolkit/foundation/future.h"

namespace zorv {

class DesktopWindow {
 public:
  virtual ~DesktopWindow() = default;
  virtual ui::Future<void> ensureInitialized() = 0;
  // Completes once the window can be shown without flashing an empty frame.
  virtual ui::Future<void> waitUntilReadyToShow() = 0;
  virtual ui::Future<void> show() = 0;
  virtual ui::Future<void> focus() = 0;
};

// Over the "window_manager" method channel.
class PluginDesktopWindow : public DesktopWindow {
 public:
  ui::Future<void> ensureInitialized() override;
  ui::Future<void> waitUntilReadyToShow() override;
  ui::Future<void> show() override;
  ui::Future<void> focus() override;
};

}  // namespace zorv
