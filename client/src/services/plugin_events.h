#pragma once

// Calls that a native plugin sends to the app (window events...), delivered to whoever
// subscribed to the plugin's channel. Without a host nothing arrives.

#include <cstdint>
#include <functional>
#include <string>

#include "client/src/protocol/value.h"

namespace zorv {

using PluginEventHandler = std::function<void(const std::string& method, const Value& args)>;
using PluginEventSubscription = std::uint64_t;

PluginEventSubscription subscribePluginEvents(const std::string& channel,
                                              PluginEventHandler handler);
void unsubscribePluginEvents(PluginEventSubscription subscription);

}  // namespace zorv
