/*
 * Writes Value trees as MessagePack bytes and supplies the extension hooks for dates, times of day
 * and durations. encodeMsgpack() runs a Writer that walks the tree recursively and appends to one
 * output vector; kinds without a native form go through ZorvMsgpackEncoder, which yields a type
 * number and a text payload. ZorvMsgpackDecoder::decodeObject turns such a pair back into a Value,
 * so the type numbers and text formats on both sides must stay in step.
 */
#include "client/src/transport/msgpack_codec.h"

#include <bit>
#include <charconv>
#include <cstring>

#include "client/src/protocol/date_time.h"
#include "client/src/utils/debug_print.h"

namespace zorv {

// The missing count is at least 1, so a reader waiting for more data always waits for something:
// required 8 with 3 available gives 5, while required 3 with 3 available gives 1.
IncompleteDataError::IncompleteDataError(std::size_t required, std::size_t available)
    : std::runtime_error("Not enough data: require " + std::to_string(required) +
                         " more bytes, available " + std::to_string(available)),
      required_(required),
      available_(available),
      minimumMissing_(required > available ? required - available : 1) {}

// ---- extension hooks ---------------------------------------------------------------------

int ZorvMsgpackEncoder::extTypeForObject(const Value& object) const {
  // These numbers go on the wire and must match the cases in decodeObject(). An unknown kind gets
  // type 0 and, from encodeObject(), an empty payload.
  switch (object.kind()) {
    case Value::Kind::dateTime: return 1;
    case Value::Kind::timeOfDay: return 2;
    case Value::Kind::timeSpan: return 3;
    default:
      debugPrint("ZorvMsgpackEncoder: unknown type: " + std::string(object.kindName()) + ": " +
                 object.toString());
      return 0;
  }
}

// Numbers are not padded, so five past nine becomes "9:5", which decodeObject() reads back as hour
// 9, minute 5.
std::string ZorvMsgpackEncoder::encodeObject(const Value& object) const {
  switch (object.kind()) {
    case Value::Kind::dateTime: return formatDateTimeIso(object.asDateTime());
    case Value::Kind::timeOfDay:
      return std::to_string(object.asTimeOfDay().hour) + ":" +
             std::to_string(object.asTimeOfDay().minute);
    case Value::Kind::timeSpan: return std::to_string(object.asTimeSpan().microseconds);
    default: return {};
  }
}

namespace {

bool parseInt(std::string_view s, std::int64_t& out) {
  // Tolerate surrounding blanks and a leading "+", as integer parsers of the peer do.
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  // std::from_chars accepts a minus sign but no plus sign, so the plus has to go first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be used up: "12" passes, "12x" fails, and so does a number too large for
  // 64 bits.
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

Value ZorvMsgpackDecoder::decodeObject(std::uint8_t type, std::string_view payload) const {
  switch (type) {
    case 1: {
      auto dt = parseDateTimeIso(payload);
      if (!dt) throw MsgpackFormatError("Invalid date format: " + std::string(payload));
      return Value(*dt);
    }
    case 2: {
      auto colon = payload.find(':');
      std::int64_t hour = 0, minute = 0;
      if (colon == std::string_view::npos) {
        throw MsgpackFormatError("Invalid time of day: " + std::string(payload));
      }
      auto rest = payload.substr(colon + 1);
      // Cuts off anything after a second colon, so "9:05:30" gives hour 9 and minute 5 and the
      // seconds are dropped.
      rest = rest.substr(0, rest.find(':'));
      if (!parseInt(payload.substr(0, colon), hour) || !parseInt(rest, minute)) {
        throw MsgpackFormatError("Invalid time of day: " + std::string(payload));
      }
      return Value(TimeOfDay{static_cast<int>(hour), static_cast<int>(minute)});
    }
    case 3: {
      std::int64_t us = 0;
      if (!parseInt(payload, us)) {
        throw MsgpackFormatError("Invalid duration: " + std::string(payload));
      }
      return Value(TimeSpan{us});
    }
    // An unknown type gives a default Value instead of an exception, unlike a malformed payload of
    // a known type.
    default: return Value();
  }
}

// ---- encoding ----------------------------------------------------------------------------

namespace {

// Appends to a vector it only references, so the vector must outlive the writer.
class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

  void write(const Value& v) {
    switch (v.kind()) {
      case Value::Kind::nil: byte(0xc0); break;
      case Value::Kind::boolean: byte(v.asBool() ? 0xc3 : 0xc2); break;
      case Value::Kind::integer: integer(v.asInt()); break;
      case Value::Kind::floating:
        byte(0xcb);
        // Sends the bit pattern of the double unchanged, so no precision is lost.
        be(std::bit_cast<std::uint64_t>(v.asDouble()), 8);
        break;
      case Value::Kind::text: {
        const auto& s = v.asString();
        header(s.size(), 0xa0, 32, 0xd9, 0xda, 0xdb);
        raw(s.data(), s.size());
        break;
      }
      case Value::Kind::bytes: {
        const auto& b = v.asBytes();
        // Binary data has no fix form, hence the two zeros; even an empty blob gets an 8-bit
        // length.
        header(b.size(), 0, 0, 0xc4, 0xc5, 0xc6);
        raw(b.data(), b.size());
        break;
      }
      case Value::Kind::list: {
        const auto& l = *v.asList();
        // Lists have no 8-bit length form: 3 items give the single byte 0x93, while 20 items go
        // straight to 0xdc 0x00 0x14.
        header(l.size(), 0x90, 16, 0, 0xdc, 0xdd);
        for (const auto& item : l) write(item);
        break;
      }
      case Value::Kind::map: {
        const auto& m = *v.asMap();
        header(m.size(), 0x80, 16, 0, 0xde, 0xdf);
        for (const auto& [k, item] : m) {
          // Keys are plain strings rather than Values, so they are written here with the same
          // header arguments as text.
          header(k.size(), 0xa0, 32, 0xd9, 0xda, 0xdb);
          raw(k.data(), k.size());
          write(item);
        }
        break;
      }
      default: ext(v); break;
    }
  }

 private:
  void byte(std::uint8_t b) { out_.push_back(b); }
  // Writes the low n bytes, most significant first: 0x1234 with n = 2 becomes 0x12 0x34.
  void be(std::uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void raw(const void* p, std::size_t n) {
    auto* b = static_cast<const std::uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }

  // A length header: the fix form below `fixLimit` (when `fix` is non-zero), else the 8-,
  // 16- or 32-bit form (an 8-bit form of 0 means the family has none).
  void header(std::size_t n, std::uint8_t fix, std::size_t fixLimit, std::uint8_t f8,
              std::uint8_t f16, std::uint8_t f32) {
    // The limit keeps n inside the bits that are zero in `fix`, so the OR cannot disturb the
    // marker: a 5-byte text gives 0xa0 | 5 = 0xa5.
    if (fix && n < fixLimit) {
      byte(static_cast<std::uint8_t>(fix | n));
    } else if (f8 && n <= 0xff) {
      byte(f8);
      byte(static_cast<std::uint8_t>(n));
    } else if (n <= 0xffff) {
      byte(f16);
      be(n, 2);
    } else {
      byte(f32);
      be(n, 4);
    }
  }

  // Picks the shortest form that holds the value, using unsigned forms for zero and up and signed
  // ones below: 200 becomes 0xcc 0xc8, and -200 becomes 0xd1 0xff 0x38.
  void integer(std::int64_t i) {
    if (i >= 0) {
      auto u = static_cast<std::uint64_t>(i);
      if (u <= 0x7f) {
        byte(static_cast<std::uint8_t>(u));
      } else if (u <= 0xff) {
        byte(0xcc);
        be(u, 1);
      } else if (u <= 0xffff) {
        byte(0xcd);
        be(u, 2);
      } else if (u <= 0xffffffffULL) {
        byte(0xce);
        be(u, 4);
      } else {
        byte(0xcf);
        be(u, 8);
      }
    } else if (i >= -32) {
      // The low byte of the two's complement value is already the encoding: -1 gives 0xff and -32
      // gives 0xe0.
      byte(static_cast<std::uint8_t>(i));
    } else if (i >= INT8_MIN) {
      byte(0xd0);
      // The cast extends the sign, and be() keeps just the low bytes, so the two's complement form
      // survives at each width.
      be(static_cast<std::uint64_t>(i), 1);
    } else if (i >= INT16_MIN) {
      byte(0xd1);
      be(static_cast<std::uint64_t>(i), 2);
    } else if (i >= INT32_MIN) {
      byte(0xd2);
      be(static_cast<std::uint64_t>(i), 4);
    } else {
      byte(0xd3);
      be(static_cast<std::uint64_t>(i), 8);
    }
  }

  // The type byte follows the length, or the fixed-size marker that implies it. The time "9:30"
  // has 4 bytes and starts 0xd6 0x02; "9:5" has 3 and starts 0xc7 0x03 0x02.
  void ext(const Value& v) {
    int type = hook_.extTypeForObject(v);
    std::string payload = hook_.encodeObject(v);
    std::size_t n = payload.size();
    switch (n) {
      case 1: byte(0xd4); break;
      case 2: byte(0xd5); break;
      case 4: byte(0xd6); break;
      case 8: byte(0xd7); break;
      case 16: byte(0xd8); break;
      // Sizes without a fixed marker land here, including an empty payload, which is written with
      // length 0.
      default:
        if (n <= 0xff) {
          byte(0xc7);
          be(n, 1);
        } else if (n <= 0xffff) {
          byte(0xc8);
          be(n, 2);
        } else {
          byte(0xc9);
          be(n, 4);
        }
    }
    byte(static_cast<std::uint8_t>(type));
    raw(payload.data(), n);
  }

  std::vector<std::uint8_t>& out_;
  ZorvMsgpackEncoder hook_;
};

}  // namespace

// Appends without clearing, so bytes already in `out` stay in front of the new ones.
void encodeMsgpack(const Value& value, std::vector<std::uint8_t>& out) { Writer(out).write(value); }

std::vector<std::uint8_t> encodeMsgpack(const Value& value) {
  std::vector<std::uint8_t> out;
  encodeMsgpack(value, out);
  return out;
}

}  // namespace zorv
