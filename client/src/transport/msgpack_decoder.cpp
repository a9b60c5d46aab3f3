#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "client/src/transport/msgpack_codec.h"

namespace zorv {

namespace {

// Deeper nesting than any control tree needs. Values are destroyed, printed and compared
// recursively, so hostile nesting is refused at the door.
constexpr std::size_t kMaxDepth = 1000;

// Containers announced with at most this many elements get their room at once; a larger
// header is trusted only as far as the bytes in hand can back it.
constexpr std::size_t kTrustedCount = 16;

// The text with every byte that does not start a well-formed UTF-8 sequence (RFC 3629: no
// overlong forms, no surrogates, nothing past U+10FFFF) replaced by U+FFFD. NUL is valid.
std::string validUtf8(const std::uint8_t* p, std::size_t n) {
  std::string out;
  out.reserve(n);
  std::size_t i = 0;
  while (i < n) {
    std::uint8_t b = p[i];
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    std::size_t len = 0;
    std::uint32_t cp = 0, min = 0;
    if ((b & 0xe0) == 0xc0) {
      len = 2, cp = b & 0x1f, min = 0x80;
    } else if ((b & 0xf0) == 0xe0) {
      len = 3, cp = b & 0x0f, min = 0x800;
    } else if ((b & 0xf8) == 0xf0) {
      len = 4, cp = b & 0x07, min = 0x10000;
    }
    bool ok = len != 0 && i + len <= n;
    for (std::size_t k = 1; ok && k < len; ++k) {
      if ((p[i + k] & 0xc0) != 0x80) ok = false;
      cp = (cp << 6) | (p[i + k] & 0x3f);
    }
    ok = ok && cp >= min && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff);
    if (ok) {
      out.append(reinterpret_cast<const char*>(p + i), len);
      i += len;
    } else {
      out += "\xef\xbf\xbd";
      ++i;
    }
  }
  return out;
}

bool isAscii(const std::uint8_t* p, std::size_t n) {
  // Whole words at a time; the last, partial word is read overlapping the one before.
  if (n >= 8) {
    std::uint64_t bits = 0, word;
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      std::memcpy(&word, p + i, 8);
      bits |= word;
    }
    std::memcpy(&word, p + n - 8, 8);
    return ((bits | word) & 0x8080808080808080ULL) == 0;
  }
  if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, p, 4);
    std::memcpy(&tail, p + n - 4, 4);
    return ((head | tail) & 0x80808080u) == 0;
  }
  std::uint8_t bits = 0;
  for (std::size_t i = 0; i < n; ++i) bits |= p[i];
  return (bits & 0x80) == 0;
}

// ASCII is taken as is; other text is checked, and broken sequences become U+FFFD rather
// than costing the whole message.
void assignText(std::string& out, const std::uint8_t* p, std::size_t n) {
  if (isAscii(p, n)) {
    out.assign(reinterpret_cast<const char*>(p), n);
  } else {
    out = validUtf8(p, n);
  }
}

// Reads the items of [data, data + size) from `pos`; a read past the end throws
// IncompleteDataError.
struct Cursor {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;

  const std::uint8_t* take(std::size_t n) {
    std::size_t available = size - pos;
    if (n > available) throw IncompleteDataError(n, available);
    const std::uint8_t* p = data + pos;
    pos += n;
    return p;
  }
  std::uint64_t be(int n) {
    const std::uint8_t* p = take(static_cast<std::size_t>(n));
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
  }
};

// Values below this size are decoded with plain allocations: a block would cost more than it
// saves, and a long-lived map of a small message would keep a whole block alive.
constexpr std::size_t kArenaThreshold = 2048;
// Below the size that malloc maps and unmaps on its own, which would fault every page in anew.
constexpr std::size_t kMaxArenaBlock = 64u << 10;
// Decoded containers take several times the bytes of their encoding (a map entry of a few
// bytes becomes a key and a value of 72): the first block's size per byte of input.
constexpr std::size_t kBlockBytesPerInputByte = 8;
// A container whose room and shared state take more than this share of a block goes to the
// heap rather than into a fresh block.
constexpr std::size_t kLargeShare = 4;

BlockRef freshBlock(std::size_t capacity) {
  ValueBlock* block = ValueBlock::create(capacity);
  BlockRef ref(block);
  block->release();  // the reference of create(), now held by `ref`
  return ref;
}

