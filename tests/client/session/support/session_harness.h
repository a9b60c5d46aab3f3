#pragma once

// A session over in-memory channels on a hand-driven clock: a test plays the Python program
// (registration reply, patches, method calls) and reads what the session sent back.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/src/utils/debug_print.h"
#include "client/src/zorv_backend.h"
#include "support/memory_channel.h"
#include "toolkit/foundation/clock.h"

namespace zorv::testing {

// A window manager that answers at once with a state the test sets, or fails.
class FakeWindowStateSource : public WindowStateSource {
 public:
  ui::Future<WindowState> getWindowState() override {
    ++reads;
    if (fails) return ui::failedFuture<WindowState>("no window manager");
    return ui::readyFuture(state);
  }
  WindowState state;
  bool fails = false;
  int reads = 0;
};

class SessionHarness {
 public:
  struct Setup {
    std::string pageUrl = "zorv_4242.sock";
    MemoryChannel::Policy policy;
    // Per attempt (0-based); falls back to `policy`.
    std::function<MemoryChannel::Policy(std::size_t attempt)> policyFor;
    std::function<void(ZorvBackendOptions&)> configure;
    // The transport's own channels instead of in-memory ones (only `channels[i]->address`
    // is recorded for them).
    bool realChannels = false;
    // Runs on another harness's clock (a nested application's session and its parent).
    SessionHarness* shareClockWith = nullptr;
  };

  SessionHarness() : SessionHarness(Setup{}) {}
  explicit SessionHarness(Setup setup);
  ~SessionHarness();

  ui::ManualClock& clock;
  std::shared_ptr<FakeWindowStateSource> window = std::make_shared<FakeWindowStateSource>();
  std::vector<std::shared_ptr<ChannelLog>> channels;
  std::vector<std::string> printed;  // Python output as the session printed it
  std::vector<std::string> diagnostics;
  std::shared_ptr<ZorvBackend> backend;

  void flush() { clock.flush(); }
  // For real channels: runs the GLib loop (socket events) and the session's clock (its
  // continuations) until `done`; a GLib timeout bounds the wait so that a missing event
  // fails the test instead of hanging it.
  bool runLoopUntil(const std::function<bool()>& done);
  void pump(ui::Duration d) { clock.pump(d); }

  // The start-up order of the application: the first size, then the first route; the
  // session connects and sends its registration request.
  void start(const std::string& route = "/");
  // The Python program's registration reply.
  void registerReply(ValueMap pagePatch = {}, Value error = Value());
  // start() + registerReply() + the sent messages forgotten.
  void startRegistered(ValueMap pagePatch = {});

  MemoryChannel& channel();  // the channel of the current attempt
  void receive(MessageAction action, ValueMap body);
  // Messages sent on the current channel since clearSent(), optionally of one action.
  std::vector<Message> sent(std::optional<MessageAction> action = std::nullopt) const;
  void clearSent();

 private:
  ui::ManualClock ownClock_;
  std::unique_ptr<ui::ScopedClock> scopedClock_;
  std::unique_ptr<ScopedDebugPrintHook> debugHook_;
  std::size_t sentMark_ = 0;
  std::size_t markChannel_ = 0;
};

// A control event as the Python program receives it.
struct SentEvent {
  std::int64_t target;
  std::string name;
  Value data;
};
std::vector<SentEvent> eventsIn(const std::vector<Message>& messages);

}  // namespace zorv::testing
