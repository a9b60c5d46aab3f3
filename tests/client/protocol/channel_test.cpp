/*
 * Tests the transport layer from address rules up to whole conversations. The first tests cover
 * which hosts count as private, how websocket urls are formed and which channel class an address
 * selects. The mock channel then runs on a hand-driven clock, and the socket channel faces failing
 * connections and a raw server that sends malformed bytes. The last test runs one scenario with a
 * Python process over each transport. Futures and callbacks complete while the main loop runs, so
 * tests wait with runLoopUntil before they look at results.
 */
#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/src/protocol/message_bodies.h"
#include "client/src/transport/backend_channel.h"
#include "client/src/transport/javascript_backend_channel.h"
#include "client/src/transport/mock_backend_channel.h"
#include "client/src/transport/msgpack_codec.h"
#include "client/src/transport/network_utils.h"
#include "client/src/transport/socket_backend_channel.h"
#include "client/src/transport/websocket_backend_channel.h"
#include "client/src/utils/debug_print.h"
#include "support/failing_resolver.h"
#include "support/peer_process.h"
#include "support/test_util.h"

namespace zorv {
namespace {

using testutil::runLoopUntil;

// Compares whole lines, so the exact wording of the debug output is part of what these tests fix.
bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(NetworkUtils, PrivateAddresses) {
  struct Case {
    const char* address;
    bool isPrivate;
  };
  std::vector<Case> cases = {
      {"127.0.0.1", true},       {"127.255.0.9", true},    {"192.168.0.1", true},
      {"192.168.255.255", true}, {"192.169.0.1", false},   {"172.16.0.0", true},
      {"172.31.255.255", true},  {"172.32.0.1", false},    {"172.15.255.255", false},
      {"10.0.0.1", true},        {"10.255.255.255", true}, {"11.0.0.1", false},
      {"8.8.8.8", false},        {"::1", true},            {"[::1]", true},
      {"fe80::1", true},         {"2001:db8::1", false},   {"::ffff:10.0.0.1", false},
      {"not an address", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isPrivateAddress(c.address), c.isPrivate) << c.address;
    // Literals answer at once, without a lookup.
    auto f = isPrivateHost(c.address);
    // The one entry that is no literal would be looked up as a host name, so its future need not
    // be ready yet and is left alone.
    if (std::string(c.address) != "not an address") {
      ASSERT_TRUE(f.isReady()) << c.address;
      EXPECT_EQ(f.get(), c.isPrivate) << c.address;
    }
  }
}

TEST(NetworkUtils, HostNamesAreResolvedAndUnresolvableOnesCountAsPublic) {
  auto local = isPrivateHost("localhost");  // from the hosts file: no name server involved
  // The answer arrives through the main loop, which has to run before the result can be read.
  ASSERT_TRUE(runLoopUntil([&] { return local.isReady(); }));
  EXPECT_TRUE(local.get());

  std::vector<std::string> lines;
  // Declared after lines because it writes to them: locals are destroyed in reverse order, so the
  // hook goes first.
  ScopedDebugPrintHook capture([&](std::string_view s) { lines.emplace_back(s); });
  // Installed after the localhost lookup, which needs a working resolver. From here on lookups
  // fail without touching the network.
  testutil::ScopedFailingResolver failing;
  auto unknown = isPrivateHost("peer.example.test");
  ASSERT_TRUE(runLoopUntil([&] { return unknown.isReady(); }));
  // A failed lookup is not an error for the caller: the future holds false, and the failure shows
  // up in the debug output.
  EXPECT_FALSE(unknown.get());
  EXPECT_TRUE(hasLine(lines, "Cannot resolve host: peer.example.test"));
}

TEST(NetworkUtils, WebSocketEndpointsAndUrls) {
  struct Case {
    const char* input;
    const char* expected;
  };
  // One slash is trimmed from each end before "/ws" is added, so "//x//" becomes "/x/" and then
  // "/x//ws". If nothing is left after trimming, the result is "ws" without a slash.
  for (auto c : std::vector<Case>{{"", "ws"}, {"/", "ws"}, {"/app/", "app/ws"}, {"app", "app/ws"},
                                  {"/a/b", "a/b/ws"}, {"//x//", "/x//ws"}}) {
    EXPECT_EQ(getWebsocketEndpointPath(c.input), c.expected) << c.input;
  }
  // The scheme maps from http to ws and from https to wss. Port and IPv6 brackets are kept, the
  // query and fragment are dropped, and the path follows the rule tested above.
  for (auto c : std::vector<Case>{
           {"http://127.0.0.1:8550", "ws://127.0.0.1:8550/ws"},
           {"http://127.0.0.1:8550/", "ws://127.0.0.1:8550/ws"},
           {"https://example.org/app", "wss://example.org/app/ws"},
           {"https://example.org:8443/app/?x=1#f", "wss://example.org:8443/app/ws"},
           {"http://[::1]:9000/p/q/", "ws://[::1]:9000/p/q/ws"},
       }) {
    EXPECT_EQ(ZorvWebSocketBackendChannel::webSocketUrlFor(c.input), c.expected) << c.input;
  }
}

TEST(BackendChannelFactory, ChoosesByAddressInOrder) {
  auto make = [](const std::string& address, bool inBrowser) {
    // The callbacks can be empty because these channels are built and inspected but not connected.
    return createBackendChannel(address, inBrowser, [] {}, [](const Message&) {});
  };
  // The browser flag is decided before the address: the same http address gives a websocket
  // channel without it.
  EXPECT_TRUE(dynamic_cast<ZorvJavaScriptBackendChannel*>(make("http://h:1", true).get()));
  EXPECT_TRUE(dynamic_cast<ZorvWebSocketBackendChannel*>(make("http://h:1", false).get()));
  EXPECT_TRUE(dynamic_cast<ZorvWebSocketBackendChannel*>(make("https://h", false).get()));
  EXPECT_TRUE(dynamic_cast<ZorvMockBackendChannel*>(make("mock", false).get()));
  // "mock" must match as a whole. A longer word that starts with it falls through to the socket
  // channel, which takes the remaining addresses.
  EXPECT_TRUE(dynamic_cast<ZorvSocketBackendChannel*>(make("mockery", false).get()));
  EXPECT_TRUE(dynamic_cast<ZorvSocketBackendChannel*>(make("tcp://h:1", false).get()));
  EXPECT_TRUE(dynamic_cast<ZorvSocketBackendChannel*>(make("zorv_123.sock", false).get()));
  EXPECT_EQ(make("x", true)->defaultReconnectIntervalMs(), 10);
}

TEST(MockChannel, DeliversTheDemoPageAfterOneSecondAndAPatchThreeSecondsLater) {
  ui::ManualClock clock;
  // Must be in force before the channel sets its timers. Time then stands still until pump moves
  // it, so the test waits for nothing real.
  ui::ScopedClock scope(clock);
  std::vector<std::string> lines;
  ScopedDebugPrintHook capture([&](std::string_view s) { lines.emplace_back(s); });
  std::vector<Message> received;
  auto channel = createBackendChannel("mock", false, [] {},
                                      [&](const Message& m) { received.push_back(m); });
  auto connected = channel->connect();
  // Stopping at 999 ms and then adding 1 ms pins the delivery to exactly one second.
  clock.pump(ui::milliseconds(999));
  EXPECT_TRUE(received.empty());
  EXPECT_FALSE(connected.isReady());
  clock.pump(ui::milliseconds(1));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(connected.isReady());
  EXPECT_TRUE(hasLine(lines, "Connected to the Mock Zorv backend channel"));
  auto reply = RegisterClientResponseBody::fromJson(*received[0].body());
  EXPECT_TRUE(reply.succeeded());
  EXPECT_TRUE(reply.pagePatch->get("views").isList());

  // The second wait is counted from the first delivery: 1000 + 2999 ms is still too early, and one
  // more millisecond releases the patch.
  clock.pump(ui::milliseconds(2999));
  EXPECT_EQ(received.size(), 1u);
  clock.pump(ui::milliseconds(1));
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(PatchControlRequestBody::fromJson(*received[1].body()).id, 4);

  channel->send(Message(MessageAction::controlEvent, ControlEventBody{5, "click", Value()}.toMap()));
  // The printed message shows the envelope's form, a list of the action number and the body, with
  // the body's keys in their original order.
  EXPECT_TRUE(hasLine(lines, "Send message: [3, {target: 5, name: click, data: null}]"));
  channel->disconnect();
  EXPECT_TRUE(hasLine(lines, "Disconnected from the Mock Zorv backend channel"));

  // A channel dropped before its timers fire delivers nothing.
  int late = 0;
  {
    auto dropped = createBackendChannel("mock", false, [] {}, [&](const Message&) { ++late; });
    dropped->connect();
  }
  // Ten seconds are enough for both the page and the patch timer to have fired, had either
  // outlived the channel.
  clock.pump(ui::seconds(10));
  EXPECT_EQ(late, 0);
}

TEST(SocketChannel, FailedConnectionsFailConnectAndKeepTheirReconnectValues) {
  std::vector<std::string> lines;
  ScopedDebugPrintHook capture([&](std::string_view s) { lines.emplace_back(s); });
  testutil::TempDir dir;
  int callbacks = 0;

  // Nobody listens yet: the launcher's socket name, not there.
  std::string path = dir.path() + "/zorv_12345.sock";
  // One counter serves both callbacks. It must still be 0 at the end, because a connection that
  // fails to open is reported through the future, not as a disconnect.
  ZorvSocketBackendChannel unix(path, [&] { ++callbacks; }, [&](const Message&) { ++callbacks; });
  auto f = unix.connect();
  ASSERT_TRUE(runLoopUntil([&] { return f.isReady(); }));
  EXPECT_TRUE(f.hasError());
  EXPECT_TRUE(hasLine(lines, "Connecting to Socket " + path + "..."));
  EXPECT_TRUE(unix.isLocalConnection());
  // A local connection suggests a short wait of 200 ms before a retry; the public host below gets
  // 500. Both values can be read after the connection failed.
  EXPECT_EQ(unix.defaultReconnectIntervalMs(), 200);

  // An unresolvable TCP host: counted as public.
  testutil::ScopedFailingResolver failing;
  ZorvSocketBackendChannel tcp("tcp://peer.example.test:8550", [&] { ++callbacks; },
                               [&](const Message&) { ++callbacks; });
  auto g = tcp.connect();
  ASSERT_TRUE(runLoopUntil([&] { return g.isReady(); }));
  EXPECT_TRUE(g.hasError());
  EXPECT_FALSE(tcp.isLocalConnection());
  EXPECT_EQ(tcp.defaultReconnectIntervalMs(), 500);

  // An address without a port fails while it is being parsed, so the future is ready before the
  // loop runs. It also stays readable after the temporary channel is gone, and the null callbacks
  // are not called.
  auto bad = ZorvSocketBackendChannel("tcp://nohost", nullptr, nullptr).connect();
  ASSERT_TRUE(bad.isReady());
  EXPECT_NE(bad.errorMessage().find("host and port expected"), std::string::npos);
  EXPECT_EQ(callbacks, 0);
}

// A hand-made Unix-socket server that writes raw bytes: for what a well-behaved peer never sends.
class RawServer {
 public:
  explicit RawServer(const std::string& path) {
    service_ = g_socket_service_new();
    GSocketAddress* address = g_unix_socket_address_new(path.c_str());
    g_socket_listener_add_address(G_SOCKET_LISTENER(service_), address, G_SOCKET_TYPE_STREAM,
                                  G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, nullptr);
    // The listener keeps its own reference to the address, so the one created here is given back.
    g_object_unref(address);
    // The plus sign turns the lambda into a plain function pointer, as a C callback needs. It
    // cannot capture, so the server comes in as user data and must stay at the same address while
    // the service runs.
    g_signal_connect(service_, "incoming",
                     G_CALLBACK(+[](GSocketService*, GSocketConnection* c, GObject*,
                                    gpointer self) -> gboolean {
                       // The service drops its reference once the signal has been handled; without
                       // this extra one the connection would close at once.
                       static_cast<RawServer*>(self)->connection_ =
                           G_SOCKET_CONNECTION(g_object_ref(c));
                       return TRUE;
                     }),
                     this);
    g_socket_service_start(service_);
  }
  ~RawServer() {
    // There is no connection if no client came. If close() was called before, closing again does
    // no harm in GIO, and the reference still has to be released here.
    if (connection_) {
      g_io_stream_close(G_IO_STREAM(connection_), nullptr, nullptr);
      g_object_unref(connection_);
    }
    g_socket_service_stop(service_);
    g_socket_listener_close(G_SOCKET_LISTENER(service_));
    g_object_unref(service_);
  }
  // The client can see itself connected before the loop has run the handler above, so tests wait
  // for this as well before they write.
  bool accepted() const { return connection_ != nullptr; }
  // Blocks until the bytes are handed over. Needs an accepted connection, since the pointer is
  // null until then.
  void write(const std::vector<std::uint8_t>& bytes) {
    GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection_));
    g_output_stream_write_all(out, bytes.data(), bytes.size(), nullptr, nullptr, nullptr);
  }
  // Ends the stream but keeps the reference, which the destructor releases.
  void close() { g_io_stream_close(G_IO_STREAM(connection_), nullptr, nullptr); }