// Makes sure that a container of `bytes` (its shared state and its first room) fits into the
// current block, starting a fresh block when it does not and the container is not large.
void makeRoom(BlockRef& blocks, std::size_t bytes) {
  ValueBlock* block = blocks.block();
  if (bytes <= block->left()) return;
  if (bytes > kMaxArenaBlock / kLargeShare) return;
  blocks = freshBlock(std::min(block->capacity() * 2, kMaxArenaBlock));
}

// What a list's or map's shared state takes besides its elements.
constexpr std::size_t kSharedState = 96;

ListPtr newListIn(BlockRef& blocks, std::size_t room) {
  if (!blocks.block()) {
    auto list = std::make_shared<ValueList>();
    list->reserve(room);
    return list;
  }
  makeRoom(blocks, kSharedState + room * sizeof(Value));
  ValueBlock* block = blocks.block();
  auto list = std::allocate_shared<ValueList>(BlockAllocator<ValueList>(block),
                                              BlockAllocator<Value>(block));
  list->reserve(room);
  return list;
}

MapPtr newMapIn(BlockRef& blocks, std::size_t room) {
  if (!blocks.block()) {
    auto map = std::make_shared<ValueMap>();
    map->reserve(room);
    return map;
  }
  makeRoom(blocks, kSharedState + room * sizeof(ValueMap::Entry));
  ValueBlock* block = blocks.block();
  auto map = std::allocate_shared<ValueMap>(BlockAllocator<ValueMap>(block), block);
  map->reserve(room);
  return map;
}

// The blocks for the containers of a value whose first container starts `bytesLeft` bytes
// before the end of the input in hand; none for a small value.
BlockRef blocksFor(std::size_t bytesLeft) {
  if (bytesLeft < kArenaThreshold) return {};
  return freshBlock(std::min(bytesLeft * kBlockBytesPerInputByte, kMaxArenaBlock));
}

enum class Item { scalar, string, array, map };

// The item that starts with byte `b`: a scalar is returned whole; for a text, an array or a
// map only its kind and length are set, and nil is returned.
Value readItem(std::uint8_t b, Cursor& in, Item& item, std::size_t& length,
               const std::shared_ptr<const void>& owner, const ZorvMsgpackDecoder& hook) {
  if (b <= 0x7f) return Value(static_cast<std::int64_t>(b));
  if (b >= 0xe0) return Value(static_cast<std::int64_t>(static_cast<std::int8_t>(b)));
  if ((b & 0xe0) == 0xa0) {
    item = Item::string, length = b & 0x1f;
    return Value();
  }
  if ((b & 0xf0) == 0x90) {
    item = Item::array, length = b & 0x0f;
    return Value();
  }
  if ((b & 0xf0) == 0x80) {
    item = Item::map, length = b & 0x0f;
    return Value();
  }
  switch (b) {
    case 0xc0:
      return Value();
    case 0xc2:
      return Value(false);
    case 0xc3:
      return Value(true);
    case 0xc4:
    case 0xc5:
    case 0xc6: {
      std::size_t n = in.be(1 << (b - 0xc4));
      const std::uint8_t* p = in.take(n);
      return Value(Bytes(owner, p, n));
    }
    case 0xc7:
    case 0xc8:
    case 0xc9:
    case 0xd4:
    case 0xd5:
    case 0xd6:
    case 0xd7:
    case 0xd8: {
      std::size_t n = b >= 0xd4 ? std::size_t{1} << (b - 0xd4) : in.be(1 << (b - 0xc7));
      std::uint8_t type = *in.take(1);
      const char* p = reinterpret_cast<const char*>(in.take(n));
      return hook.decodeObject(type, std::string_view(p, n));
    }
    case 0xca:
      return Value(static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(in.be(4)))));
    case 0xcb:
      return Value(std::bit_cast<double>(in.be(8)));
    case 0xcc:
      return Value(static_cast<std::int64_t>(in.be(1)));
    case 0xcd:
      return Value(static_cast<std::int64_t>(in.be(2)));
    case 0xce:
      return Value(static_cast<std::int64_t>(in.be(4)));
    case 0xcf: {
      // Above the signed range the magnitude matters more than the last digits: such a
      // number arrives as the nearest double, never as a negative integer.
      std::uint64_t u = in.be(8);
      return u <= static_cast<std::uint64_t>(INT64_MAX) ? Value(static_cast<std::int64_t>(u))
                                                        : Value(static_cast<double>(u));
    }
    case 0xd0:
      return Value(static_cast<std::int64_t>(static_cast<std::int8_t>(in.be(1))));
    case 0xd1:
      return Value(static_cast<std::int64_t>(static_cast<std::int16_t>(in.be(2))));
    case 0xd2:
      return Value(static_cast<std::int64_t>(static_cast<std::int32_t>(in.be(4))));
    case 0xd3:
      return Value(static_cast<std::int64_t>(in.be(8)));
    case 0xd9:
      item = Item::string, length = in.be(1);
      return Value();
    case 0xda:
      item = Item::string, length = in.be(2);
      return Value();
    case 0xdb:
      item = Item::string, length = in.be(4);
      return Value();
    case 0xdc:
      item = Item::array, length = in.be(2);
      return Value();
    case 0xdd:
      item = Item::array, length = in.be(4);
      return Value();
    case 0xde:
      item = Item::map, length = in.be(2);
      return Value();
    case 0xdf:
      item = Item::map, length = in.be(4);
      return Value();
    default:
      throw MsgpackFormatError("Invalid MessagePack format");  // 0xc1
  }
}

