// The reconnect policy: intervals per kind of channel, doubling for peers that are not
// local, the series restarting after a registration, and giving up after the timeout.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "client/src/protocol/message_bodies.h"
#include "client/src/transport/msgpack_codec.h"
#include "client/src/transport/socket_backend_channel.h"
#include "client/src/transport/websocket_backend_channel.h"
#include "support/session_harness.h"

namespace zorv {
namespace {

using testing::MemoryChannel;
using testing::SessionHarness;

// The clock times (ms) at which the session opened a channel during `span`.
std::vector<std::int64_t> attemptTimes(SessionHarness::Setup setup, ui::Duration span) {
  std::vector<std::int64_t> times;
  // Set only once the harness exists, since the callback travels inside the setup that builds it.
  // No channel may be opened before then: the callback reads the clock through this pointer.
  SessionHarness* self = nullptr;
  auto policy = setup.policy;
  setup.policyFor = [&times, &self, policy](std::size_t) {
    times.push_back(
        std::chrono::duration_cast<std::chrono::milliseconds>(self->clock.now()).count());
    return policy;
  };
  SessionHarness h(setup);
  self = &h;
  h.start();
  h.pump(span);
  return times;
}

MemoryChannel::Policy refused(bool isLocal, int intervalMs) {
  MemoryChannel::Policy p;
  p.isLocal = isLocal;
  p.intervalMs = intervalMs;
  p.connects = false;
  return p;
}

// What the WebSocket channel itself answers, so the fake follows the real policy.
int webSocketInterval() {
  // Only constructed and asked, not connected, so nothing has to listen on the port and the
  // callbacks can stay empty.
  ZorvWebSocketBackendChannel channel(
      "http://127.0.0.1:1/", [] {}, [](const Message&) {});
  return channel.defaultReconnectIntervalMs();
}

TEST(ReconnectTest, IntervalsPerKindOfPeer) {
  struct Case {
    const char* name;
    const char* url;
    bool isLocal;
    int intervalMs;
    int spanMs;
    // Times from the first attempt, not gaps: delays of 500, 1000, 2000 and 4000 ms add up to 500,
    // 1500, 3500 and 7500. One more doubling would land at 15500, outside the 10000 ms span.
    std::vector<std::int64_t> expected;
  } cases[] = {
      {"unix socket", "zorv_1.sock", true, 200, 1000, {0, 200, 400, 600, 800, 1000}},
      {"private tcp", "tcp://192.168.1.5:8550", true, 200, 1000, {0, 200, 400, 600, 800, 1000}},
      // A public peer is asked ever more rarely: 500, 1000, 2000, 4000 ms apart.
      {"public tcp", "tcp://203.0.113.7:8550", false, 500, 10000, {0, 500, 1500, 3500, 7500}},
      {"private websocket",
       "http://10.0.0.3:8550/",
       true,
       webSocketInterval(),
       2000,
       {0, 500, 1000, 1500, 2000}},
      {"public websocket",
       "https://198.51.100.9/app",
       false,
       webSocketInterval(),
       10000,
       {0, 500, 1500, 3500, 7500}},
  };
  for (const auto& c : cases) {
    SessionHarness::Setup setup;
    setup.pageUrl = c.url;
    setup.policy = refused(c.isLocal, c.intervalMs);
    EXPECT_EQ(attemptTimes(setup, std::chrono::milliseconds(c.spanMs)), c.expected) << c.name;
  }
}

TEST(ReconnectTest, OverrideReplacesTheChannelsInterval) {
  SessionHarness::Setup setup;
  setup.policy = refused(true, 200);
  setup.configure = [](ZorvBackendOptions& o) { o.reconnectIntervalMs = 50; };
  EXPECT_EQ(attemptTimes(setup, std::chrono::milliseconds(200)),
            (std::vector<std::int64_t>{0, 50, 100, 150, 200}));
}

TEST(ReconnectTest, StatusTextWhileReconnecting) {
  for (auto [url, text] :
       {std::pair{"zorv_1.sock", ""}, std::pair{"tcp://127.0.0.1:9", "Loading..."}}) {
    SessionHarness::Setup setup;
    setup.pageUrl = url;
    SessionHarness h(setup);
    h.startRegistered();
    h.channel().drop();
    EXPECT_TRUE(h.backend->isLoading()) << url;
    EXPECT_EQ(h.backend->error(), text) << url;
    // Events raised while reconnecting wait for the next registration.
    h.backend->triggerControlEventById(1, "later");
    h.pump(std::chrono::milliseconds(200));
    ASSERT_EQ(h.channels.size(), 2u);
    EXPECT_EQ(h.sent().size(), 1u);  // the new registration only
    h.registerReply();
    EXPECT_EQ(testing::eventsIn(h.sent()).back().name, "later");
  }
}

TEST(ReconnectTest, RegistrationRestartsTheSeries) {
  SessionHarness::Setup setup;
  setup.pageUrl = "tcp://203.0.113.7:8550";
  setup.policyFor = [](std::size_t attempt) {
    MemoryChannel::Policy p;
    p.isLocal = false;
    p.intervalMs = 500;
    p.connects = attempt != 1;  // the second attempt is refused
    return p;
  };
  SessionHarness h(setup);
  h.startRegistered();
  h.channel().drop();
  EXPECT_EQ(h.backend->reconnectDelayMs(), 500);
  h.pump(std::chrono::milliseconds(500));  // refused: the delay doubles
  EXPECT_EQ(h.backend->reconnectDelayMs(), 1000);
  h.pump(std::chrono::milliseconds(1000));
  ASSERT_EQ(h.channels.size(), 3u);
  h.registerReply();
  EXPECT_EQ(h.backend->reconnectDelayMs(), 0);
  h.channel().drop();
  EXPECT_EQ(h.backend->reconnectDelayMs(), 500);  // not 2000: a new series
}

TEST(ReconnectTest, GivesUpAfterTheTimeout) {
  // With an errors handler, the final error goes there.
  auto handler = std::make_shared<ZorvAppErrorsHandler>();
  SessionHarness::Setup setup;
  setup.policy = refused(true, 200);
  setup.policy.connectError = "No such file or directory";
  setup.configure = [&](ZorvBackendOptions& o) {
    o.reconnectTimeoutMs = 5000;
    o.errorsHandler = handler;
  };
  SessionHarness h(setup);
  h.start();
  // Twice the timeout, so that further attempts after 5000 ms would add channels and break the
  // count. The one due at 5000 ms is still made: 5000 / 200 + 1 = 26.
  h.pump(std::chrono::seconds(10));
  EXPECT_EQ(h.channels.size(), 26u);  // attempts at 0, 200, ..., 5000 ms
  EXPECT_EQ(handler->error(), std::optional<std::string>("No such file or directory"));
  EXPECT_TRUE(h.backend->isLoading());

  // Without one, the attempts just stop; a lost connection with no error text gets the
  // generic one.
  SessionHarness::Setup quiet;
  quiet.configure = [](ZorvBackendOptions& o) { o.reconnectTimeoutMs = 5000; };
  quiet.policyFor = [](std::size_t attempt) {
    MemoryChannel::Policy p;
    p.connects = attempt == 0;
    p.connectError = "";
    return p;
  };
  SessionHarness q(quiet);
  q.startRegistered();
  q.channel().drop();
  q.pump(std::chrono::seconds(20));
  // Also 26, but made up differently: the connection that registered plus 25 refused retries.
  EXPECT_EQ(q.channels.size(), 26u);
  EXPECT_TRUE(q.backend->isLoading());

  auto generic = std::make_shared<ZorvAppErrorsHandler>();
  // Keeps the policy of quiet and replaces only its configure. With a timeout of 0 the drop itself
  // is the end, so the error is there without pumping the clock.
  SessionHarness::Setup dropped = quiet;
  dropped.configure = [&](ZorvBackendOptions& o) {
    o.reconnectTimeoutMs = 0;
    o.errorsHandler = generic;
  };
  SessionHarness d(dropped);
  d.startRegistered();
  d.channel().drop();
  EXPECT_EQ(generic->error(),
            std::optional<std::string>("Error connecting to a Zorv service in a timely manner."));
}

TEST(ReconnectTest, ErrorsHandlerRaisesThePagesErrorEvent) {
  auto handler = std::make_shared<ZorvAppErrorsHandler>();
  SessionHarness::Setup setup;
  setup.configure = [&](ZorvBackendOptions& o) { o.errorsHandler = handler; };
  SessionHarness h(setup);
  h.startRegistered({{"on_error", true}});
  // The error set on the handler comes out as an event on control 1, the page, with the text as
  // its data.
  handler->setError("gone");
  auto events = testing::eventsIn(h.sent());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].target, 1);
  EXPECT_EQ(events[0].name, "error");
  EXPECT_EQ(events[0].data.asString(), "gone");
}

