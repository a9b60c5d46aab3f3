// One session against a peer on a real Unix-domain socket that registers it, sends patches,
// reads its events and goes away at a random (seeded) point, cycle after cycle. The session
// reconnects each time; every event it queued must reach the peer exactly once and in order.

#include <glib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "client/src/protocol/message_bodies.h"
#include "client/src/transport/msgpack_codec.h"
#include "client/src/transport/streaming_msgpack_deserializer.h"
#include "support/session_harness.h"

namespace zorv {
namespace {

using testing::SessionHarness;

constexpr int kCycles = 100;
constexpr std::int64_t kTextId = 10;
// Bounds every blocking wait of the peer, so that a lost message fails the test instead of
// hanging it.
constexpr int kWaitMs = 10'000;

// Where the peer leaves a connection.
enum class Cut {
  // The values 0 to 4 are drawn with random() % 5 in run() and checked one by one in the test, so
  // a new kind needs both bounds raised.
  atAccept,      // before reading anything
  afterRequest,  // the registration request read, no reply
  midReply,      // half of the registration reply written
  midPatches,    // registered, the events read, some patches, then half a patch
  afterPatches,  // registered, the events read, every patch whole
};

// Serves one connection per cycle on its own thread. The test thread releases each cycle with
// allowCycle, then reads the outcome through accessors that copy under the mutex or load an
// atomic.
class SoakPeer {
 public:
  // Binds and listens right away, so that the session can connect while the thread is still
  // waiting for its cycle; the connection then sits in the backlog.
  explicit SoakPeer(std::string path) : path_(std::move(path)) {
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path_.c_str());
    ok_ = bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
          listen(listener_, 4) == 0;
  }
  // The thread must be joined before the listener is closed, because it polls and accepts on it. A
  // thread in the middle of a cycle sees the stop only at the next one, but its waits for input
  // are bounded by kWaitMs.
  ~SoakPeer() {
    stop();
    if (thread_.joinable()) thread_.join();
    close(listener_);
  }

  bool listening() const { return ok_; }
  void start() {
    thread_ = std::thread([this] { run(); });
  }

  // Lets the peer take the next connection, once the session has queued `expectedEvents`.
  void allowCycle(std::size_t expectedEvents) {
    std::lock_guard lock(mutex_);
    // A running total over all cycles, not the number for this one. allowed_ is a count too, so a
    // release given before the thread waits isn't lost: cycle 0 needs 1, cycle 1 needs 2.
    expected_ = expectedEvents;
    ++allowed_;
    wake_.notify_all();
  }
  void stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    wake_.notify_all();
  }

  int cyclesDone() const { return done_.load(); }
  bool failed() const { return failed_.load(); }
  std::string failure() {
    std::lock_guard lock(mutex_);
    return failure_;
  }
  std::vector<std::int64_t> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  int framesSent() const { return framesSent_.load(); }
  int messagesRead() const { return messagesRead_.load(); }
  std::string lastPatchedValue() {
    std::lock_guard lock(mutex_);
    return lastValue_;
  }
  std::vector<Cut> cuts() {
    std::lock_guard lock(mutex_);
    return cuts_;
  }

 private:
  void fail(const std::string& why) {
    std::lock_guard lock(mutex_);
    if (failure_.empty()) failure_ = why;
    failed_ = true;
    g_main_context_wakeup(nullptr);
  }

