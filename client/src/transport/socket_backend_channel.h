#pragma once

#include <memory>
#include <string>

#include "client/src/transport/backend_channel.h"

namespace zorv {

// A byte-stream channel over GIO: "tcp://host:port", or else the path of a Unix-domain socket
// (relative paths resolve against the current directory). Messages go back to back as
// MessagePack values, one write each; reads run asynchronously on the GLib main loop.
class ZorvSocketBackendChannel : public ZorvBackendChannel {
 public:
  ZorvSocketBackendChannel(std::string address, ChannelDisconnectCallback onDisconnect,
                           ChannelMessageCallback onMessage);
  ~ZorvSocketBackendChannel() override;

  ui::Future<void> connect() override;
  void send(const Message& message) override;
  void disconnect() override;
  bool isLocalConnection() const override;
  int defaultReconnectIntervalMs() const override;

  const std::string& address() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace zorv
