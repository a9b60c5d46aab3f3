#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <vector>

#include "client/src/protocol/message.h"
#include "client/src/transport/msgpack_codec.h"
#include "client/src/transport/streaming_msgpack_deserializer.h"
#include "support/test_util.h"

namespace zorv {
namespace {

// A patch envelope touching most forms: nested map and list, text, double, binary and an
// extension value.
Value sampleEnvelope(std::int64_t id) {
  return Message(MessageAction::patchControl,
                 std::make_shared<ValueMap>(ValueMap{
                     {"id", Value(id)},
                     {"patch", Value::list({Value::list({Value(0)}),
                                            Value::list({Value(0), Value(0), Value("value"),
                                                         Value(2.5)})})},
                     {"blob", Value(Bytes(std::string_view("\x01\x02\x03")))},
                     {"when", Value(TimeSpan{42})},
                 }))
      .toList();
}

TEST(StreamingDeserializer, AnEnvelopeSplitAtEveryBytePositionDecodesOnlyWhenComplete) {
  const Value envelope = sampleEnvelope(7);
  const auto wire = encodeMsgpack(envelope);
  for (std::size_t cut = 1; cut < wire.size(); ++cut) {
    StreamingMsgpackDeserializer d;
    d.addChunk(std::span(wire).first(cut));
    EXPECT_TRUE(d.decodeMessages().empty()) << "cut at " << cut;
    EXPECT_EQ(d.bufferedBytes(), cut) << "cut at " << cut;  // nothing of the value dropped
    d.addChunk(std::span(wire).subspan(cut));
    auto values = d.decodeMessages();
    ASSERT_EQ(values.size(), 1u) << "cut at " << cut;
    EXPECT_TRUE(deepEquals(values[0], envelope)) << "cut at " << cut;
    EXPECT_EQ(d.bufferedBytes(), 0u);
  }
}

TEST(StreamingDeserializer, TwoEnvelopesInOneChunkComeOutInOrder) {
  auto wire = encodeMsgpack(sampleEnvelope(1));
  encodeMsgpack(sampleEnvelope(2), wire);
  auto third = encodeMsgpack(sampleEnvelope(3));
  wire.insert(wire.end(), third.begin(), third.begin() + 4);  // and the start of a third

  StreamingMsgpackDeserializer d;
  d.addChunk(wire);
  auto values = d.decodeMessages();
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(Message::fromList(values[0]).body()->get("id"), Value(1));
  EXPECT_EQ(Message::fromList(values[1]).body()->get("id"), Value(2));

  d.addChunk(std::span(third).subspan(4));
  values = d.decodeMessages();
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(Message::fromList(values[0]).body()->get("id"), Value(3));
}

TEST(StreamingDeserializer, MalformedBytesAreDroppedAndTheNextChunkDecodesFromItsStart) {
  StreamingMsgpackDeserializer d;
  auto good = encodeMsgpack(sampleEnvelope(1));
  std::vector<std::uint8_t> chunk = good;
  chunk.push_back(0xc1);
  chunk.insert(chunk.end(), good.begin(), good.end());  // lost with the bad byte
  d.addChunk(chunk);
  try {
    d.decodeMessages();
    FAIL() << "no error";
  } catch (const StreamFormatError& e) {
    EXPECT_STREQ(e.what(), "Invalid MessagePack format");
    // The envelope that was complete before the fault is not lost with it.
    ASSERT_EQ(e.decoded.size(), 1u);
    EXPECT_TRUE(deepEquals(e.decoded[0], sampleEnvelope(1)));
  }
  EXPECT_EQ(d.bufferedBytes(), 0u);

  auto later = encodeMsgpack(sampleEnvelope(9));
  d.addChunk(later);
  auto values = d.decodeMessages();
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(Message::fromList(values[0]).body()->get("id"), Value(9));
}

TEST(StreamingDeserializer, ALargeBinaryInSmallChunksIsDecodedOnceAndNotCopiedOut) {
  const std::size_t size = 20u << 20;
  std::vector<std::uint8_t> payload(size);
  for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<std::uint8_t>(i * 31 + 7);
  auto wire = encodeMsgpack(Value::list({Value(2), Value::map({{"img", Value(Bytes(payload))}})}));

  StreamingMsgpackDeserializer d;
  std::vector<Value> values;
  const std::size_t chunk = 64u << 10;
  for (std::size_t at = 0; at < wire.size(); at += chunk) {
    d.addChunk(std::span(wire).subspan(at, std::min(chunk, wire.size() - at)));
    for (auto& v : d.decodeMessages()) values.push_back(std::move(v));
  }
  ASSERT_EQ(values.size(), 1u);
  // One look at the first chunk to learn the size, one decode once it all arrived; the Part's
  // naive reassembler would have decoded 320 times.
  EXPECT_EQ(d.decodePasses(), 2u);
  const Bytes& img = values[0].asList()->at(1).asMap()->get("img").asBytes();
  ASSERT_EQ(img.size(), size);
  EXPECT_EQ(std::memcmp(img.data(), payload.data(), size), 0);
  // A view into the buffer the envelope arrived in, which it keeps alive.
  auto* block = static_cast<const std::vector<std::uint8_t>*>(img.owner().get());
  ASSERT_NE(block, nullptr);
  EXPECT_GE(img.data(), block->data());
  EXPECT_LE(img.data() + img.size(), block->data() + block->size());
}

TEST(StreamingDeserializer, AChunkEndingInsideAHeaderKeepsTheWholeValue) {
  std::vector<std::uint8_t> big(300, 0x61);
  auto wire = encodeMsgpack(Value::list({Value(7), Value(std::string(big.begin(), big.end()))}));
  // 0x92 0x07 0xda 0x01 | 0x2c ...: cut inside the str16 length.
  StreamingMsgpackDeserializer d;
  d.addChunk(std::span(wire).first(4));
  EXPECT_TRUE(d.decodeMessages().empty());
  EXPECT_EQ(d.bufferedBytes(), 4u);
  d.addChunk(std::span(wire).subspan(4));
  auto values = d.decodeMessages();
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].asList()->at(1).asString().size(), 300u);
}

// One chunk of nested array32 headers each claiming 4 Gi elements, then filler: the room set
// aside for the open containers is what the chunk's bytes can fill, not what the headers claim
// (trusting each header up to the bytes left took gigabytes of address space).
TEST(StreamingDeserializer, HugeNestedHeadersReserveOnlyWhatTheBytesCanHold) {
  std::vector<std::uint8_t> chunk;
  for (int i = 0; i < 999; ++i) chunk.insert(chunk.end(), {0xdd, 0xff, 0xff, 0xff, 0xff});
  chunk.resize(64 * 1024, 0xc0);

  auto heldBytes = [] {
    struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
  };
  long long before = heldBytes();
  StreamingMsgpackDeserializer d;
  d.addChunk(chunk);
  EXPECT_TRUE(d.decodeMessages().empty());
  // The buffer may set up to 64 MB aside for the bytes still to come; the decoder's own room
  // for the 999 open containers must stay small.
  EXPECT_LT(heldBytes() - before, (64ll + 16) << 20);
  EXPECT_EQ(d.bufferedBytes(), chunk.size());
}

}  // namespace
}  // namespace zorv
