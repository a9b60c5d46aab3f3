// Clipboard, screen information, URL launcher and bring-to-front against a real display
// (Xvfb when there is none).

#include <gtest/gtest.h>

#include <algorithm>

#include "plugins/clipboard/clipboard_plugin.h"
#include "plugins/screen_retriever/screen_retriever_plugin.h"
#include "plugins/url_launcher/url_launcher_plugin.h"
#include "plugins/window_to_front/window_to_front_plugin.h"
#include "support/channel_harness.h"

namespace {

using ambrel::testing::ChannelHarness;
using ambrel::testing::Packer;

// The lambda copies the two pointers, not the characters, so both strings must outlive the call;
// the literals passed here do. text("url", "x") packs the one-entry map {"url": "x"}.
auto text(const char* key, const char* value) {
  return [=](Packer& pk) {
    pk.pack_map(1);
    pk.pack(key);
    pk.pack(value);
  };
}

class DesktopPluginsTest : public ::testing::Test {
 protected:
  // gtk_init_check() returns false without a display, where gtk_init() would end the whole test
  // process. A skip raised in SetUp() also keeps the test body from running, so no test touches
  // GTK uninitialised.
  void SetUp() override {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no X display";
  }
};

TEST_F(DesktopPluginsTest, ClipboardRoundTripsText) {
  ChannelHarness harness(nullptr, nullptr);
  clipboard_plugin_register_with_registrar(harness.registrar());
  // The umlaut and the check mark take several bytes each in UTF-8, so a length counted in
  // characters or a narrowed encoding would show up in getText.
  EXPECT_EQ(harness.call("clipboard", "setText", text("text", "Grüße ✓")), "[true,null]");
  EXPECT_EQ(harness.call("clipboard", "hasText"), "[true,true]");
  EXPECT_EQ(harness.call("clipboard", "getText"), "[true,\"Grüße ✓\"]");
  // A nil argument is not a map at all, and it must get the handler's own bad_args reply.
  EXPECT_EQ(harness.call("clipboard", "setText", [](Packer& pk) { pk.pack_nil(); }),
            "[false,\"bad_args\",\"setText needs a \\\"text\\\"\"]");
}

TEST_F(DesktopPluginsTest, ClipboardCopyDoesNotWaitForTheClipboardManager) {
  // This process plays a clipboard manager that hangs. Handing the text
  // to it at copy time would spin a nested main loop inside the handler, running whatever
  // else is due (input, timers) in the middle of it.
  GtkWidget* manager = gtk_invisible_new();
  gtk_widget_realize(manager);
  // It never answers: requests are swallowed unhandled.
  g_signal_connect(manager, "selection-request-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventSelection*, gpointer) { return TRUE; }),
                   nullptr);
  // A failed claim has to end the test here: without this owner there is no hanging manager, and a
  // copy that waits for one could pass unnoticed.
  ASSERT_TRUE(gtk_selection_owner_set(manager, gdk_atom_intern_static_string("CLIPBOARD_MANAGER"),
                                      GDK_CURRENT_TIME));
  ChannelHarness harness(nullptr, nullptr);
  clipboard_plugin_register_with_registrar(harness.registrar());
  // g_main_depth() is 1 in a callback dispatched by the harness's loop and 2 in one dispatched by
  // a loop running inside another callback. The idle source stays installed and samples this on
  // each turn, so a nested loop would leave 2 in `deepest`.
  struct Depth {
    int deepest = 0;
  } depth;
  guint idle = g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer d) -> gboolean {
        auto* depth = static_cast<Depth*>(d);
        depth->deepest = std::max(depth->deepest, static_cast<int>(g_main_depth()));
        return G_SOURCE_CONTINUE;
      },
      &depth, nullptr);
  EXPECT_EQ(harness.call("clipboard", "setText", text("text", "copied")), "[true,null]");
  // The source holds a pointer to the local `depth`, which is destroyed before `harness`. Left
  // installed, it would run again when the harness destructor drains the main loop and write to a
  // dead object.
  g_source_remove(idle);
  EXPECT_LT(depth.deepest, 2) << "no main loop ran inside the copy";
  EXPECT_EQ(harness.call("clipboard", "getText"), "[true,\"copied\"]");
  gtk_widget_destroy(manager);
}

TEST_F(DesktopPluginsTest, ScreenRetrieverDescribesTheMonitor) {
  ChannelHarness harness(nullptr, nullptr);
  screen_retriever_plugin_register_with_registrar(harness.registrar());
  GdkRectangle geometry;
  gdk_monitor_get_geometry(gdk_display_get_monitor(gdk_display_get_default(), 0), &geometry);
  // The expected text is built from what GDK reports, so the test holds on a display of whatever
  // size. A 1280 by 720 monitor gives "size":{"width":1280,"height":720}, with no spaces, as the
  // reply printer writes it.
  std::string size = "\"size\":{\"width\":" + std::to_string(geometry.width) +
                     ",\"height\":" + std::to_string(geometry.height) + "}";
  std::string primary = harness.call("screen_retriever", "getPrimaryDisplay");
  // rfind() with position 0 can match at the very start alone, which makes this a "starts with"
  // check; later fields may change without breaking it.
  EXPECT_EQ(primary.rfind("[true,{\"id\":\"0\"", 0), 0u) << primary;
  EXPECT_NE(primary.find(size), std::string::npos) << primary;
  EXPECT_NE(primary.find("\"scaleFactor\":1"), std::string::npos) << primary;
  std::string all = harness.call("screen_retriever", "getAllDisplays");
  EXPECT_EQ(all.rfind("[true,{\"displays\":[{", 0), 0u) << all;
  EXPECT_NE(all.find(size), std::string::npos) << all;
}

TEST_F(DesktopPluginsTest, UrlLauncherRefusesWhatIsNotAUrl) {
  ChannelHarness harness(nullptr, nullptr);
  url_launcher_plugin_register_with_registrar(harness.registrar());
  // A bare path is no URL: it must not be opened as a local file.
  EXPECT_EQ(harness.call("url_launcher", "canLaunch", text("url", "/etc/passwd")), "[true,false]");
  EXPECT_EQ(harness.call("url_launcher", "launch", text("url", "/etc/passwd")),
            "[false,\"bad_args\",\"Not a URL: \\/etc\\/passwd\"]");  // the printer escapes "/"
  // Unlike the bare path this has a scheme, though one that no application is expected to handle.
  EXPECT_EQ(harness.call("url_launcher", "canLaunch", text("url", "no-such-scheme-x:thing")),
            "[true,false]");
  EXPECT_EQ(harness.call("url_launcher", "launch", [](Packer& pk) { pk.pack_map(0); }),
            "[false,\"bad_args\",\"launch needs a \\\"url\\\"\"]");
}

TEST_F(DesktopPluginsTest, WindowToFrontPresentsTheWindow) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  {
    // The inner scope ends the harness, and with it the registrar and registry, while the window
    // it was given still exists.
    ChannelHarness harness(nullptr, GTK_WINDOW(window));
    window_to_front_plugin_register_with_registrar(harness.registrar());
    EXPECT_EQ(harness.call("window_to_front", "activate"), "[true,null]");
    // The window was never shown by the test, so being visible must be the effect of activate.
    EXPECT_TRUE(gtk_widget_get_visible(window));
  }
  {
    ChannelHarness windowless(nullptr, nullptr);
    window_to_front_plugin_register_with_registrar(windowless.registrar());
    EXPECT_EQ(windowless.call("window_to_front", "activate"),
              "[false,\"no_window\",\"There is no window to bring to the front\"]");
  }
  gtk_widget_destroy(window);
}

}  // namespace
