// Wire codec figures: decoding a control-tree page, binary payloads against a plain memcpy,
// and a 20 MB binary arriving in 64 KB chunks against the same value in one piece. The
// msgpack-cxx rows decode the same page into that library's own object tree, for comparison.

#include <benchmark/benchmark.h>

#include <cstring>
#include <msgpack.hpp>
#include <vector>

#include "client/src/protocol/message.h"
#include "client/src/transport/msgpack_codec.h"
#include "client/src/transport/streaming_msgpack_deserializer.h"

namespace {

using namespace zorv;

// A page of `rows` rows, each a container with an icon, two texts and a button: 5 controls a
// row, with the property mix of a real page.
Value controlTreePage(int rows) {
  ValueList controls;
  std::int64_t id = 10;
  for (int r = 0; r < rows; ++r) {
    auto text = [&](const std::string& value) {
      return Value::map({{"_c", Value("Text")}, {"_i", Value(id++)}, {"value", Value(value)},
                         {"size", Value(14.0)}, {"weight", Value("w500")}, {"selectable", Value(false)}});
    };
    controls.push_back(Value::map({
        {"_c", Value("Container")},
        {"_i", Value(id++)},
        {"padding", Value::map({{"left", Value(8)}, {"top", Value(4)}, {"right", Value(8)}, {"bottom", Value(4)}})},
        {"bgcolor", Value("#1f6feb")},
        {"border_radius", Value(6.5)},
        {"on_click", Value(true)},
        {"content", Value::map({
             {"_c", Value("Row")},
             {"_i", Value(id++)},
             {"spacing", Value(10)},
             {"controls", Value::list({
                  Value::map({{"_c", Value("Icon")}, {"_i", Value(id++)}, {"name", Value(0xe88aLL)}}),
                  text("Row " + std::to_string(r)),
                  text("A longer description of the row that wraps in narrow windows"),
              })},
         })},
    }));
  }
  auto body = std::make_shared<ValueMap>(ValueMap{
      {"id", Value(1)},
      {"patch", Value::list({Value::list({Value(0)}),
                             Value::list({Value(0), Value(0), Value("controls"),
                                          Value::list(std::move(controls))})})}});
  return Message(MessageAction::patchControl, body).toList();
}

Value binaryEnvelope(std::size_t size) {
  std::vector<std::uint8_t> payload(size);
  for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<std::uint8_t>(i * 131 + 17);
  return Value::list({Value(2), Value::map({{"id", Value(5)}, {"src_bytes", Value(Bytes(payload))}})});
}

void BM_DecodeControlTreePage(benchmark::State& state) {
  auto wire = encodeMsgpack(controlTreePage(static_cast<int>(state.range(0))));
  Bytes bytes(wire);
  for (auto _ : state) benchmark::DoNotOptimize(decodeMsgpack(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
  state.counters["page_bytes"] = static_cast<double>(wire.size());
}
BENCHMARK(BM_DecodeControlTreePage)->Arg(200)->Arg(2000);

void BM_DecodeControlTreePage_MsgpackCxx(benchmark::State& state) {
  auto wire = encodeMsgpack(controlTreePage(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    msgpack::object_handle oh = msgpack::unpack(reinterpret_cast<const char*>(wire.data()), wire.size());
    benchmark::DoNotOptimize(oh.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_DecodeControlTreePage_MsgpackCxx)->Arg(200)->Arg(2000);

void BM_EncodeControlTreePage(benchmark::State& state) {
  Value page = controlTreePage(static_cast<int>(state.range(0)));
  std::vector<std::uint8_t> out;
  std::size_t size = 0;
  for (auto _ : state) {
    out.clear();
    encodeMsgpack(page, out);
    size = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_EncodeControlTreePage)->Arg(2000);

// Receiving a binary: the bytes arrive in a chunk the reassembler owns (one copy, as from a
// socket buffer), and the decoded value is a view of it.
void BM_ReceiveBinary(benchmark::State& state) {
  auto wire = encodeMsgpack(binaryEnvelope(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    StreamingMsgpackDeserializer d;
    d.addChunk(wire);
    benchmark::DoNotOptimize(d.decodeMessages());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_ReceiveBinary)->Arg(1 << 20)->Arg(20 << 20);

void BM_MemcpyBaseline(benchmark::State& state) {
  std::vector<std::uint8_t> src(static_cast<std::size_t>(state.range(0)), 7);
  for (auto _ : state) {
    std::vector<std::uint8_t> dst(src.size());
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * src.size()));
}
BENCHMARK(BM_MemcpyBaseline)->Arg(1 << 20)->Arg(20 << 20);

// Decoding alone, from bytes already in hand: a view, whatever the size.
void BM_DecodeBinaryInPlace(benchmark::State& state) {
  auto wire = encodeMsgpack(binaryEnvelope(static_cast<std::size_t>(state.range(0))));
  Bytes bytes(wire);
  for (auto _ : state) benchmark::DoNotOptimize(decodeMsgpack(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}
BENCHMARK(BM_DecodeBinaryInPlace)->Arg(1 << 20)->Arg(20 << 20);

void streamIn(benchmark::State& state, std::size_t chunk) {
  auto wire = encodeMsgpack(binaryEnvelope(20u << 20));
  for (auto _ : state) {
    StreamingMsgpackDeserializer d;
    std::size_t values = 0;
    for (std::size_t at = 0; at < wire.size(); at += chunk) {
      d.addChunk(std::span(wire).subspan(at, std::min(chunk, wire.size() - at)));
      values += d.decodeMessages().size();
    }
    if (values != 1) state.SkipWithError("value not decoded");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
}

void BM_Stream20MBinary_OneChunk(benchmark::State& state) { streamIn(state, SIZE_MAX); }
void BM_Stream20MBinary_64KChunks(benchmark::State& state) { streamIn(state, 64u << 10); }
BENCHMARK(BM_Stream20MBinary_OneChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stream20MBinary_64KChunks)->Unit(benchmark::kMillisecond);

// A large page (many small items) in 64 KB chunks: incremental decoding keeps this linear too.
void BM_StreamControlTreePage_64KChunks(benchmark::State& state) {
  auto wire = encodeMsgpack(controlTreePage(20000));
  for (auto _ : state) {
    StreamingMsgpackDeserializer d;
    for (std::size_t at = 0; at < wire.size(); at += 64u << 10) {
      d.addChunk(std::span(wire).subspan(at, std::min<std::size_t>(64u << 10, wire.size() - at)));
      benchmark::DoNotOptimize(d.decodeMessages());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wire.size()));
  state.counters["page_bytes"] = static_cast<double>(wire.size());
}
BENCHMARK(BM_StreamControlTreePage_64KChunks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
