#pragma once

#include "client/src/transport/backend_channel.h"

namespace zorv {

// The in-browser Python option has no counterpart on the desktop: this channel connects at
// once and never receives anything; what is sent is dropped.
class ZorvJavaScriptBackendChannel : public ZorvBackendChannel {
 public:
  ui::Future<void> connect() override { return ui::readyFuture(); }
  void send(const Message&) override {}
  void disconnect() override {}
  bool isLocalConnection() const override { return true; }
  int defaultReconnectIntervalMs() const override { return 10; }
};

}  // namespace zorv