 private:
  GSocketService* service_;
  GSocketConnection* connection_ = nullptr;
};

std::vector<std::uint8_t> envelope(int action, std::int64_t id) {
  // A message on the wire is a two-element list, action then body. The id is there so that a test
  // can tell which messages got through.
  return encodeMsgpack(Value::list({Value(action), Value::map({{"id", Value(id)}})}));
}

TEST(SocketChannel, ABadMessageCostsOnlyItselfAndMalformedBytesOnlyTheirChunk) {
  std::vector<std::string> lines;
  ScopedDebugPrintHook capture([&](std::string_view s) { lines.emplace_back(s); });
  testutil::TempDir dir;
  std::string path = dir.path() + "/raw.sock";
  RawServer server(path);

  std::vector<std::int64_t> ids;
  int disconnects = 0;
  ZorvSocketBackendChannel channel(path, [&] { ++disconnects; }, [&](const Message& m) {
    std::int64_t id = m.body()->get("id").asInt();
    // Stands for an error in the receiving code, which must not cost the messages behind it.
    if (id == 2) throw std::runtime_error("handler failed");
    ids.push_back(id);
  });
  auto connected = channel.connect();
  ASSERT_TRUE(runLoopUntil([&] { return connected.isReady() && server.accepted(); }));
  ASSERT_FALSE(connected.hasError()) << connected.errorMessage();
  EXPECT_TRUE(hasLine(lines, "Connected to: " + path));

  std::vector<std::uint8_t> bytes;
  // Four messages go out in one write: a good one, one with the unknown action 8, one whose
  // handler throws, and another good one. Ids 1 and 3 are expected to arrive.
  for (auto part : {envelope(2, 1), envelope(8, 99), envelope(2, 2), envelope(2, 3)}) {
    bytes.insert(bytes.end(), part.begin(), part.end());
  }
  // MessagePack assigns no meaning to the byte 0xc1, so decoding has to fail there, after the four
  // complete messages in front of it.
  bytes.push_back(0xc1);
  server.write(bytes);
  // The bad byte comes last in the chunk, so once its error is printed the messages before it have
  // been dealt with.
  ASSERT_TRUE(runLoopUntil([&] { return hasLine(lines, "Error decoding message: Invalid MessagePack format"); }));
  EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 3}));
  EXPECT_TRUE(hasLine(lines, "Error handling message: Unknown message action: 8"));
  EXPECT_TRUE(hasLine(lines, "Error handling message: handler failed"));

  server.write(envelope(2, 4));  // decodes from its own start
  ASSERT_TRUE(runLoopUntil([&] { return ids.size() == 3; }));
  EXPECT_EQ(ids.back(), 4);
  // Neither the failed messages nor the malformed byte ended the connection; closing the server's
  // end does, and calls the disconnect callback once.
  EXPECT_EQ(disconnects, 0);

  server.close();
  ASSERT_TRUE(runLoopUntil([&] { return disconnects == 1; }));
  EXPECT_TRUE(hasLine(lines, "Server disconnected."));
}

