/*
 * Pins the wire format used to talk to the plugin that hosts Python. The first test builds the
 * runPython arguments, sends them through MessagePack and back, and checks names, values and
 * order; the second feeds encoded replies to the decoder and checks the value returned or the
 * error thrown. No plugin runs here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/kestrum/kestrum_platform.h"
#include "client/src/utils/plugin_method.h"
#include "client/src/transport/msgpack_codec.h"

namespace zorv {
namespace {

TEST(KestrumTest, RunPythonArgumentsInTheirOrder) {
  // B goes in before A on purpose: a container that sorted its keys would give A, B and fail the
  // last check on the decoded map.
  EnvironmentVariables env{{"B", "2"}, {"A", "1"}};
  Value args = KestrumLinux::arguments("/opt/ambrel/ambrel_gui", "/app/main.pyc", env, "print()");
  // What the plugin receives after the round trip through MessagePack.
  Value decoded = decodeMsgpack(Bytes(encodeMsgpack(args)));
  const auto& map = *decoded.asMap();
  EXPECT_EQ(map.keys(), (std::vector<std::string>{"exePath", "appPath", "modulePaths",
                                                  "environmentVariables", "sync", "script"}));
  EXPECT_EQ(map.get("exePath").asString(), "/opt/ambrel/ambrel_gui");
  EXPECT_EQ(map.get("appPath").asString(), "/app/main.pyc");
  EXPECT_TRUE(map.get("modulePaths").isNull());
  EXPECT_TRUE(map.get("sync").isNull());
  EXPECT_EQ(map.get("script").asString(), "print()");
  EXPECT_EQ(map.get("environmentVariables").asMap()->keys(), (std::vector<std::string>{"B", "A"}));

  // The method-channel variant carries the same five keys in a different order, so each order is
  // pinned separately.
  Value portable = MethodChannelKestrum::arguments("/app/main.pyc", env, "print()");
  EXPECT_EQ(portable.asMap()->keys(), (std::vector<std::string>{"appPath", "script", "modulePaths",
                                                                "environmentVariables", "sync"}));
}

TEST(PluginReplyTest, ResultsAndErrors) {
  auto reply = [](Value v) { return encodeMsgpack(v); };
  EXPECT_EQ(decodePluginReply("c", "m", reply(Value::list({true, "done"}))).asString(), "done");
  // A success reply without a second element decodes to null instead of failing.
  EXPECT_TRUE(decodePluginReply("c", "m", reply(Value::list({true}))).isNull());
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* error;
  };
  const Case cases[] = {
      {reply(Value::list({false, "busy", "only one interpreter"})),
       "busy: only one interpreter (kestrum_linux.runPython)"},
      {reply(Value("not a list")), "Unreadable reply from kestrum_linux.runPython"},
      {{0xc1}, "Unreadable reply from kestrum_linux.runPython"},
  };
  for (const auto& c : cases) {
    try {
      decodePluginReply("kestrum_linux", "runPython", c.bytes);
      ADD_FAILURE() << "no error for " << c.error;
    } catch (const ui::AsyncError& e) {
      // rfind with start position 0 can match only at the beginning, so this is a prefix test and
      // the message may carry more text after it.
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace zorv
