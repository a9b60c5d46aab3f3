/*
 * Drives the plugin registry from both ends in one process: the test acts as the app that invokes
 * channels and as the plugin that serves them. Messages are msgpack arrays, a method with its
 * argument one way and a success flag with its result or error the other. Calls and replies travel
 * through the GLib main loop, so a test first queues work, then calls drain(), and only then reads
 * what the recording structs collected. Checks made before the drain show that nothing was
 * delivered early.
 */
#include <gtest/gtest.h>
#include <msgpack.hpp>

#include <string>
#include <thread>
#include <vector>

#include "ambrel/plugin_registry.h"
#include "embedding/src/registry_app_side.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Encodes a request as a two-element array: call("first", 1) is shown by describe() as
// ["first",1].
Bytes call(const std::string& method, int arg) {
  msgpack::sbuffer buffer;
  msgpack::packer<msgpack::sbuffer> pk(buffer);
  pk.pack_array(2);
  pk.pack(method);
  pk.pack(arg);
  return Bytes(buffer.data(), buffer.data() + buffer.size());
}

// Encodes a successful reply: success(42) is shown as [true,42].
Bytes success(int value) {
  msgpack::sbuffer buffer;
  msgpack::packer<msgpack::sbuffer> pk(buffer);
  pk.pack_array(2);
  pk.pack(true);
  pk.pack(value);
  return Bytes(buffer.data(), buffer.data() + buffer.size());
}

// [ok, code-or-result...] as text, to compare replies at a glance.
std::string describe(const Bytes& reply) {
  auto handle = msgpack::unpack(reinterpret_cast<const char*>(reply.data()), reply.size());
  std::ostringstream out;
  out << handle.get();
  return out.str();
}

// Runs everything the main loop has ready, without waiting for anything new.
void drain() {
  // The limit keeps a source that is always ready from holding the test here forever; normally the
  // loop ends when nothing is left to dispatch.
  for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

// The calling app's end. It copies the reply bytes, so the checks do not depend on the sender's
// buffer after the callback.
struct AppSide {
  std::vector<Bytes> replies;
  static void onReply(void* self, const std::uint8_t* bytes, std::size_t length) {
    static_cast<AppSide*>(self)->replies.emplace_back(bytes, bytes + length);
  }
};

// The plugin's end. It either answers inside the handler or, with answerAtOnce off, keeps the call
// handles so that the test can answer when and from where it likes.
struct PluginSide {
  std::vector<AmbrelMethodCall*> calls;
  std::vector<std::string> payloads;
  bool answerAtOnce = true;
  int destroyed = 0;

  static void onCall(AmbrelMethodCall* call, const uint8_t* payload, size_t length, void* self) {
    auto* p = static_cast<PluginSide*>(self);
    p->payloads.push_back(describe(Bytes(payload, payload + length)));
    if (p->answerAtOnce) {
      // The answer is the number of calls seen so far, so the reply values reveal the order in
      // which calls were handled.
      Bytes reply = success(static_cast<int>(p->payloads.size()));
      ambrel_method_call_respond(call, reply.data(), reply.size());
    } else {
      p->calls.push_back(call);
    }
  }
  static void onDestroy(gpointer self) { static_cast<PluginSide*>(self)->destroyed++; }
};

// Builds a registry without a window or other context, plus one registrar. The recorders are
// members of the fixture, so they still exist while TearDown releases the registry and drains the
// loop.
class PluginRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry = ambrel_plugin_registry_new(nullptr, nullptr);
    registrar = ambrel_plugin_registry_get_registrar_for_plugin(registry, "TestPlugin");
  }
  void TearDown() override {
    // The pointers are checked because a test may have freed the registry itself and set its
    // pointer to null.
    if (registrar) ambrel_plugin_registrar_unref(registrar);
    if (registry) ambrel_plugin_registry_free(registry);
    // Runs what freeing the registry may have queued, so that it does not leak into the next test.
    drain();
  }
  void serve(const char* channel) {
    ambrel_plugin_registrar_set_method_handler(registrar, channel, PluginSide::onCall, &plugin,
                                               PluginSide::onDestroy);
  }
  // Tests pass temporaries here that are gone before drain() delivers the call, so the payload
  // checks pass only if the registry has kept a copy of the bytes.
  void invoke(const char* channel, const Bytes& bytes) {
    ambrel::registryInvokeFromApp(registry, channel, bytes.data(), bytes.size(), AppSide::onReply,
                                  &app);
  }

  AmbrelPluginRegistry* registry = nullptr;
  AmbrelPluginRegistrar* registrar = nullptr;
  AppSide app;
  PluginSide plugin;
};

