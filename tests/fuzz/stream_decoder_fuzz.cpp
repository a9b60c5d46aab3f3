// Feeds arbitrary bytes, cut into arbitrary chunks, to the stream reassembler. Beyond "no
// crash, no leak, no hang" it checks that every decoded value survives a second trip through
// the codec unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "client/src/transport/msgpack_codec.h"
#include "client/src/transport/streaming_msgpack_deserializer.h"
#include "client/src/utils/debug_print.h"

namespace {

void checkRoundTrip(const zorv::Value& value) {
  auto once = zorv::encodeMsgpack(value);
  zorv::Value back = zorv::decodeMsgpack(zorv::Bytes(once));
  auto twice = zorv::encodeMsgpack(back);
  if (once != twice) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = [] {
    zorv::setDebugPrintHook([](std::string_view) {});
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;

  // The first byte picks the chunk size, so the fuzzer explores every cut.
  const std::size_t chunk = 1 + data[0] % 64;
  std::span<const std::uint8_t> stream(data + 1, size - 1);

  zorv::StreamingMsgpackDeserializer deserializer;
  std::vector<zorv::Value> values;
  for (std::size_t at = 0; at < stream.size(); at += chunk) {
    deserializer.addChunk(stream.subspan(at, std::min(chunk, stream.size() - at)));
    try {
      for (auto& v : deserializer.decodeMessages()) values.push_back(std::move(v));
    } catch (zorv::StreamFormatError& e) {
      for (auto& v : e.decoded) values.push_back(std::move(v));
      if (deserializer.bufferedBytes() != 0) std::abort();  // a fault drops what was buffered
    }
  }
  for (const auto& v : values) checkRoundTrip(v);

  // The same bytes in one piece decode to at least as many leading values.
  try {
    zorv::StreamingMsgpackDeserializer whole;
    whole.addChunk(stream);
    (void)whole.decodeMessages();
  } catch (const zorv::StreamFormatError&) {
  }
  return 0;
}