TEST(SocketChannel, TheSessionMayDropItsChannelFromInsideACallback) {
  testutil::TempDir dir;
  std::string path = dir.path() + "/raw.sock";
  RawServer server(path);
  // Declared before the callback that resets it, which captures it by reference.
  std::unique_ptr<ZorvBackendChannel> channel;
  int delivered = 0;
  channel = createBackendChannel(path, false, [] {}, [&](const Message&) {
    ++delivered;
    // Destroys the channel while its own message callback is still running, so the channel may not
    // touch its members after the call returns.
    channel.reset();
  });
  auto connected = channel->connect();
  ASSERT_TRUE(runLoopUntil([&] { return connected.isReady() && server.accepted(); }));
  // Both messages are joined into one write, so that the second is already waiting when the first
  // handler drops the channel.
  auto two = envelope(2, 1);
  auto second = envelope(2, 2);
  two.insert(two.end(), second.begin(), second.end());
  server.write(two);
  ASSERT_TRUE(runLoopUntil([&] { return channel == nullptr; }));
  // The second envelope of the same chunk is not delivered by the dropped channel.
  EXPECT_EQ(delivered, 1);
}

// ---- against the Python peer -------------------------------------------------------------

struct PeerCase {
  // Passed to the peer script to pick its transport, used to form the client's address, and taken
  // as the name of the test instance.
  const char* mode;
};