// The longest text that a string holds without an allocation of its own (not a constant
// expression for every compiler with this library).
const std::size_t kInlineText = std::string().capacity();

// A text value: ASCII straight from the input, anything else checked first.
Value textValue(const std::uint8_t* p, std::size_t n) {
  if (isAscii(p, n)) return Value(std::string_view(reinterpret_cast<const char*>(p), n));
  return Value(validUtf8(p, n));
}

// Decodes a value whose bytes are all in hand, depth first: each element is decoded straight
// into its place in its container, with no frames kept for a later call. Reads the same items
// in the same order as the incremental decoder, so it fails the same way on malformed data;
// when the bytes end first it throws IncompleteDataError without telling how many are missing,
// and the caller starts over incrementally.
class DirectReader {
 public:
  DirectReader(const std::uint8_t* data, std::size_t size, std::size_t offset,
               const std::shared_ptr<const void>& owner, const ZorvMsgpackDecoder& hook)
      : in_{data, size, offset}, owner_(owner), hook_(hook) {}

  std::size_t position() const { return in_.pos; }

  // The next item into `out`, which is null; `depth` counts the containers around it.
  void read(Value& out, std::size_t depth) { readFrom(*in_.take(1), out, depth); }

 private:
  Cursor in_;
  const std::shared_ptr<const void>& owner_;
  const ZorvMsgpackDecoder& hook_;
  BlockRef blocks_;
  // Bytes that the elements still to come of the open containers need at least; counted for
  // containers whose header is trusted only as far as the bytes can back it.
  std::size_t claimed_ = 0;

  // Puts `v` into `out`, which is null: built in place rather than assigned, which would first
  // look at what `out` held.
  static void place(Value& out, Value&& v) {
    out.~Value();
    new (&out) Value(std::move(v));
  }

  void readFrom(std::uint8_t b, Value& out, std::size_t depth) {
    if (b <= 0x7f) {
      place(out, Value(static_cast<std::int64_t>(b)));
    } else if ((b & 0xe0) == 0xa0) {
      text(out, b & 0x1f);
    } else if ((b & 0xf0) == 0x80) {
      map(out, b & 0x0f, depth);
    } else if ((b & 0xf0) == 0x90) {
      list(out, b & 0x0f, depth);
    } else {
      Item item = Item::scalar;
      std::size_t length = 0;
      Value v = readItem(b, in_, item, length, owner_, hook_);
      switch (item) {
        case Item::scalar:
          place(out, std::move(v));
          break;
        case Item::string:
          text(out, length);
          break;
        case Item::array:
          list(out, length, depth);
          break;
        case Item::map:
          map(out, length, depth);
          break;
      }
    }
  }

