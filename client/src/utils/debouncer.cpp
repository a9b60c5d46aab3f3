/*
 * Implements the debounce by replacing the stored one-shot timer on each run.
 */
#include "client/src/utils/debouncer.h"

#include <utility>

namespace zorv {

void Debouncer::run(std::function<void()> action) {
  timer_ = ui::Timer::once(interval_, std::move(action));
}

}  // namespace zorv
