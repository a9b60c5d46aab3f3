#pragma once

// Calls a method of a native plugin over its method channel: [method, args] out, and
// [true, result] or [false, code, message] back.

#include <cstdint>
#include <string>
#include <vector>

#include "client/src/protocol/value.h"
#include "toolkit/foundation/future.h"

namespace zorv {

// Completes with the result, or fails with "<code>: <message>" when the plugin reports an
// error or the reply cannot be read.
ui::Future<Value> callPluginMethod(std::string channel, std::string method, Value args);

// The result carried by a reply, or an AsyncError as above. Exposed for tests.
Value decodePluginReply(const std::string& channel, const std::string& method,
                        const std::vector<std::uint8_t>& reply);

}  // namespace zorv
