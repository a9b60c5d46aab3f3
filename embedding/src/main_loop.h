#pragma once

#include <functional>

namespace ambrel {

// Runs `task` from the GLib main loop of the default context, after whatever is already
// queued at the same priority. Safe to call from any thread.
void postToMainLoop(std::function<void()> task);

}  // namespace ambrel
