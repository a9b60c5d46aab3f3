// The window service on a real GTK window under Xvfb, checked against what the X server
// reports (there is no window manager, so X's own geometry, name and size hints are the
// truth): size, position, title, minimum size, deferred alignment, close with
// "prevent_close", and the window's methods.

#include <gtest/gtest.h>

#include "client/src/services/page_services.h"
#include "client/src/services/window_service.h"
#include "client/src/zorv_backend.h"
#include "support/plugin_host.h"
#include "support/session_harness.h"

// Xlib last: its macros (None, Bool, Status...) would rewrite the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#undef None
#undef Bool
#undef Status

namespace zorv {
namespace {

using testing::PluginHost;
using testing::SessionHarness;

struct XGeometry {
  int x = 0, y = 0, width = 0, height = 0;
};

class WindowServiceTest : public ::testing::Test {
 protected:
  static SessionHarness::Setup realWindow() {
    SessionHarness::Setup setup;
    setup.configure = [](ZorvBackendOptions& o) {
      o.windowStateSource = std::make_shared<PluginWindowStateSource>();
    };
    return setup;
  }

  void SetUp() override {
    if (!PluginHost::available()) GTEST_SKIP() << "no X display";
    h = std::make_unique<SessionHarness>(realWindow());
    host = std::make_unique<PluginHost>(h->clock);
    h->start();
    ASSERT_TRUE(host->runUntil([&] {
      return !h->channels.empty() && h->channels.back()->channel &&
             !h->sent(MessageAction::registerClient).empty();
    }));
    h->registerReply({{"title", "First"}});
    h->clearSent();
    window = h->backend->controlIndex().get(ZorvBackend::kWindowId);
    ASSERT_TRUE(window);
    services.sync(h->backend, h->backend->page());
    ASSERT_TRUE(services.window());
    service = std::dynamic_pointer_cast<WindowService>(services.window()->service());
    ASSERT_TRUE(service);
    ASSERT_TRUE(host->runUntil([&] { return service->attached(); }));
    settle();
  }
  void TearDown() override {
    services.dispose();
    host.reset();
    h.reset();
  }

  // Applies `props` to the window control as a patch would and waits for the update.
  void set(ValueMap props) {
    window->update(props, true);
    settle();
  }
  void settle() {
    auto idle = service->idle();
    ASSERT_TRUE(host->runUntil([&] { return idle.isReady(); }));
    host->drain();
  }

  Display* xdisplay() const { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }
  Window xid() const { return GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(host->window()))); }
  XGeometry xgeometry() const {
    XSync(xdisplay(), 0);
    XWindowAttributes a{};
    XGetWindowAttributes(xdisplay(), xid(), &a);
    return {a.x, a.y, a.width, a.height};
  }
  std::string xname() const {
    char* name = nullptr;
    XFetchName(xdisplay(), xid(), &name);
    std::string text = name ? name : "";
    if (name) XFree(name);
    return text;
  }
  // Waits until X reports what `ok` wants.
  bool xreports(const std::function<bool(const XGeometry&)>& ok) {
    return host->runUntil([&] { return ok(xgeometry()); }, 5);
  }
  std::string callWindow(const std::string& name, Value args = Value::map()) {
    auto f = window->invokeMethod(name, std::move(args), std::chrono::seconds(1));
    host->runUntil([&] { return f.isReady(); });
    if (!f.isReady()) return "timed out";
    return f.hasError() ? "error: " + f.errorMessage() : f.get().toString();
  }
  std::size_t printed(const std::string& prefix) const {
    std::size_t n = 0;
    for (const auto& line : h->diagnostics) n += line.rfind(prefix, 0) == 0;
    return n;
  }

  std::unique_ptr<SessionHarness> h;
  std::unique_ptr<PluginHost> host;
  PageServices services;
  ControlPtr window;
  std::shared_ptr<WindowService> service;
};

