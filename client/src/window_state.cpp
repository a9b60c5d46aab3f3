/*
 * Reads the desktop window's state by asking the window-manager plugin one question after another.
 * Each answer passes through a helper that turns an error into "no value", and a reader then
 * overwrites the matching field just when the type fits. What remains unanswered keeps the default
 * from the struct, and the finished state can be turned into a map for the program.
 */
#include "client/src/window_state.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "client/src/utils/plugin_method.h"
#include "toolkit/platform/embedder.h"

namespace zorv {

namespace {

constexpr const char* kChannel = "window_manager";

// Calls `method` and yields its result, or nothing when the plugin answers with an error
// (for example "not_implemented") or the reply cannot be read.
ui::Future<std::optional<Value>> callPlugin(const std::string& method) {
  // The callback holds a copy of the promise, which keeps it usable after this function has
  // returned.
  ui::Promise<std::optional<Value>> result;
  callPluginMethod(kChannel, method, Value()).then([result](const ui::Future<Value>& reply) {
    if (reply.hasError()) {
      result.complete(std::nullopt);
    } else {
      result.complete(reply.get());
    }
  });
  return result.future();
}

// Leaves `field` as it is when there is no value or one of another type.
void readBool(const std::optional<Value>& v, bool& field) {
  if (v && v->isBool()) field = v->asBool();
}

void readNumber(const std::optional<Value>& v, double& field) {
  if (v && v->isNumber()) field = v->asDouble();
}

}  // namespace

MapPtr WindowState::toMap() const {
  auto map = std::make_shared<ValueMap>();
  map->set("maximized", maximized);
  map->set("minimized", minimized);
  map->set("full_screen", fullScreen);
  map->set("always_on_top", alwaysOnTop);
  map->set("focused", focused);
  map->set("visible", visible);
  map->set("width", width);
  map->set("height", height);
  map->set("top", top);
  map->set("left", left);
  map->set("opacity", opacity);
  return map;
}

std::string WindowState::toString() const {
  return Value(toMap()).toString();
}

ui::Future<WindowState> PluginWindowStateSource::getWindowState() {
  WindowState state;
  // With no host window there is nobody to ask, so the call fails instead of passing the defaults
  // off as a real state.
  if (!ui::platform::embedderApi()) {
    throw ui::AsyncError("There is no window manager without a host window");
  }
  auto bounds = co_await callPlugin("getBounds");
  if (bounds && bounds->isMap()) {
    // A reference into `bounds`, which lives in the coroutine until the end of this block. A
    // rectangle that lacks a number, say "width", still fills the other three.
    const ValueMap& b = *bounds->asMap();
    readNumber(b.get("x"), state.left);
    readNumber(b.get("y"), state.top);
    readNumber(b.get("width"), state.width);
    readNumber(b.get("height"), state.height);
  }
  // Each question is awaited before the next is sent, so the time for the whole state is the sum
  // of the round trips.
  readBool(co_await callPlugin("isVisible"), state.visible);
  readBool(co_await callPlugin("isMaximized"), state.maximized);
  readBool(co_await callPlugin("isMinimized"), state.minimized);
  readBool(co_await callPlugin("isFullScreen"), state.fullScreen);
  readBool(co_await callPlugin("isAlwaysOnTop"), state.alwaysOnTop);
  readNumber(co_await callPlugin("getOpacity"), state.opacity);
  readBool(co_await callPlugin("isMinimizable"), state.minimizable);
  readBool(co_await callPlugin("isMaximizable"), state.maximizable);
  readBool(co_await callPlugin("isResizable"), state.resizable);
  readBool(co_await callPlugin("isPreventClose"), state.preventClose);
  readBool(co_await callPlugin("isSkipTaskbar"), state.skipTaskbar);
  co_return state;
}

}  // namespace zorv
