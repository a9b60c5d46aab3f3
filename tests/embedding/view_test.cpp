// The view with a real GTK window (under Xvfb when there is no display) and a stand-in app
// library loaded the way the host loads the real one.

#include <dlfcn.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ambrel/embedding.h"
#include "embedding/src/view_internal.h"
#include "tests/embedding/fake_app/fake_app.h"

// GDK's X11 device type, declared here: its header's X11 macros clash with the test framework.
extern "C" GType gdk_x11_device_xi2_get_type(void);

namespace {

// Desktop settings the tests change stay in this process.
const bool kMemorySettings = g_setenv("GSETTINGS_BACKEND", "memory", TRUE);

// Iterates the main loop until `done` holds; a watchdog ends a wait that would never end.
bool pumpUntil(const std::function<bool()>& done) {
  // The watchdog writes to this local through a pointer, so the source must be gone before the
  // function returns.
  bool expired = false;
  guint watchdog = g_timeout_add_seconds(
      10,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  // A watchdog that fired has already removed itself through G_SOURCE_REMOVE, and removing it
  // again would draw a GLib warning.
  if (!expired) g_source_remove(watchdog);
  // Asks again instead of returning !expired, so a condition met just as the time ran out still
  // counts.
  return done();
}

// Runs what is ready without blocking. The limit stops a source that keeps making new work, such
// as a running animation.
void drain() {
  for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

// Finds the app's record inside the loaded library. dlopen gives the same handle for the same
// file, so the test and the view share one FakeAppState. Returns null when the library or the
// symbol cannot be found.
FakeAppState* fakeApp() {
  std::string path = std::string(AMBREL_FAKE_BUNDLE) + "/lib/libapp.so";
  // The same handle the view gets when it loads the library; kept open like the view does.
  static void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // The handle is static, so a failed load is remembered and not tried again in this process.
  if (!handle) return nullptr;
  auto fn = reinterpret_cast<FakeAppState* (*)()>(dlsym(handle, "fake_app_state"));
  return fn ? fn() : nullptr;
}

// Builds a key event and hands it straight to the view. Delivery happens inside gtk_widget_event,
// so a test can check the result on the next line without running the main loop.
void sendKey(GtkWidget* view, GdkEventType type, guint keyval, guint16 code) {
  GdkEvent* event = gdk_event_new(type);
  // gdk_event_free drops a reference to the window, so the event needs one of its own. The other
  // send functions do the same.
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
  event->key.keyval = keyval;
  event->key.hardware_keycode = code;
  event->key.send_event = TRUE;
  // Events made by gdk_event_new have no device, so the seat's keyboard is set here, as a real key
  // event would have it.
  gdk_event_set_device(
      event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_widget_event(view, event);
  gdk_event_free(event);
}

// Sends a press or release at a point inside the view unless told otherwise. A time of 0 is
// GDK_CURRENT_TIME, meaning that the event carries no time.
void sendButton(GtkWidget* view, GdkEventType type, guint button, double x = 12.5, double y = 7,
                guint32 time = 0) {
  GdkEvent* event = gdk_event_new(type);
  event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
  event->button.button = button;
  event->button.x = x;
  event->button.y = y;
  event->button.time = time;
  gdk_event_set_device(
      event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_widget_event(view, event);
  gdk_event_free(event);
}

// The coordinates are relative to the view and may be negative, which stands for a drag that has
// left it on the left or at the top.
void sendMotion(GtkWidget* view, double x, double y, guint32 time = 0) {
  GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
  event->motion.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
  event->motion.x = x;
  event->motion.y = y;
  event->motion.time = time;
  gdk_event_set_device(
      event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_widget_event(view, event);
  gdk_event_free(event);
}

// The mode tells a plain move across the border (normal) from the crossing that follows the end of
// a grab (ungrab); the view treats the two differently during a drag.
void sendCrossing(GtkWidget* view, GdkEventType type, GdkCrossingMode mode) {
  GdkEvent* event = gdk_event_new(type);
  event->crossing.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
  event->crossing.mode = mode;
  event->crossing.detail = GDK_NOTIFY_ANCESTOR;
  gdk_event_set_device(
      event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_widget_event(view, event);
  gdk_event_free(event);
}

// Uses gtk_widget_send_focus_change, which also updates the widget's has-focus property; a plain
// gtk_widget_event would leave that behind.
void sendFocus(GtkWidget* view, bool in) {
  GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
  event->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
  event->focus_change.in = in;
  gtk_widget_send_focus_change(view, event);
  gdk_event_free(event);
}

// Like sendKey, with a modifier state. As in X, the state is the one before the event: pressing
// Shift carries 0, releasing it carries the Shift mask.
void sendKeyWithState(GtkWidget* view, GdkEventType type, guint keyval, guint16 code, guint state) {
  GdkEvent* event = gdk_event_new(type);
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
  event->key.keyval = keyval;
  event->key.hardware_keycode = code;
  event->key.state = state;
  event->key.send_event = TRUE;
  gdk_event_set_device(
      event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_widget_event(view, event);
  gdk_event_free(event);
}

// The pointer events the app saw, as "phase:buttons", without the adds and removes.
std::vector<std::string> presses(const FakeAppState& app) {
  // Indexed by the phase value, so the order has to follow the AmbrelPointerPhase values; a phase
  // added to the interface needs a name here too.
  static const char* names[] = {"add",    "remove", "hover", "down", "move", "up",
                                "cancel", "scroll", "zs",    "zu",   "ze"};
  std::vector<std::string> out;
  for (const auto& p : app.pointers) {
    // Adds and removes depend on where the pointer was before, which the tests using this list do
    // not care about.
    if (p.phase == AMBREL_POINTER_ADD || p.phase == AMBREL_POINTER_REMOVE) continue;
    out.push_back(std::string(names[p.phase]) + ":" + std::to_string(p.buttons));
  }
  return out;
}

// Opens a window with the view in it and loads the recording app. The library stays loaded from
// one test to the next, so its record is reset before each; the window is destroyed after each.
class ViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The variable is set while statics are initialized, ahead of GTK and the first GSettings
    // object, because the backend is chosen when settings are first used.
    ASSERT_TRUE(kMemorySettings);
    // The plain input method, whatever the desktop configures, so that typing is predictable.
    g_setenv("GTK_IM_MODULE", "gtk-im-context-simple", TRUE);
    // Does not end the process when no display can be opened; the result makes each test skip
    // itself.
    hasDisplay = gtk_init_check(nullptr, nullptr);
  }
  void SetUp() override {
    if (!hasDisplay) GTEST_SKIP() << "no X display";
    // Undoes what the previous test recorded or preset. A test that wants a status or a color sets
    // it after this and before open().
    if (FakeAppState* app = fakeApp()) *app = FakeAppState{};
  }
  void TearDown() override {
    // The window is null when the test was skipped. Destroying it destroys the view inside as
    // well, and the drain then runs what this has queued.
    if (window) gtk_widget_destroy(window);
    drain();
  }

  // Creates the window the way a host would: sized and realized, with the view shown inside, but
  // not itself visible. Showing the window is left to the test or to the view.
  GtkWidget* open(const std::string& bundle, char** args) {
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 640, 400);
    gtk_widget_realize(window);
    AmbrelProject* project = ambrel_project_new_for_bundle(bundle.c_str());
    ambrel_project_set_entry_arguments(project, args);
    GtkWidget* view = ambrel_view_new(project);
    // Drops the reference from ambrel_project_new_for_bundle once the view has been made from the
    // project.
    ambrel_project_unref(project);
    gtk_widget_show(view);
    gtk_container_add(GTK_CONTAINER(window), view);
    return view;
  }

  // GTK drops input for windows that are not viewable.
  GtkWidget* openShown() {
    // The result of the wait is not checked here, so the callers assert that the app has its api
    // before they go on.
    GtkWidget* view = open(AMBREL_FAKE_BUNDLE, nullptr);
    gtk_widget_show(window);
    pumpUntil([&] { return gtk_widget_get_mapped(view) && fakeApp() && fakeApp()->api; });
    return view;
  }

  static inline bool hasDisplay = false;
  GtkWidget* window = nullptr;
};

// Follows one view from its hidden start to drawn pixels: arguments, size and settings first, then
// frame requests, then presented images read back from a cairo surface.
TEST_F(ViewTest, RunsTheAppWithItsArgumentsAndSizeBeforeTheWindowShows) {
  // The arguments are writable arrays because the project takes a char**, and string literals may
  // not be bound to that.
  char arg0[] = "--debug";
  char arg1[] = "tcp://127.0.0.1:1";
  char* args[] = {arg0, arg1, nullptr};
  GtkWidget* view = open(AMBREL_FAKE_BUNDLE, args);
  // The size reaches the app while the window is still hidden, so the app can have a first frame
  // ready before anything is seen.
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
  // readlink does not terminate its result. The buffer is zeroed and one byte is held back, so the
  // string always ends.
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  EXPECT_STREQ(api->executable_path(api->embedder), self);

  // Two requests before a tick make one frame.
  api->request_frame(api->embedder);
  api->request_frame(api->embedder);
  ASSERT_TRUE(pumpUntil([&] { return !app->frames.empty(); }));
  // Gives a wrongly made second frame the chance to arrive before the count is checked.
  drain();
  EXPECT_EQ(app->frames.size(), 1u);
  EXPECT_GT(app->frames[0], 0u);

  // Once shown, frames come from the window's frame clock.
  gtk_widget_show(window);
  ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_mapped(view); }));
  api->request_frame(api->embedder);
  ASSERT_TRUE(pumpUntil([&] { return app->frames.size() == 2; }));
  // The hidden window's frames and the frame clock must use the same time base, or time would jump
  // backwards for the app when the window appears.
  EXPECT_GE(app->frames[1], app->frames[0]);

  // A presented frame is what the view draws.
  const int w = 8, h = 4;
  std::vector<uint32_t> pixels(w * h, 0xFFCC2211u);
  api->present(api->embedder, reinterpret_cast<const uint8_t*>(pixels.data()), w, h, w * 4);
  // At 16 by 8 the target is twice the frame in each direction, so it also shows what the view
  // paints around the frame.
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 8);
  cairo_t* cr = cairo_create(target);
  gtk_widget_draw(view, cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  auto* drawn = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target));
  // The stride is in bytes; divided by four it indexes whole 32-bit pixels.
  int stride = cairo_image_surface_get_stride(target) / 4;
  EXPECT_EQ(drawn[0], 0xFFCC2211u);
  // Row 3, column 7 is the last pixel of the 8 by 4 frame; column 8 in the check after it is the
  // first one outside.
  EXPECT_EQ(drawn[3 * stride + 7], 0xFFCC2211u);
  // Beyond a frame that is too small (the app did not keep up) the view shows the frame's
  // corner color, the page background far more often than black is.
  EXPECT_EQ(drawn[3 * stride + 8], 0xFFCC2211u);
  cairo_surface_destroy(target);

