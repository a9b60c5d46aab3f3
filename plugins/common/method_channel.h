#pragma once

// What every plugin needs on top of the registry: decoding [method, args] calls, answering
// them, and reading arguments out of MessagePack maps.

#include <msgpack.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ambrel/plugin_registry.h"

namespace ambrel::plugins {

using Packer = msgpack::packer<msgpack::sbuffer>;

// A method's handler answers `call` exactly once, now or later. `args` lives only for the
// duration of the handler.
using MethodHandler = std::function<void(AmbrelMethodCall* call, const msgpack::object& args)>;
using MethodTable = std::map<std::string, MethodHandler, std::less<>>;

// Serves `channel` with `methods`. A malformed call is answered "bad_call", an unknown method
// "not_implemented", and a handler that throws answers with the exception's text.
void serveChannel(AmbrelPluginRegistrar* registrar, const char* channel, MethodTable methods);

// A reference to `registrar` that handlers can capture; released with the last copy.
std::shared_ptr<AmbrelPluginRegistrar> holdRegistrar(AmbrelPluginRegistrar* registrar);

void respondNil(AmbrelMethodCall* call);
void respondWith(AmbrelMethodCall* call, const std::function<void(Packer&)>& packResult);
template <typename T>
void respondValue(AmbrelMethodCall* call, const T& value) {
  respondWith(call, [&](Packer& pk) { pk.pack(value); });
}
void respondError(AmbrelMethodCall* call, const std::string& code, const std::string& message);

// The value under `key` when `args` is a map holding it, else nullptr.
const msgpack::object* field(const msgpack::object& args, std::string_view key);
// A text argument: the map entry `key`, or `args` itself when it is a plain string.
std::optional<std::string> textArg(const msgpack::object& args, std::string_view key);
std::optional<double> numberArg(const msgpack::object& args, std::string_view key);
std::optional<bool> boolArg(const msgpack::object& args, std::string_view key);
std::optional<std::string> asText(const msgpack::object& value);
std::optional<double> asNumber(const msgpack::object& value);

}  // namespace ambrel::plugins
