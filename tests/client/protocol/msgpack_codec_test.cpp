#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/src/protocol/value.h"
#include "client/src/transport/msgpack_codec.h"
#include "client/src/utils/debug_print.h"
#include "support/test_util.h"

namespace zorv {
namespace {

using testutil::fromHex;
using testutil::toHex;

Value decodeHex(const std::string& hex) { return decodeMsgpack(Bytes(fromHex(hex))); }

TEST(MsgpackEncode, WritesTheShortestForms) {
  struct Case {
    Value value;
    std::string hex;
  };
  const std::string s31(31, 'a'), s32(32, 'a'), s256(256, 'a');
  ValueList fifteen(15, Value(0)), sixteen(16, Value(0));
  std::vector<Case> cases = {
      {Value(), "c0"},
      {Value(false), "c2"},
      {Value(true), "c3"},
      {Value(0), "00"},
      {Value(127), "7f"},
      {Value(128), "cc80"},
      {Value(255), "ccff"},
      {Value(256), "cd0100"},
      {Value(65535), "cdffff"},
      {Value(65536), "ce00010000"},
      {Value(4294967295LL), "ceffffffff"},
      {Value(4294967296LL), "cf0000000100000000"},
      {Value(-1), "ff"},
      {Value(-32), "e0"},
      {Value(-33), "d0df"},
      {Value(-128), "d080"},
      {Value(-129), "d1ff7f"},
      {Value(-32768), "d18000"},
      {Value(-32769), "d2ffff7fff"},
      {Value(-2147483648LL), "d280000000"},
      {Value(-2147483649LL), "d3ffffffff7fffffff"},
      {Value(INT64_MIN), "d38000000000000000"},
      {Value(1.5), "cb3ff8000000000000"},  // doubles stay 64-bit even when a float would do
      {Value(""), "a0"},
      {Value("a"), "a161"},
      {Value(s31), "bf" + toHex(std::vector<std::uint8_t>(s31.begin(), s31.end()))},
      {Value(s32), "d920" + toHex(std::vector<std::uint8_t>(s32.begin(), s32.end()))},
      {Value(s256), "da0100" + toHex(std::vector<std::uint8_t>(s256.begin(), s256.end()))},
      {Value(Bytes(std::vector<std::uint8_t>{1, 2})), "c4020102"},
      {Value::list(), "90"},
      {Value::list(fifteen), "9f" + std::string(30, '0')},
      {Value::list(sixteen), "dc0010" + std::string(32, '0')},
      {Value::map(), "80"},
      {Value::map({{"k", Value(1)}}), "81a16b01"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toHex(encodeMsgpack(c.value)), c.hex) << c.value.toString();
  }
}

TEST(MsgpackDecode, AcceptsEveryStandardForm) {
  struct Case {
    std::string hex;
    Value expected;
  };
  std::vector<Case> cases = {
      {"c0", Value()},
      {"c3", Value(true)},
      {"05", Value(5)},
      {"f0", Value(-16)},
      {"cc80", Value(128)},
      {"cd0100", Value(256)},
      {"ce00010000", Value(65536)},
      {"cf0000000100000000", Value(4294967296LL)},
      {"cf7fffffffffffffff", Value(INT64_MAX)},
      // Above the signed range: the magnitude as a double, never a negative integer.
      {"cf8000000000000000", Value(9223372036854775808.0)},
      {"cfffffffffffffffff", Value(18446744073709551615.0)},
      {"d0df", Value(-33)},
      {"d1ff7f", Value(-129)},
      {"d2ffff7fff", Value(-32769)},
      {"d3ffffffff7fffffff", Value(-2147483649LL)},
      {"ca3fc00000", Value(1.5)},  // float32 arrives as a double
      {"cb3ff8000000000000", Value(1.5)},
      {"a3616263", Value("abc")},
      {"d903616263", Value("abc")},
      {"da0003616263", Value("abc")},
      {"db00000003616263", Value("abc")},
      {"a3c3a96b", Value("\xc3\xa9k")},
  };
  for (const auto& c : cases) {
    Value v = decodeHex(c.hex);
    EXPECT_TRUE(deepEquals(v, c.expected)) << c.hex << " -> " << v.toString();
    EXPECT_EQ(v.kind(), c.expected.kind()) << c.hex;
  }

  // Containers in their 16- and 32-bit forms, binaries in all three.
  for (const char* hex : {"c403010203", "c50003010203", "c600000003010203"}) {
    Value v = decodeHex(hex);
    ASSERT_TRUE(v.isBytes()) << hex;
    EXPECT_EQ(v.asBytes().toVector(), (std::vector<std::uint8_t>{1, 2, 3}));
  }
  EXPECT_EQ(decodeHex("dc00020102").asList()->size(), 2u);
  EXPECT_EQ(decodeHex("dd000000020102").asList()->size(), 2u);
  EXPECT_EQ(decodeHex("de0001a16101").asMap()->get("a"), Value(1));
  EXPECT_EQ(decodeHex("df00000001a16101").asMap()->get("a"), Value(1));

  // Broken UTF-8 costs the broken characters, not the message.
  EXPECT_EQ(decodeHex("a361ff62").asString(), "a\xef\xbf\xbd" "b");
  using namespace std::string_literals;
  EXPECT_EQ(decodeHex("a400ff6162").asString(), "\0\xef\xbf\xbd" "ab"s);  // NUL is kept
  EXPECT_EQ(decodeHex("a2c080").asString(), "\xef\xbf\xbd\xef\xbf\xbd");  // overlong
  EXPECT_EQ(decodeHex("a3eda080").asString(), "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");  // surrogate
  EXPECT_EQ(decodeHex("a4f09f9982").asString(), "\xf0\x9f\x99\x82");
}

TEST(MsgpackDecode, BinariesAreViewsOfTheReceivedBytes) {
  Bytes wire(fromHex("92c403010203c4020405"));
  Value v = decodeMsgpack(wire);
  const auto& items = *v.asList();
  EXPECT_EQ(items[0].asBytes().data(), wire.data() + 3);
  EXPECT_EQ(items[1].asBytes().data(), wire.data() + 8);
  // The view keeps the buffer alive after the caller lets go of it.
  Value first = items[0];
  wire = Bytes();
  v = Value();
  EXPECT_EQ(first.asBytes().toVector(), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(MsgpackDecode, TellsMalformedFromIncomplete) {
  std::size_t offset = 0;
  auto c1 = fromHex("c1");
  EXPECT_THROW(
      {
        try {
          decodeMsgpackValue(c1.data(), c1.size(), offset, nullptr);
        } catch (const MsgpackFormatError& e) {
          EXPECT_STREQ(e.what(), "Invalid MessagePack format");
          throw;
        }
      },
      MsgpackFormatError);

  // A str8 header promising 5 bytes with 2 present: incomplete, 3 missing.
  auto cut = fromHex("d9056162");
  offset = 0;
  try {
    decodeMsgpackValue(cut.data(), cut.size(), offset, nullptr);
    FAIL() << "no error";
  } catch (const IncompleteDataError& e) {
    EXPECT_STREQ(e.what(), "Not enough data: require 5 more bytes, available 2");
    EXPECT_EQ(e.minimumMissing(), 3u);
  }
  // Inside an array of 4, the two elements after the cut one need at least a byte each.
  auto inArray = fromHex("9401d9056162");
  offset = 0;
  try {
    decodeMsgpackValue(inArray.data(), inArray.size(), offset, nullptr);
    FAIL() << "no error";
  } catch (const IncompleteDataError& e) {
    EXPECT_EQ(e.minimumMissing(), 3u + 2u);
  }
  // Whole-message decoding turns a cut-off value into a format error.
  EXPECT_THROW(decodeHex("92c0"), MsgpackFormatError);
  // Nesting deeper than any tree needs is refused instead of exhausting the stack.
  EXPECT_THROW(decodeMsgpack(Bytes(std::vector<std::uint8_t>(100000, 0x91))), MsgpackFormatError);
}

// A value in hand is decoded in one go; a value cut into pieces is decoded piece by piece.
// Both ways must give the same value and the same errors.
TEST(MsgpackDecode, WholeAndPiecewiseDecodingAgree) {
  auto piecewise = [](const std::vector<std::uint8_t>& wire) {
    IncrementalMsgpackDecoder decoder;
    std::vector<std::uint8_t> pending;
    for (std::uint8_t byte : wire) {
      pending.push_back(byte);
      std::size_t offset = 0;
      try {
        Value v = decoder.next(pending.data(), pending.size(), offset, nullptr);
        EXPECT_EQ(offset, pending.size());
        return v;
      } catch (const IncompleteDataError&) {
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(offset));
      }
    }
    throw IncompleteDataError(1, 0);
  };
  struct Case {
    std::string hex;
    std::string text;
  };
  const Case cases[] = {
      // A repeated key: the last value wins, in the first one's place.
      {"83a16101a16202a16103", "{a: 3, b: 2}"},
      // Keys of other kinds keep their text form.
      {"8301c3c0c292010280", "{1: true, null: false, [1, 2]: {}}"},
      // Non-UTF-8 keys and texts are mended.
      {"81a2ff61a3e282ac", "{\xef\xbf\xbd" "a: \xe2\x82\xac}"},
      {"92dc0003010203de0001a178c0", "[[1, 2, 3], {x: null}]"},
  };
  for (const auto& c : cases) {
    auto wire = fromHex(c.hex);
    EXPECT_EQ(decodeMsgpack(Bytes(wire)).toString(), c.text) << c.hex;
    EXPECT_EQ(piecewise(wire).toString(), c.text) << c.hex;
  }

  // Nesting: a thousand containers are taken, one more is refused, both ways.
  for (std::size_t depth : {std::size_t{1000}, std::size_t{1001}}) {
    std::vector<std::uint8_t> wire(depth, 0x91);
    wire.push_back(0xc0);
    if (depth == 1000) {
      EXPECT_NO_THROW(decodeMsgpack(Bytes(wire)));
      EXPECT_NO_THROW(piecewise(wire));
    } else {
      EXPECT_THROW(decodeMsgpack(Bytes(wire)), MsgpackFormatError);
      EXPECT_THROW(piecewise(wire), MsgpackFormatError);
    }
  }
}

// Texts of plain ASCII are taken as they are; one byte above ASCII anywhere, at any length,
// sends the text through the UTF-8 check (here a stray continuation byte, which is mended).
TEST(MsgpackDecode, AByteAboveAsciiAnywhereInATextIsChecked) {
  for (std::size_t n = 1; n <= 20; ++n) {
    for (std::size_t at = 0; at < n; ++at) {
      std::string text(n, 'a');
      text[at] = '\x80';
      const std::string bytes = static_cast<char>(0xa0 | n) + text;
      const std::vector<std::uint8_t> wire(bytes.begin(), bytes.end());
      std::string want(n, 'a');
      want.replace(at, 1, "\xef\xbf\xbd");
      EXPECT_EQ(decodeMsgpack(Bytes(wire)).asString(), want) << n << " " << at;
    }
  }
}

TEST(MsgpackExt, EncodesTheExactPayloadTexts) {
  struct Case {
    Value value;
    std::string hex;
    std::string payload;
  };
  std::vector<Case> cases = {
      {Value(DateTime::utc(2024, 5, 6, 7, 8, 9)), "c71d01", "2024-05-06T07:08:09.000+00:00"},
      {Value(DateTime::utc(2024, 5, 6, 7, 8, 9, 123000)), "c71d01",
       "2024-05-06T07:08:09.123+00:00"},
      {Value(DateTime::utc(2024, 5, 6, 7, 8, 9, 123456)), "c72001",
       "2024-05-06T07:08:09.123456+00:00"},
      {Value(TimeOfDay{9, 5}), "c70302", "9:5"},
      {Value(TimeOfDay{23, 59}), "c70502", "23:59"},
      {Value(TimeSpan{1500000}), "c70703", "1500000"},
      {Value(TimeSpan{-2500}), "c70503", "-2500"},
      {Value(TimeSpan{5}), "d403", "5"},  // fixext 1 when the payload is one byte
      {Value(TimeSpan{12}), "d503", "12"},
      {Value(TimeSpan{1234}), "d603", "1234"},
  };
  for (const auto& c : cases) {
    std::string hex = toHex(encodeMsgpack(c.value));
    std::string payloadHex = toHex(std::vector<std::uint8_t>(c.payload.begin(), c.payload.end()));
    EXPECT_EQ(hex, c.hex + payloadHex) << c.payload;
    // And back to the same value.
    Value back = decodeHex(hex);
    EXPECT_EQ(back, c.value) << c.payload << " -> " << back.toString();
  }
}

TEST(MsgpackExt, DecodesZonesLocalTimesAndUnknownTypes) {
  auto ext1 = [](const std::string& text) {
    std::vector<std::uint8_t> wire = {0xc7, static_cast<std::uint8_t>(text.size()), 0x01};
    wire.insert(wire.end(), text.begin(), text.end());
    return decodeMsgpack(Bytes(wire));
  };
  EXPECT_EQ(ext1("2024-05-06T09:08:09+02:00").asDateTime(), DateTime::utc(2024, 5, 6, 7, 8, 9));
  EXPECT_EQ(ext1("2024-05-06T07:08:09Z").asDateTime(), DateTime::utc(2024, 5, 6, 7, 8, 9));
  EXPECT_EQ(ext1("2024-05-06 02:08:09.5-0500").asDateTime(),
            DateTime::utc(2024, 5, 6, 7, 8, 9, 500000));
  {
    // No zone designator: a local wall-clock time.
    testutil::ScopedTimeZone tz("Etc/GMT+3");  // three hours behind UTC
    DateTime local = ext1("2024-05-06T07:08:09").asDateTime();
    EXPECT_TRUE(local.isLocal);
    EXPECT_EQ(local.microsecondsSinceEpoch,
              DateTime::utc(2024, 5, 6, 10, 8, 9).microsecondsSinceEpoch);
  }
  EXPECT_THROW(ext1("yesterday"), MsgpackFormatError);

  EXPECT_TRUE(decodeHex("d40900").isNull());         // ext type 9
  EXPECT_TRUE(decodeHex("c7020941ff").isNull());     // ext 8 form, type 9
  EXPECT_TRUE(decodeHex("d6ff00000000").isNull());   // type -1 read as 255
  EXPECT_EQ(decodeHex("c7050231373a3039").asTimeOfDay(), (TimeOfDay{17, 9}));
}

TEST(MsgpackExt, ObjectsOfUnknownKindBecomeTheEmptyTypeZeroExtension) {
  std::vector<std::string> lines;
  ScopedDebugPrintHook capture([&](std::string_view s) { lines.emplace_back(s); });
  Value control(testutil::opaqueControl());
  Value message = Value::list({Value(4), Value::map({{"v", control}, {"after", Value(1)}})});
  EXPECT_EQ(toHex(encodeMsgpack(message)), "9204" "82a176c70000" "a5616674657201");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "ZorvMsgpackEncoder: unknown type: Control: Control");
}

TEST(MsgpackMaps, KeepInsertionOrderBothWays) {
  auto m = std::make_shared<ValueMap>();
  m->set("b", Value(1));
  m->set("a", Value(2));
  m->set("c", Value(3));
  m->remove("a");
  m->set("a", Value(4));  // re-added: now last
  m->set("b", Value(5));  // replaced: keeps its place
  auto wire = encodeMsgpack(Value(m));
  EXPECT_EQ(toHex(wire), "83a16205a16303a16104");
  auto back = decodeMsgpack(Bytes(wire)).asMap();
  EXPECT_EQ(back->keys(), (std::vector<std::string>{"b", "c", "a"}));
}

// A message large enough that its containers share blocks: each container must still behave
// as an object of its own (held alone, kept alive alone, moved out, grown), and streaming a
// value across chunks must not tie its containers to a block of the chunk before.
TEST(MsgpackDecode, ContainersOfALargeMessageLiveAndChangeOnTheirOwn) {
  ValueList rows;
  for (int i = 0; i < 600; ++i) {
    rows.push_back(Value::map({{"_c", "Text"},
                               {"_i", i},
                               {"value", "row " + std::to_string(i)},
                               {"margin", Value::map({{"left", i}})},
                               {"shadow", Value::list({Value(i), Value(1.5)})}}));
  }
  Value original = Value::list(std::move(rows));
  std::vector<std::uint8_t> wire = encodeMsgpack(original);
  ASSERT_GT(wire.size(), 20000u);

  MapPtr kept;
  ListPtr keptList;
  ValueMap movedOut;
  {
    Value decoded = decodeMsgpack(Bytes(wire));
    ASSERT_TRUE(deepEquals(decoded, original));
    const ListPtr& list = decoded.asList();
    // Held by their parent alone: a receiver may take them over in place.
    EXPECT_EQ(list.use_count(), 1);
    EXPECT_EQ(list->at(7).asMap().use_count(), 1);
    EXPECT_EQ(list->at(599).asMap()->get("margin").asMap().use_count(), 1);
    kept = list->at(300).asMap();
    keptList = list->at(599).asMap()->get("shadow").asList();
    movedOut = std::move(*list->at(5).asMap()->get("margin").asMap());
  }
  for (int k = 0; k < 100; ++k) kept->set("extra" + std::to_string(k), Value(k));
  keptList->resize(50, Value("more"));
  movedOut.set("top", Value(3));
  EXPECT_EQ(kept->get("value").asString(), "row 300");
  EXPECT_EQ(kept->get("extra99").asInt(), 99);
  EXPECT_EQ(keptList->at(0).asInt(), 599);
  EXPECT_EQ(keptList->at(49).asString(), "more");
  EXPECT_EQ(Value(std::make_shared<ValueMap>(movedOut)).toString(), "{left: 5, top: 3}");

  // The same value handed in three pieces, and after it a small one.
  IncrementalMsgpackDecoder decoder;
  auto owner = std::make_shared<std::vector<std::uint8_t>>(wire);
  std::vector<std::uint8_t> tail;
  std::size_t cut1 = wire.size() / 3, cut2 = 2 * wire.size() / 3;
  std::size_t offset = 0;
  EXPECT_THROW(decoder.next(wire.data(), cut1, offset, owner), IncompleteDataError);
  std::vector<std::uint8_t> second(wire.begin() + static_cast<std::ptrdiff_t>(offset),
                                   wire.begin() + static_cast<std::ptrdiff_t>(cut2));
  std::size_t base = offset;
  offset = 0;
  EXPECT_THROW(decoder.next(second.data(), second.size(), offset, owner), IncompleteDataError);
  base += offset;
  second.clear();
  second.shrink_to_fit();
  std::vector<std::uint8_t> third(wire.begin() + static_cast<std::ptrdiff_t>(base), wire.end());
  offset = 0;
  Value streamed = decoder.next(third.data(), third.size(), offset, owner);
  EXPECT_EQ(offset, third.size());
  EXPECT_TRUE(deepEquals(streamed, original));
  std::vector<std::uint8_t> small = fromHex("81a161c3");
  offset = 0;
  EXPECT_EQ(decoder.next(small.data(), small.size(), offset, owner).toString(), "{a: true}");
}

}  // namespace
}  // namespace zorv