  void text(Value& out, std::size_t n) {
    const std::uint8_t* p = in_.take(n);
    if (!isAscii(p, n)) {
      place(out, Value(validUtf8(p, n)));
      return;
    }
    const std::string_view ascii(reinterpret_cast<const char*>(p), n);
    // A short text fits the string's own buffer and cannot fail to build: it is built in `out`
    // itself (a null value, with nothing to destroy) instead of being moved there.
    if (n <= kInlineText) {
      new (&out) Value(ascii);
    } else {
      place(out, Value(ascii));
    }
  }

  // How many elements to make room for at once, and the bytes this container claims of what
  // is left (given back by `close`).
  std::size_t open(std::size_t count, bool isArray, std::size_t depth, std::size_t& claim) {
    if (depth >= kMaxDepth) throw MsgpackFormatError("MessagePack value nested too deeply");
    const std::size_t bytesLeft = in_.size - in_.pos;
    if (depth == 0) blocks_ = blocksFor(bytesLeft);
    claim = 0;
    if (count <= kTrustedCount) return count;
    std::size_t backed = bytesLeft > claimed_ ? bytesLeft - claimed_ : 0;
    std::size_t room = std::min(count, isArray ? backed : backed / 2);
    claim = std::min(backed, isArray ? count : 2 * count);
    claimed_ += claim;
    return room;
  }

  void list(Value& out, std::size_t count, std::size_t depth) {
    if (count == 0) {
      place(out, Value(newListIn(blocks_, 0)));
      return;
    }
    std::size_t claim = 0;
    std::size_t room = open(count, true, depth, claim);
    ListPtr list = newListIn(blocks_, room);
    for (std::size_t i = 0; i < count; ++i) {
      read(list->emplace_back(), depth + 1);
    }
    claimed_ -= claim;
    place(out, Value(std::move(list)));
  }

  void map(Value& out, std::size_t count, std::size_t depth) {
    if (count == 0) {
      place(out, Value(newMapIn(blocks_, 0)));
      return;
    }
    std::size_t claim = 0;
    std::size_t room = open(count, false, depth, claim);
    MapPtr map = newMapIn(blocks_, room);
    std::string converted;
    // Keys seen so far, by length, first and last byte: a key whose bit is clear is new, and
    // is appended without looking through the others (a small map's keys rarely share bits;
    // a control's "_c" and "_i" differ only in their last byte).
    std::uint64_t seen = 0;
    const bool small = count <= ValueMap::kLinearLimit;
    for (std::size_t i = 0; i < count; ++i) {
      std::string_view key = readKey(converted, depth + 1);
      bool fresh = false;
      Value* slot = nullptr;
      if (small) {
        const unsigned first = key.empty() ? 0u : static_cast<unsigned char>(key.front());
        const unsigned last = key.empty() ? 0u : static_cast<unsigned char>(key.back());
        const std::uint64_t bit =
            std::uint64_t{1} << ((key.size() * 7 + first * 3 + last) & 63);
        if ((seen & bit) == 0) {
          seen |= bit;
          fresh = true;
          slot = &map->appendNew(key);
        }
      }
      if (!slot) slot = &map->slotFor(key, fresh);
      if (fresh) {
        read(*slot, depth + 1);
      } else {
        // A repeated key: the last value wins, in the first one's place.
        Value value;
        read(value, depth + 1);
        *slot = std::move(value);
      }
    }
    claimed_ -= claim;
    place(out, Value(std::move(map)));
  }

  // A map key: text throughout the protocol (ASCII straight from the input); another kind
  // keeps its text form in `converted`.
  std::string_view readKey(std::string& converted, std::size_t depth) {
    const std::uint8_t b = *in_.take(1);
    std::size_t n = 0;
    if ((b & 0xe0) == 0xa0) {
      n = b & 0x1f;
    } else if (b >= 0xd9 && b <= 0xdb) {
      n = in_.be(1 << (b - 0xd9));
    } else {
      Value key;
      readFrom(b, key, depth);
      converted = key.toString();
      return converted;
    }
    const std::uint8_t* p = in_.take(n);
    if (isAscii(p, n)) return {reinterpret_cast<const char*>(p), n};
    converted = validUtf8(p, n);
    return converted;
  }
};

}  // namespace

