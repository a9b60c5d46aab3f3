#include "client/src/transport/streaming_msgpack_deserializer.h"

#include <algorithm>
#include <memory>

namespace zorv {

namespace {
// How much room to reserve ahead for a value known to be incomplete: enough for images of
// any reasonable size, without letting a hostile length header commit memory up front.
constexpr std::size_t kMaxReserve = 64u << 20;
}  // namespace

void StreamingMsgpackDeserializer::addChunk(std::span<const std::uint8_t> bytes) {
  if (!failure_.empty()) return;  // the stream is already lost up to the next decode
  try {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  } catch (const std::exception& e) {
    dropPending(std::string("MessagePack stream dropped: ") + e.what());
  }
}

void StreamingMsgpackDeserializer::dropPending(std::string why) {
  decoder_.reset();
  buffer_ = {};
  needed_ = 0;
  partialBytes_ = 0;
  failure_ = std::move(why);
}

std::vector<Value> StreamingMsgpackDeserializer::decodeMessages() {
  std::vector<Value> values;
  if (!failure_.empty()) {
    std::string why = std::move(failure_);
    failure_.clear();
    throw StreamFormatError(why, {});
  }
  if (buffer_.empty() || buffer_.size() < needed_) return values;

  // The taken bytes become an immutable block that decoded binaries point into.
  auto block = std::make_shared<const std::vector<std::uint8_t>>(std::move(buffer_));
  buffer_ = {};
  needed_ = 0;
  ++passes_;
  std::shared_ptr<const void> owner = block;
  const std::uint8_t* data = block->data();
  const std::size_t size = block->size();

  std::size_t offset = 0;
  std::size_t valueStart = 0;  // where the value in progress began in this block
  std::size_t carried = partialBytes_;
  partialBytes_ = 0;
  while (offset < size) {
    try {
      values.push_back(decoder_.next(data, size, offset, owner));
      valueStart = offset;
      carried = 0;
    } catch (const IncompleteDataError& e) {
      std::size_t tail = size - offset;
      partialBytes_ = carried + (offset - valueStart);
      needed_ = tail + e.minimumMissing();
      try {
        buffer_.reserve(std::min(needed_, std::max(kMaxReserve, tail)));
        buffer_.assign(data + offset, data + size);
      } catch (const std::exception& memory) {
        dropPending("");
        throw StreamFormatError(
            std::string("MessagePack value could not be buffered: ") + memory.what(),
            std::move(values));
      }
      break;
    } catch (const MsgpackFormatError& e) {
      decoder_.reset();
      throw StreamFormatError(e.what(), std::move(values));
    } catch (const std::exception& e) {
      // Out of memory (or a length the library refuses) while building a value: that value
      // is lost, the ones before it and the connection are not.
      std::string why = std::string("MessagePack value could not be decoded: ") + e.what();
      dropPending("");
      throw StreamFormatError(why, std::move(values));
    }
  }
  // A value can also stop exactly at a chunk boundary between two of its items.
  if (decoder_.inValue() && buffer_.empty()) partialBytes_ = carried + (offset - valueStart);
  return values;
}

}  // namespace zorv
