#include <bit>

#include "client/src/transport/msgpack_codec.h"

namespace zorv {

namespace {

// Deeper nesting than any control tree needs. Values are destroyed, printed and compared
// recursively, so hostile nesting is refused at the door.
constexpr std::size_t kMaxDepth = 1000;

// One item of the stream: a complete scalar, text, binary or extension value, or the header of
// an array or map.
struct Item {
  enum class Kind { value, array, map };
  Kind kind = Kind::value;
  Value value;
  std::size_t count = 0;
};

class ItemReader {
 public:
  ItemReader(const std::uint8_t* data, std::size_t size, std::size_t pos,
             const std::shared_ptr<const void>& owner, const ZorvMsgpackDecoder& hook)
      : data_(data), size_(size), pos_(pos), owner_(owner), hook_(hook) {}

  std::size_t position() const { return pos_; }

  Item read() {
    std::uint8_t b = take(1)[0];
    if (b <= 0x7f) return scalar(Value(static_cast<std::int64_t>(b)));
    if (b >= 0xe0) return scalar(Value(static_cast<std::int64_t>(static_cast<std::int8_t>(b))));
    if ((b & 0xe0) == 0xa0) return scalar(text(b & 0x1f));
    if ((b & 0xf0) == 0x90) return header(Item::Kind::array, b & 0x0f);
    if ((b & 0xf0) == 0x80) return header(Item::Kind::map, b & 0x0f);
    switch (b) {
      case 0xc0: return scalar(Value());
      case 0xc2: return scalar(Value(false));
      case 0xc3: return scalar(Value(true));
      case 0xc4: return scalar(bin(be(1)));
      case 0xc5: return scalar(bin(be(2)));
      case 0xc6: return scalar(bin(be(4)));
      case 0xc7: return scalar(ext(be(1)));
      case 0xc8: return scalar(ext(be(2)));
      case 0xc9: return scalar(ext(be(4)));
      case 0xca:
        return scalar(Value(static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(be(4))))));
      case 0xcb: return scalar(Value(std::bit_cast<double>(be(8))));
      case 0xcc: return scalar(Value(static_cast<std::int64_t>(be(1))));
      case 0xcd: return scalar(Value(static_cast<std::int64_t>(be(2))));
      case 0xce: return scalar(Value(static_cast<std::int64_t>(be(4))));
      case 0xcf: return scalar(Value(static_cast<std::int64_t>(be(8))));  // wraps above INT64_MAX
      case 0xd0: return scalar(Value(static_cast<std::int64_t>(static_cast<std::int8_t>(be(1)))));
      case 0xd1: return scalar(Value(static_cast<std::int64_t>(static_cast<std::int16_t>(be(2)))));
      case 0xd2: return scalar(Value(static_cast<std::int64_t>(static_cast<std::int32_t>(be(4)))));
      case 0xd3: return scalar(Value(static_cast<std::int64_t>(be(8))));
      case 0xd4: return scalar(ext(1));
      case 0xd5: return scalar(ext(2));
      case 0xd6: return scalar(ext(4));
      case 0xd7: return scalar(ext(8));
      case 0xd8: return scalar(ext(16));
      case 0xd9: return scalar(text(be(1)));
      case 0xda: return scalar(text(be(2)));
      case 0xdb: return scalar(text(be(4)));
      case 0xdc: return header(Item::Kind::array, be(2));
      case 0xdd: return header(Item::Kind::array, be(4));
      case 0xde: return header(Item::Kind::map, be(2));
      case 0xdf: return header(Item::Kind::map, be(4));
      default: throw MsgpackFormatError("Invalid MessagePack format");  // 0xc1
    }
  }

 private:
  static Item scalar(Value v) { return Item{Item::Kind::value, std::move(v), 0}; }
  static Item header(Item::Kind kind, std::size_t count) { return Item{kind, Value(), count}; }