TEST_F(PluginRegistryTest, RoundTripIsAsynchronousAndKeepsOrder) {
  serve("echo");
  EXPECT_STREQ(ambrel_plugin_registrar_get_name(registrar), "TestPlugin");
  invoke("echo", call("first", 1));
  invoke("echo", call("second", 2));
  // Neither the handler nor the reply runs inside the caller's call.
  EXPECT_TRUE(plugin.payloads.empty());
  // Handling is put off even though this plugin answers at once; the reply can come no earlier
  // than the handler.
  EXPECT_TRUE(app.replies.empty());
  drain();
  ASSERT_EQ(plugin.payloads, (std::vector<std::string>{"[\"first\",1]", "[\"second\",2]"}));
  ASSERT_EQ(app.replies.size(), 2u);
  EXPECT_EQ(describe(app.replies[0]), "[true,1]");
  EXPECT_EQ(describe(app.replies[1]), "[true,2]");
}

// Another channel is served, so the answer depends on the channel name and not on the registry
// being empty.
TEST_F(PluginRegistryTest, ChannelWithoutHandlerAnswersNotImplemented) {
  serve("echo");
  invoke("nobody_here", call("x", 0));
  drain();
  ASSERT_EQ(app.replies.size(), 1u);
  EXPECT_EQ(describe(app.replies[0]),
            "[false,\"not_implemented\",\"No plugin handler on channel nobody_here\"]");
  EXPECT_TRUE(plugin.payloads.empty());
}

TEST_F(PluginRegistryTest, LateAnswerArrivesOnceAndSecondHandlerReplacesFirst) {
  plugin.answerAtOnce = false;
  serve("slow");
  invoke("slow", call("wait", 7));
  drain();
  // The handler has returned without an answer, and the call stays open: its handle is still used
  // below.
  ASSERT_EQ(plugin.calls.size(), 1u);
  EXPECT_TRUE(app.replies.empty());
  EXPECT_STREQ(ambrel_method_call_get_channel(plugin.calls[0]), "slow");

  Bytes reply = success(42);
  ambrel_method_call_respond(plugin.calls[0], reply.data(), reply.size());
  // Responding on the main thread only queues the reply; the app's callback runs in the drain.
  EXPECT_TRUE(app.replies.empty());
  drain();
  ASSERT_EQ(app.replies.size(), 1u);
  EXPECT_EQ(describe(app.replies[0]), "[true,42]");

  // Replacing the handler releases the old user data exactly once.
  PluginSide other;
  ambrel_plugin_registrar_set_method_handler(registrar, "slow", PluginSide::onCall, &other,
                                             PluginSide::onDestroy);
  // The release happens inside the call that sets the new handler, with no drain between.
  EXPECT_EQ(plugin.destroyed, 1);
  invoke("slow", call("again", 1));
  drain();
  EXPECT_EQ(other.payloads.size(), 1u);
  // The first plugin still has only its old call, so the second call went to the new handler
  // alone.
  EXPECT_EQ(plugin.payloads.size(), 1u);
}

// Shows both sides of the thread rule: a call handle may be answered from any thread, but the
// handler table may be changed only on the main thread.
TEST_F(PluginRegistryTest, PluginThreadsMayAnswerButNotRegister) {
  plugin.answerAtOnce = false;
  serve("worker");
  invoke("worker", call("work", 1));
  invoke("worker", call("work", 2));
  drain();
  ASSERT_EQ(plugin.calls.size(), 2u);
  // A plugin working on its own thread answers from there; the answers are recorded on the
  // main loop, where the call's state lives.
  std::thread worker([&] {
    for (AmbrelMethodCall* c : {plugin.calls[0], plugin.calls[1]}) {
      Bytes reply = success(10);
      ambrel_method_call_respond(c, reply.data(), reply.size());
    }
    // Registering from here is refused: the registry's tables belong to the main thread.
    ambrel_plugin_registrar_set_method_handler(registrar, "from-thread", PluginSide::onCall,
                                               &plugin, nullptr);
  });
  // After the join the main thread can read shared data without a race, and whatever the worker
  // queued is already in place.
  worker.join();
  EXPECT_TRUE(app.replies.empty()) << "answers arrive from the main loop";
  drain();
  ASSERT_EQ(app.replies.size(), 2u);
  EXPECT_EQ(describe(app.replies[0]), "[true,10]");
  // The refusal shows only through its effect: the channel answers as if nobody had registered it.
  invoke("from-thread", call("x", 0));
  drain();
  ASSERT_EQ(app.replies.size(), 3u);
  // Compares just the start, since the rest of the message is covered by another test.
  EXPECT_EQ(describe(app.replies[2]).rfind("[false,\"not_implemented\"", 0), 0u)
      << describe(app.replies[2]);
}

