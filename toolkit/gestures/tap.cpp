/*
 * Turns button presses into down, up, tap and cancel callbacks. A down is sent at the deadline or
 * on winning, whichever is first; the up waits until the arena is won and the release recorded, in
 * either order. The flags and details of the current press live until reset(), while a finished
 * press displaced by a newer one moves to finished_, where acceptGesture() and rejectGesture()
 * settle it by pointer id.
 */
#include "toolkit/gestures/tap.h"

#include "toolkit/gestures/constants.h"

namespace ui {

TapGestureRecognizer::TapGestureRecognizer()
    : PrimaryPointerGestureRecognizer(kPressTimeout, true, true) {}

bool TapGestureRecognizer::isPointerAllowed(const PointerEvent& down) const {
  switch (pressButtonOf(down.buttons)) {
    case PressButton::primary:
      if (!onTapDown && !onTapUp && !onTap && !onTapCancel) return false;
      break;
    case PressButton::secondary:
      if (!onSecondaryTap && !onSecondaryTapDown && !onSecondaryTapUp && !onSecondaryTapCancel) {
        return false;
      }
      break;
    case PressButton::tertiary:
      if (!onTertiaryTapDown && !onTertiaryTapUp && !onTertiaryTapCancel) return false;
      break;
    case PressButton::other:
      return false;
  }
  return PrimaryPointerGestureRecognizer::isPointerAllowed(down);
}

void TapGestureRecognizer::addAllowedPointer(PointerId pointer, const PointerEvent& down) {
  if (state() == State::ready) {
    if (down_ && up_ && primaryPointer()) {
      // The previous press ended but its arena is still undecided (a double tap holds it):
      // it keeps its claim to a tap while the new press becomes the primary one.
      finished_[*primaryPointer()] = Finished{*down_, *up_, button_, sentTapDown_};
      // Without this the new press would inherit the old up_, and winning would send a tap before
      // its release.
      reset();
    }
    down_ =
        TapDownDetails{down.position, toLocal(pointer, down.position), down.kind, down.timeStamp};
    button_ = pressButtonOf(down.buttons);
    initialButtons_ = down.buttons;
  }
  PrimaryPointerGestureRecognizer::addAllowedPointer(pointer, down);
}

void TapGestureRecognizer::handlePrimaryPointer(const PointerEvent& event) {
  switch (event.change) {
    case PointerChange::up:
      up_ = TapUpDetails{event.position, event.localPosition, event.kind, event.timeStamp};
      checkUp();
      break;
    case PointerChange::cancel:
      resolve(GestureDisposition::rejected);
      // A press already won was cancelled inside resolve(), which also cleared sentTapDown_, so
      // this test prevents a second cancel.
      if (sentTapDown_) checkCancel();
      reset();
      break;
    case PointerChange::move:
      // Another button joined or left: no longer the press that started.
      if (event.buttons != initialButtons_) {
        resolve(GestureDisposition::rejected);
        if (primaryPointer()) stopTrackingPointer(*primaryPointer());
      }
      break;
    default:
      break;
  }
}

void TapGestureRecognizer::resolve(GestureDisposition disposition) {
  // Covers giving up after a win. reset() clears wonArena_, so a repeated rejection sends no
  // second cancel from here.
  if (wonArena_ && disposition == GestureDisposition::rejected) {
    if (sentTapDown_) checkCancel();
    reset();
  }
  PrimaryPointerGestureRecognizer::resolve(disposition);
}

void TapGestureRecognizer::didExceedDeadline() {
  checkDown();
}

void TapGestureRecognizer::acceptGesture(PointerId pointer) {
  PrimaryPointerGestureRecognizer::acceptGesture(pointer);
  auto finished = finished_.find(pointer);
  if (finished != finished_.end()) {
    // Copied and erased before any callback runs, so one that re-enters the recognizer cannot
    // settle the same press twice.
    Finished f = finished->second;
    finished_.erase(finished);
    // A press that ended before its deadline still owes its down, which must precede the up.
    if (!f.sentTapDown) fireDown(f.button, f.down);
    fireUp(f.button, f.up);
    return;
  }
  if (pointer != primaryPointer()) return;
  // The down goes out first, and wonArena_ must be set before checkUp(), which tests it. If the
  // button is still held, checkUp() does nothing and the release calls it again.
  checkDown();
  wonArena_ = true;
  checkUp();
}

void TapGestureRecognizer::rejectGesture(PointerId pointer) {
  PrimaryPointerGestureRecognizer::rejectGesture(pointer);
  auto finished = finished_.find(pointer);
  if (finished != finished_.end()) {
    Finished f = finished->second;
    finished_.erase(finished);
    // A loss stays silent unless the down was reported.
    if (f.sentTapDown) fireCancel(f.button);
    return;
  }
  if (pointer != primaryPointer()) return;
  if (sentTapDown_) checkCancel();
  reset();
}

void TapGestureRecognizer::checkDown() {
  if (sentTapDown_ || !down_) return;
  sentTapDown_ = true;
  fireDown(button_, *down_);
}

void TapGestureRecognizer::checkUp() {
  if (!wonArena_ || !up_) return;
  // Copied because reset() clears up_. Resetting before the callbacks means a handler that
  // re-enters finds no press left to tap again.
  TapUpDetails up = *up_;
  PressButton button = button_;
  reset();
  fireUp(button, up);
}

void TapGestureRecognizer::checkCancel() {
  fireCancel(button_);
}

void TapGestureRecognizer::fireDown(PressButton button, const TapDownDetails& down) {
  switch (button) {
    case PressButton::primary:
      invokeCallback("onTapDown", onTapDown, down);
      break;
    case PressButton::secondary:
      invokeCallback("onSecondaryTapDown", onSecondaryTapDown, down);
      break;
    case PressButton::tertiary:
      invokeCallback("onTertiaryTapDown", onTertiaryTapDown, down);
      break;
    default:
      break;
  }
}

void TapGestureRecognizer::fireUp(PressButton button, const TapUpDetails& up) {
  switch (button) {
    case PressButton::primary:
      invokeCallback("onTapUp", onTapUp, up);
      invokeCallback("onTap", onTap);
      break;
    case PressButton::secondary:
      invokeCallback("onSecondaryTapUp", onSecondaryTapUp, up);
      invokeCallback("onSecondaryTap", onSecondaryTap);
      break;
    case PressButton::tertiary:
      invokeCallback("onTertiaryTapUp", onTertiaryTapUp, up);
      break;
    default:
      break;
  }
}

void TapGestureRecognizer::fireCancel(PressButton button) {
  switch (button) {
    case PressButton::primary:
      invokeCallback("onTapCancel", onTapCancel);
      break;
    case PressButton::secondary:
      invokeCallback("onSecondaryTapCancel", onSecondaryTapCancel);
      break;
    case PressButton::tertiary:
      invokeCallback("onTertiaryTapCancel", onTertiaryTapCancel);
      break;
    default:
      break;
  }
}

void TapGestureRecognizer::dispose() {
  // The owner is going away: withdraw without telling it.
  finished_.clear();
  // Clearing the flags first means a rejection during the base dispose() finds no down to cancel.
  reset();
  PrimaryPointerGestureRecognizer::dispose();
}

// Leaves finished_ alone, since those presses still await their own arenas. button_ and
// initialButtons_ are overwritten when the next press is recorded.
void TapGestureRecognizer::reset() {
  sentTapDown_ = false;
  wonArena_ = false;
  up_.reset();
  down_.reset();
}

}  // namespace ui
