#pragma once

#include <functional>

#include "toolkit/foundation/clock.h"

namespace zorv {

// Runs only the last of a burst of actions, once the burst has been quiet for the interval
// (page size reports while the user drags the window edge).
class Debouncer {
 public:
  explicit Debouncer(ui::Duration interval) : interval_(interval) {}

  // Drops the pending action, if any, and schedules `action` after the interval.
  void run(std::function<void()> action);
  void dispose() { timer_.cancel(); }
  bool isPending() const { return timer_.isActive(); }

 private:
  ui::Duration interval_;
  ui::Timer timer_;
};

}  // namespace zorv
