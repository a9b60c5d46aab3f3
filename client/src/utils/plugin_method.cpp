/*
 * Sends a method call to a native plugin as MessagePack and turns the raw reply into a value or an
 * error on a future. Transport errors pass through unchanged, while replies that arrive go through
 * the decoder, whose exceptions become the future's failure.
 */
#include "client/src/utils/plugin_method.h"

#include "client/src/transport/msgpack_codec.h"
#include "toolkit/platform/embedder.h"

namespace zorv {

Value decodePluginReply(const std::string& channel, const std::string& method,
                        const std::vector<std::uint8_t>& reply) {
  std::string where = channel + "." + method;
  Value decoded;
  try {
    decoded = decodeMsgpack(Bytes(std::vector<std::uint8_t>(reply)));
  } catch (const std::exception& e) {
    throw ui::AsyncError("Unreadable reply from " + where + ": " + e.what());
  }
  const ListPtr* list = decoded.ifList();
  if (!list || (*list)->empty() || !(**list)[0].isBool()) {
    throw ui::AsyncError("Unreadable reply from " + where + ": " + decoded.toString());
  }
  const auto& items = **list;
  // A bare [true] is a success with a null result.
  if (items[0].asBool()) return items.size() > 1 ? items[1] : Value();
  // Missing parts are filled in, so a bare [false] from method "b" on channel "a" still names its
  // origin, as "error:  (a.b)".
  std::string code = items.size() > 1 ? items[1].toString() : "error";
  std::string message = items.size() > 2 ? items[2].toString() : "";
  throw ui::AsyncError(code + ": " + message + " (" + where + ")");
}

ui::Future<Value> callPluginMethod(std::string channel, std::string method, Value args) {
  ui::Promise<Value> promise;
  auto call = encodeMsgpack(Value::list({Value(method), args}));
  ui::platform::invokePluginMethod(channel, call)
      .then([promise, channel, method](const ui::Future<std::vector<std::uint8_t>>& reply) {
        if (reply.hasError()) {
          promise.fail(reply.error());
          return;
        }
        try {
          promise.complete(decodePluginReply(channel, method, reply.get()));
        } catch (...) {
          // An exception from decoding has to be moved onto the promise here, or the caller's
          // future would not learn of it.
          promise.fail(std::current_exception());
        }
      });
  return promise.future();
}

}  // namespace zorv
