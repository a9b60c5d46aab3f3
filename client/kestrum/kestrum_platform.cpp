/*
 * Starts the application's Python program by packing the paths, script and environment into a
 * value map and calling the plugin method "runPython" on a method channel. The two implementations
 * differ in the channel they call and in the executable path that the Linux one adds to the map.
 * The static front forwards to one process-wide implementation, which begins as the portable one
 * and can be swapped at start-up.
 */
#include "client/kestrum/kestrum_platform.h"

#include "client/src/utils/plugin_method.h"
#include "toolkit/platform/embedder.h"

namespace zorv {

namespace {

Value environmentValue(const EnvironmentVariables& variables) {
  auto map = std::make_shared<ValueMap>();
  for (const auto& [key, value] : variables) map->set(key, Value(value));
  return Value(map);
}

// The parameters are taken by value because the coroutine must own them across the co_await, while
// its callers pass temporaries. A reply that is not a string completes with nullopt instead of
// failing.
ui::Future<std::optional<std::string>> runOn(std::string channel, Value args) {
  Value result = co_await callPluginMethod(channel, "runPython", args);
  if (const std::string* text = result.ifString()) co_return std::optional<std::string>(*text);
  co_return std::optional<std::string>();
}

std::string executablePath() {
  // A missing table, a missing entry and a null answer all give an empty path; a std::string must
  // not be built from a null pointer.
  const AmbrelEmbedderApi* api = ui::platform::embedderApi();
  if (api && api->executable_path) {
    if (const char* path = api->executable_path(api->embedder)) return path;
  }
  return {};
}

std::unique_ptr<KestrumPlatform>& installed() {
  // Built on first use, so the slot is filled even before start-up installs another
  // implementation.
  static std::unique_ptr<KestrumPlatform> platform = std::make_unique<MethodChannelKestrum>();
  return platform;
}

}  // namespace

Value MethodChannelKestrum::arguments(const std::string& appPath,
                                      const EnvironmentVariables& environmentVariables,
                                      const std::string& script) {
  auto map = std::make_shared<ValueMap>();
  map->set("appPath", Value(appPath));
  map->set("script", Value(script));
  // Sent with a default Value rather than left out, so the key is present in every call.
  map->set("modulePaths", Value());
  map->set("environmentVariables", environmentValue(environmentVariables));
  map->set("sync", Value());
  return Value(map);
}

ui::Future<std::optional<std::string>> MethodChannelKestrum::run(
    const std::string& appPath, const EnvironmentVariables& environmentVariables,
    const std::string& script) {
  return runOn(kChannel, arguments(appPath, environmentVariables, script));
}

Value KestrumLinux::arguments(const std::string& exePath, const std::string& appPath,
                              const EnvironmentVariables& environmentVariables,
                              const std::string& script) {
  auto map = std::make_shared<ValueMap>();
  map->set("exePath", Value(exePath));
  map->set("appPath", Value(appPath));
  map->set("modulePaths", Value());
  map->set("environmentVariables", environmentValue(environmentVariables));
  map->set("sync", Value());
  map->set("script", Value(script));
  return Value(map);
}

ui::Future<std::optional<std::string>> KestrumLinux::run(
    const std::string& appPath, const EnvironmentVariables& environmentVariables,
    const std::string& script) {
  return runOn(kChannel, arguments(executablePath(), appPath, environmentVariables, script));
}

// The caller becomes the owner of the previous implementation, and dropping the result destroys
// it.
std::unique_ptr<KestrumPlatform> Kestrum::setInstance(std::unique_ptr<KestrumPlatform> platform) {
  return std::exchange(installed(), std::move(platform));
}

// Dereferences without a check, so setInstance must be given a non-null platform. The reference
// ends with the implementation it names.
KestrumPlatform& Kestrum::instance() {
  return *installed();
}

ui::Future<std::optional<std::string>> Kestrum::runProgram(
    const std::string& appPath, const EnvironmentVariables& environmentVariables,
    const std::string& script) {
  return instance().run(appPath, environmentVariables, script);
}

}  // namespace zorv