  bool waitReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, kWaitMs) == 1;
  }

  // send may take fewer bytes than offered, so the rest goes out in further rounds. length may be
  // less than the whole message, and such a cut frame is counted in framesSent_ as well.
  bool sendFrame(int fd, const std::vector<std::uint8_t>& bytes, std::size_t length) {
    std::size_t at = 0;
    while (at < length) {
      ssize_t n = ::send(fd, bytes.data() + at, length - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += static_cast<std::size_t>(n);
    }
    ++framesSent_;
    return true;
  }
  bool sendMessage(int fd, MessageAction action, MapPtr body, bool half = false) {
    auto bytes = encodeMsgpack(Message(action, std::move(body)).toList());
    return sendFrame(fd, bytes, half ? bytes.size() / 2 : bytes.size());
  }

  // Reads until `done` holds; false on a timeout or the end of the stream.
  bool readUntil(int fd, StreamingMsgpackDeserializer& in, const std::function<bool()>& done,
                 const std::function<void(const Message&)>& onMessage) {
    // The time limit applies to each wait, not to the whole call. A chunk may end inside a
    // message, so the decoder keeps the rest, and one connection must use the same decoder for all
    // its calls.
    std::uint8_t buffer[4096];
    while (!done()) {
      if (!waitReadable(fd)) return false;
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      in.addChunk(std::span(buffer, static_cast<std::size_t>(n)));
      for (auto& value : in.decodeMessages()) {
        ++messagesRead_;
        onMessage(Message::fromList(value));
      }
    }
    return true;
  }

  void run() {
    // The fixed seed gives the same series in each run. serve() draws its patch count from the
    // same generator, so an added or removed draw shifts all later cuts.
    std::mt19937 random(16);
    for (int cycle = 0; cycle < kCycles; ++cycle) {
      std::size_t expected = 0;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopped_ || allowed_ > cycle; });
        if (stopped_) return;
        expected = expected_;
      }
      if (!waitReadable(listener_)) return fail("no connection in cycle " + std::to_string(cycle));
      int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) return fail("accept failed");
      // The last cycle must register, or the events queued for it would never reach the peer and
      // the final comparison would fail.
      Cut cut = cycle == kCycles - 1 ? Cut::afterPatches : static_cast<Cut>(random() % 5);
      {
        std::lock_guard lock(mutex_);
        cuts_.push_back(cut);
      }
      std::string error = serve(fd, cut, cycle, expected, random);
      close(fd);
      if (!error.empty()) return fail("cycle " + std::to_string(cycle) + ": " + error);
      done_ = cycle + 1;
      g_main_context_wakeup(nullptr);  // the session's loop may be idle by now
    }
  }

  // Returns an empty string when the connection got as far as cut asks, otherwise the reason for
  // the failure.
  std::string serve(int fd, Cut cut, int cycle, std::size_t expected, std::mt19937& random) {
    if (cut == Cut::atAccept) return {};
    StreamingMsgpackDeserializer in;
    bool requested = false;
    auto collect = [&](const Message& m) {
      if (m.action() == MessageAction::registerClient) requested = true;
      if (m.action() != MessageAction::controlEvent) return;
      auto event = ControlEventBody::fromJson(*m.body());
      std::lock_guard lock(mutex_);
      events_.push_back(event.data.asInt());
    };
    if (!readUntil(
            fd, in, [&] { return requested; }, collect))
      return "no registration request";
    if (cut == Cut::afterRequest) return {};

    RegisterClientResponseBody reply;
    reply.sessionId = "soak";
    reply.pagePatch = std::make_shared<ValueMap>(ValueMap{
        {"controls",
         Value::list({Value::map(
             {{"_c", "Text"}, {"_i", kTextId}, {"value", "cycle " + std::to_string(cycle)}})})}});
    if (!sendMessage(fd, MessageAction::registerClient, reply.toMap(), cut == Cut::midReply)) {
      return "cannot send the reply";
    }
    if (cut == Cut::midReply) return {};

    // Everything queued is flushed right after the reply: read all of it before leaving.
    auto eventCount = [&] {
      std::lock_guard lock(mutex_);
      return events_.size();
    };
    // events_ collects over all connections, so this waits for the total. If 2 events are raised
    // in a first cycle cut at accept and 3 in the next, the next expects 5, and all 5 have to come
    // over its connection.
    if (!readUntil(
            fd, in, [&] { return eventCount() >= expected; }, collect)) {
      return "events missing: " + std::to_string(eventCount()) + " of " + std::to_string(expected);
    }
    int patches = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < patches; ++i) {
      std::string value = "c" + std::to_string(cycle) + "p" + std::to_string(i);
      PatchControlRequestBody patch;
      patch.id = kTextId;
      patch.patch = std::make_shared<ValueList>(
          ValueList{Value::list({0}), Value::list({0, 0, "value", value})});
      if (!sendMessage(fd, MessageAction::patchControl, patch.toMap())) return "cannot patch";
      std::lock_guard lock(mutex_);
      lastValue_ = value;
    }
    if (cut == Cut::midPatches) {
      PatchControlRequestBody patch;
      patch.id = kTextId;
      patch.patch = std::make_shared<ValueList>(
          ValueList{Value::list({0}), Value::list({0, 0, "value", "never whole"})});
      sendMessage(fd, MessageAction::patchControl, patch.toMap(), /*half=*/true);
    }
    return {};
  }

  std::string path_;
  int listener_ = -1;
  bool ok_ = false;
  std::thread thread_;
  // Guards allowed_, stopped_, expected_, failure_, events_, lastValue_ and cuts_. The atomics are
  // read without it.
  std::mutex mutex_;
  std::condition_variable wake_;
  int allowed_ = 0;
  bool stopped_ = false;
  std::size_t expected_ = 0;
  std::atomic<int> done_{0};
  std::atomic<bool> failed_{false};
  std::atomic<int> framesSent_{0};
  std::atomic<int> messagesRead_{0};
  std::string failure_;
  std::vector<std::int64_t> events_;
  std::string lastValue_;
  std::vector<Cut> cuts_;
};