// Counts the reconnects the session has announced in its diagnostics. rfind with position 0 can
// only match at the start of a line, so it works as a prefix test, and its result adds 0 or 1.
int countReconnects(const SessionHarness& h) {
  int n = 0;
  for (const auto& line : h.diagnostics) n += line.rfind("Reconnect in ", 0) == 0;
  return n;
}

// A loopback port with nothing listening on it.
int closedPort() {
  GError* error = nullptr;
  GSocket* socket =
      g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  // Port 0 lets the system choose a free port, which is why the number is read back from the bound
  // socket. The socket is never put into the listening state, and closing it releases the port.
  GSocketAddress* any = g_inet_socket_address_new(loopback, 0);
  g_socket_bind(socket, any, TRUE, &error);
  GSocketAddress* bound = g_socket_get_local_address(socket, &error);
  int port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  g_object_unref(bound);
  g_object_unref(any);
  g_object_unref(loopback);
  g_socket_close(socket, nullptr);
  g_object_unref(socket);
  return port;
}

TEST(ReconnectTest, RealChannelsRetryAtTheirOwnIntervals) {
  std::string port = std::to_string(closedPort());
  struct Case {
    std::string url;
    std::int64_t delayMs;
  } cases[] = {
      {"/nonexistent/dir/zorv_1.sock", 200},
      {"tcp://127.0.0.1:" + port, 200},
      {"http://127.0.0.1:" + port + "/", 500},
  };
  for (const auto& c : cases) {
    SessionHarness::Setup setup;
    setup.pageUrl = c.url;
    setup.realChannels = true;
    SessionHarness h(setup);
    h.start();
    // A real refusal arrives through the GLib loop, while the wait between attempts runs on the
    // harness's clock. So the test runs the loop until a delay is set and then pumps the clock by
    // that delay to get the second attempt.
    ASSERT_TRUE(h.runLoopUntil([&] { return h.backend->reconnectDelayMs() != 0; })) << c.url;
    EXPECT_EQ(h.backend->reconnectDelayMs(), c.delayMs) << c.url;
    EXPECT_EQ(h.backend->error(), c.url.find("://") == std::string::npos ? "" : "Loading...");
    // The second refusal keeps the interval: a local peer is not backed off.
    h.pump(std::chrono::milliseconds(c.delayMs));
    ASSERT_EQ(h.channels.size(), 2u) << c.url;
    // The delay is already non-zero from the first refusal, so it can't tell when the second one
    // has arrived. The number of announced reconnects can.
    ASSERT_TRUE(h.runLoopUntil([&] { return countReconnects(h) == 2; })) << c.url;
    EXPECT_EQ(h.backend->reconnectDelayMs(), c.delayMs) << c.url;
  }
}

