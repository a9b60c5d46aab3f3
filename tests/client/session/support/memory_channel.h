#pragma once

// A backend channel that lives in memory: what the session sends is encoded and decoded
// with the real codec (so key order and value kinds survive as they would on a socket) and
// kept for the test; what the test "receives" from the Python program goes through the
// stream reassembler to the session.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/src/protocol/message.h"
#include "client/src/transport/backend_channel.h"
#include "client/src/transport/streaming_msgpack_deserializer.h"

namespace zorv::testing {

class MemoryChannel;

// What a channel did, kept by the test after the session dropped the channel.
struct ChannelLog {
  std::string address;
  std::vector<Message> sent;
  bool connectCalled = false;
  bool disconnectCalled = false;
  MemoryChannel* channel = nullptr;  // null once the session destroyed it
};

class MemoryChannel : public ZorvBackendChannel {
 public:
  struct Policy {
    bool isLocal = true;
    int intervalMs = 200;
    // Whether connect() succeeds; nullopt leaves it pending until the test decides.
    std::optional<bool> connects = true;
    std::string connectError = "Connection refused";
  };

  MemoryChannel(std::shared_ptr<ChannelLog> log, Policy policy,
                ChannelDisconnectCallback onDisconnect, ChannelMessageCallback onMessage);
  ~MemoryChannel() override;

  ui::Future<void> connect() override;
  void send(const Message& message) override;
  void disconnect() override { log_->disconnectCalled = true; }
  bool isLocalConnection() const override { return policy_.isLocal; }
  int defaultReconnectIntervalMs() const override { return policy_.intervalMs; }

  // The Python side.
  void receive(const Message& message);
  void receiveBytes(const std::vector<std::uint8_t>& bytes);
  void drop();  // the peer went away
  void completeConnect(bool ok);

  const ChannelLog& log() const { return *log_; }

 private:
  std::shared_ptr<ChannelLog> log_;
  Policy policy_;
  ChannelDisconnectCallback onDisconnect_;
  ChannelMessageCallback onMessage_;
  ui::Promise<void> connected_;
  StreamingMsgpackDeserializer deserializer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zorv::testing