class PeerExchange : public ::testing::TestWithParam<PeerCase> {};

// The page sent at registration: every kind, keys in an order that no sorting would give.
MapPtr registrationPage() {
  // Expected back as text further down, in this same order. The last argument of the date is in
  // microseconds, so 6000 shows as .006000, and the negative time span checks that the sign
  // survives.
  return std::make_shared<ValueMap>(ValueMap{
      {"z_first", Value(1)},
      {"a_second", Value(DateTime::utc(2024, 1, 2, 3, 4, 5, 6000))},
      {"t", Value(TimeOfDay{7, 8})},
      {"d", Value(TimeSpan{-1500000})},
      {"bin", Value(Bytes(std::string_view("\x01\x02\x03")))},
      {"m", Value::map({{"b", Value(1)}, {"a", Value(2)}})},
      {"f", Value(0.5)},
      {"s", Value("x")},
  });
}

TEST_P(PeerExchange, EveryMessageKindBothWays) {
  const std::string mode = GetParam().mode;
  testutil::TempDir dir;
  std::vector<std::string> args = {mode};
  // Only the Unix socket needs a path from the test; for the other modes the peer reports its own
  // address. The directory is declared before the peer and so is removed after it has been
  // destroyed.
  if (mode == "uds") args.push_back(dir.path() + "/zorv_1.sock");
  testutil::PeerProcess peer(std::string(AMBREL_SOURCE_DIR) + "/tests/client/protocol/support/scenario_peer.py", args);
  ASSERT_TRUE(peer.waitReady()) << peer.error();
  std::string address = mode == "uds"   ? peer.address()
                        : mode == "tcp" ? "tcp://" + peer.address()
                                        : "http://" + peer.address();

  std::vector<std::string> lines;
  ScopedDebugPrintHook capture([&](std::string_view s) { lines.emplace_back(s); });
  std::vector<Message> received;
  int disconnects = 0;
  std::unique_ptr<ZorvBackendChannel> channel;
  channel = createBackendChannel(address, false, [&] { ++disconnects; }, [&](const Message& m) {
    received.push_back(m);
    // The method call is the cue for the client's side of the scenario: it returns the arguments
    // as the result, then sends an event and a property update. Other messages are just recorded.
    if (m.action() != MessageAction::invokeControlMethod) return;
    auto call = InvokeMethodRequestBody::fromJson(*m.body());
    channel->send(Message(MessageAction::invokeControlMethod,
                          InvokeMethodResponseBody{call.controlId, call.callId, call.args,
                                                   std::nullopt}
                              .toMap()));
    channel->send(Message(
        MessageAction::controlEvent,
        ControlEventBody{1, "click",
                         Value::map({{"zeta", Value(TimeSpan{1})},
                                     {"alpha", Value(DateTime::utc(2020, 1, 1))},
                                     {"mid", Value(TimeOfDay{0, 0})}})}
            .toMap()));
    auto props = std::make_shared<ValueMap>(
        ValueMap{{"b", Value(1)}, {"a", Value(TimeOfDay{12, 30})}});
    channel->send(Message(MessageAction::updateControl, UpdateControlBody{1, props}.toMap()));
  });

  auto connected = channel->connect();
  ASSERT_TRUE(runLoopUntil([&] { return connected.isReady(); }));
  ASSERT_FALSE(connected.hasError()) << connected.errorMessage();
  EXPECT_TRUE(channel->isLocalConnection());
  // The websocket channel keeps 500 ms even for a local peer, where the socket channel goes down
  // to 200.
  EXPECT_EQ(channel->defaultReconnectIntervalMs(), mode == "ws" ? 500 : 200);

  channel->send(Message(MessageAction::registerClient,
                        RegisterClientRequestBody{std::nullopt, "test-page", registrationPage()}
                            .toMap()));
  // The connection's end marks the end of the scenario, so the checks below see the complete list
  // of messages.
  ASSERT_TRUE(runLoopUntil([&] { return disconnects == 1; }))
      << "received " << received.size() << " messages";

  auto find = [&](MessageAction action, std::size_t nth = 0) -> const ValueMap* {
    for (const auto& m : received) {
      // The counter goes down for matching actions alone, because the second condition is not
      // evaluated otherwise; 0 therefore means the first match.
      if (m.action() == action && nth-- == 0) return m.body().get();
    }
    return nullptr;
  };

  // Registration reply: Python's values as they arrived here, in Python's key order.
  const ValueMap* reg = find(MessageAction::registerClient);
  ASSERT_NE(reg, nullptr);
  auto reply = RegisterClientResponseBody::fromJson(*reg);
  EXPECT_TRUE(reply.succeeded());
  const ValueMap& page = *reply.pagePatch;
  EXPECT_EQ(page.keys(),
            (std::vector<std::string>{"received", "page_name", "z", "a", "t", "d", "blob", "nested"}));
  // The peer describes what it received by Python type, which shows that dates, times, spans and
  // bytes arrive as such and not as text or plain numbers.
  EXPECT_EQ(page.get("received").asString(),
            "{z_first: int(1), a_second: datetime(2024-01-02T03:04:05.006000+00:00, utc), "
            "t: time(7:8), d: timedelta(-1500000), bin: bytes(3), m: {b: int(1), a: int(2)}, "
            "f: float(0.5), s: str('x')}");
  EXPECT_EQ(page.get("page_name"), Value("test-page"));
  EXPECT_EQ(page.get("a").asDateTime(), DateTime::utc(2024, 5, 6, 7, 8, 9, 123456));
  EXPECT_EQ(page.get("t").asTimeOfDay(), (TimeOfDay{9, 5}));
  EXPECT_EQ(page.get("d").asTimeSpan(), TimeSpan{1500000});
  const Bytes& blob = page.get("blob").asBytes();
  ASSERT_EQ(blob.size(), 256000u);
  // Byte i holds i modulo 256. The step 997 is prime, so the samples do not fall into the
  // pattern's period and a shifted block would be noticed.
  for (std::size_t i = 0; i < blob.size(); i += 997) ASSERT_EQ(blob.data()[i], i % 256) << i;
  const ValueMap& nested = *page.get("nested").asMap();
  EXPECT_EQ(nested.keys(), (std::vector<std::string>{"y", "x"}));
  // The list mixes kinds and includes 1099511627776, which is 2 to the power of 40 and does not
  // fit in 32 bits.
  EXPECT_TRUE(deepEquals(nested.get("y"), Value::list({Value(1), Value(2.5), Value(), Value(true),
                                                       Value(-7), Value(1099511627776LL)})));
  EXPECT_EQ(nested.get("x"), Value("h\xc3\xa9llo"));

  const ValueMap* patch = find(MessageAction::patchControl);
  ASSERT_NE(patch, nullptr);
  auto patchBody = PatchControlRequestBody::fromJson(*patch);
  EXPECT_EQ(patchBody.id, 1);
  EXPECT_EQ(Value(patchBody.patch).toString(), "[[0], [0, 0, title, patched]]");

  std::vector<std::pair<std::string, bool>> outputs;
  for (const auto& m : received) {
    if (m.action() == MessageAction::pythonOutput) {
      auto out = PythonOutputBody::fromJson(*m.body());
      outputs.emplace_back(out.text, out.isStderr);
    }
  }
  // Looks for presence alone, so the check does not depend on how the two output streams
  // interleave.
  auto hasOutput = [&](const std::string& text, bool err) {
    return std::find(outputs.begin(), outputs.end(), std::make_pair(text, err)) != outputs.end();
  };
  EXPECT_TRUE(hasOutput("out line", false));
  EXPECT_TRUE(hasOutput("err line", true));
  // These are the arguments of the peer's own call after the round trip, with types and key order
  // intact.
  EXPECT_TRUE(hasOutput("result: {when: datetime(2001-02-03T04:05:06+00:00, utc), k2: time(23:59), "
                        "k1: timedelta(-5)}",
                        false));
  EXPECT_TRUE(hasOutput("event: {target: int(1), name: str('click'), data: {zeta: timedelta(1), "
                        "alpha: datetime(2020-01-01T00:00:00+00:00, utc), mid: time(0:0)}}",
                        false));
  EXPECT_TRUE(hasOutput("update: {id: int(1), props: {b: int(1), a: time(12:30)}}", false));

  const ValueMap* invoke = find(MessageAction::invokeControlMethod);
  ASSERT_NE(invoke, nullptr);
  auto call = InvokeMethodRequestBody::fromJson(*invoke);
  EXPECT_EQ(call.callId, "call-7");
  EXPECT_EQ(call.name, "echo");
  EXPECT_EQ(call.timeout, 5);
  EXPECT_EQ(call.args.asMap()->keys(), (std::vector<std::string>{"when", "k2", "k1"}));

  const ValueMap* crashed = find(MessageAction::sessionCrashed);
  ASSERT_NE(crashed, nullptr);
  EXPECT_EQ(SessionCrashedBody::fromJson(*crashed).message, "bye");

  if (mode == "ws") {
    EXPECT_TRUE(hasLine(lines, "Connecting to WebSocket ws://" + peer.address() + "/ws..."));
    EXPECT_TRUE(hasLine(lines, "WebSocket stream closed"));
  } else {
    EXPECT_TRUE(hasLine(lines, "Connecting to Socket " + address + "..."));
    EXPECT_TRUE(hasLine(lines, "Connected to: " + (mode == "tcp" ? peer.address() : address)));
    EXPECT_TRUE(hasLine(lines, "Server disconnected."));
    // The rest of this line varies with the data, so its beginning is what gets compared.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("Received packet: "); }));
  }
  // Waits for the peer to end and expects exit code 0, so a failure on the Python side fails this
  // test too.
  EXPECT_EQ(peer.waitExit(), 0);
}

// Runs the same scenario once per transport, with the mode as the suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(Transports, PeerExchange,
                         ::testing::Values(PeerCase{"uds"}, PeerCase{"tcp"}, PeerCase{"ws"}),
                         [](const auto& info) { return std::string(info.param.mode); });

}  // namespace
}  // namespace zorv