// Each call gets exactly one reply, even when the registry goes away first: closing supplies the
// error, and the plugin's later answer is dropped.
TEST_F(PluginRegistryTest, ClosingAnswersOpenCallsAndDropsLateAnswers) {
  plugin.answerAtOnce = false;
  serve("slow");
  invoke("slow", call("never", 0));
  drain();
  ASSERT_EQ(plugin.calls.size(), 1u);

  ambrel_plugin_registry_free(registry);
  // Keeps TearDown from freeing the registry a second time.
  registry = nullptr;
  // Freeing the registry releases the handler's user data before it returns, although a call is
  // still open.
  EXPECT_EQ(plugin.destroyed, 1);
  drain();
  ASSERT_EQ(app.replies.size(), 1u);
  EXPECT_EQ(describe(app.replies[0]),
            "[false,\"channel_closed\",\"The plugin registry has closed\"]");

  // The plugin's own answer comes too late: the caller has had its one reply.
  Bytes reply = success(1);
  // The call handle is used after the registry is gone, so it must live on until the plugin has
  // answered.
  ambrel_method_call_respond(plugin.calls[0], reply.data(), reply.size());
  drain();
  EXPECT_EQ(app.replies.size(), 1u);
  // A registrar outlives its registry harmlessly.
  EXPECT_EQ(ambrel_plugin_registrar_get_window(registrar), nullptr);
}

// Plugins calling the app: the app's handler may answer later, once.
struct AppHandler {
  // Keeps the respond function and its data pointer together, since the two are needed as a pair
  // to answer after onCall has returned.
  std::vector<std::string> calls;
  AmbrelRespondFn respond = nullptr;
  void* respondData = nullptr;
  static void onCall(void* self, const uint8_t* bytes, size_t length, AmbrelRespondFn respond,
                     void* respondData) {
    auto* h = static_cast<AppHandler*>(self);
    h->calls.push_back(describe(Bytes(bytes, bytes + length)));
    h->respond = respond;
    h->respondData = respondData;
  }
};

// Collects answers to plugin-side calls. This callback type takes its user pointer last, while the
// app-side one in AppSide takes it first.
struct PluginReplies {
  std::vector<std::string> replies;
  static void onReply(const uint8_t* bytes, size_t length, void* self) {
    static_cast<PluginReplies*>(self)->replies.push_back(describe(Bytes(bytes, bytes + length)));
  }
};

// Goes through the three states of an app channel: no handler, a handler that answers late, and
// the handler removed again.
TEST_F(PluginRegistryTest, PluginCallsReachTheAppHandler) {
  AppHandler handler;
  PluginReplies replies;
  Bytes event = call("onEvent", 3);
  ambrel_plugin_registrar_send_to_app(registrar, "events", event.data(), event.size(),
                                      PluginReplies::onReply, &replies);
  drain();
  ASSERT_EQ(replies.replies.size(), 1u);
  EXPECT_EQ(replies.replies[0], "[false,\"not_implemented\",\"No app handler on channel events\"]");

  ambrel::registrySetAppHandler(registry, "events", AppHandler::onCall, &handler);
  ambrel_plugin_registrar_send_to_app(registrar, "events", event.data(), event.size(),
                                      PluginReplies::onReply, &replies);
  drain();
  ASSERT_EQ(handler.calls, std::vector<std::string>{"[\"onEvent\",3]"});
  // The handler has seen the event but has not answered, so the count still stands at the one
  // error from before.
  EXPECT_EQ(replies.replies.size(), 1u);
  Bytes reply = success(9);
  handler.respond(handler.respondData, reply.data(), reply.size());
  drain();
  ASSERT_EQ(replies.replies.size(), 2u);
  EXPECT_EQ(replies.replies[1], "[true,9]");

  // Removing the handler makes the channel unanswered again.
  ambrel::registrySetAppHandler(registry, "events", nullptr, nullptr);
  ambrel_plugin_registrar_send_to_app(registrar, "events", event.data(), event.size(),
                                      PluginReplies::onReply, &replies);
  drain();
  // The removed handler got nothing new, and the third reply is the registry's own error.
  EXPECT_EQ(handler.calls.size(), 1u);
  ASSERT_EQ(replies.replies.size(), 3u);
  EXPECT_NE(replies.replies[2].find("not_implemented"), std::string::npos);
}

}  // namespace
