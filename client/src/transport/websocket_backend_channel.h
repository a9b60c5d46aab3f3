#pragma once

#include <memory>
#include <string>

#include "client/src/transport/backend_channel.h"

namespace zorv {

// A channel over a WebSocket (libsoup): "http://host:port/path" connects to
// "ws://host:port/path/ws", "https://..." to "wss://...". Each binary message carries one
// MessagePack envelope.
class ZorvWebSocketBackendChannel : public ZorvBackendChannel {
 public:
  ZorvWebSocketBackendChannel(const std::string& address, ChannelDisconnectCallback onDisconnect,
                              ChannelMessageCallback onMessage);
  ~ZorvWebSocketBackendChannel() override;

  ui::Future<void> connect() override;
  void send(const Message& message) override;
  void disconnect() override;
  bool isLocalConnection() const override;
  int defaultReconnectIntervalMs() const override { return 500; }

  const std::string& wsUrl() const;

  // The WebSocket URL for a page address.
  static std::string webSocketUrlFor(const std::string& address);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace zorv