// Runs the GLib loop and lets the session's reconnect timer expire until `done`; a GLib
// timeout bounds the wait.
bool runUntil(SessionHarness& h, const std::function<bool()>& done) {
  bool expired = false;
  guint guard = g_timeout_add(
      kWaitMs,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  // pump moves the harness's clock so that the reconnect timer can expire; the blocking iteration
  // then sleeps until a socket, the guard or the peer's wakeup needs the loop. done() is asked
  // again in between, since pump may already have met it and nothing more might come.
  while (!expired && !done()) {
    h.pump(std::chrono::milliseconds(200));  // the local reconnect interval
    if (done()) break;
    g_main_context_iteration(nullptr, TRUE);
  }
  // The guard points at a local variable, so it must be gone before returning. Once fired it has
  // removed itself, and GLib complains about removing an unknown source.
  if (!expired) g_source_remove(guard);
  return done();
}

TEST(SoakTest, ReconnectingSessionDeliversEveryQueuedEventOnceAndInOrder) {
  gchar* tmp = g_dir_make_tmp("zorv-soak-XXXXXX", nullptr);
  std::string dir = tmp;
  g_free(tmp);
  auto started = std::chrono::steady_clock::now();
  std::int64_t raised = 0;
  std::size_t channelsOpened = 0;
  {
    // Declared before the harness, so the session is destroyed first and the peer after it, both
    // before the directory is removed.
    SoakPeer peer(dir + "/zorv_1.sock");
    ASSERT_TRUE(peer.listening());
    SessionHarness::Setup setup;
    setup.pageUrl = dir + "/zorv_1.sock";
    setup.realChannels = true;
    SessionHarness h(setup);
    peer.start();
    h.start();
    std::mt19937 random(61);
    for (int cycle = 0; cycle < kCycles; ++cycle) {
      // Raised while the session is not registered: all of them wait in its queue.
      ASSERT_TRUE(h.backend->isLoading()) << "cycle " << cycle;
      int count = 1 + static_cast<int>(random() % 3);
      for (int i = 0; i < count; ++i) h.backend->triggerControlEventById(kTextId, "tick", ++raised);
      // Released only after the events are queued. Otherwise the peer could register the session
      // while events were still being raised, and expect too few.
      peer.allowCycle(static_cast<std::size_t>(raised));
      // Both conditions are needed: the peer may be done before the session has seen the
      // connection close, and the next round asserts that it is loading.
      ASSERT_TRUE(runUntil(
          h,
          [&] { return peer.failed() || (peer.cyclesDone() > cycle && h.backend->isLoading()); }))
          << "cycle " << cycle << ": " << peer.failure();
      ASSERT_FALSE(peer.failed()) << peer.failure();
    }
    auto text = h.backend->controlIndex().get(kTextId);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->get<std::string>("value", ""), peer.lastPatchedValue());
    EXPECT_EQ(h.backend->queuedMessageCount(), 0u);

    // Events are numbered from 1 without gaps, so the peer must hold exactly 1, 2, 3 and so on. A
    // lost, repeated or swapped event breaks the equality; the peer's own wait, being >=, wouldn't
    // notice a repeat.
    std::vector<std::int64_t> inOrder(static_cast<std::size_t>(raised));
    for (std::size_t i = 0; i < inOrder.size(); ++i) inOrder[i] = static_cast<std::int64_t>(i) + 1;
    EXPECT_EQ(peer.events(), inOrder);
    // Every kind of leaving came up.
    auto cuts = peer.cuts();
    for (int kind = 0; kind < 5; ++kind) {
      EXPECT_NE(std::count(cuts.begin(), cuts.end(), static_cast<Cut>(kind)), 0) << kind;
    }
    channelsOpened = h.channels.size();
    std::printf(
        "soak: %d cycles, %zu connections, %d frames sent, %d messages read, %lld events, "
        "%lld ms\n",
        kCycles, channelsOpened, peer.framesSent(), peer.messagesRead(),
        static_cast<long long>(raised),
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - started)
                                   .count()));
  }
  // At least one connection per cycle; the session may open another after the last drop.
  EXPECT_GE(channelsOpened, static_cast<std::size_t>(kCycles));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zorv
