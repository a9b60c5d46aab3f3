#pragma once

// "Window": keeps the desktop window in line with the window control's properties (and the
// page's title), turns the window manager's events into window events for the Python program,
// and answers the window's methods. Every window operation goes through the window-manager
// plugin (and the bring-to-front plugin for "to_front").

#include <map>
#include <optional>

#include "client/src/services/plugin_events.h"
#include "client/src/window_state.h"
#include "client/src/zorv_service.h"
#include "toolkit/painting/alignment.h"

namespace zorv {

class ZorvBackend;

class WindowService : public ZorvService {
 public:
  static constexpr const char* kChannel = "window_manager";
  static constexpr const char* kEventsChannel = "window_manager/events";

  explicit WindowService(ControlPtr control) : ZorvService(std::move(control)) {}

  void init() override;
  void update() override;
  void dispose() override;

  // Completes once every update requested so far has run (tests, "center").
  ui::Future<void> idle() const { return chain_; }
  bool attached() const { return attached_; }
  const WindowState& cachedState() const { return state_; }

  // Handles one window-manager event by name (what the plugin delivers).
  void onWindowManagerEvent(const std::string& name);

 private:
  std::shared_ptr<ZorvBackend> backend() const;
  std::shared_ptr<WindowService> self() {
    return std::static_pointer_cast<WindowService>(shared_from_this());
  }

  ui::Future<void> start();
  void scheduleUpdate();
  ui::Future<void> runUpdate(ui::Future<void> previous);
  ui::Future<void> applyProperties();
  ui::Future<Value> operation(const std::string& printed, const std::string& method,
                              Value args = Value(), const char* channel = kChannel);
  ui::Future<void> applyDeferredPlacement();
  ui::Future<void> handleEvent(std::string name);
  ui::Future<Value> invokeMethod(const std::string& name, const Value& args);
  ui::Future<Value> center();
  void report(const std::string& name, const WindowState& state);
  WindowState stateFromCache() const;
  void onPageChanged();

  // Whether `value` is present and not the last applied value of `key`.
  bool changed(const std::string& key, const Value& value) const;
  const Value& applied(const std::string& key) const;

  bool attached_ = false;
  bool disposed_ = false;
  ui::Promise<void> ready_;
  ui::Future<void> chain_ = ui::readyFuture();
  WindowState state_;
  bool haveState_ = false;
  std::map<std::string, Value, std::less<>> applied_;
  std::optional<ui::Alignment> pendingAlignment_;
  bool pendingCenter_ = false;
  bool applyingDeferred_ = false;
  bool destroying_ = false;
  PluginEventSubscription events_ = 0;
  Control::InvokeListenerId methods_ = 0;
  ui::Listenable::ListenerId pageListener_ = 0;
  std::weak_ptr<Control> page_;
};

}  // namespace zorv
