#pragma once

#include "client/src/transport/backend_channel.h"
#include "toolkit/foundation/clock.h"

namespace zorv {

// A channel without a peer, for working on the client without Python: one second after
// connect() it delivers the registration reply of a small demo page, and three seconds later
// a patch of that page. What is sent is only printed.
class ZorvMockBackendChannel : public ZorvBackendChannel {
 public:
  explicit ZorvMockBackendChannel(ChannelMessageCallback onMessage);

  ui::Future<void> connect() override;
  void send(const Message& message) override;
  void disconnect() override;
  bool isLocalConnection() const override { return true; }
  int defaultReconnectIntervalMs() const override { return 200; }

  static Message registrationReply();
  static Message demoPatch();

 private:
  ChannelMessageCallback onMessage_;
  ui::Timer connectTimer_;
  ui::Timer patchTimer_;
};

}  // namespace zorv