  // A frame that differs in a rectangle: only that part of it is taken; the rest of the view
  // keeps the frame before, whatever the new frame's other pixels say.
  std::vector<uint32_t> next(w * h, 0xFF000000u);
  // Fills columns 2 to 4 of rows 1 and 2, which is the rectangle passed below as x 2, y 1, width
  // 3, height 2. The black elsewhere must not show up.
  for (int y = 1; y < 3; ++y) {
    for (int x = 2; x < 5; ++x) next[y * w + x] = 0xFF2255EEu;
  }
  ASSERT_NE(api->present_region, nullptr);
  api->present_region(api->embedder, reinterpret_cast<const uint8_t*>(next.data()), w, h, w * 4, 2,
                      1, 3, 2);
  // A damage reaching past the frame is cut to it.
  api->present_region(api->embedder, reinterpret_cast<const uint8_t*>(next.data()), w, h, w * 4, -4,
                      -4, 2, 2);
  // The last rectangle spans -4 to -2 both ways, so nothing of it lies in the frame. Pixel 0,0
  // must therefore keep its old color; taking the size without cutting would turn it black.
  target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 4);
  cr = cairo_create(target);
  gtk_widget_draw(view, cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  drawn = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target));
  stride = cairo_image_surface_get_stride(target) / 4;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool damaged = x >= 2 && x < 5 && y >= 1 && y < 3;
      EXPECT_EQ(drawn[y * stride + x], damaged ? 0xFF2255EEu : 0xFFCC2211u) << x << "," << y;
    }
  }
  cairo_surface_destroy(target);
}

