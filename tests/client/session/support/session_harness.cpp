/*
 * Builds a session whose channels, clock, window state and printed output are in the test's hands.
 * A connection attempt appends a ChannelLog to channels, and the helpers that receive or read
 * messages work on the last one. The session's continuations wait on the manual clock until
 * something flushes or pumps it, which start() and registerReply() do themselves and receive()
 * does not.
 */
#include "support/session_harness.h"

#include <gio/gio.h>

#include <stdexcept>

#include "client/src/utils/debug_print.h"

namespace zorv::testing {

SessionHarness::SessionHarness(Setup setup)
    : clock(setup.shareClockWith ? setup.shareClockWith->clock : ownClock_) {
  // A shared clock is already in force through the parent's scope, so only a harness with its own
  // clock installs one. When shared, clock refers to the parent's member, so the parent must
  // outlive this harness.
  if (!setup.shareClockWith) scopedClock_ = std::make_unique<ui::ScopedClock>(clock);
  debugHook_ = std::make_unique<ScopedDebugPrintHook>(
      [this](std::string_view line) { diagnostics.emplace_back(line); });
  ZorvBackendOptions options;
  options.pageUrl = setup.pageUrl;
  options.windowStateSource = window;
  options.printOutput = [this](const std::string& line) { printed.push_back(line); };
  auto policy = setup.policy;
  auto policyFor = setup.policyFor;
  bool real = setup.realChannels;
  options.channelFactory =
      [this, policy, policyFor, real](
          const std::string& address, bool inBrowser, ChannelDisconnectCallback onDisconnect,
          ChannelMessageCallback onMessage) -> std::unique_ptr<ZorvBackendChannel> {
    auto log = std::make_shared<ChannelLog>();
    log->address = address;
    if (real) {
      channels.push_back(log);
      return createBackendChannel(address, inBrowser, std::move(onDisconnect),
                                  std::move(onMessage));
    }
    // The size is read before the new log is pushed, which makes it the 0-based attempt number: 0
    // for the first connection, 1 for the first reconnect.
    MemoryChannel::Policy p = policyFor ? policyFor(channels.size()) : policy;
    channels.push_back(log);
    return std::make_unique<MemoryChannel>(log, p, std::move(onDisconnect), std::move(onMessage));
  };
  // Runs after the defaults are set, so a test can replace any of them, the channel factory
  // included.
  if (setup.configure) setup.configure(options);
  backend = ZorvBackend::create(std::move(options));
}

SessionHarness::~SessionHarness() {
  // The session goes first, then the flush runs what is still queued on the clock, all while the
  // vectors that the callbacks write to through this still exist.
  if (backend) backend->dispose();
  backend.reset();
  clock.flush();
}

bool SessionHarness::runLoopUntil(const std::function<bool()>& done) {
  bool expired = false;
  guint guard = g_timeout_add_seconds(
      10,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  while (!expired) {
    // The clock is flushed and the condition checked before the blocking iteration. In the other
    // order, a condition that already holds would wait for one more GLib event.
    flush();
    if (done()) break;
    g_main_context_iteration(nullptr, TRUE);
  }
  // The source points at the local flag, so it must not survive this call. If it has fired,
  // G_SOURCE_REMOVE has already removed it and its id is no longer valid.
  if (!expired) g_source_remove(guard);
  return done();
}

void SessionHarness::start(const std::string& route) {
  backend->updatePageSize(ui::Size(800, 600));
  backend->onRouteUpdated(route);
  flush();
}

void SessionHarness::registerReply(ValueMap pagePatch, Value error) {
  receive(MessageAction::registerClient,
          ValueMap{{"session_id", "s1"},
                   {"page_patch", std::make_shared<ValueMap>(std::move(pagePatch))},
                   {"error", error}});
  flush();
}

void SessionHarness::startRegistered(ValueMap pagePatch) {
  start();
  registerReply(std::move(pagePatch));
  clearSent();
}

// The reference is good only until the session drops the channel, so call this again after a
// reconnect instead of keeping the result.
MemoryChannel& SessionHarness::channel() {
  if (channels.empty() || !channels.back()->channel) {
    throw std::logic_error("the session has no live channel");
  }
  return *channels.back()->channel;
}

void SessionHarness::receive(MessageAction action, ValueMap body) {
  channel().receive(Message(action, std::make_shared<ValueMap>(std::move(body))));
}

std::vector<Message> SessionHarness::sent(std::optional<MessageAction> action) const {
  std::vector<Message> result;
  if (channels.empty()) return result;
  const auto& all = channels.back()->sent;
  // The mark counts only for the channel it was taken on. If it was set at 3 on channel 0 and
  // channel 1 is now current, from is 0, because the new log starts its own numbering.
  std::size_t from = markChannel_ == channels.size() - 1 ? sentMark_ : 0;
  for (std::size_t i = from; i < all.size(); ++i) {
    if (!action || all[i].action() == *action) result.push_back(all[i]);
  }
  return result;
}

void SessionHarness::clearSent() {
  markChannel_ = channels.empty() ? 0 : channels.size() - 1;
  sentMark_ = channels.empty() ? 0 : channels.back()->sent.size();
}

std::vector<SentEvent> eventsIn(const std::vector<Message>& messages) {
  std::vector<SentEvent> events;
  for (const auto& m : messages) {
    if (m.action() != MessageAction::controlEvent) continue;
    const ValueMap& b = *m.body();
    events.push_back({b.get("target").asInt(), b.get("name").asString(), b.get("data")});
  }
  return events;
}

}  // namespace zorv::testing