  const std::uint8_t* take(std::size_t n) {
    std::size_t available = size_ - pos_;
    if (n > available) throw IncompleteDataError(n, available);
    const std::uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }

  std::uint64_t be(int n) {
    const std::uint8_t* p = take(n);
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
  }

  Value text(std::size_t n) {
    const auto* p = take(n);
    // ASCII is taken as is; other text is checked, and broken sequences become U+FFFD rather
    // than costing the whole message.
    std::size_t i = 0;
    while (i < n && p[i] < 0x80) ++i;
    if (i == n) return Value(std::string(reinterpret_cast<const char*>(p), n));
    return Value(validUtf8(p, n));
  }

  // The text with every byte that does not start a well-formed UTF-8 sequence (RFC 3629: no
  // overlong forms, no surrogates, nothing past U+10FFFF) replaced by U+FFFD. NUL is valid.
  static std::string validUtf8(const std::uint8_t* p, std::size_t n) {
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

  Value bin(std::size_t n) {
    const std::uint8_t* p = take(n);
    return Value(Bytes(owner_, p, n));
  }

  Value ext(std::size_t n) {
    std::uint8_t type = take(1)[0];
    const char* p = reinterpret_cast<const char*>(take(n));
    return hook_.decodeObject(type, std::string_view(p, n));
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_;
  const std::shared_ptr<const void>& owner_;
  const ZorvMsgpackDecoder& hook_;
};

}  // namespace

Value IncrementalMsgpackDecoder::next(const std::uint8_t* data, std::size_t size,
                                      std::size_t& offset,
                                      const std::shared_ptr<const void>& owner) {
  while (true) {
    ItemReader reader(data, size, offset, owner, hook_);
    Item item;
    try {
      item = reader.read();
    } catch (IncompleteDataError& e) {
      e.addMissing(minimumStillMissing());
      throw;
    } catch (...) {
      reset();
      throw;
    }
    offset = reader.position();

    if (item.kind != Item::Kind::value && item.count > 0) {
      if (stack_.size() >= kMaxDepth) {
        reset();
        throw MsgpackFormatError("MessagePack value nested too deeply");
      }
      Frame frame;
      // Never trust a header for an allocation: each element takes at least one byte.
      std::size_t plausible = std::min(item.count, size - offset);
      if (item.kind == Item::Kind::array) {
        frame.list = std::make_shared<ValueList>();
        frame.list->reserve(plausible);
      } else {
        frame.map = std::make_shared<ValueMap>();
        frame.map->reserve(std::min(item.count, (size - offset) / 2));
      }
      frame.remaining = item.count;
      stack_.push_back(std::move(frame));
      continue;
    }

    Value value = item.kind == Item::Kind::array ? Value(std::make_shared<ValueList>())
                  : item.kind == Item::Kind::map ? Value(std::make_shared<ValueMap>())
                                                 : std::move(item.value);
    if (settle(value)) return value;
  }
}

bool IncrementalMsgpackDecoder::settle(Value& value) {
  while (!stack_.empty()) {
    Frame& f = stack_.back();
    if (f.list) {
      f.list->push_back(std::move(value));
    } else if (!f.key) {
      // Keys are text throughout the protocol; another key kind keeps its text form.
      f.key = value.isString() ? value.takeString() : value.toString();
      return false;
    } else {
      f.map->set(std::move(*f.key), std::move(value));
      f.key.reset();
    }
    if (--f.remaining > 0) return false;
    value = f.list ? Value(std::move(f.list)) : Value(std::move(f.map));
    stack_.pop_back();
  }
  return true;
}

std::size_t IncrementalMsgpackDecoder::minimumStillMissing() const {
  // Beyond the item being read, every open container still needs at least one byte per
  // element to come after the one in progress.
  std::size_t missing = 0;
  for (const auto& f : stack_) {
    missing += f.list ? f.remaining - 1 : 2 * (f.remaining - 1) + (f.key ? 0 : 1);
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
