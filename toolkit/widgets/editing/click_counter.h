#pragma once

// Tells single, double and triple clicks apart: a press soon enough after the previous one and
// near enough to it counts one more, up to three, then the count starts again.

#include "toolkit/foundation/clock.h"
#include "toolkit/foundation/geometry.h"

namespace ui {

class ClickCounter {
 public:
  static constexpr Duration kMultiClickTime = std::chrono::milliseconds(400);
  static constexpr double kMultiClickSlop = 5.0;

  // Records a press and returns its count: 1, 2 or 3.
  int press(Duration time, Offset position) {
    const bool again = count_ > 0 && time - lastTime_ <= kMultiClickTime &&
                       (position - lastPosition_).distance() <= kMultiClickSlop;
    count_ = again ? count_ % 3 + 1 : 1;
    lastTime_ = time;
    lastPosition_ = position;
    return count_;
  }
  int count() const { return count_; }
  // A caller that looks at a press as another count (a right click selecting a word).
  void setCount(int count) { count_ = count; }

 private:
  int count_ = 0;
  Duration lastTime_{0};
  Offset lastPosition_;
};

}  // namespace ui
