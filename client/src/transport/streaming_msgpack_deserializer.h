#pragma once

// Cuts a byte stream (Unix-domain socket, TCP) into MessagePack values. Messages arrive back
// to back without length prefixes, so boundaries are found by decoding.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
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
  // pending. Decoding is incremental: the containers of a value cut off by the end of the
  // buffer are kept, and only the unfinished item at the cut is looked at again, and not
  // before at least as many bytes have arrived as it was known to be missing. A large value
  // therefore costs time in proportion to its size, however many chunks it came in.
  // On malformed data, or a value that cannot be held in memory, throws StreamFormatError
  // and drops everything pending: later chunks decode from their own start.
  std::vector<Value> decodeMessages();

  // Bytes received that belong to no decoded value yet (the incomplete trailing value).
  std::size_t bufferedBytes() const { return partialBytes_ + buffer_.size(); }
  // How many times decoding has started over buffered bytes (a cost counter for tests).
  std::size_t decodePasses() const { return passes_; }

 private:
  IncrementalMsgpackDecoder decoder_;
  std::vector<std::uint8_t> buffer_;  // undecoded bytes, from the start of an unfinished item
  std::size_t partialBytes_ = 0;      // bytes already decoded into the unfinished value
  std::size_t needed_ = 0;            // decode again once the buffer holds this many bytes
  std::size_t passes_ = 0;
  std::string failure_;  // why the pending bytes were dropped, told by the next decode

  void dropPending(std::string why);
};

}  // namespace zorv
