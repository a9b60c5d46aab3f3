// The window-manager plugin against a real GTK window (Xvfb when there is no display).

#include <gtest/gtest.h>

#include "plugins/window_manager/window_manager_plugin.h"
#include "support/channel_harness.h"

namespace {

using ambrel::testing::ChannelHarness;
using ambrel::testing::pumpUntil;

// Gives each test a fresh window holding one drawing area, with the plugin registered for both.
// The window is neither realized nor shown here, because readiness before and after those steps is
// what the tests examine.
class WindowManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no X display";
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 320, 200);
    view = gtk_drawing_area_new();
    // A hidden child gets no space in its container, so the view has to be shown itself for the
    // window's layout to give it a size.
    gtk_widget_show(view);
    gtk_container_add(GTK_CONTAINER(window), view);
    harness = std::make_unique<ChannelHarness>(view, GTK_WINDOW(window));
    window_manager_plugin_register_with_registrar(harness->registrar());
  }
  void TearDown() override {
    // The harness goes first, as its registry was given the window and the view. The null check
    // below matters because TearDown() also runs after a skipped SetUp().
    harness.reset();
    if (window) gtk_widget_destroy(window);
    ambrel::testing::drainMainLoop();
  }
  std::string call(const std::string& method,
                   const std::function<void(ambrel::testing::Packer&)>& args = nullptr) {
    return harness->call("window_manager", method, args);
  }

  GtkWidget* window = nullptr;
  GtkWidget* view = nullptr;
  std::unique_ptr<ChannelHarness> harness;
};

TEST_F(WindowManagerTest, ReadyOnlyOnceRealizedAndSizedThenShowsAndReports) {
  EXPECT_EQ(call("ensureInitialized"), "[true,null]");
  // call() would pump for up to ten seconds waiting for a reply that must not come yet, so this is
  // sent raw. The one reply counted below belongs to ensureInitialized.
  harness->sendRaw("window_manager", ambrel::testing::encodeCall("waitUntilReadyToShow", nullptr));
  ambrel::testing::drainMainLoop();
  EXPECT_TRUE(harness->replies().size() == 1) << "not ready before the window is realized";

  gtk_widget_realize(window);
  gtk_widget_show(window);  // lays the view out, which makes the window ready
  ASSERT_TRUE(pumpUntil([&] { return harness->replies().size() == 2; }));
  EXPECT_EQ(harness->replies()[1], "[true,null]");
  EXPECT_EQ(call("waitUntilReadyToShow"), "[true,null]") << "already ready answers at once";

  EXPECT_EQ(call("isVisible"), "[true,true]");
  EXPECT_EQ(call("hide"), "[true,null]");
  EXPECT_EQ(call("isVisible"), "[true,false]");
  EXPECT_EQ(call("show"), "[true,null]");
  EXPECT_TRUE(gtk_widget_get_visible(window));

  EXPECT_EQ(call("setTitle",
                 [](auto& pk) {
                   pk.pack_map(1);
                   pk.pack("title");
                   pk.pack("Hello");
                 }),
            "[true,null]");
  // Asks GTK itself, so a plugin that merely stored the title would not pass.
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "Hello");
  EXPECT_EQ(call("setTitle", [](auto& pk) { pk.pack_map(0); }),
            "[false,\"bad_args\",\"setTitle needs a \\\"title\\\"\"]");

  std::string bounds = call("getBounds");
  EXPECT_NE(bounds.find("\"width\":320"), std::string::npos) << bounds;
  EXPECT_EQ(call("setBounds",
                 [](auto& pk) {
                   pk.pack_map(1);
                   pk.pack("width");
                   pk.pack(-5);
                 }),
            "[false,\"bad_args\",\"The window size must be positive\"]");
  // Just the start is compared, as the rest of the message is not this test's concern.
  EXPECT_EQ(call("fly").rfind("[false,\"not_implemented\"", 0), 0u);
}

TEST_F(WindowManagerTest, ReadyWhileHiddenOnceTheViewHasASize) {
  // What the embedding view does before the window is shown: the view gets its size first.
  gtk_widget_realize(window);
  // GTK expects a widget's size to be requested before it is allocated and warns otherwise; the
  // results are not needed.
  gtk_widget_get_preferred_size(view, nullptr, nullptr);
  GtkAllocation allocation{0, 0, 320, 200};
  gtk_widget_size_allocate(view, &allocation);
  // The view has its 320 by 200 allocation and the window is realized, which is enough for an
  // answer although the window stays hidden.
  EXPECT_EQ(call("waitUntilReadyToShow"), "[true,null]");
  EXPECT_FALSE(gtk_widget_get_visible(window));
}

TEST_F(WindowManagerTest, StateQueriesReportTheWindowAsGtkSeesIt) {
  gtk_widget_show(window);
  for (const char* method : {"isMaximized", "isMinimized", "isFullScreen", "isAlwaysOnTop",
                             "isSkipTaskbar"}) {
    EXPECT_EQ(call(method), "[true,false]") << method;
  }
  EXPECT_EQ(call("isResizable"), "[true,true]");
  EXPECT_EQ(call("getOpacity"), "[true,1]");

  // These changes bypass the plugin, so the queries below pass just when it reads the window's
  // current state.
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
  // 0.6 is 153/255 exactly and so survives the rounding; 0.5 would be 127.5 steps and come back as
  // a slightly different number.
  gtk_widget_set_opacity(window, 0.6);  // GTK keeps opacity in 1/255 steps
  EXPECT_EQ(call("isResizable"), "[true,false]");
  EXPECT_EQ(call("isSkipTaskbar"), "[true,true]");
  EXPECT_EQ(call("getOpacity"), "[true,0.6]");
}

}  // namespace
