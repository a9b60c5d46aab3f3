/*
 * Keeps one process-wide handler and passes reported messages to it; with none installed, they are
 * dropped.
 */
#include "toolkit/rendering/rendering_error.h"

namespace ui {

namespace {
RenderingErrorHandler& handler() {
  static RenderingErrorHandler h;
  return h;
}
}  // namespace

void setRenderingErrorHandler(RenderingErrorHandler h) {
  handler() = std::move(h);
}

void reportRenderingError(std::string_view message) {
  if (handler()) handler()(message);
}

}  // namespace ui
