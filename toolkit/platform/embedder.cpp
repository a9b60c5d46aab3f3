/*
 * Keeps the process-wide pointer to the host's function table and sends plugin calls through it.
 * The table is not copied, so it must stay alive while it is set.
 */
#include "toolkit/platform/embedder.h"

#include <memory>

namespace ui::platform {

namespace {
const AmbrelEmbedderApi* g_api = nullptr;
}

void setEmbedderApi(const AmbrelEmbedderApi* api) { g_api = api; }

const AmbrelEmbedderApi* embedderApi() { return g_api; }

Future<std::vector<std::uint8_t>> invokePluginMethod(const std::string& channel,
                                                     const std::vector<std::uint8_t>& call) {
  Promise<std::vector<std::uint8_t>> promise;
  if (!g_api || !g_api->invoke_method) {
    promise.fail("No platform host for channel " + channel);
    return promise.future();
  }
  // The promise travels through the C callback as a heap copy that the reply frees.
  auto* pending = new Promise<std::vector<std::uint8_t>>(promise);
  g_api->invoke_method(
      g_api->embedder, channel.c_str(), call.data(), call.size(),
      [](void* userData, const std::uint8_t* reply, std::size_t length) {
        std::unique_ptr<Promise<std::vector<std::uint8_t>>> p(
            static_cast<Promise<std::vector<std::uint8_t>>*>(userData));
        // The reply must come exactly once: p frees the promise on return, so a second reply would
        // touch freed memory, and without one the future never completes.
        p->complete(std::vector<std::uint8_t>(reply, reply + length));
      },
      pending);
  return promise.future();
}

}  // namespace ui::platform
