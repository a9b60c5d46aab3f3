#pragma once

// Cuts a byte stream (Unix-domain socket, TCP) into MessagePack values. Messages arrive back
// to back without length prefixes, so boundaries are found by decoding.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "client/src/protocol/value.h"
#include "client/src/transport/msgpack_codec.h"

namespace zorv {

// Malformed data in the stream. The values that were complete before the fault are handed
// over in `decoded`, so that one bad value does not cost the good ones that preceded it.
class StreamFormatError : public MsgpackFormatError {
 public:
  StreamFormatError(const std::string& what, std::vector<Value> decoded)
      : MsgpackFormatError(what), decoded(std::move(decoded)) {}
  std::vector<Value> decoded;
};

class StreamingMsgpackDeserializer {
 public:
  // Appends received bytes (copied; the caller's buffer may be reused at once).
  void addChunk(std::span<const std::uint8_t> bytes);

  // Every complete value buffered so far, in stream order; an incomplete trailing value stays
  // buffered. A value cut off by the end of the buffer is not decoded again until at least as
  // many bytes have arrived as it was known to be missing, so a large value costs time in
  // proportion to its size, not to its size times the number of chunks it came in.
  // On malformed data throws StreamFormatError and drops everything buffered: later chunks
  // decode from their own start.
  std::vector<Value> decodeMessages();

  std::size_t bufferedBytes() const { return buffer_.size(); }
  // How many times decoding has started over buffered bytes (a cost counter for tests).
  std::size_t decodePasses() const { return passes_; }

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t needed_ = 0;  // decode again once the buffer holds at least this many bytes
  std::size_t passes_ = 0;
};

}  // namespace zorv
