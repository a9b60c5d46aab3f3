#pragma once

// The application root mounted for one session over an in-memory channel, on a headless
// surface and the tester's hand-driven clock. A test plays the Python program: it answers the
// registration with a page, sends patches, taps at a control's rectangle and reads the
// messages that come back.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/src/utils/debug_print.h"
#include "client/src/zorv_backend.h"
#include "support/memory_channel.h"
#include "toolkit/widgets/tester.h"

namespace zorv::testing {

// A window manager that answers at once.
class ReadyWindowState : public WindowStateSource {
 public:
  ui::Future<WindowState> getWindowState() override { return ui::readyFuture(WindowState{}); }
};

// A control event as the Python program receives it.
struct ReceivedEvent {
  std::int64_t target;
  std::string name;
  Value data;
};

class FrameHarness {
 public:
  struct Setup {
    ui::Size viewSize{800, 600};
    bool showAppStartupScreen = false;
    std::vector<std::shared_ptr<ZorvExtension>> extensions;
  };
  FrameHarness() : FrameHarness(Setup{}) {}
  explicit FrameHarness(Setup setup);
  ~FrameHarness();

  ui::WidgetTester tester;
  std::vector<std::shared_ptr<ChannelLog>> channels;
  std::vector<std::string> diagnostics;

  // The session options the application root is mounted with.
  ZorvBackendOptions options();
  // Mounts the application root and lets it report its size and first route, so that the
  // session connects and sends its registration.
  void mount();
  // The registration reply with a page whose only view holds `controls`; `page` adds page
  // properties. Pumps until the page is drawn; what the session sends from then on is
  // kept for sent() and events().
  void registerPage(ValueList controls, ValueMap page = {});
  // mount() + registerPage().
  void show(ValueList controls, ValueMap page = {});

  std::shared_ptr<ZorvBackend> backend() const;
  MemoryChannel& channel();
  void receive(MessageAction action, ValueMap body);
  // A patch of control `id`: [[0], [0, 0, name, value]] — one property replaced.
  void setProperty(std::int64_t id, const std::string& name, Value value);
  void pump(ui::Duration d = ui::Duration::zero()) { tester.pump(d); }

  // Events and messages sent since the last clearSent().
  std::vector<ReceivedEvent> events(const std::string& name = {}) const;
  std::vector<Message> sent(std::optional<MessageAction> action = std::nullopt) const;
  void clearSent();

  // The on-screen rectangle of the view of control `id`.
  ui::Rect rectOf(std::int64_t id) const;
  ui::Finder findControl(std::int64_t id) const;
  ui::Color pixelAt(ui::Offset p) const { return tester.pixelAt(p); }

 private:
  Setup setup_;
  std::unique_ptr<ScopedDebugPrintHook> debugHook_;
  std::size_t sentMark_ = 0;
};

// A control map: {"_c": type, "_i": id, ...props}.
Value control(const std::string& type, std::int64_t id, ValueMap props = {});

}  // namespace zorv::testing
