/*
 * Runs the application root headlessly and stands in for the Python program at the other end of
 * its connection. options() supplies a channel factory that records each connection in `channels`;
 * mount() draws the root until it connects, registerPage() answers with a page, and receive()
 * delivers a message and pumps a frame. What the application sends lands in the newest channel's
 * log, where sent() and events() read it from sentMark_ onwards and clearSent() moves that mark.
 * Mounting has to come before registerPage() and receive(), since both go through channel(), which
 * throws without a live channel.
 */
#include "support/frame_harness.h"

#include <stdexcept>

#include "client/src/widgets/control_widget.h"
#include "client/src/zorv_app.h"

namespace zorv::testing {

Value control(const std::string& type, std::int64_t id, ValueMap props) {
  auto map = std::make_shared<ValueMap>();
  map->set("_c", Value(type));
  map->set("_i", Value(id));
  for (const auto& [key, value] : props) map->set(key, value);
  return Value(map);
}

// `tester` is declared before `setup_`, so it is built first and reads viewSize while `setup` is
// still whole; only then is `setup` moved away.
FrameHarness::FrameHarness(Setup setup) : tester(setup.viewSize), setup_(std::move(setup)) {
  debugHook_ = std::make_unique<ScopedDebugPrintHook>(
      [this](std::string_view line) { diagnostics.emplace_back(line); });
}

// The body runs before the members are destroyed, so callbacks that hold `this`, such as the debug
// hook, still find `channels` and `diagnostics` during the unmount.
FrameHarness::~FrameHarness() {
  // The session goes with the application root; unmount it while the clock still runs.
  tester.pumpWidget(nullptr);
  tester.pump();
}

// Builds a fresh set on each call, so a test can change its copy before mounting, as the
// embedded-page test does with controlId. The channel factory holds `this`: the harness must
// outlive whatever uses the options.
ZorvBackendOptions FrameHarness::options() {
  ZorvBackendOptions options;
  options.pageUrl = "zorv_4242.sock";
  options.showAppStartupScreen = setup_.showAppStartupScreen;
  options.appStartupScreenMessage = "Getting things ready…";
  options.extensions = setup_.extensions;
  options.windowStateSource = std::make_shared<ReadyWindowState>();
  options.printOutput = [](const std::string&) {};
  options.channelFactory =
      [this](const std::string& address, bool, ChannelDisconnectCallback onDisconnect,
             ChannelMessageCallback onMessage) -> std::unique_ptr<ZorvBackendChannel> {
    // The log is shared between the channel and `channels`, which is how the harness reads what
    // the session sent.
    auto log = std::make_shared<ChannelLog>();
    log->address = address;
    channels.push_back(log);
    return std::make_unique<MemoryChannel>(log, MemoryChannel::Policy{}, std::move(onDisconnect),
                                           std::move(onMessage));
  };
  return options;
}

void FrameHarness::mount() {
  tester.pumpWidget(ui::make<ZorvApp>(options()));
  // The first frame reports the size; the posted route then starts the connection.
  tester.pump();
  tester.pump();
}

void FrameHarness::registerPage(ValueList controls, ValueMap page) {
  auto patch = std::make_shared<ValueMap>(std::move(page));
  // Set after the caller's page properties, so a "views" entry in `page` would be replaced by this
  // one.
  patch->set(
      "views",
      Value::list({control(
          "View", 3, {{"controls", Value(std::make_shared<ValueList>(std::move(controls)))}})}));
  // The mark must move before the reply goes in: receive() pumps a frame, and marking later would
  // hide what the page sends while it is first drawn.
  clearSent();
  receive(MessageAction::registerClient,
          ValueMap{{"session_id", "s1"}, {"page_patch", Value(patch)}, {"error", Value()}});
  tester.pump();
}

void FrameHarness::show(ValueList controls, ValueMap page) {
  mount();
  registerPage(std::move(controls), std::move(page));
}

// Looks the session up in the widget tree, so it gives null before the application root is
// mounted.
std::shared_ptr<ZorvBackend> FrameHarness::backend() const {
  auto found = tester.elements(ui::find::byType<ZorvBackendScope>());
  if (found.empty()) return nullptr;
  return static_cast<const ZorvBackendScope&>(found.front()->widget()).views()->backend;
}

MemoryChannel& FrameHarness::channel() {
  if (channels.empty() || !channels.back()->channel) {
    throw std::logic_error("the session has no live channel");
  }
  return *channels.back()->channel;
}

void FrameHarness::receive(MessageAction action, ValueMap body) {
  channel().receive(Message(action, std::make_shared<ValueMap>(std::move(body))));
  tester.pump();
}

void FrameHarness::setProperty(std::int64_t id, const std::string& name, Value value) {
  receive(MessageAction::patchControl,
          ValueMap{{"id", id},
                   {"patch", Value::list({Value::list({0}), Value::list({0, 0, name, value})})}});
}

std::vector<Message> FrameHarness::sent(std::optional<MessageAction> action) const {
  std::vector<Message> result;
  if (channels.empty()) return result;
  const auto& all = channels.back()->sent;
  // With five messages logged at the last clearSent(), the result starts at index 5; without an
  // action, messages of every kind pass.
  for (std::size_t i = sentMark_; i < all.size(); ++i) {
    if (!action || all[i].action() == *action) result.push_back(all[i]);
  }
  return result;
}

std::vector<ReceivedEvent> FrameHarness::events(const std::string& name) const {
  std::vector<ReceivedEvent> events;
  for (const auto& m : sent(MessageAction::controlEvent)) {
    const ValueMap& b = *m.body();
    if (!name.empty() && b.get("name").asString() != name) continue;
    events.push_back({b.get("target").asInt(), b.get("name").asString(), b.get("data")});
  }
  return events;
}

// Nothing is erased from the log; only the starting point for sent() and events() moves.
void FrameHarness::clearSent() {
  sentMark_ = channels.empty() ? 0 : channels.back()->sent.size();
}

ui::Finder FrameHarness::findControl(std::int64_t id) const {
  return ui::find::byWidgetPredicate(
      [id](const ui::Widget& w) {
        auto* view = dynamic_cast<const ControlWidget*>(&w);
        return view && view->control()->id() == id;
      },
      "the view of control " + std::to_string(id));
}

ui::Rect FrameHarness::rectOf(std::int64_t id) const {
  return tester.getRect(findControl(id));
}

}  // namespace zorv::testing
