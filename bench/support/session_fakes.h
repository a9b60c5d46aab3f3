#pragma once

// What every client benchmark fakes the same way around a session: a window that never
// changes, a channel that connects at once and drops what the session sends, and options
// that print nothing.

#include <memory>
#include <string>
#include <utility>

#include "client/src/zorv_backend.h"

namespace zorv::bench {

class StillWindow : public WindowStateSource {
 public:
  ui::Future<WindowState> getWindowState() override { return ui::readyFuture(WindowState{}); }
};

class SilentChannel : public ZorvBackendChannel {
 public:
  ui::Future<void> connect() override { return ui::readyFuture(); }
  void send(const Message&) override {}
  void disconnect() override {}
  bool isLocalConnection() const override { return true; }
  int defaultReconnectIntervalMs() const override { return 200; }
};

// Options of a session on channels made by `channelFactory`, its window still and its
// output silenced.
inline ZorvBackendOptions backendOptions(ChannelFactory channelFactory) {
  ZorvBackendOptions options;
  options.pageUrl = "bench.sock";
  options.windowStateSource = std::make_shared<StillWindow>();
  options.printOutput = [](const std::string&) {};
  options.channelFactory = std::move(channelFactory);
  return options;
}

// Silent channels whose session's message callback lands in `deliver`, for the benchmark to
// play the program through.
inline ChannelFactory deliveringTo(ChannelMessageCallback& deliver) {
  return [&deliver](const std::string&, bool, ChannelDisconnectCallback,
                    ChannelMessageCallback onMessage) -> std::unique_ptr<ZorvBackendChannel> {
    deliver = std::move(onMessage);
    return std::make_unique<SilentChannel>();
  };
}

}  // namespace zorv::bench
