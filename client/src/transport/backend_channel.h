#pragma once

// A connection to the Python program for one connection attempt. The session creates a fresh
// channel for every attempt, connects it once, and drops it after it reported the end.
//
// Callbacks run on the event loop. A channel may be destroyed from inside its own callbacks;
// after destruction no callback is called again.

#include <functional>
#include <memory>
#include <string>

#include "client/src/protocol/message.h"
#include "toolkit/foundation/future.h"

namespace zorv {

using ChannelDisconnectCallback = std::function<void()>;
// By value: a received message is handed over, so that its values can move into the tree.
using ChannelMessageCallback = std::function<void(Message)>;

class ZorvBackendChannel {
 public:
  virtual ~ZorvBackendChannel() = default;

  // Completes when the connection is open; fails with the connection error.
  virtual ui::Future<void> connect() = 0;
  virtual void send(const Message& message) = 0;
  virtual void disconnect() = 0;
  // Whether the peer is on this machine or a private network (drives the reconnect policy).
  virtual bool isLocalConnection() const = 0;
  virtual int defaultReconnectIntervalMs() const = 0;
};

// The channel for `address`, tested in this order: the in-browser flag -> JavaScript
// placeholder; "http://" or "https://" -> WebSocket; "mock" -> mock; anything else -> socket
// ("tcp://host:port" or the path of a Unix-domain socket).
std::unique_ptr<ZorvBackendChannel> createBackendChannel(const std::string& address,
                                                         bool inBrowser,
                                                         ChannelDisconnectCallback onDisconnect,
                                                         ChannelMessageCallback onMessage);

// Hands each decoded value to `onMessage` as a Message. A value that is no message, or a
// failure inside the callback, costs that message only (reported through debugPrint); the
// later ones are still delivered. Returns false when `alive` turned false on the way (the
// channel was destroyed from inside the callback).
bool deliverMessages(std::vector<Value>& values, const ChannelMessageCallback& onMessage,
                     const std::function<bool()>& alive);

}  // namespace zorv