// The same keys take two routes. With text input off they arrive as key events with their
// character; with it on, the input method sees them first and only what it leaves reaches the app.
TEST_F(ViewTest, KeysGoToTheAppOrThroughTheInputMethod) {
  GtkWidget* view = openShown();
  ASSERT_TRUE(fakeApp() && fakeApp()->api);
  FakeAppState* app = fakeApp();
  EXPECT_TRUE(app->args.empty());
  const AmbrelEmbedderApi* api = app->api;

  sendKey(view, GDK_KEY_PRESS, GDK_KEY_a, 38);
  // A second press with the same hardware code and no release between is how X reports
  // auto-repeat, and the app gets it as a repeat.
  sendKey(view, GDK_KEY_PRESS, GDK_KEY_a, 38);
  sendKey(view, GDK_KEY_RELEASE, GDK_KEY_a, 38);
  sendKey(view, GDK_KEY_PRESS, GDK_KEY_Left, 113);
  ASSERT_EQ(app->keys.size(), 4u);
  EXPECT_EQ(app->keys[0].phase, AMBREL_KEY_DOWN);
  EXPECT_EQ(app->keys[0].label, "A");
  EXPECT_EQ(app->keys[0].character, "a");
  EXPECT_EQ(app->keys[1].phase, AMBREL_KEY_REPEAT);
  EXPECT_EQ(app->keys[2].phase, AMBREL_KEY_UP);
  // Text belongs to the press; a release carries none, or the letter would be typed twice.
  EXPECT_EQ(app->keys[2].character, "");
  EXPECT_EQ(app->keys[3].label, "Arrow Left");
  sendKey(view, GDK_KEY_RELEASE, GDK_KEY_Left, 113);

  // With text input on, typed text arrives as a commit; the app sees no key for it.
  api->ime_set_enabled(api->embedder, true);
  // The count from here on shows that neither the press nor the release of b arrives as a key.
  std::size_t before = app->keys.size();
  sendKey(view, GDK_KEY_PRESS, GDK_KEY_b, 56);
  sendKey(view, GDK_KEY_RELEASE, GDK_KEY_b, 56);
  EXPECT_EQ(app->commits, std::vector<std::string>{"b"});
  EXPECT_EQ(app->keys.size(), before);
  // Editing keys still reach the app.
  sendKey(view, GDK_KEY_PRESS, GDK_KEY_BackSpace, 22);
  // The simple input method has no use for Backspace while nothing is being composed, so the key
  // passes through.
  ASSERT_EQ(app->keys.size(), before + 1);
  EXPECT_EQ(app->keys.back().label, "Backspace");
}

TEST_F(ViewTest, MissingLibraryShowsTheReasonInsteadOfCrashing) {
  // The directory has no lib/libapp.so, so loading fails inside the view.
  gchar* empty = g_dir_make_tmp("ambrel-view-XXXXXX", nullptr);
  GtkWidget* view = open(empty, nullptr);
  // Nobody else would ever show the window, so the view does, with the reason in it.
  ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_visible(window); }));
  // The surface has the window's default size, so the whole message area can be searched.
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
      // Red above 0x80 with green below 0x60 fits red text only: the light background has high
      // green, and an unpainted pixel is 0 in both. One such pixel ends both loops.
      text = ((p >> 16) & 0xFF) > 0x80 && ((p >> 8) & 0xFF) < 0x60;
    }
  }
  EXPECT_TRUE(text);
  cairo_surface_destroy(target);
  // rmdir removes the directory only if it is empty, as it still is here.
  rmdir(empty);
  g_free(empty);
}

TEST_F(ViewTest, FailingEntryIsReported) {
  ASSERT_TRUE(fakeApp() != nullptr);
  // Must be set before open(): the app reads its status when it starts and clears it with the rest
  // of the record.
  fakeApp()->status = 5;
  open(AMBREL_FAKE_BUNDLE, nullptr);
  // As with a missing library, the view shows the window itself, since an app that failed to start
  // will not.
  ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_visible(window); }));
  // Set by the app after it clears its record, so a 1 tells that the entry function really ran and
  // then failed.
  EXPECT_EQ(fakeApp()->starts, 1);
}

constexpr unsigned P = AMBREL_BUTTON_PRIMARY, S = AMBREL_BUTTON_SECONDARY, B = AMBREL_BUTTON_BACK;

