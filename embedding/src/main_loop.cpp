#include "embedding/src/main_loop.h"

#include <glib.h>

#include <memory>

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
