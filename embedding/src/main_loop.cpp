#include "embedding/src/main_loop.h"

#include <glib.h>

#include <atomic>
#include <memory>
#include <thread>

namespace ambrel {

void postToMainLoop(std::function<void()> task) {
  auto* heap = new std::function<void()>(std::move(task));
  // An idle source, not g_main_context_invoke: the latter runs at once when the caller
  // already owns the context, which would re-enter the caller.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace ambrel

namespace ambrel {

namespace {
std::atomic<bool> g_haveMainThread{false};
std::thread::id g_mainThread;
}  // namespace

void rememberMainThread() {
  if (g_haveMainThread.load(std::memory_order_acquire)) return;
  g_mainThread = std::this_thread::get_id();
  g_haveMainThread.store(true, std::memory_order_release);
}

bool onMainThread() {
  // Before any view or registry exists there is no host state to protect.
  return !g_haveMainThread.load(std::memory_order_acquire) ||
         std::this_thread::get_id() == g_mainThread;
}

}  // namespace ambrel