// The app sees one pointer whose buttons change: the first press is a down, further presses and
// releases are moves with a new mask, and only the release of the last button is an up.
TEST_F(ViewTest, ButtonsHeldTogetherAreOnePointer) {
  GtkWidget* view = openShown();
  FakeAppState* app = fakeApp();
  ASSERT_TRUE(app && app->api);
  // Writes an expected event in the "phase:buttons" form that presses() returns.
  auto s = [](const char* phase, unsigned buttons) {
    return std::string(phase) + ":" + std::to_string(buttons);
  };
  struct Case {
    const char* name;
    std::function<void()> events;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"press 1, press 3, release 1, move, release 3",
       [&] {
         // Step by step: down with primary; move with both when 3 joins; move with secondary alone
         // when 1 goes; the motion as another move with secondary; up with no buttons when 3 goes.
         sendButton(view, GDK_BUTTON_PRESS, 1);
         sendButton(view, GDK_BUTTON_PRESS, 3);
         sendButton(view, GDK_BUTTON_RELEASE, 1);
         sendMotion(view, 20, 9);
         sendButton(view, GDK_BUTTON_RELEASE, 3);
       },
       {s("down", P), s("move", P | S), s("move", S), s("move", S), s("up", 0)}},
      {"back, then secondary",
       [&] {
         sendButton(view, GDK_BUTTON_PRESS, 8);
         sendButton(view, GDK_BUTTON_RELEASE, 8);
         sendButton(view, GDK_BUTTON_PRESS, 3);
         sendButton(view, GDK_BUTTON_RELEASE, 3);
       },
       {s("down", B), s("up", 0), s("down", S), s("up", 0)}},
      {"a release the view never saw pressed, an unnamed button",
       [&] {
         // Neither event changes the mask: button 1 was not held, and button 12 has no flag. The
         // pointer counts as up, so the motion is a hover.
         sendButton(view, GDK_BUTTON_RELEASE, 1);
         sendButton(view, GDK_BUTTON_PRESS, 12);
         sendMotion(view, 5, 5);
       },
       {s("hover", 0)}},
      {"a broken grab ends the press",
       [&] {
         sendButton(view, GDK_BUTTON_PRESS, 8);
         GdkEvent* broken = gdk_event_new(GDK_GRAB_BROKEN);
         broken->grab_broken.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
         // An implicit grab is the one that a button press starts by itself. When it breaks, no
         // release will follow, so the view has to cancel the press or the button would stay down
         // for the app.
         broken->grab_broken.implicit = TRUE;
         gtk_widget_event(view, broken);
         gdk_event_free(broken);
         sendMotion(view, 6, 6);
       },
       {s("down", B), s("cancel", 0), s("hover", 0)}},
      {"hiding the window during a press ends it",
       [&] {
         sendButton(view, GDK_BUTTON_PRESS, 1);
         gtk_widget_hide(window);
         gtk_widget_show(window);
         // GTK drops input for unmapped windows, so the motion has to wait until the view is
         // mapped again.
         pumpUntil([&] { return gtk_widget_get_mapped(view); });
         sendMotion(view, 7, 7);
       },
       {s("down", P), s("cancel", 0), s("hover", 0)}},
  };
  for (const Case& c : cases) {
    // Only the record is cleared. All cases share one view, which remembers held buttons, so each
    // case must leave with none pressed.
    app->pointers.clear();
    c.events();
    EXPECT_EQ(presses(*app), c.expected) << c.name;
  }
}

TEST_F(ViewTest, PointerComesAndGoesWithTheMouse) {
  GtkWidget* view = openShown();
  FakeAppState* app = fakeApp();
  ASSERT_TRUE(app && app->api);
  // Unlike presses(), this keeps adds and removes, which are what is tested here.
  auto phases = [&] {
    std::vector<int> out;
    for (const auto& p : app->pointers) out.push_back(p.phase);
    return out;
  };
  sendCrossing(view, GDK_ENTER_NOTIFY, GDK_CROSSING_NORMAL);
  sendCrossing(view, GDK_LEAVE_NOTIFY, GDK_CROSSING_NORMAL);
  EXPECT_EQ(phases(), (std::vector<int>{AMBREL_POINTER_ADD, AMBREL_POINTER_REMOVE}));

  // A drag released outside: the leave during the drag keeps the pointer, the one that
  // follows the release (mode "ungrab") removes it.
  app->pointers.clear();
  sendCrossing(view, GDK_ENTER_NOTIFY, GDK_CROSSING_NORMAL);
  sendButton(view, GDK_BUTTON_PRESS, 1);
  // Gives no event at all: the button is held, so the pointer still belongs to the view and the
  // drag can go on outside.
  sendCrossing(view, GDK_LEAVE_NOTIFY, GDK_CROSSING_NORMAL);
  sendMotion(view, -30, 7);
  // The release at x -30 is an up but not yet a remove; that waits for the ungrab crossing sent
  // next.
  sendButton(view, GDK_BUTTON_RELEASE, 1, -30, 7);
  sendCrossing(view, GDK_LEAVE_NOTIFY, GDK_CROSSING_UNGRAB);
  EXPECT_EQ(phases(),
            (std::vector<int>{AMBREL_POINTER_ADD, AMBREL_POINTER_DOWN, AMBREL_POINTER_MOVE,
                              AMBREL_POINTER_UP, AMBREL_POINTER_REMOVE}));
  // Moving in again without an enter (the enter went to the grab) adds it first.
  app->pointers.clear();
  sendMotion(view, 3, 3);
  EXPECT_EQ(phases(), (std::vector<int>{AMBREL_POINTER_ADD, AMBREL_POINTER_HOVER}));
}

