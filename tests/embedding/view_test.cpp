// The view with a real GTK window (under Xvfb when there is no display) and a stand-in app
// library loaded the way the host loads the real one.

#include <dlfcn.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "ambrel/embedding.h"
#include "tests/embedding/fake_app/fake_app.h"

namespace {

// Iterates the main loop until `done` holds; a watchdog ends a wait that would never end.
bool pumpUntil(const std::function<bool()>& done) {
  bool expired = false;
  guint watchdog = g_timeout_add_seconds(
      10,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  if (!expired) g_source_remove(watchdog);
  return done();
}

void drain() {
  for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

FakeAppState* fakeApp() {
  std::string path = std::string(AMBREL_FAKE_BUNDLE) + "/lib/libapp.so";
  // The same handle the view gets when it loads the library; kept open like the view does.
  static void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  auto fn = reinterpret_cast<FakeAppState* (*)()>(dlsym(handle, "fake_app_state"));
  return fn ? fn() : nullptr;
}

void sendKey(GtkWidget* view, GdkEventType type, guint keyval, guint16 code) {
  GdkEvent* event = gdk_event_new(type);
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
  event->key.keyval = keyval;
  event->key.hardware_keycode = code;
  event->key.send_event = TRUE;
  gdk_event_set_device(
      event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_widget_event(view, event);
  gdk_event_free(event);
}

class ViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The plain input method, whatever the desktop configures, so that typing is predictable.
    g_setenv("GTK_IM_MODULE", "gtk-im-context-simple", TRUE);
    hasDisplay = gtk_init_check(nullptr, nullptr);
  }
  void SetUp() override {
    if (!hasDisplay) GTEST_SKIP() << "no X display";
    if (FakeAppState* app = fakeApp()) *app = FakeAppState{};
  }
  void TearDown() override {
    if (window) gtk_widget_destroy(window);
    drain();
  }

  GtkWidget* open(const std::string& bundle, char** args) {
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 640, 400);
    gtk_widget_realize(window);
    AmbrelProject* project = ambrel_project_new_for_bundle(bundle.c_str());
    ambrel_project_set_entry_arguments(project, args);
    GtkWidget* view = ambrel_view_new(project);
    ambrel_project_unref(project);
    gtk_widget_show(view);
    gtk_container_add(GTK_CONTAINER(window), view);
    return view;
  }

  // GTK drops input for windows that are not viewable.
  GtkWidget* openShown() {
    GtkWidget* view = open(AMBREL_FAKE_BUNDLE, nullptr);
    gtk_widget_show(window);
    pumpUntil([&] { return gtk_widget_get_mapped(view) && fakeApp() && fakeApp()->api; });
    return view;
  }

  static inline bool hasDisplay = false;
  GtkWidget* window = nullptr;
};

TEST_F(ViewTest, RunsTheAppWithItsArgumentsAndSizeBeforeTheWindowShows) {
  char arg0[] = "--debug";
  char arg1[] = "tcp://127.0.0.1:1";
  char* args[] = {arg0, arg1, nullptr};
  GtkWidget* view = open(AMBREL_FAKE_BUNDLE, args);
  ASSERT_TRUE(pumpUntil([] { return fakeApp()->metricsCalls > 0; }));
  FakeAppState* app = fakeApp();
  EXPECT_EQ(app->args, (std::vector<std::string>{"--debug", "tcp://127.0.0.1:1"}));
  EXPECT_EQ(app->width, 640);
  EXPECT_EQ(app->height, 400);
  EXPECT_EQ(app->ratio, 1.0);
  EXPECT_FALSE(gtk_widget_get_visible(window)) << "the host never shows the window itself";
  EXPECT_TRUE(pumpUntil([&] { return app->settingsCalls > 0; }));

  const AmbrelEmbedderApi* api = app->api;
  EXPECT_EQ(api->abi_version, static_cast<uint32_t>(AMBREL_EMBEDDER_ABI_VERSION));
  EXPECT_EQ(std::string(api->assets_dir(api->embedder)),
            std::string(AMBREL_FAKE_BUNDLE) + "/data/assets");
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  EXPECT_STREQ(api->executable_path(api->embedder), self);

  // Two requests before a tick make one frame.
  api->request_frame(api->embedder);
  api->request_frame(api->embedder);
  ASSERT_TRUE(pumpUntil([&] { return !app->frames.empty(); }));
  drain();
  EXPECT_EQ(app->frames.size(), 1u);
  EXPECT_GT(app->frames[0], 0u);

  // Once shown, frames come from the window's frame clock.
  gtk_widget_show(window);
  ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_mapped(view); }));
  api->request_frame(api->embedder);
  ASSERT_TRUE(pumpUntil([&] { return app->frames.size() == 2; }));
  EXPECT_GE(app->frames[1], app->frames[0]);

  // A presented frame is what the view draws.
  const int w = 8, h = 4;
  std::vector<uint32_t> pixels(w * h, 0xFFCC2211u);
  api->present(api->embedder, reinterpret_cast<const uint8_t*>(pixels.data()), w, h, w * 4);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 8);
  cairo_t* cr = cairo_create(target);
  gtk_widget_draw(view, cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  auto* drawn = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target));
  int stride = cairo_image_surface_get_stride(target) / 4;
  EXPECT_EQ(drawn[0], 0xFFCC2211u);
  EXPECT_EQ(drawn[3 * stride + 7], 0xFFCC2211u);
  EXPECT_EQ(drawn[3 * stride + 8], 0u) << "nothing beyond the frame";
  cairo_surface_destroy(target);
}

