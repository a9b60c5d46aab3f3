#pragma once

#include <glib.h>

#include <functional>

namespace ambrel {

// Runs `task` from the GLib main loop of the default context, after whatever is already
// queued at the same priority. Safe to call from any thread.
void postToMainLoop(std::function<void()> task);

}  // namespace ambrel

namespace ambrel {

// The thread that runs GTK, remembered when the first view or registry is made. The host's
// state has no locks, so every C entry point checks that it is called from there.
void rememberMainThread();
bool onMainThread();

}  // namespace ambrel

// Refuses a call from another thread with a critical message naming the entry point.
#define AMBREL_REQUIRE_MAIN_THREAD(...)                                                   \
  do {                                                                                    \
    if (!::ambrel::onMainThread()) {                                                      \
      g_critical("%s was called off the GTK main thread; the call is refused", __func__); \
      return __VA_ARGS__;                                                                 \
    }                                                                                     \
  } while (0)