TEST_F(ViewTest, EventTimesAreWhenTheEventsHappened) {
  GtkWidget* view = openShown();
  FakeAppState* app = fakeApp();
  ASSERT_TRUE(app && app->api);
  // X server times (monotonic milliseconds, 32 bits) of a drag that happened while the main
  // loop was blocked, delivered back to back.
  const std::int64_t nowMs = g_get_monotonic_time() / 1000;
  // Cuts the time to 32 bits as the X server does. Such a time wraps after about 49.7 days, so the
  // view has to recover the upper part from its own clock.
  auto at = [&](std::int64_t ago) { return static_cast<guint32>(nowMs - ago); };
  sendButton(view, GDK_BUTTON_PRESS, 1, 10, 10, at(400));
  sendMotion(view, 60, 10, at(200));
  sendMotion(view, 110, 10, at(1));
  sendButton(view, GDK_BUTTON_RELEASE, 1, 110, 10, at(0));
  // In order: add, down, move, move, up. The indexes below start with the down at 1.
  ASSERT_EQ(app->pointers.size(), 5u);  // with the add
  const auto& ev = app->pointers;
  // The times follow from the ages: 400 - 200 is 200 ms between down and first move, 400 - 1 is
  // 399 ms to the second, and 1 - 0 leaves 1 ms before the up. Stamping at delivery would put all
  // of them almost together.
  EXPECT_EQ(ev[2].timestamp_us - ev[1].timestamp_us, 200'000u);
  EXPECT_EQ(ev[3].timestamp_us - ev[1].timestamp_us, 399'000u);
  EXPECT_EQ(ev[4].timestamp_us - ev[3].timestamp_us, 1'000u);
  // A server time that matches the monotonic clock is turned into microseconds exactly, without an
  // offset.
  EXPECT_EQ(ev[4].timestamp_us, static_cast<std::uint64_t>(nowMs) * 1000);
  // A server with a clock of its own: the spacing still holds for events after the first.
  app->pointers.clear();
  // One second after the epoch of some other clock is normally far from this machine's monotonic
  // time, so the view cannot take the value as it is.
  sendButton(view, GDK_BUTTON_PRESS, 1, 10, 10, 1'000);
  sendMotion(view, 60, 10, 1'300);
  sendButton(view, GDK_BUTTON_RELEASE, 1, 60, 10, 1'300);
  // There is no add this time, as the pointer never left the view after the first drag.
  ASSERT_EQ(app->pointers.size(), 3u);
  EXPECT_EQ(app->pointers[2].timestamp_us, app->pointers[1].timestamp_us);
  // Whatever base the view picks, an event must not lie in the future for the app.
  EXPECT_LE(app->pointers[2].timestamp_us, static_cast<std::uint64_t>(g_get_monotonic_time()));
}

TEST_F(ViewTest, TrackpadScrollsStartUpdateAndEndWhenTheFingersLift) {
  GtkWidget* view = openShown();
  FakeAppState* app = fakeApp();
  ASSERT_TRUE(app && app->api);
  GdkDisplay* display = gdk_display_get_default();
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GdkDeviceManager* manager = gdk_display_get_device_manager(display);
  G_GNUC_END_IGNORE_DEPRECATIONS
  GdkDevice* touchpad = GDK_DEVICE(g_object_new(
      gdk_x11_device_xi2_get_type(), "name", "test touchpad", "type", GDK_DEVICE_TYPE_SLAVE,
      "input-source", GDK_SOURCE_TOUCHPAD, "input-mode", GDK_MODE_SCREEN, "has-cursor", FALSE,
      "display", display, "device-manager", manager, "device-id", 99, nullptr));
  // Sends one smooth scroll step. The device is the seat's pointer in every call; only the source
  // device differs, and that is what tells a touchpad from a wheel.
  auto scroll = [&](double dy, bool stop, GdkDevice* source) {
    GdkEvent* event = gdk_event_new(GDK_SCROLL);
    event->scroll.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
    event->scroll.direction = GDK_SCROLL_SMOOTH;
    event->scroll.delta_y = dy;
    event->scroll.is_stop = stop;
    event->scroll.x = 5;
    event->scroll.y = 5;
    gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(display)));
    gdk_event_set_source_device(event, source);
    gtk_widget_event(view, event);
    gdk_event_free(event);
  };
  scroll(0.5, false, touchpad);
  scroll(1.0, false, touchpad);
  // Lifting the fingers arrives as a scroll event with is_stop set and no movement.
  scroll(0, true, touchpad);
  scroll(0, true, touchpad);  // a stop with nothing started
  scroll(1.0, false, gdk_seat_get_pointer(gdk_display_get_default_seat(display)));  // a wheel
  std::vector<std::pair<int, double>> seen;
  for (const auto& p : app->pointers) {
    // Leaves out the add that the first event brings, so only scroll events are compared.
    if (p.phase == AMBREL_POINTER_SCROLL) seen.emplace_back(p.scroll_phase, p.scroll_dy);
  }
  // Five events give four entries, because the second stop has no scroll to end. One unit of delta
  // is 53, so 0.5 gives 26.5. The wheel moves as far as the second touchpad step but has no
  // phases.
  EXPECT_EQ(seen, (std::vector<std::pair<int, double>>{{AMBREL_SCROLL_PHASE_START, 26.5},
                                                       {AMBREL_SCROLL_PHASE_UPDATE, 53},
                                                       {AMBREL_SCROLL_PHASE_END, 0},
                                                       {AMBREL_SCROLL_PHASE_NONE, 53}}));
  g_object_unref(touchpad);
}

// The app must be able to pair each up with its down, even if the modifiers changed between them
// or the release never came to this window.
TEST_F(ViewTest, KeyUpsMatchTheirDownsAndFocusLossReleasesHeldKeys) {
  GtkWidget* view = openShown();
  FakeAppState* app = fakeApp();
  ASSERT_TRUE(app && app->api);
  // Shows each key as text. A repeat would read "down" too, as only the up phase is told apart.
  auto keys = [&] {
    std::vector<std::string> out;
    for (const auto& k : app->keys) {
      out.push_back(std::string(k.phase == AMBREL_KEY_UP ? "up " : "down ") + k.label +
                    (k.synthesized ? " (synthesized)" : ""));
    }
    return out;
  };
  // Shift+1, Shift released first: the up of the 1 key still says "!".
  sendKeyWithState(view, GDK_KEY_PRESS, GDK_KEY_Shift_L, 50, 0);
  sendKeyWithState(view, GDK_KEY_PRESS, GDK_KEY_exclam, 10, GDK_SHIFT_MASK);
  sendKeyWithState(view, GDK_KEY_RELEASE, GDK_KEY_Shift_L, 50, GDK_SHIFT_MASK);
  // The key value is now 1, but the hardware code is 10 as for the press. The view has to go by
  // the code and reuse the label it sent with the down.
  sendKeyWithState(view, GDK_KEY_RELEASE, GDK_KEY_1, 10, 0);
  EXPECT_EQ(keys(),
            (std::vector<std::string>{"down Shift Left", "down !", "up Shift Left", "up !"}));
  // Alt+a is a shortcut: no text.
  app->keys.clear();
  sendKeyWithState(view, GDK_KEY_PRESS, GDK_KEY_Alt_L, 64, 0);
  sendKeyWithState(view, GDK_KEY_PRESS, GDK_KEY_a, 38, GDK_MOD1_MASK);
  ASSERT_EQ(app->keys.size(), 2u);
  EXPECT_EQ(app->keys[1].character, "");
  // Focus leaves with Alt and a held: both are released for the app, and their real
  // releases later (in another window's time) are not the app's.
  sendFocus(view, false);
  // Alt was already released for the app when the focus left, so this must add nothing; otherwise
  // the list below would have a fifth entry.
  sendKeyWithState(view, GDK_KEY_RELEASE, GDK_KEY_Alt_L, 64, GDK_MOD1_MASK);
  EXPECT_EQ(keys(), (std::vector<std::string>{"down Alt Left", "down A", "up A (synthesized)",
                                              "up Alt Left (synthesized)"}));
}

// An input method that takes every key, commits "x" itself, shows a styled preedit for "p",
// and hands every other key back as a new event, the way the common desktop ones do.
constexpr guint kHandedBack = 1u << 25;

// GObject needs the parent instance as the first member, so that a pointer to this type also works
// as a GtkIMContext pointer. The class struct follows the same rule.
struct GreedyIm {
  GtkIMContext parent;
};
struct GreedyImClass {
  GtkIMContextClass parent;
};
// Generates greedy_im_get_type and expects greedy_im_class_init and greedy_im_init, which are
// defined further down under exactly these names.
G_DEFINE_TYPE(GreedyIm, greedy_im, GTK_TYPE_IM_CONTEXT)

GtkWidget* g_greedyView = nullptr;
// Switches greedyPreedit between an empty text and the sample. It is global, so a test has to
// reset it before use.
bool g_preedit = false;

// Returns TRUE when the key is taken. The view then has to send nothing itself and wait for a
// commit, a preedit or the key coming back.
gboolean greedyFilter(GtkIMContext* im, GdkEventKey* event) {
  // A key that was handed back is let through; without this mark it would be copied and queued
  // again without end.
  if (event->state & kHandedBack) return FALSE;
  // Only the press of x is used up. Its release goes the long way round and comes back as an up
  // for which the app never saw a down.
  if (event->keyval == GDK_KEY_x && event->type == GDK_KEY_PRESS) {
    g_signal_emit_by_name(im, "commit", "x");
    return TRUE;
  }
  if (event->keyval == GDK_KEY_p && event->type == GDK_KEY_PRESS) {
    g_preedit = true;
    g_signal_emit_by_name(im, "preedit-changed");
    return TRUE;
  }
  // The caller frees its event after dispatch, so the queued one has to be a copy, which the idle
  // function frees.
  GdkEvent* copy = gdk_event_copy(reinterpret_cast<GdkEvent*>(event));
  copy->key.state |= kHandedBack;
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* e = static_cast<GdkEvent*>(data);
        // The test clears the pointer when it ends, and an event still queued then is freed
        // without being sent.
        if (g_greedyView) gtk_widget_event(g_greedyView, e);
        gdk_event_free(e);
        return G_SOURCE_REMOVE;
      },
      copy);
  return TRUE;
}

// GTK lets callers pass null for the parts they do not want, so each output is checked. The cursor
// counts characters, while the attributes count bytes.
void greedyPreedit(GtkIMContext*, gchar** text, PangoAttrList** attrs, gint* cursor) {
  const char* t = g_preedit ? "pré" : "";
  if (text) *text = g_strdup(t);
  if (cursor) *cursor = g_preedit ? 3 : 0;
  if (attrs) {
    *attrs = pango_attr_list_new();
    if (g_preedit) {
      PangoAttribute* u = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
      u->start_index = 0;
      // Attribute ranges are in bytes and exclude the end. In "pré" p is byte 0, r is byte 1 and é
      // is bytes 2 and 3, so 0 to 2 underlines "pr".
      u->end_index = 2;  // "p" and nothing of "é"
      pango_attr_list_insert(*attrs, u);
      PangoAttribute* bg = pango_attr_background_new(0, 0, 0xFFFF);
      bg->start_index = 1;
      // Bytes 1 to 4 overlap the underline on r, which makes the view decide between two styles
      // there.
      bg->end_index = 4;  // "ré"
      pango_attr_list_insert(*attrs, bg);
    }
  }
}

void greedy_im_class_init(GreedyImClass* klass) {
  klass->parent.filter_keypress = greedyFilter;
  klass->parent.get_preedit_string = greedyPreedit;
}
void greedy_im_init(GreedyIm*) {}

// Checks that asynchronous input methods neither double a key nor leave the app with an up that
// has no down, then that preedit styles and the password purpose get across.
TEST_F(ViewTest, InputMethodsThatHandKeysBackGiveOneUpPerDown) {
  GtkWidget* view = openShown();
  FakeAppState* app = fakeApp();
  ASSERT_TRUE(app && app->api);
  // The view keeps its embedder as object data under this key, which lets the test swap the input
  // method without a public function for it.
  auto* e = static_cast<AmbrelEmbedder*>(g_object_get_data(G_OBJECT(view), "ambrel-embedder"));
  GtkIMContext* im = GTK_IM_CONTEXT(g_object_new(greedy_im_get_type(), nullptr));
  ambrel::replaceInputMethod(e, im);
  g_greedyView = view;
  g_preedit = false;
  // Keys go through the input method only while text input is on.
  app->api->ime_set_enabled(app->api->embedder, true);

  sendKeyWithState(view, GDK_KEY_PRESS, GDK_KEY_x, 53, 0);
  sendKeyWithState(view, GDK_KEY_RELEASE, GDK_KEY_x, 53, 0);  // handed back
  sendKeyWithState(view, GDK_KEY_PRESS, GDK_KEY_Left, 113, 0);
  sendKeyWithState(view, GDK_KEY_RELEASE, GDK_KEY_Left, 113, 0);
  // The handed-back keys come from idle callbacks, so they arrive only now.
  drain();
  // Only the arrow key remains. The press of x became a commit, and its returning release is
  // dropped because the app got no down for it.
  ASSERT_EQ(app->keys.size(), 2u);
  EXPECT_EQ(app->keys[0].phase, AMBREL_KEY_DOWN);
  EXPECT_EQ(app->keys[0].label, "Arrow Left");
  EXPECT_EQ(app->keys[1].phase, AMBREL_KEY_UP);
  EXPECT_EQ(app->commits, std::vector<std::string>{"x"});

  // The preedit arrives with its styling, in characters.
  sendKeyWithState(view, GDK_KEY_PRESS, GDK_KEY_p, 33, 0);
  // No drain is needed: the signal is emitted inside the filter call, and the view passes the
  // preedit on from there.
  ASSERT_EQ(app->preeditSpans.size(), 1u);
  EXPECT_EQ(app->preedits.back(), "pré");
  // The two ranges overlap, so the text falls into three runs: p underlined, r with both styles, é
  // highlighted. Each run becomes a span.
  ASSERT_EQ(app->preeditSpans[0].size(), 3u);
  auto span = [&](int i) {
    const auto& sp = app->preeditSpans[0][i];
    return std::to_string(sp.start_chars) + "-" + std::to_string(sp.end_chars) + ":" +
           std::to_string(sp.style);
  };
  // The spans count characters: é is bytes 2 to 4 but becomes 2-3. On r, which has both styles,
  // the highlight wins over the underline.
  EXPECT_EQ(span(0), "0-1:" + std::to_string(AMBREL_PREEDIT_UNDERLINE));
  EXPECT_EQ(span(1), "1-2:" + std::to_string(AMBREL_PREEDIT_HIGHLIGHT));
  EXPECT_EQ(span(2), "2-3:" + std::to_string(AMBREL_PREEDIT_HIGHLIGHT));

  // Password fields say so, so that the input method keeps them out of its learning.
  app->api->ime_set_purpose(app->api->embedder, AMBREL_INPUT_PURPOSE_PASSWORD);
  GtkInputPurpose purpose = GTK_INPUT_PURPOSE_FREE_FORM;
  g_object_get(im, "input-purpose", &purpose, nullptr);
  EXPECT_EQ(purpose, GTK_INPUT_PURPOSE_PASSWORD);
  // Cleared before the fixture destroys the view, so that a late idle callback does not use a dead
  // widget.
  g_greedyView = nullptr;
  g_object_unref(im);
}

// After a resize the first image on the screen must already have the new size. The app presents a
// plain color for each new size, so a count of pixel colors tells old, new and unpainted areas
// apart.
TEST_F(ViewTest, ResizeShowsTheNewFrameAtOnce) {
  // Set before the view loads the app, which keeps this value when it resets the rest of its
  // record at the start.
  fakeApp()->frameColor = 0xFF2060A0u;
  GtkWidget* view = openShown();
  FakeAppState* app = fakeApp();
  ASSERT_TRUE(app && app->api);
  ASSERT_TRUE(pumpUntil([&] { return !app->frames.empty(); }));
  // The next frames are another color, so a stale frame shows.
  app->frameColor = 0xFF30B050u;
  // The first paint at the new size, and nothing after it.
  struct Watch {
    GtkWidget* view;
    // Set by the frame clock's handler at the first paint with the new width.
    bool painted = false;
  } watch{view};
  GdkFrameClock* clock = gtk_widget_get_frame_clock(window);
  gulong id = g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer d) {
                                 auto* w = static_cast<Watch*>(d);
                                 // Paints that still have the old width are passed over. The clock
                                 // emits after-paint when a frame's drawing is done, so the flag
                                 // means that the new size has been drawn once.
                                 if (gtk_widget_get_allocated_width(w->view) == 900) {
                                   w->painted = true;
                                 }
                               }),
                               &watch);
  gtk_window_resize(GTK_WINDOW(window), 900, 500);
  const bool painted = pumpUntil([&] { return watch.painted; });
  // The handler holds a pointer to the local watch, so it has to go before the function can
  // return, including through the ASSERT below.
  g_signal_handler_disconnect(clock, id);
  ASSERT_TRUE(painted);
  // What the screen shows right after that first draw.
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gtk_widget_get_window(view), 0, 0, 900, 500);
  ASSERT_NE(shot, nullptr);
  // Rows may be padded and a pixel may have three or four bytes, so both steps are asked for
  // instead of assumed.
  const int stride = gdk_pixbuf_get_rowstride(shot);
  const int channels = gdk_pixbuf_get_n_channels(shot);
  const guchar* px = gdk_pixbuf_get_pixels(shot);
  int black = 0, stale = 0, fresh = 0;
  for (int y = 0; y < 500; ++y) {
    for (int x = 0; x < 900; ++x) {
      const guchar* p = px + y * stride + x * channels;
      // Black means that nothing was painted there, 20 60 A0 is the color before the resize, and
      // 30 B0 50 the color after it.
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) ++black;
      if (p[0] == 0x20 && p[1] == 0x60 && p[2] == 0xA0) ++stale;
      if (p[0] == 0x30 && p[1] == 0xB0 && p[2] == 0x50) ++fresh;
    }
  }
  g_object_unref(shot);
  EXPECT_EQ(black, 0);
  EXPECT_EQ(stale, 0);
  // All 450,000 pixels must be new. This also catches a stretched or blended frame, whose colors
  // would match none of the three.
  EXPECT_EQ(fresh, 900 * 500);
}