TEST_F(WindowServiceTest, PropertiesReachTheXWindow) {
  EXPECT_EQ(xname(), "First") << "the page title is applied at start";
  set({{"visible", true},
       {"width", 500},
       {"height", 320},
       {"left", 40},
       {"top", 60},
       {"min_width", 200},
       {"min_height", 150}});
  EXPECT_TRUE(xreports([](const XGeometry& g) {
    return g.width == 500 && g.height == 320 && g.x == 40 && g.y == 60;
  })) << xgeometry().width
      << "x" << xgeometry().height << "+" << xgeometry().x << "+" << xgeometry().y;
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(xdisplay(), xid(), &hints, &supplied));
  EXPECT_TRUE(hints.flags & PMinSize);
  EXPECT_EQ(hints.min_width, 200);
  EXPECT_EQ(hints.min_height, 150);

  // The width alone keeps the height; the page title follows the page.
  set({{"width", 420}});
  EXPECT_TRUE(xreports([](const XGeometry& g) { return g.width == 420 && g.height == 320; }));
  h->backend->page()->update(ValueMap{{"title", "Second"}}, true);
  settle();
  EXPECT_EQ(xname(), "Second");

  // The same value again does not call the window manager again.
  std::size_t sizes = printed("setWindowSize(");
  set({{"width", 420}, {"opacity", 0.5}});
  EXPECT_EQ(printed("setWindowSize("), sizes);
  EXPECT_NEAR(gtk_widget_get_opacity(GTK_WIDGET(host->window())), 0.5, 0.01);  // 1/255 steps

  // The state read back after an event is what X has.
  auto state = h->backend->getWindowState();
  ASSERT_TRUE(host->runUntil([&] { return state.isReady(); }));
  EXPECT_EQ(state.get().width, 420);
  EXPECT_EQ(state.get().left, 40);
  EXPECT_TRUE(state.get().visible);
}

TEST_F(WindowServiceTest, AlignmentWaitsUntilTheWindowIsShown) {
  set({{"width", 300}, {"height", 200}, {"alignment", Value::map({{"x", 1}, {"y", 1}})}});
  EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(host->window())));
  EXPECT_EQ(printed("setAlignment("), 0u);
  set({{"visible", true}});
  // The screen is 1280 × 720: bottom right.
  EXPECT_TRUE(xreports([](const XGeometry& g) { return g.x == 980 && g.y == 520; }))
      << xgeometry().x << "," << xgeometry().y;
  EXPECT_EQ(printed("setAlignment(1.0, 1.0, animate: false)"), 1u);
}

TEST_F(WindowServiceTest, PreventCloseTurnsACloseIntoAnEvent) {
  set({{"visible", true}, {"prevent_close", true}, {"on_event", true}});
  h->clearSent();
  gtk_window_close(host->window());  // what the window manager's close button does
  ASSERT_TRUE(host->runUntil([&] { return !testing::eventsIn(h->sent()).empty(); }));
  host->drain();
  auto events = testing::eventsIn(h->sent());
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().name, "event");
  EXPECT_EQ(events.front().data.toString(), "{type: close}");
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(host->window()))) << "the window stays";

  // Later events still read the real state.
  h->clearSent();
  set({{"visible", false}});
  ASSERT_TRUE(host->runUntil([&] {
    for (const auto& e : testing::eventsIn(h->sent())) {
      if (e.data.toString() == "{type: hide}") return true;
    }
    return false;
  }));
  EXPECT_FALSE(window->get<bool>("visible", true));
}

TEST_F(WindowServiceTest, Methods) {
  EXPECT_EQ(callWindow("wait_until_ready_to_show"), "null");
  EXPECT_EQ(callWindow("start_resizing", Value::map({{"edge", "BOTTOMright"}})), "null");
  EXPECT_EQ(printed("startResizing(bottomRight)"), 1u);
  EXPECT_EQ(callWindow("start_resizing", Value::map({{"edge", "middle"}})), "null");
  EXPECT_EQ(printed("startResizing("), 1u) << "an unknown edge does nothing";
  EXPECT_EQ(callWindow("to_front"), "null");
  EXPECT_EQ(callWindow("center"), "null");
  EXPECT_EQ(printed("center()"), 0u) << "hidden: centred once shown";
  set({{"visible", true}, {"width", 400}, {"height", 300}});
  EXPECT_TRUE(xreports([](const XGeometry& g) { return g.x == 440 && g.y == 210; }))
      << xgeometry().x << "," << xgeometry().y;
  EXPECT_EQ(callWindow("spin"), "error: Unknown method Window.spin");
}

}  // namespace
}  // namespace zorv
