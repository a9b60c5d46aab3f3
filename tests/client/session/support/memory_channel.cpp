/*
 * Carries a session's messages inside the process and puts both directions through MessagePack.
 * Sent messages land decoded in the shared log, which outlives the channel, while received bytes
 * pass through the deserializer to the session's message callback. The log's channel pointer is
 * set on construction and cleared on destruction, so a test can tell whether the channel still
 * exists before it plays the Python side.
 */
#include "support/memory_channel.h"

#include "client/src/transport/msgpack_codec.h"

namespace zorv::testing {

MemoryChannel::MemoryChannel(std::shared_ptr<ChannelLog> log, Policy policy,
                             ChannelDisconnectCallback onDisconnect,
                             ChannelMessageCallback onMessage)
    : log_(std::move(log)),
      policy_(std::move(policy)),
      onDisconnect_(std::move(onDisconnect)),
      onMessage_(std::move(onMessage)) {
  log_->channel = this;
}

MemoryChannel::~MemoryChannel() {
  *alive_ = false;
  log_->channel = nullptr;
}

ui::Future<void> MemoryChannel::connect() {
  log_->connectCalled = true;
  if (policy_.connects) completeConnect(*policy_.connects);
  return connected_.future();
}

void MemoryChannel::completeConnect(bool ok) {
  if (ok) {
    connected_.complete();
  } else {
    connected_.fail(policy_.connectError);
  }
}

void MemoryChannel::send(const Message& message) {
  // Through the wire and back, as the Python program would read it.
  Value decoded = decodeMsgpack(Bytes(encodeMsgpack(message.toList())));
  log_->sent.push_back(Message::fromList(decoded));
}

void MemoryChannel::receive(const Message& message) {
  receiveBytes(encodeMsgpack(message.toList()));
}

void MemoryChannel::receiveBytes(const std::vector<std::uint8_t>& bytes) {
  deserializer_.addChunk(bytes);
  auto values = deserializer_.decodeMessages();
  // A callback may destroy this channel in the middle of a batch. The copied pointer keeps the
  // flag readable after that, and the destructor has set it to false by then.
  auto alive = alive_;
  deliverMessages(values, onMessage_, [alive] { return *alive; });
}

void MemoryChannel::drop() {
  auto callback = onDisconnect_;  // the session may destroy this channel from inside
  callback();
}

}  // namespace zorv::testing