// Hiding the window must tell the app that it is hidden, and showing it again must take that back.
TEST_F(ViewTest, LifecycleFollowsTheWindow) {
  GtkWidget* view = openShown();
  FakeAppState* app = fakeApp();
  ASSERT_TRUE(app && app->api);
  // Any state but hidden will do, since whether the window also gets the focus depends on the
  // window manager.
  auto shown = [&] {
    return !app->lifecycle.empty() && app->lifecycle.back() != AMBREL_LIFECYCLE_HIDDEN;
  };
  EXPECT_TRUE(pumpUntil(shown));
  gtk_widget_hide(window);
  // Read without running the loop: hiding unmaps the view at once, and the app hears of it within
  // that call.
  EXPECT_EQ(app->lifecycle.back(), AMBREL_LIFECYCLE_HIDDEN);
  gtk_widget_show(window);
  EXPECT_TRUE(pumpUntil(shown));
  EXPECT_TRUE(gtk_widget_get_mapped(view));
}

TEST_F(ViewTest, DesktopTextScaleAndDarkPreference) {
  openShown();
  FakeAppState* app = fakeApp();
  ASSERT_TRUE(app && app->api);
  ASSERT_TRUE(pumpUntil([&] { return app->settingsCalls > 0; }));
  // A HiDPI desktop at 192 dpi whose GDK_DPI_SCALE halves it again: GTK draws its text at
  // 96 dpi, and so should the app.
  GtkSettings* settings = gtk_settings_get_default();
  gint oldDpi = 0;
  // The GtkSettings object is shared by the whole process, so the old value is kept and put back
  // for the tests that follow.
  g_object_get(settings, "gtk-xft-dpi", &oldDpi, nullptr);
  g_setenv("GDK_DPI_SCALE", "0.5", TRUE);
  // The setting is in 1024ths of a dot per inch. With the scale this makes 192 * 0.5 / 96 = 1.0.
  // The variable is set first because this change is what makes the view compute again.
  g_object_set(settings, "gtk-xft-dpi", 192 * 1024, nullptr);
  EXPECT_DOUBLE_EQ(app->textScale, 1.0);
  g_unsetenv("GDK_DPI_SCALE");
  g_object_set(settings, "gtk-xft-dpi", 144 * 1024, nullptr);
  // Without the variable, 144 / 96 gives 1.5. The new value is there at once, as the property's
  // change signal runs inside g_object_set.
  EXPECT_DOUBLE_EQ(app->textScale, 1.5);
  g_object_set(settings, "gtk-xft-dpi", oldDpi, nullptr);

  // Writes to the in-memory backend chosen at the top, so the user's own desktop keeps its color
  // scheme.
  GSettings* desktop = g_settings_new("org.gnome.desktop.interface");
  g_settings_set_string(desktop, "color-scheme", "prefer-dark");
  EXPECT_TRUE(pumpUntil([&] { return app->preferDark; }));
  // Going back matters as much as going dark: the view has to follow each change and not only the
  // first.
  g_settings_set_string(desktop, "color-scheme", "default");
  EXPECT_TRUE(pumpUntil([&] { return !app->preferDark; }));
  g_object_unref(desktop);
}

// The embedder's functions belong to the main thread; a call from elsewhere must have no effect.
TEST_F(ViewTest, CallsFromAnotherThreadAreRefused) {
  openShown();
  FakeAppState* app = fakeApp();
  ASSERT_TRUE(app && app->api);
  drain();
  // Counted after the drain, so frames asked for during the start do not disturb the comparison.
  const std::size_t frames = app->frames.size();
  const AmbrelEmbedderApi* api = app->api;
  // The thread is joined at once and the main loop does not run meanwhile, so the call must not
  // wait for the main thread.
  std::thread([api] { api->request_frame(api->embedder); }).join();
  drain();
  EXPECT_EQ(app->frames.size(), frames);
  // The same call from the main thread is served.
  api->request_frame(api->embedder);
  // Shows that the earlier request was turned down because of its thread, and that frames are
  // still served afterwards.
  EXPECT_TRUE(pumpUntil([&] { return app->frames.size() == frames + 1; }));
}

}  // namespace
