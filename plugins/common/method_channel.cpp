/*
 * Turns MessagePack payloads into handler calls, and handler results back into payloads. Every
 * channel served here shares one dispatch function, which gets the channel's method table as user
 * data, unpacks [method, args], looks the method up and runs it. Handlers read their arguments
 * with small accessors that report a missing or mistyped value as an empty result instead of
 * throwing. They answer through the respond functions, either at once or later with the saved call
 * pointer.
 */
#include "plugins/common/method_channel.h"

#include <exception>
#include <memory>

namespace ambrel::plugins {

namespace {

void handle(AmbrelMethodCall* call, const uint8_t* payload, size_t length, void* userData) {
  const auto& methods = *static_cast<const MethodTable*>(userData);
  // Owns the memory that `value` and `args` point into, so it has to live until the handler
  // returns. A handler that answers later must copy what it still needs.
  msgpack::object_handle decoded;
  try {
    decoded = msgpack::unpack(reinterpret_cast<const char*>(payload), length);
  } catch (const std::exception& e) {
    respondError(call, "bad_call", std::string("The call is not valid MessagePack: ") + e.what());
    return;
  }
  const msgpack::object& value = decoded.get();
  // Only the method name is required: ["getText"] alone is valid and gets nil as its args.
  // Elements after the second are ignored.
  if (value.type != msgpack::type::ARRAY || value.via.array.size < 1 ||
      value.via.array.ptr[0].type != msgpack::type::STR) {
    respondError(call, "bad_call", "A call must be [method, args]");
    return;
  }
  std::string method = value.via.array.ptr[0].as<std::string>();
  msgpack::object nil;
  const msgpack::object& args = value.via.array.size > 1 ? value.via.array.ptr[1] : nil;
  auto it = methods.find(method);
  if (it == methods.end()) {
    respondError(
        call, "not_implemented",
        "Unknown method " + method + " on channel " + ambrel_method_call_get_channel(call));
    return;
  }
  // A handler that throws has not answered yet: throwing is its way of failing the call.
  try {
    it->second(call, args);
  } catch (const std::exception& e) {
    respondError(call, "error", e.what());
  }
}

}  // namespace

void serveChannel(AmbrelPluginRegistrar* registrar, const char* channel, MethodTable methods) {
  // On the heap because the registry holds it as a raw pointer beyond this call; the lambda passed
  // along deletes it.
  auto* table = new MethodTable(std::move(methods));
  ambrel_plugin_registrar_set_method_handler(registrar, channel, handle, table, [](gpointer data) {
    delete static_cast<MethodTable*>(data);
  });
}

std::shared_ptr<AmbrelPluginRegistrar> holdRegistrar(AmbrelPluginRegistrar* registrar) {
  // The registrar is referenced once, however many copies are made, and the deleter drops that
  // reference with the last one.
  return std::shared_ptr<AmbrelPluginRegistrar>(ambrel_plugin_registrar_ref(registrar),
                                                ambrel_plugin_registrar_unref);
}

void respondWith(AmbrelMethodCall* call, const std::function<void(Packer&)>& packResult) {
  msgpack::sbuffer buffer;
  Packer pk(buffer);
  // A successful answer is the pair [true, result], so packResult has to pack exactly one value.
  pk.pack_array(2);
  pk.pack(true);
  packResult(pk);
  ambrel_method_call_respond(call, reinterpret_cast<const uint8_t*>(buffer.data()), buffer.size());
}

void respondNil(AmbrelMethodCall* call) {
  respondWith(call, [](Packer& pk) { pk.pack_nil(); });
}

void respondError(AmbrelMethodCall* call, const std::string& code, const std::string& message) {
  ambrel_method_call_respond_error(call, code.c_str(), message.c_str());
}

const msgpack::object* field(const msgpack::object& args, std::string_view key) {
  if (args.type != msgpack::type::MAP) return nullptr;
  // The scan goes in order, so the first of duplicate keys wins. The result points into `args` and
  // is valid no longer than it.
  for (uint32_t i = 0; i < args.via.map.size; ++i) {
    const auto& kv = args.via.map.ptr[i];
    if (kv.key.type == msgpack::type::STR &&
        std::string_view(kv.key.via.str.ptr, kv.key.via.str.size) == key) {
      return &kv.val;
    }
  }
  return nullptr;
}

std::optional<std::string> asText(const msgpack::object& value) {
  if (value.type != msgpack::type::STR) return std::nullopt;
  return std::string(value.via.str.ptr, value.via.str.size);
}

std::optional<double> asNumber(const msgpack::object& value) {
  switch (value.type) {
    case msgpack::type::POSITIVE_INTEGER:
      // Integers beyond 2^53 may be rounded here, as a double cannot hold them all.
      return static_cast<double>(value.via.u64);
    case msgpack::type::NEGATIVE_INTEGER:
      return static_cast<double>(value.via.i64);
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64:
      return value.via.f64;
    default:
      return std::nullopt;
  }
}

std::optional<std::string> textArg(const msgpack::object& args, std::string_view key) {
  // For a plain string the key plays no part: every key yields that same string.
  if (args.type == msgpack::type::STR) return asText(args);
  const msgpack::object* v = field(args, key);
  return v ? asText(*v) : std::nullopt;
}

std::optional<double> numberArg(const msgpack::object& args, std::string_view key) {
  const msgpack::object* v = field(args, key);
  return v ? asNumber(*v) : std::nullopt;
}

std::optional<bool> boolArg(const msgpack::object& args, std::string_view key) {
  const msgpack::object* v = field(args, key);
  // No conversion is tried: 1 or "true" counts as absent, and the caller's default applies.
  if (!v || v->type != msgpack::type::BOOLEAN) return std::nullopt;
  return v->via.boolean;
}

}  // namespace ambrel::plugins