TEST(ReconnectTest, DisconnectAbandonsASocketConnectInFlight) {
  gchar* tmp = g_dir_make_tmp("zorv-connect-XXXXXX", nullptr);
  std::string dir = tmp;
  g_free(tmp);
  std::string path = dir + "/zorv_1.sock";
  // Non-blocking, so that the accept below returns -1 at once when no connection reached the
  // listener, instead of waiting for one.
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // From here the kernel can complete a connect on its own, before accept is called. That is how
  // an abandoned attempt may still leave a connection in the queue.
  ASSERT_EQ(listen(listener, 4), 0);

  SessionHarness h;  // the loop and clock the channel runs on
  int messages = 0, disconnects = 0;
  ZorvSocketBackendChannel channel(
      path, [&] { ++disconnects; }, [&](const Message&) { ++messages; });
  // The loop does not run between these two calls, so the outcome of the connect can't have been
  // delivered through it when disconnect is called. The future must still settle, and with an
  // error, or its waiter would hang.
  auto connected = channel.connect();
  channel.disconnect();
  ASSERT_TRUE(h.runLoopUntil([&] { return connected.isReady(); }));
  EXPECT_TRUE(connected.hasError());

  // A connection that reached the listener anyway is closed from the client's side.
  int peer = accept(listener, nullptr, nullptr);
  if (peer >= 0) {
    timeval bound{10, 0};  // a connection left open fails the test instead of hanging it
    setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    // A complete message: if the client still read this connection and passed it on, messages
    // would become 1. The send result is dropped because the client may have closed already, and
    // MSG_NOSIGNAL keeps that from raising SIGPIPE, which would end the test process.
    auto bytes = encodeMsgpack(
        Message(MessageAction::pythonOutput, PythonOutputBody{"late", false}.toMap()).toList());
    (void)!send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    char c;
    // 0 means the other end closed; running into the receive timeout gives -1.
    EXPECT_EQ(recv(peer, &c, 1, 0), 0);
    close(peer);
  }
  h.flush();
  EXPECT_EQ(messages, 0);
  // A disconnect asked for by the owner is not reported back through the callback.
  EXPECT_EQ(disconnects, 0);
  close(listener);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zorv
