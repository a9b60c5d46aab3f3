#pragma once

// A press held still for a while (of the primary, secondary or tertiary button). The down
// is reported at once; when the press lasts the full duration the recognizer claims it and
// reports the start, then moves (the pointer may wander freely once it has won) and the end
// with the release velocity. A press released earlier, or one that wanders off before the
// duration, is cancelled.

#include <functional>
#include <optional>

#include "toolkit/gestures/details.h"
#include "toolkit/gestures/recognizer.h"
#include "toolkit/gestures/velocity_tracker.h"

namespace ui {

using GestureLongPressCallback = std::function<void()>;
using GestureLongPressDownCallback = std::function<void(const LongPressDownDetails&)>;
using GestureLongPressStartCallback = std::function<void(const LongPressStartDetails&)>;
using GestureLongPressMoveUpdateCallback = std::function<void(const LongPressMoveUpdateDetails&)>;
using GestureLongPressEndCallback = std::function<void(const LongPressEndDetails&)>;

// The callbacks of one button.
struct LongPressCallbacks {
  GestureLongPressDownCallback onLongPressDown;
  GestureLongPressCallback onLongPressCancel;
  GestureLongPressCallback onLongPress;
  GestureLongPressStartCallback onLongPressStart;
  GestureLongPressMoveUpdateCallback onLongPressMoveUpdate;
  GestureLongPressCallback onLongPressUp;
  GestureLongPressEndCallback onLongPressEnd;

  bool any() const {
    return onLongPressDown || onLongPressCancel || onLongPress || onLongPressStart ||
           onLongPressMoveUpdate || onLongPressUp || onLongPressEnd;
  }
};

class LongPressGestureRecognizer : public PrimaryPointerGestureRecognizer {
 public:
  explicit LongPressGestureRecognizer(Duration duration = Duration::zero());

  LongPressCallbacks primary;
  LongPressCallbacks secondary;
  LongPressCallbacks tertiary;

  bool isPointerAllowed(const PointerEvent& down) const override;
  // Winning early (as the only competitor) changes nothing: only holding long enough counts.
  void acceptGesture(PointerId pointer) override { (void)pointer; }
  void rejectGesture(PointerId pointer) override;

 protected:
  void addAllowedPointer(PointerId pointer, const PointerEvent& down) override;
  void handlePrimaryPointer(const PointerEvent& event) override;
  void didExceedDeadline() override;

 private:
  const LongPressCallbacks* callbacks() const;
  void checkCancel();
  void reset();

  PressButton button_ = PressButton::primary;
  std::uint32_t initialButtons_ = 0;
  bool accepted_ = false;
  bool cancelled_ = false;
  VelocityTracker velocity_;
};

}  // namespace ui