Value IncrementalMsgpackDecoder::next(const std::uint8_t* data, std::size_t size,
                                      std::size_t& offset,
                                      const std::shared_ptr<const void>& owner) {
  if (stack_.empty()) {
    // The common case: the whole value is in hand. Otherwise it is decoded again below,
    // keeping its containers between calls.
    try {
      DirectReader reader(data, size, offset, owner, hook_);
      Value value;
      reader.read(value, 0);
      offset = reader.position();
      return value;
    } catch (const IncompleteDataError&) {
    } catch (...) {
      reset();
      throw;
    }
  }
  Cursor in{data, size, offset};
  try {
    while (true) {
      Frame* top = stack_.empty() ? nullptr : &stack_.back();
      const std::uint8_t b = *in.take(1);
      Item item = Item::scalar;
      std::size_t length = 0;
      Value value = readItem(b, in, item, length, owner, hook_);

      if (item == Item::string) {
        const std::uint8_t* p = in.take(length);
        if (top && top->map && !top->hasKey) {
          // The common key: straight into its frame, no value in between.
          assignText(top->key, p, length);
          top->hasKey = true;
          offset = in.pos;
          continue;
        }
        value = textValue(p, length);
      } else if (item != Item::scalar) {
        if (length > 0) {
          openContainer(item == Item::array, length, size - in.pos);
          offset = in.pos;
          continue;
        }
        value = item == Item::array ? Value(newListIn(blocks_, 0)) : Value(newMapIn(blocks_, 0));
      }
      offset = in.pos;
      if (settle(value)) return value;
    }
  } catch (IncompleteDataError& e) {
    e.addMissing(minimumStillMissing());
    throw;
  } catch (...) {
    reset();
    throw;
  }
}

void IncrementalMsgpackDecoder::openContainer(bool isArray, std::size_t count,
                                              std::size_t bytesLeft) {
  if (stack_.size() >= kMaxDepth) throw MsgpackFormatError("MessagePack value nested too deeply");
  // Never trust a header for an allocation: each element still takes at least one byte (a
  // map entry two), and the containers already open have claimed some of the bytes left.
  std::size_t room = count;
  if (count > kTrustedCount) {
    std::size_t claimed = minimumStillMissing();
    std::size_t backed = bytesLeft > claimed ? bytesLeft - claimed : 0;
    room = std::min(count, isArray ? backed : backed / 2);
  }
  if (stack_.empty()) {
    // The first container of a value: its input tells roughly how many more are coming.
    blocks_ = blocksFor(bytesLeft);
  }
  Frame& frame = stack_.emplace_back();
  frame.remaining = count;
  if (isArray) {
    frame.list = newListIn(blocks_, room);
  } else {
    frame.map = newMapIn(blocks_, room);
  }
}

bool IncrementalMsgpackDecoder::settle(Value& value) {
  while (!stack_.empty()) {
    Frame& f = stack_.back();
    if (f.list) {
      f.list->push_back(std::move(value));
    } else if (!f.hasKey) {
      // Keys are text throughout the protocol; another key kind keeps its text form.
      f.key = value.toString();
      f.hasKey = true;
      return false;
    } else {
      f.map->set(std::move(f.key), std::move(value));
      f.hasKey = false;
    }
    if (--f.remaining > 0) return false;
    value = f.list ? Value(std::move(f.list)) : Value(std::move(f.map));
    stack_.pop_back();
  }
  blocks_ = {};
  return true;
}

std::size_t IncrementalMsgpackDecoder::minimumStillMissing() const {
  // Beyond the item being read, every open container still needs at least one byte per
  // element to come after the one in progress.
  std::size_t missing = 0;
  for (const auto& f : stack_) {
    missing += f.list ? f.remaining - 1 : 2 * (f.remaining - 1) + (f.hasKey ? 0 : 1);
  }
  return missing;
}

Value decodeMsgpackValue(const std::uint8_t* data, std::size_t size, std::size_t& offset,
                         const std::shared_ptr<const void>& owner) {
  IncrementalMsgpackDecoder decoder;
  std::size_t at = offset;
  Value v = decoder.next(data, size, at, owner);
  offset = at;
  return v;
}

Value decodeMsgpack(const Bytes& bytes) {
  std::size_t offset = 0;
  try {
    return decodeMsgpackValue(bytes.data(), bytes.size(), offset, bytes.owner());
  } catch (const IncompleteDataError& e) {
    throw MsgpackFormatError(std::string("Incomplete MessagePack value: ") + e.what());
  }
}

}  // namespace zorv
