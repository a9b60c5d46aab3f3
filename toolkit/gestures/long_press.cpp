/*
 * Turns a primary-pointer press that outlasts its deadline into a long press, reported through the
 * callback set of the button that went down. The base class runs the timer and the slop check; its
 * deadline hook claims the arena here and reports the start, after which moves and the release are
 * reported from the pointer's events. An earlier end leads to one cancel, whether it comes from
 * the arena or from the pointer. The flags accepted_ and cancelled_ keep these outcomes apart and
 * are cleared by the next fresh press.
 */
#include "toolkit/gestures/long_press.h"

#include "toolkit/gestures/constants.h"

namespace ui {

// A zero or negative duration falls back to the default timeout, so a deadline is set in either
// case. The two flags limit movement before acceptance and lift the limit afterwards.
LongPressGestureRecognizer::LongPressGestureRecognizer(Duration duration)
    : PrimaryPointerGestureRecognizer(duration > Duration::zero() ? duration : kLongPressTimeout,
                                      true, false) {}

const LongPressCallbacks* LongPressGestureRecognizer::callbacks() const {
  switch (button_) {
    case PressButton::primary:
      return &primary;
    case PressButton::secondary:
      return &secondary;
    case PressButton::tertiary:
      return &tertiary;
    default:
      return nullptr;
  }
}

bool LongPressGestureRecognizer::isPointerAllowed(const PointerEvent& down) const {
  const LongPressCallbacks* set = nullptr;
  switch (pressButtonOf(down.buttons)) {
    case PressButton::primary:
      set = &primary;
      break;
    case PressButton::secondary:
      set = &secondary;
      break;
    case PressButton::tertiary:
      set = &tertiary;
      break;
    default:
      return false;
  }
  // A button without callbacks is refused here, so its press does not enter the arena and compete
  // with other recognizers for nothing.
  return set->any() && PrimaryPointerGestureRecognizer::isPointerAllowed(down);
}

void LongPressGestureRecognizer::addAllowedPointer(PointerId pointer, const PointerEvent& down) {
  // Read before the base call, which moves ready to possible. A further pointer joining during a
  // running press must not overwrite the button, flags and velocity samples of the first.
  bool fresh = state() == State::ready;
  PrimaryPointerGestureRecognizer::addAllowedPointer(pointer, down);
  if (!fresh) return;
  button_ = pressButtonOf(down.buttons);
  initialButtons_ = down.buttons;
  accepted_ = false;
  cancelled_ = false;
  velocity_.reset();
  velocity_.addPosition(down.timeStamp, down.position);
  if (const LongPressCallbacks* cb = callbacks()) {
    invokeCallback("onLongPressDown", cb->onLongPressDown,
                   LongPressDownDetails{down.position, toLocal(pointer, down.position), down.kind,
                                        down.timeStamp});
  }
}

void LongPressGestureRecognizer::didExceedDeadline() {
  resolve(GestureDisposition::accepted);
  accepted_ = true;
  // The override of acceptGesture does nothing, so the base version is called explicitly. Without
  // it the base would go on applying the slop and drop a held press that wanders.
  PrimaryPointerGestureRecognizer::acceptGesture(*primaryPointer());
  if (const LongPressCallbacks* cb = callbacks()) {
    // The start carries the position of the down and a time on the events' scale, not the timer's:
    // a down at 1000 ms with a 500 ms deadline reports 1500 ms.
    invokeCallback("onLongPressStart", cb->onLongPressStart,
                   LongPressStartDetails{initialGlobalPosition(), initialLocalPosition(),
                                         initialTime() + deadline()});
    invokeCallback("onLongPress", cb->onLongPress);
  }
}

void LongPressGestureRecognizer::handlePrimaryPointer(const PointerEvent& event) {
  if (event.change == PointerChange::move) velocity_.addPosition(event.timeStamp, event.position);
  const LongPressCallbacks* cb = callbacks();
  switch (event.change) {
    case PointerChange::up:
      if (accepted_) {
        // Velocity and details are taken before reset(), which clears the samples.
        Velocity v = velocity_.getVelocity(event.timeStamp);
        LongPressEndDetails end{event.position, event.localPosition, v, event.timeStamp};
        reset();
        if (cb) {
          invokeCallback("onLongPressEnd", cb->onLongPressEnd, end);
          invokeCallback("onLongPressUp", cb->onLongPressUp);
        }
      } else {
        // Released too soon: a tap, not a long press. The arena may be decided already
        // (this was the only competitor), so say so here as well.
        resolve(GestureDisposition::rejected);
        checkCancel();
      }
      break;
    case PointerChange::cancel:
      checkCancel();
      resolve(GestureDisposition::rejected);
      reset();
      break;
    case PointerChange::move:
      if (event.buttons != initialButtons_) {
        resolve(GestureDisposition::rejected);
        if (primaryPointer()) stopTrackingPointer(*primaryPointer());
      } else if (accepted_ && cb) {
        invokeCallback("onLongPressMoveUpdate", cb->onLongPressMoveUpdate,
                       LongPressMoveUpdateDetails{event.position, event.localPosition,
                                                  event.position - initialGlobalPosition(),
                                                  event.localPosition - initialLocalPosition(),
                                                  event.timeStamp});
      }
      break;
    default:
      break;
  }
}

void LongPressGestureRecognizer::rejectGesture(PointerId pointer) {
  // Evaluated before the base call turns possible into defunct. Once the long press has started, a
  // late rejection yields no cancel.
  bool cancel = !accepted_ && pointer == primaryPointer() && state() == State::possible;
  PrimaryPointerGestureRecognizer::rejectGesture(pointer);
  if (cancel) {
    checkCancel();
    reset();
  }
}

void LongPressGestureRecognizer::checkCancel() {
  if (accepted_ || cancelled_) return;
  cancelled_ = true;
  if (const LongPressCallbacks* cb = callbacks()) {
    invokeCallback("onLongPressCancel", cb->onLongPressCancel);
  }
}

// Leaves cancelled_ set on purpose of the early release: rejecting there may already have reported
// the cancel and reset, and the checkCancel() that follows must then stay silent.
void LongPressGestureRecognizer::reset() {
  accepted_ = false;
  velocity_.reset();
}

}  // namespace ui
