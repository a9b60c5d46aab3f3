/*
 * Passes calls from native plugins to the subscribers of the channel they arrive on. The first
 * subscriber of a channel installs onCall as the host's method handler, with the Channel as user
 * data, and the last one to leave takes it off again. An incoming call is decoded, answered, and
 * then handed to the handlers. All of this shares one process-wide registry, which has no lock.
 */
#include "client/src/services/plugin_events.h"

#include <map>
#include <memory>
#include <vector>

#include "client/src/transport/msgpack_codec.h"
#include "client/src/utils/debug_print.h"
#include "toolkit/platform/embedder.h"

namespace zorv {

namespace {

struct Channel {
  std::string name;
  std::map<PluginEventSubscription, PluginEventHandler> handlers;
};

// Channels stay in the map after their last handler leaves, so the pointer given to the host as
// user data keeps pointing at a live Channel. Ids are shared by all channels, so an id alone is
// enough to unsubscribe.
struct Registry {
  std::map<std::string, std::unique_ptr<Channel>> channels;
  PluginEventSubscription next = 1;
};

Registry& registry() {
  static Registry r;
  return r;
}

void reply(AmbrelRespondFn respond, void* respondData, const Value& value) {
  if (!respond) return;
  auto bytes = encodeMsgpack(value);
  respond(respondData, bytes.data(), bytes.size());
}

void onCall(void* userData, const std::uint8_t* call, std::size_t length, AmbrelRespondFn respond,
            void* respondData) {
  auto* channel = static_cast<Channel*>(userData);
  std::string method;
  Value args;
  try {
    // A call is a list of the method name and an optional argument: ["onWindowEvent", {...}] gives
    // both, while ["ping"] leaves args null.
    Value decoded = decodeMsgpack(Bytes(std::vector<std::uint8_t>(call, call + length)));
    const ListPtr* list = decoded.ifList();
    if (!list || (*list)->empty() || !(**list)[0].isString()) throw std::runtime_error("bad call");
    method = (**list)[0].asString();
    if ((*list)->size() > 1) args = (**list)[1];
  } catch (const std::exception& e) {
    debugPrint("Unreadable call from plugin channel " + channel->name + ": " + e.what());
    reply(respond, respondData, Value::list({false, "bad_call", e.what()}));
    return;
  }
  // The answer goes out before the handlers run, so it only says that the call was readable.
  reply(respond, respondData, Value::list({true, Value()}));
  // A handler may unsubscribe (itself or others) while the event is delivered.
  std::vector<PluginEventHandler> handlers;
  for (const auto& [id, handler] : channel->handlers) handlers.push_back(handler);
  for (const auto& handler : handlers) handler(method, args);
}

}  // namespace

PluginEventSubscription subscribePluginEvents(const std::string& channel,
                                              PluginEventHandler handler) {
  auto& r = registry();
  auto& entry = r.channels[channel];
  if (!entry) {
    entry = std::make_unique<Channel>();
    entry->name = channel;
  }
  // Also true for a channel that was emptied earlier, whose host handler has to be installed
  // again.
  if (entry->handlers.empty()) {
    if (const AmbrelEmbedderApi* api = ui::platform::embedderApi();
        api && api->set_method_handler) {
      api->set_method_handler(api->embedder, channel.c_str(), onCall, entry.get());
    }
  }
  PluginEventSubscription id = r.next++;
  entry->handlers.emplace(id, std::move(handler));
  return id;
}

void unsubscribePluginEvents(PluginEventSubscription subscription) {
  for (auto& [name, channel] : registry().channels) {
    if (channel->handlers.erase(subscription) == 0) continue;
    if (channel->handlers.empty()) {
      if (const AmbrelEmbedderApi* api = ui::platform::embedderApi();
          api && api->set_method_handler) {
        api->set_method_handler(api->embedder, name.c_str(), nullptr, nullptr);
      }
    }
    return;
  }
}

}  // namespace zorv
