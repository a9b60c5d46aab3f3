#pragma once

// The desktop window's state as the Python program sees it (the "Window" control's
// properties), and where it is read from: the window-manager plugin in the application, a
// fake in tests.

#include <memory>
#include <string>

#include "client/src/protocol/value.h"
#include "toolkit/foundation/future.h"

namespace zorv {

struct WindowState {
  bool maximized = false;
  bool minimized = false;
  bool fullScreen = false;
  bool alwaysOnTop = false;
  bool focused = false;  // the window manager is not asked: reported as false
  bool visible = false;
  double width = 0;
  double height = 0;
  double top = 0;
  double left = 0;
  double opacity = 1;
  // Cached by the window service; not part of the map.
  bool minimizable = true;
  bool maximizable = true;
  bool resizable = true;
  bool preventClose = false;
  bool skipTaskbar = false;

  // "maximized", "minimized", "full_screen", "always_on_top", "focused", "visible", "width",
  // "height", "top", "left", "opacity", in that order.
  MapPtr toMap() const;
  std::string toString() const;
  bool operator==(const WindowState&) const = default;
};

class WindowStateSource {
 public:
  virtual ~WindowStateSource() = default;
  virtual ui::Future<WindowState> getWindowState() = 0;
};

// Reads the state over the "window_manager" plugin channel. Methods the plugin does not
// offer leave their field at its default, so a smaller plugin still yields a full state.
class PluginWindowStateSource : public WindowStateSource {
 public:
  ui::Future<WindowState> getWindowState() override;
};

}  // namespace zorv