TEST_F(ViewTest, KeysGoToTheAppOrThroughTheInputMethod) {
  GtkWidget* view = openShown();
  ASSERT_TRUE(fakeApp() && fakeApp()->api);
  FakeAppState* app = fakeApp();
  EXPECT_TRUE(app->args.empty());
  const AmbrelEmbedderApi* api = app->api;

  sendKey(view, GDK_KEY_PRESS, GDK_KEY_a, 38);
  sendKey(view, GDK_KEY_PRESS, GDK_KEY_a, 38);
  sendKey(view, GDK_KEY_RELEASE, GDK_KEY_a, 38);
  sendKey(view, GDK_KEY_PRESS, GDK_KEY_Left, 113);
  ASSERT_EQ(app->keys.size(), 4u);
  EXPECT_EQ(app->keys[0].phase, AMBREL_KEY_DOWN);
  EXPECT_EQ(app->keys[0].label, "A");
  EXPECT_EQ(app->keys[0].character, "a");
  EXPECT_EQ(app->keys[1].phase, AMBREL_KEY_REPEAT);
  EXPECT_EQ(app->keys[2].phase, AMBREL_KEY_UP);
  EXPECT_EQ(app->keys[2].character, "");
  EXPECT_EQ(app->keys[3].label, "Arrow Left");
  sendKey(view, GDK_KEY_RELEASE, GDK_KEY_Left, 113);

  // With text input on, typed text arrives as a commit; the app sees no key for it.
  api->ime_set_enabled(api->embedder, true);
  std::size_t before = app->keys.size();
  sendKey(view, GDK_KEY_PRESS, GDK_KEY_b, 56);
  sendKey(view, GDK_KEY_RELEASE, GDK_KEY_b, 56);
  EXPECT_EQ(app->commits, std::vector<std::string>{"b"});
  EXPECT_EQ(app->keys.size(), before);
  // Editing keys still reach the app.
  sendKey(view, GDK_KEY_PRESS, GDK_KEY_BackSpace, 22);
  ASSERT_EQ(app->keys.size(), before + 1);
  EXPECT_EQ(app->keys.back().label, "Backspace");
}

TEST_F(ViewTest, PointerButtonsIncludeBackAndForward) {
  GtkWidget* view = openShown();
  ASSERT_TRUE(fakeApp() && fakeApp()->api);
  FakeAppState* app = fakeApp();
  for (auto [type, button] :
       {std::pair{GDK_BUTTON_PRESS, 8u}, {GDK_BUTTON_RELEASE, 8u}, {GDK_BUTTON_PRESS, 3u}}) {
    GdkEvent* event = gdk_event_new(type);
    event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
    event->button.button = button;
    event->button.x = 12.5;
    event->button.y = 7;
    gdk_event_set_device(
        event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(view, event);
    gdk_event_free(event);
  }
  ASSERT_EQ(app->pointers.size(), 3u);
  EXPECT_EQ(app->pointers[0].phase, AMBREL_POINTER_DOWN);
  EXPECT_EQ(app->pointers[0].buttons, static_cast<uint32_t>(AMBREL_BUTTON_BACK));
  EXPECT_EQ(app->pointers[0].x, 12.5);
  EXPECT_EQ(app->pointers[1].phase, AMBREL_POINTER_UP);
  EXPECT_EQ(app->pointers[1].buttons, 0u);
  EXPECT_EQ(app->pointers[2].buttons, static_cast<uint32_t>(AMBREL_BUTTON_SECONDARY));
}

TEST_F(ViewTest, MissingLibraryShowsTheReasonInsteadOfCrashing) {
  gchar* empty = g_dir_make_tmp("ambrel-view-XXXXXX", nullptr);
  GtkWidget* view = open(empty, nullptr);
  // Nobody else would ever show the window, so the view does, with the reason in it.
  ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_visible(window); }));
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 400);
  cairo_t* cr = cairo_create(target);
  gtk_widget_draw(view, cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  // Some pixel holds the message's dark red text on the light background.
  auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target));
  int stride = cairo_image_surface_get_stride(target) / 4;
  bool text = false;
  for (int y = 0; y < 400 && !text; ++y) {
    for (int x = 0; x < 640 && !text; ++x) {
      uint32_t p = px[y * stride + x];
      text = ((p >> 16) & 0xFF) > 0x80 && ((p >> 8) & 0xFF) < 0x60;
    }
  }
  EXPECT_TRUE(text);
  cairo_surface_destroy(target);
  rmdir(empty);
  g_free(empty);
}

TEST_F(ViewTest, FailingEntryIsReported) {
  ASSERT_TRUE(fakeApp() != nullptr);
  fakeApp()->status = 5;
  open(AMBREL_FAKE_BUNDLE, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_visible(window); }));
  EXPECT_EQ(fakeApp()->starts, 1);
}

}  // namespace
