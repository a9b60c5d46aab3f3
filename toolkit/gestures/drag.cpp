/*
 * Turns pointer movement into a drag along one axis or in any direction. The state goes from ready
 * to possible at the first down, to accepted when an arena is won, and back to ready when the last
 * pointer leaves. Until the drag starts, movement collects in pendingGlobal_; passing the slop
 * claims the arena, startDrag uses the sum up, and later moves go out through sendUpdate. started_
 * is kept apart from accepted because an arena can be won before anything moved, and it decides
 * whether the release reports onEnd or onCancel.
 */
#include "toolkit/gestures/drag.h"

#include <cmath>

#include "toolkit/gestures/constants.h"

namespace ui {

bool DragGestureRecognizer::isPointerAllowed(const PointerEvent& down) const {
  if (pressButtonOf(down.buttons) != PressButton::primary) return false;
  if (!onDown && !onStart && !onUpdate && !onEnd && !onCancel) return false;
  return OneSequenceGestureRecognizer::isPointerAllowed(down);
}

Offset DragGestureRecognizer::along(Offset d) const {
  switch (axis_) {
    case Axis::horizontal:
      return Offset(d.dx, 0);
    case Axis::vertical:
      return Offset(0, d.dy);
    case Axis::free:
      return d;
  }
  return d;
}

std::optional<double> DragGestureRecognizer::primaryValue(Offset d) const {
  switch (axis_) {
    case Axis::horizontal:
      return d.dx;
    case Axis::vertical:
      return d.dy;
    case Axis::free:
      return std::nullopt;
  }
  return std::nullopt;
}

// Tests the net sum of movement, so going 10 pixels out and back counts as none. A touch moved by
// (20, 5) is past the 18 pixels of a horizontal drag but not the 36 of a free one, which lets the
// one-axis drag claim first.
bool DragGestureRecognizer::pastSlop(PointerDeviceKind kind) const {
  switch (axis_) {
    case Axis::horizontal:
      return std::abs(pendingGlobal_.dx) > hitSlopFor(kind);
    case Axis::vertical:
      return std::abs(pendingGlobal_.dy) > hitSlopFor(kind);
    case Axis::free:
      return pendingGlobal_.distance() > panSlopFor(kind);
  }
  return false;
}

// Speed and distance must both suffice: a horizontal flick of 600 pixels per second over 12 pixels
// fails the 18 pixel minimum.
bool DragGestureRecognizer::isFling(const VelocityEstimate& e) const {
  switch (axis_) {
    case Axis::horizontal:
      return std::abs(e.pixelsPerSecond.dx) > kMinFlingVelocity &&
             std::abs(e.offset.dx) > kMinFlingDistance;
    case Axis::vertical:
      return std::abs(e.pixelsPerSecond.dy) > kMinFlingVelocity &&
             std::abs(e.offset.dy) > kMinFlingDistance;
    case Axis::free:
      return e.pixelsPerSecond.distance() > kMinFlingVelocity &&
             e.offset.distance() > kMinFlingDistance;
  }
  return false;
}

void DragGestureRecognizer::addAllowedPointer(PointerId pointer, const PointerEvent& down) {
  startTrackingPointer(pointer);
  velocity_[pointer] = VelocityTracker();
  positions_[pointer] = down.position;
  // Only the first pointer sets the origin, buttons and kind; one that joins while the state is
  // possible adds its movement to the same pending sum.
  if (state_ == State::ready) {
    state_ = State::possible;
    initialButtons_ = down.buttons;
    initialGlobal_ = down.position;
    initialLocal_ = toLocal(pointer, down.position);
    lastGlobal_ = initialGlobal_;
    lastLocal_ = initialLocal_;
    pendingGlobal_ = Offset();
    lastTime_ = down.timeStamp;
    kind_ = down.kind;
    invokeCallback("onDown", onDown,
                   DragDownDetails{initialGlobal_, initialLocal_, down.kind, down.timeStamp});
  } else if (state_ == State::accepted) {
    // Another finger joins a drag that is already under way.
    resolvePointer(pointer, GestureDisposition::accepted);
  }
}

void DragGestureRecognizer::handleEvent(PointerId pointer, const PointerEvent& event) {
  if (event.change == PointerChange::down || event.change == PointerChange::move) {
    auto it = velocity_.find(pointer);
    if (it != velocity_.end()) it->second.addPosition(event.timeStamp, event.position);
  }
  if (event.change == PointerChange::move) {
    if (event.buttons != initialButtons_) {
      giveUpPointer(pointer);
      return;
    }
    lastPointer_ = pointer;
    auto last = positions_.find(pointer);
    // Deltas are taken per pointer so that alternating fingers do not make the drag jump: with
    // fingers at x 100 and 300, moving the second to 305 yields 5.
    Offset delta = last == positions_.end() ? Offset() : event.position - last->second;
    positions_[pointer] = event.position;
    if (state_ == State::accepted && started_) {
      sendUpdate(pointer, event.position, delta, event.timeStamp, event.kind);
    } else {
      pendingGlobal_ = pendingGlobal_ + delta;
      lastGlobal_ = event.position;
      lastLocal_ = event.localPosition;
      lastTime_ = event.timeStamp;
      if (state_ == State::accepted) {
        // Won without moving (alone in the arena, or the others gave up): the drag starts
        // with the first movement along its axis.
        if (along(delta) != Offset()) startDrag(pointer);
      } else if (pastSlop(event.kind)) {
        resolve(GestureDisposition::accepted);
      }
    }
  }
  if (event.isUpLike()) {
    releaseTime_ = event.timeStamp;
    giveUpPointer(pointer);
  }
}

void DragGestureRecognizer::sendUpdate(PointerId pointer, Offset global, Offset globalDelta,
                                       Duration time, PointerDeviceKind kind) {
  Offset delta = along(globalDelta);
  Offset localDelta = along(toLocalDelta(pointer, global, globalDelta));
  lastGlobal_ = global;
  lastLocal_ = toLocal(pointer, global);
  lastTime_ = time;
  // Positions and time were stored above even when nothing is reported, as for a move by (0, 4) in
  // an untransformed horizontal drag.
  if (delta == Offset() && localDelta == Offset()) return;
  invokeCallback(
      "onUpdate", onUpdate,
      DragUpdateDetails{global, lastLocal_, delta, localDelta, primaryValue(delta), kind, time});
}

void DragGestureRecognizer::acceptGesture(PointerId pointer) {
  // A pointer that joins later can win its own arena too, which must not start the drag again.
  if (state_ != State::possible) return;
  state_ = State::accepted;
  if (pastSlop(kind_)) startDrag(pointer);
}

void DragGestureRecognizer::startDrag(PointerId pointer) {
  started_ = true;
  Offset pending = pendingGlobal_;
  pendingGlobal_ = Offset();
  // For a horizontal touch going from x 100 to 120, this branch reports a start at 100 and an
  // update of 20; the other reports a start at 120 and no update, leaving the slop distance out of
  // the drag.
  if (dragStartBehavior == DragStartBehavior::down) {
    invokeCallback("onStart", onStart,
                   DragStartDetails{initialGlobal_, initialLocal_, kind_, lastTime_});
    if (pending != Offset()) {
      sendUpdate(pointer, lastGlobal_, lastGlobal_ - initialGlobal_, lastTime_, kind_);
    }
  } else {
    // The drag starts where it was recognized; on one axis, only the movement along it
    // moved the start.
    Offset startGlobal = initialGlobal_ + along(pending);
    invokeCallback("onStart", onStart,
                   DragStartDetails{startGlobal, toLocal(pointer, startGlobal), kind_, lastTime_});
    lastGlobal_ = startGlobal;
    lastLocal_ = toLocal(pointer, startGlobal);
  }
}

void DragGestureRecognizer::rejectGesture(PointerId pointer) {
  giveUpPointer(pointer);
}

void DragGestureRecognizer::giveUpPointer(PointerId pointer) {
  // An accepted drag has nothing left to contest: it just loses this pointer and goes on while
  // others remain.
  if (state_ != State::accepted) resolvePointer(pointer, GestureDisposition::rejected);
  stopTrackingPointer(pointer);
}

void DragGestureRecognizer::didStopTrackingLastPointer(PointerId pointer) {
  switch (state_) {
    case State::ready:
      break;
    case State::possible:
      resolve(GestureDisposition::rejected);
      invokeCallback("onCancel", onCancel);
      break;
    case State::accepted: {
      if (!started_) {
        // Won, but released before it moved: no drag took place.
        state_ = State::ready;
        velocity_.clear();
        positions_.clear();
        lastPointer_.reset();
        invokeCallback("onCancel", onCancel);
        return;
      }
      started_ = false;
      // These values stand for a release that is no fling: primaryVelocity is 0 on a single axis
      // and absent for a free drag.
      DragEndDetails end{lastGlobal_, lastLocal_, Velocity::zero(), primaryValue(Offset()),
                         lastTime_};
      // The pointer that moved last supplies the fling speed, even if another one was lifted last.
      auto it = velocity_.find(lastPointer_.value_or(pointer));
      if (it == velocity_.end()) it = velocity_.find(pointer);
      if (it != velocity_.end()) {
        auto estimate = it->second.getVelocityEstimate(releaseTime_);
        if (estimate && isFling(*estimate)) {
          // Projected before clamping, so that speed across the axis does not count toward the
          // limits.
          Velocity v = Velocity{along(estimate->pixelsPerSecond)}.clampMagnitude(kMinFlingVelocity,
                                                                                 kMaxFlingVelocity);
          end.velocity = v;
          end.primaryVelocity = primaryValue(v.pixelsPerSecond);
        }
      }
      // The state is reset before onEnd runs, so the callback finds the recognizer ready for a new
      // press.
      state_ = State::ready;
      velocity_.clear();
      positions_.clear();
      lastPointer_.reset();
      invokeCallback("onEnd", onEnd, end);
      return;
    }
  }
  state_ = State::ready;
  velocity_.clear();
  positions_.clear();
  lastPointer_.reset();
}

void DragGestureRecognizer::dispose() {
  // In the ready state didStopTrackingLastPointer makes no callback, so this has to be set before
  // the base class lets go of the pointers.
  state_ = State::ready;  // no end or cancel for an owner that is going away
  started_ = false;
  OneSequenceGestureRecognizer::dispose();
}

}  // namespace ui
