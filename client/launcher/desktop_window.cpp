/*
 * Sends each window operation as a method call without arguments and drops the plugin's reply.
 */
#include "client/launcher/desktop_window.h"

#include "client/src/utils/plugin_method.h"

namespace zorv {

namespace {
// Takes the name by value so that the coroutine owns it.
ui::Future<void> call(std::string method) {
  co_await callPluginMethod("window_manager", std::move(method), Value());
}
}  // namespace

ui::Future<void> PluginDesktopWindow::ensureInitialized() {
  return call("ensureInitialized");
}
ui::Future<void> PluginDesktopWindow::waitUntilReadyToShow() {
  return call("waitUntilReadyToShow");
}
ui::Future<void> PluginDesktopWindow::show() {
  return call("show");
}
ui::Future<void> PluginDesktopWindow::focus() {
  return call("focus");
}

}  // namespace zorv
