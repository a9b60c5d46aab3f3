// Whole-process probe of the view under a real X server (run it under Xvfb): a stand-in app
// library logs what the view hands it while real input arrives through XTest.
//
//   event times   a drag while the main loop is blocked 400 ms: the span of the delivered
//                 event times against the real interval
//   resize        the screen right after the first paint at a new size: black pixels and
//                 pixels of the previous frame
//   idle          CPU time of the process over 3 s with nothing to do, and frames drawn
//
// Usage: xvfb-run -a -s "-screen 0 1280x720x24 -noreset" bench_input_probe

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <dlfcn.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <string>

#include "ambrel/embedding.h"
#include "tests/embedding/fake_app/fake_app.h"

namespace {

bool pumpUntil(const std::function<bool()>& done, int seconds = 10) {
  bool expired = false;
  guint watchdog = g_timeout_add_seconds(
      seconds,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  if (!expired) g_source_remove(watchdog);
  return done();
}

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

FakeAppState* fakeApp() {
  std::string path = std::string(AMBREL_FAKE_BUNDLE) + "/lib/libapp.so";
  static void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  auto fn = reinterpret_cast<FakeAppState* (*)()>(dlsym(handle, "fake_app_state"));
  return fn ? fn() : nullptr;
}

}  // namespace

int main() {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  FakeAppState* app = fakeApp();
  if (!app) {
    std::fprintf(stderr, "no stand-in app library at %s\n", AMBREL_FAKE_BUNDLE);
    return 1;
  }
  app->frameColor = 0xFF2060A0u;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 640, 400);
  AmbrelProject* project = ambrel_project_new_for_bundle(AMBREL_FAKE_BUNDLE);
  GtkWidget* view = ambrel_view_new(project);
  ambrel_project_unref(project);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  if (!pumpUntil([&] { return gtk_widget_get_mapped(view) && app->api && !app->frames.empty(); })) {
    std::fprintf(stderr, "the view did not come up\n");
    return 1;
  }
  pumpUntil([] { return false; }, 1);  // let the window settle

  // -- Event times with the main loop blocked -------------------------------------------
  Display* x = GDK_WINDOW_XDISPLAY(gtk_widget_get_window(view));
  int originX = 0, originY = 0;
  gdk_window_get_origin(gtk_widget_get_window(view), &originX, &originY);
  XTestFakeMotionEvent(x, -1, originX + 20, originY + 20, CurrentTime);
  XSync(x, False);
  pumpUntil([&] { return !app->pointers.empty() && app->pointers.back().x == 20; });
  app->pointers.clear();
  // A press and a 100 px drag 400 ms later, both while the main loop is busy elsewhere:
  // they are delivered together, and GDK merges the moves into one.
  const gint64 blockStart = g_get_monotonic_time();
  XTestFakeButtonEvent(x, 1, True, CurrentTime);
  XSync(x, False);
  g_usleep(400'000);
  XTestFakeMotionEvent(x, -1, originX + 120, originY + 20, CurrentTime);
  XSync(x, False);
  const gint64 realInterval = g_get_monotonic_time() - blockStart;
  std::vector<gint64> delivered;
  pumpUntil([&] {
    while (delivered.size() < app->pointers.size()) delivered.push_back(g_get_monotonic_time());
    return !app->pointers.empty() && app->pointers.back().x >= 119;
  });
  XTestFakeButtonEvent(x, 1, False, CurrentTime);
  XSync(x, False);
  pumpUntil([&] { return app->pointers.back().phase == AMBREL_POINTER_UP; });
  int down = -1, move = -1;
  for (std::size_t i = 0; i < delivered.size(); ++i) {
    if (app->pointers[i].phase == AMBREL_POINTER_DOWN) down = static_cast<int>(i);
    if (app->pointers[i].phase == AMBREL_POINTER_MOVE) move = static_cast<int>(i);
  }
  if (down >= 0 && move > down) {
    std::printf(
        "event times: down to 100 px move: event time span %.1f ms (real %.1f ms), "
        "delivered %.2f ms apart\n",
        (app->pointers[move].timestamp_us - app->pointers[down].timestamp_us) / 1000.0,
        realInterval / 1000.0, (delivered[move] - delivered[down]) / 1000.0);
  } else {
    std::printf("event times: no down and move seen\n");
  }

  // -- Resize ------------------------------------------------------------------------------
  app->frameColor = 0xFF30B050u;
  struct Watch {
    GtkWidget* view;
    bool painted = false;
  } watch{view};
  GdkFrameClock* clock = gtk_widget_get_frame_clock(window);
  gulong id = g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer d) {
                                 auto* w = static_cast<Watch*>(d);
                                 if (gtk_widget_get_allocated_width(w->view) == 900) {
                                   w->painted = true;
                                 }
                               }),
                               &watch);
  gtk_window_resize(GTK_WINDOW(window), 900, 500);
  pumpUntil([&] { return watch.painted; });
  g_signal_handler_disconnect(clock, id);
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gtk_widget_get_window(view), 0, 0, 900, 500);
  if (shot) {
    const int stride = gdk_pixbuf_get_rowstride(shot);
    const int channels = gdk_pixbuf_get_n_channels(shot);
    const guchar* px = gdk_pixbuf_get_pixels(shot);
    long black = 0, stale = 0, fresh = 0;
    for (int y = 0; y < 500; ++y) {
      for (int xx = 0; xx < 900; ++xx) {
        const guchar* p = px + y * stride + xx * channels;
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) ++black;
        if (p[0] == 0x20 && p[1] == 0x60 && p[2] == 0xA0) ++stale;
        if (p[0] == 0x30 && p[1] == 0xB0 && p[2] == 0x50) ++fresh;
      }
    }
    g_object_unref(shot);
    std::printf("resize 640x400 -> 900x500, first paint: %ld black, %ld stale, %ld new of %d px\n",
                black, stale, fresh, 900 * 500);
  }

  // -- Idle --------------------------------------------------------------------------------
  pumpUntil([] { return false; }, 1);
  const std::size_t framesBefore = app->frames.size();
  const double cpuBefore = cpuSeconds();
  const gint64 wallBefore = g_get_monotonic_time();
  pumpUntil([] { return false; }, 3);
  const double cpu = cpuSeconds() - cpuBefore;
  const double wall = (g_get_monotonic_time() - wallBefore) / 1e6;
  std::printf("idle %.1f s: CPU %.2f %% (%.1f ms), %zu frames\n", wall, 100.0 * cpu / wall,
              cpu * 1000, app->frames.size() - framesBefore);
  gtk_widget_destroy(window);
  return 0;
}
