#pragma once

// MessagePack encoding and decoding of wire values, with the three extension types of the
// protocol: 1 date-time (ISO 8601 text), 2 time of day ("H:M"), 3 duration (decimal
// microseconds).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "client/src/protocol/value.h"

namespace zorv {

// Malformed MessagePack (byte C1, an unreadable extension payload, nesting beyond reason).
class MsgpackFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value cut off by the end of the bytes. `minimumMissing` is a lower bound of the bytes that
// must still arrive before the value can be complete (at least 1).
class IncompleteDataError : public std::runtime_error {
 public:
  IncompleteDataError(std::size_t required, std::size_t available);
  std::size_t required() const { return required_; }
  std::size_t available() const { return available_; }
  std::size_t minimumMissing() const { return minimumMissing_; }
  void addMissing(std::size_t n) { minimumMissing_ += n; }

 private:
  std::size_t required_;
  std::size_t available_;
  std::size_t minimumMissing_;
};

// The extension hook of the encoder: which ext type an object gets, and its payload.
class ZorvMsgpackEncoder {
 public:
  // 1, 2 or 3 for a date-time, time of day or duration; 0 (after a diagnostic line) for a value
  // that MessagePack cannot carry, which is a control reference.
  int extTypeForObject(const Value& object) const;
  // The UTF-8 payload per ext type; empty for any other object.
  std::string encodeObject(const Value& object) const;
};

// The extension hook of the decoder.
class ZorvMsgpackDecoder {
 public:
  // The value of ext `type` with `payload`; nil for types other than 1 to 3. Throws
  // MsgpackFormatError when the payload of a known type is unreadable.
  Value decodeObject(std::uint8_t type, std::string_view payload) const;
};

// Appends the MessagePack form of `value` to `out`: shortest integer, text, binary, array,
// map and ext headers; doubles always 64-bit; maps in insertion order.
void encodeMsgpack(const Value& value, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> encodeMsgpack(const Value& value);

// Decodes MessagePack values that may arrive in pieces. Containers under construction are
// kept between calls, so that bytes already decoded are never decoded again: when the input
// ends inside a value, only the unfinished scalar, text, binary or extension at its end is
// left for the caller to hand in again, together with what follows.
// Where the lists and maps of a large value are carved from (see ValueBlock).
using BlockRef = BlockAllocator<std::byte>;

class IncrementalMsgpackDecoder {
 public:
  // Continues the current value at `offset` of [data, data + size). Returns the value once
  // complete, with `offset` just past it. When the input ends first, throws
  // IncompleteDataError with `offset` at the first byte that must be handed in again (the
  // partial containers stay here). Binaries become views kept alive by `owner`. Throws
  // MsgpackFormatError on malformed data, after which the decoder starts afresh.
  Value next(const std::uint8_t* data, std::size_t size, std::size_t& offset,
             const std::shared_ptr<const void>& owner);

  // Whether a value is under way (containers opened and not yet complete).
  bool inValue() const { return !stack_.empty(); }
  void reset() {
    stack_.clear();
    blocks_ = {};
  }

 private:
  struct Frame {
    ListPtr list;  // exactly one of list and map is set
    MapPtr map;
    std::size_t remaining = 0;  // elements (lists) or entries (maps) still to come
    std::string key;            // a map's key read, its value not yet (when hasKey)
    bool hasKey = false;
  };
  std::vector<Frame> stack_;
  ZorvMsgpackDecoder hook_;
  // Where the lists and maps of a large value are placed: one block for many containers
  // instead of an allocation each. Null for small values, and between values, so that the
  // decoder never keeps a finished message's block alive.
  BlockRef blocks_;

  // Opens a container of `count` elements whose elements start `bytesLeft` bytes before the
  // end of the input in hand.
  void openContainer(bool isArray, std::size_t count, std::size_t bytesLeft);

  // Adds a finished value to the innermost open container; true when that completed the
  // outermost value, which is then left in `value`.
  bool settle(Value& value);
  std::size_t minimumStillMissing() const;
};

// Decodes one value starting at `offset` of [data, data + size), advancing `offset` past it.
// Binaries become views kept alive by `owner` (pass nullptr only when the bytes outlive every
// decoded value). Throws IncompleteDataError or MsgpackFormatError.
Value decodeMsgpackValue(const std::uint8_t* data, std::size_t size, std::size_t& offset,
                         const std::shared_ptr<const void>& owner);

// Decodes a whole message (a WebSocket frame): one complete value at the start of `bytes`.
// Throws MsgpackFormatError when it is malformed or cut off.
Value decodeMsgpack(const Bytes& bytes);

}  // namespace zorv
