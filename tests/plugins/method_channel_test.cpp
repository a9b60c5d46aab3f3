/*
 * Sends a table of encoded calls, good and malformed, to a channel with two small handlers and
 * checks the text of each reply. The handlers cover reading a text, reading numbers and throwing.
 * All calls go out before the main loop runs, and the replies are then matched to the cases by
 * index, so the test also relies on replies arriving in the order of the calls.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "plugins/common/method_channel.h"
#include "support/channel_harness.h"

namespace {

using namespace ambrel::plugins;
using ambrel::testing::ChannelHarness;

TEST(MethodChannel, DecodesDispatchesAndAnswersEveryKindOfCall) {
  ChannelHarness harness(nullptr, nullptr);
  serveChannel(harness.registrar(), "test",
               {{"echo",
                 [](AmbrelMethodCall* call, const msgpack::object& args) {
                   auto text = textArg(args, "text");
                   // A call encoded with nullptr carries nil as its arguments, so it ends up here,
                   // and the exception's message becomes the last element of the error reply.
                   if (!text) throw std::invalid_argument("echo needs a text");
                   respondValue(call, *text);
                 }},
                {"sum", [](AmbrelMethodCall* call, const msgpack::object& args) {
                   respondValue(
                       call, numberArg(args, "a").value_or(-1) + numberArg(args, "b").value_or(-1));
                 }}});

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    // Empty means that just the start of the reply, up to the error code, is compared.
    std::string reply;
  };
  using ambrel::testing::encodeCall;
  const Case cases[] = {
      {"text in a map",
       encodeCall("echo",
                  [](auto& pk) {
                    pk.pack_map(1);
                    pk.pack("text");
                    pk.pack("hi");
                  }),
       "[true,\"hi\"]"},
      {"text as the whole argument", encodeCall("echo", [](auto& pk) { pk.pack("plain"); }),
       "[true,\"plain\"]"},
      {"integers and floats alike",
       encodeCall("sum",
                  [](auto& pk) {
                    pk.pack_map(2);
                    pk.pack("a");
                    pk.pack(2);
                    pk.pack("b");
                    pk.pack(0.5);
                  }),
       "[true,2.5]"},
      {"handler that throws", encodeCall("echo", nullptr),
       "[false,\"error\",\"echo needs a text\"]"},
      {"unknown method", encodeCall("nope", nullptr),
       "[false,\"not_implemented\",\"Unknown method nope on channel test\"]"},
      {"not MessagePack", {0xC1}, ""},  // only the code is compared below
      {"not [method, args]",
       {0x92, 0x01, 0x02},
       "[false,\"bad_call\",\"A call must be [method, args]\"]"},
  };
  for (const auto& c : cases) harness.sendRaw("test", c.bytes);
  ambrel::testing::pumpUntil([&] { return harness.replies().size() == std::size(cases); });
  // The loop below indexes replies() by case, so a missing reply must stop the test here.
  ASSERT_EQ(harness.replies().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    if (cases[i].reply.empty()) {
      EXPECT_EQ(harness.replies()[i].rfind("[false,\"bad_call\"", 0), 0u) << cases[i].what;
    } else {
      EXPECT_EQ(harness.replies()[i], cases[i].reply) << cases[i].what;
    }
  }
}

}  // namespace
