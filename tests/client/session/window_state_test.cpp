// The window state read over the window-manager plugin's channel, with a host whose plugin
// offers only some of the methods.

#include "client/src/window_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/src/transport/msgpack_codec.h"
#include "toolkit/platform/embedder.h"

namespace zorv {
namespace {

// Calls in the order they arrive, as channel.method. It is global because the embedder takes a
// plain function pointer, which cannot capture a test's locals.
std::vector<std::string> g_calls;

void invokeMethod(AmbrelEmbedder*, const char* channel, const std::uint8_t* call,
                  std::size_t length, AmbrelReplyCallback reply, void* userData) {
  // The call is a list that starts with the method name. The answer is a list too: true and the
  // result, or false with an error code and a message.
  Value decoded = decodeMsgpack(Bytes(std::vector<std::uint8_t>(call, call + length)));
  std::string method = decoded.asList()->at(0).asString();
  g_calls.push_back(std::string(channel) + "." + method);
  Value answer;
  if (method == "getBounds") {
    answer = Value::list(
        {true, Value::map({{"x", 10.0}, {"y", 20.0}, {"width", 640.0}, {"height", 480.0}})});
  } else if (method == "isVisible" || method == "isMaximized") {
    answer = Value::list({true, true});
  } else {
    // Refusing all other methods is what makes the defaults visible in the test, for example an
    // opacity of 1.0.
    answer = Value::list({false, "not_implemented", "no such method"});
  }
  auto bytes = encodeMsgpack(answer);
  reply(userData, bytes.data(), bytes.size());
}

TEST(WindowStateTest, ReadsWhatThePluginOffersAndDefaultsTheRest) {
  ui::ManualClock clock;
  ui::ScopedClock scoped(clock);
  AmbrelEmbedderApi api{};
  api.struct_size = sizeof(api);
  api.invoke_method = invokeMethod;
  ui::platform::setEmbedderApi(&api);
  g_calls.clear();

  auto future = PluginWindowStateSource().getWindowState();
  clock.flush();
  // Cleared before the first assertion, because a failing ASSERT returns from the test and would
  // leave the global pointer aimed at the local api.
  ui::platform::setEmbedderApi(nullptr);
  ASSERT_TRUE(future.isReady());
  ASSERT_FALSE(future.hasError()) << future.errorMessage();
  const WindowState& s = future.get();
  // From the plugin come maximized, visible and the bounds, where x 10 becomes left and y 20
  // becomes top. The other values are the defaults for refused methods.
  EXPECT_EQ(s.toString(),
            "{maximized: true, minimized: false, full_screen: false, always_on_top: false, "
            "focused: false, visible: true, width: 640.0, height: 480.0, top: 20.0, left: 10.0, "
            "opacity: 1.0}");
  EXPECT_TRUE(s.resizable);
  ASSERT_FALSE(g_calls.empty());
  EXPECT_EQ(g_calls.front(), "window_manager.getBounds");

  // Without a host there is no window to ask.
  auto none = PluginWindowStateSource().getWindowState();
  clock.flush();
  EXPECT_TRUE(none.hasError());
}

}  // namespace
}  // namespace zorv
