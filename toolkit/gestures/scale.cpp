/*
 * Turns pressed pointers and trackpad pinches into start, update and end callbacks carrying a
 * focal point, scale and rotation. Added pointers and later events store their positions, then
 * measure() derives the current figures, reconfigure() rebases them when the pointer set changes,
 * and advance() moves the state and sends callbacks. That order matters, since the baseline is a
 * copy of the current figures and the factors compare the two. A zooming scroll bypasses this
 * state and sends a whole gesture by itself.
 */
#include "toolkit/gestures/scale.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "toolkit/gestures/constants.h"

namespace ui {

bool ScaleGestureRecognizer::isPointerAllowed(const PointerEvent& down) const {
  if (pressButtonOf(down.buttons) != PressButton::primary || !hasCallbacks()) return false;
  return OneSequenceGestureRecognizer::isPointerAllowed(down);
}

int ScaleGestureRecognizer::pointerCount() const {
  // A trackpad pinch is two fingers.
  return static_cast<int>(locations_.size() + 2 * panZooms_.size());
}

void ScaleGestureRecognizer::addAllowedPointer(PointerId pointer, const PointerEvent& down) {
  startTrackingPointer(pointer);
  velocity_[pointer].addPosition(down.timeStamp, down.position);
  locations_[pointer] = down.position;
  order_.push_back(pointer);
  lastEventTime_ = down.timeStamp;
  kind_ = down.kind;
  if (state_ == State::ready) state_ = State::possible;
  // Measured before rebasing, so the baseline already includes the new finger. Passing no lifted
  // pointer ends a running gesture with the default velocity.
  measure();
  reconfigure(std::nullopt);
  advance(false, down.kind, down.timeStamp);
}

void ScaleGestureRecognizer::addAllowedPointerPanZoom(PointerId pointer,
                                                      const PointerEvent& start) {
  if (!hasCallbacks()) return;
  startTrackingPointer(pointer);
  velocity_[pointer].addPosition(start.timeStamp, start.position);
  panZooms_[pointer] = PanZoom{start.position, 1.0, 0.0};
  lastEventTime_ = start.timeStamp;
  kind_ = PointerDeviceKind::trackpad;
  if (state_ == State::ready) state_ = State::possible;
  measure();
  reconfigure(std::nullopt);
  advance(false, PointerDeviceKind::trackpad, start.timeStamp);
}

void ScaleGestureRecognizer::handleEvent(PointerId pointer, const PointerEvent& event) {
  lastEventTime_ = event.timeStamp;
  bool changedConfiguration = false;
  std::optional<PointerId> lifted;
  switch (event.change) {
    case PointerChange::move:
      locations_[pointer] = event.position;
      velocity_[pointer].addPosition(event.timeStamp, event.position);
      break;
    case PointerChange::panZoomUpdate:
      panZooms_[pointer] = PanZoom{event.position, event.scale, event.rotation};
      velocity_[pointer].addPosition(event.timeStamp, event.position);
      break;
    case PointerChange::up:
    case PointerChange::cancel:
    case PointerChange::panZoomEnd:
      locations_.erase(pointer);
      panZooms_.erase(pointer);
      std::erase(order_, pointer);
      changedConfiguration = true;
      lifted = pointer;
      releaseTime_ = event.timeStamp;
      break;
    default:
      break;
  }
  if (event.change != PointerChange::down && event.change != PointerChange::panZoomStart) {
    measure();
    if (changedConfiguration) reconfigure(lifted);
    // A lift passes false, so it only ends the gesture; the next move starts another with the
    // pointers that remain.
    advance(!changedConfiguration, event.kind, event.timeStamp);
  }
  stopTrackingIfPointerNoLongerDown(pointer, event);
}

// The span is the mean distance from the focal point, not the distance between fingers: fingers at
// x = 0 and x = 100 give a span of 50. Pan-zooms shift the focal point and multiply into the pinch
// scale but add no distance of their own.
void ScaleGestureRecognizer::measure() {
  Offset sum;
  int count = 0;
  for (auto& [p, at] : locations_) {
    sum = sum + at;
    ++count;
  }
  currentPanZoomScale_ = 1;
  currentPanZoomRotation_ = 0;
  for (auto& [p, pz] : panZooms_) {
    sum = sum + pz.focal;
    ++count;
    currentPanZoomScale_ *= pz.scale;
    currentPanZoomRotation_ += pz.rotation;
  }
  currentFocal_ = count > 0 ? sum / static_cast<double>(count) : currentFocal_;
  double span = 0, hSpan = 0, vSpan = 0;
  for (auto& [p, at] : locations_) {
    span += (currentFocal_ - at).distance();
    hSpan += std::abs(currentFocal_.dx - at.dx);
    vSpan += std::abs(currentFocal_.dy - at.dy);
  }
  double n = locations_.empty() ? 1.0 : static_cast<double>(locations_.size());
  currentSpan_ = span / n;
  currentHSpan_ = hSpan / n;
  currentVSpan_ = vSpan / n;
  // The two oldest pointers set the angle, so a third finger does not turn it. With fewer than
  // two, the empty value makes rotationFactor() leave the fingers out.
  if (order_.size() >= 2) {
    Offset a = locations_[order_[0]];
    Offset b = locations_[order_[1]];
    currentAngle_ = (b - a).direction();
  } else {
    currentAngle_.reset();
  }
}

void ScaleGestureRecognizer::setBaseline() {
  initialFocal_ = currentFocal_;
  reportedFocal_ = currentFocal_;
  initialSpan_ = currentSpan_;
  initialHSpan_ = currentHSpan_;
  initialVSpan_ = currentVSpan_;
  initialPanZoomScale_ = currentPanZoomScale_;
  initialPanZoomRotation_ = currentPanZoomRotation_;
  initialAngle_ = currentAngle_;
}

void ScaleGestureRecognizer::reconfigure(std::optional<PointerId> lifted) {
  setBaseline();
  if (state_ != State::started) return;
  ScaleEndDetails end;
  end.pointerCount = pointerCount();
  if (lifted) {
    auto it = velocity_.find(*lifted);
    if (it != velocity_.end()) {
      // Estimated at the release time, so a finger that rested over 40 ms before lifting yields
      // zero velocity and no fling. Speed and distance must both pass their minimum, or the end
      // keeps its default velocity.
      auto estimate = it->second.getVelocityEstimate(releaseTime_);
      if (estimate && estimate->pixelsPerSecond.distance() > kMinFlingVelocity &&
          estimate->offset.distance() > kMinFlingDistance) {
        end.velocity = Velocity{estimate->pixelsPerSecond}.clampMagnitude(kMinFlingVelocity,
                                                                          kMaxFlingVelocity);
      }
      velocity_.erase(it);
    }
  }
  // Goes back to accepted, not ready: the arena is already won, so the next move starts a new
  // gesture without passing the slop again.
  state_ = State::accepted;
  invokeCallback("onEnd", onEnd, end);
}

// A span going from 50 to 75 while the pinch scale goes from 1.0 to 1.2 gives 1.5 * 1.2 = 1.8. A
// zero initial span, as with a single finger, contributes 1.
double ScaleGestureRecognizer::scaleFactor() const {
  double spanScale = initialSpan_ > 0 ? currentSpan_ / initialSpan_ : 1.0;
  return spanScale * currentPanZoomScale_ / initialPanZoomScale_;
}

double ScaleGestureRecognizer::horizontalScaleFactor() const {
  double s = initialHSpan_ > 0 ? currentHSpan_ / initialHSpan_ : 1.0;
  return s * currentPanZoomScale_ / initialPanZoomScale_;
}

double ScaleGestureRecognizer::verticalScaleFactor() const {
  double s = initialVSpan_ > 0 ? currentVSpan_ / initialVSpan_ : 1.0;
  return s * currentPanZoomScale_ / initialPanZoomScale_;
}

double ScaleGestureRecognizer::rotationFactor() const {
  double r = currentPanZoomRotation_ - initialPanZoomRotation_;
  if (currentAngle_ && initialAngle_) {
    // Angles wrap at pi: from 3.0 to -3.0 the raw difference is -6.0, which becomes about 0.28
    // after adding a full turn.
    double d = *currentAngle_ - *initialAngle_;
    // The shortest way round.
    while (d > std::numbers::pi) d -= 2 * std::numbers::pi;
    while (d < -std::numbers::pi) d += 2 * std::numbers::pi;
    r += d;
  }
  return r;
}

Offset ScaleGestureRecognizer::localFocal() const {
  if (!order_.empty()) return toLocal(order_.front(), currentFocal_);
  if (!panZooms_.empty()) return toLocal(panZooms_.begin()->first, currentFocal_);
  return currentFocal_;
}

// Claims the arena once movement passes a threshold, but starts and updates only when shouldStart
// is true. If resolve() reaches acceptGesture() at once, the same event also sends an update.
void ScaleGestureRecognizer::advance(bool shouldStart, PointerDeviceKind kind, Duration time) {
  if (state_ == State::ready) state_ = State::possible;
  if (state_ == State::possible) {
    double spanDelta = std::abs(currentSpan_ - initialSpan_);
    double focalDelta = (currentFocal_ - initialFocal_).distance();
    double pzRatio = currentPanZoomScale_ / initialPanZoomScale_;
    // The reciprocal treats zooming out like zooming in: a ratio of 0.95 gives about 1.053 and
    // passes, while 0.96 gives about 1.042 and does not.
    bool pinched = std::max(pzRatio, 1.0 / pzRatio) > 1.05 ||
                   std::abs(currentPanZoomRotation_ - initialPanZoomRotation_) > 0.05;
    if (spanDelta > kScaleSlop || focalDelta > panSlopFor(kind) || pinched) {
      resolve(GestureDisposition::accepted);
    }
  } else if (state_ == State::accepted || state_ == State::started) {
    resolve(GestureDisposition::accepted);  // pointers that joined since
  }
  if (state_ == State::accepted && shouldStart && pointerCount() > 0) {
    state_ = State::started;
    dispatchStart(time);
  }
  if (state_ == State::started && shouldStart) dispatchUpdate(time);
}

void ScaleGestureRecognizer::acceptGesture(PointerId pointer) {
  (void)pointer;
  // Runs per pointer, so this test lets only the first win report a start.
  if (state_ != State::possible) return;
  state_ = State::started;
  // Measured from here on: the movement that won the arena does not jump the scale.
  setBaseline();
  dispatchStart(lastEventTime_);
}

void ScaleGestureRecognizer::dispatchStart(Duration time) {
  reportedFocal_ = currentFocal_;
  invokeCallback("onStart", onStart,
                 ScaleStartDetails{currentFocal_, localFocal(), pointerCount(), kind_, time});
}

// Scale and rotation are relative to the baseline, but focalPointDelta is relative to the previous
// report: a focal x of 50, 60, then 75 gives deltas of 10 and 15.
void ScaleGestureRecognizer::dispatchUpdate(Duration time) {
  ScaleUpdateDetails u;
  u.focalPoint = currentFocal_;
  u.localFocalPoint = localFocal();
  u.focalPointDelta = currentFocal_ - reportedFocal_;
  u.scale = scaleFactor();
  u.horizontalScale = horizontalScaleFactor();
  u.verticalScale = verticalScaleFactor();
  u.rotation = rotationFactor();
  u.pointerCount = pointerCount();
  u.timeStamp = time;
  reportedFocal_ = currentFocal_;
  invokeCallback("onUpdate", onUpdate, u);
}

void ScaleGestureRecognizer::rejectGesture(PointerId pointer) {
  // The containers drop the pointer together: measure() looks up order_ entries in locations_ with
  // [], which would insert a default position for a missing one.
  locations_.erase(pointer);
  panZooms_.erase(pointer);
  std::erase(order_, pointer);
  stopTrackingPointer(pointer);
}

void ScaleGestureRecognizer::didStopTrackingLastPointer(PointerId pointer) {
  (void)pointer;
  if (state_ == State::possible) resolve(GestureDisposition::rejected);
  state_ = State::ready;
  locations_.clear();
  panZooms_.clear();
  order_.clear();
  velocity_.clear();
}

void ScaleGestureRecognizer::addPointerSignal(const PointerEvent& event) {
  if (event.change != PointerChange::scroll || !hasCallbacks() || state_ != State::ready) return;
  bool zoom = (event.modifiers & KeyModifiers::control) != 0 ||
              (trackpadScrollCausesScale && event.kind == PointerDeviceKind::trackpad);
  if (!zoom || event.scrollDelta.dy == 0) return;
  if (!supportedDevices.empty() && supportedDevices.count(event.kind) == 0) return;
  GestureBinding* b = binding();
  if (!b) return;
  // The event is captured by copy because the handler may run after this call's reference is gone.
  b->signalResolver().registerHandler(
      this, [this, event](const PointerEvent&) { handleScaleSignal(event); });
}

// The exponential makes opposite steps cancel out: a dy equal to kScrollToScaleDistance gives
// about 0.37, the same step back about 2.72, and their product is 1. The start reports 0 pointers,
// as none is pressed for it.
void ScaleGestureRecognizer::handleScaleSignal(const PointerEvent& event) {
  // One wheel step is a whole gesture: a consumer multiplies the scales of successive ones.
  double scale = std::exp(-event.scrollDelta.dy / kScrollToScaleDistance);
  invokeCallback(
      "onStart", onStart,
      ScaleStartDetails{event.position, event.localPosition, 0, event.kind, event.timeStamp});
  ScaleUpdateDetails u;
  u.focalPoint = event.position;
  u.localFocalPoint = event.localPosition;
  u.scale = u.horizontalScale = u.verticalScale = scale;
  u.timeStamp = event.timeStamp;
  invokeCallback("onUpdate", onUpdate, u);
  invokeCallback("onEnd", onEnd, ScaleEndDetails{});
}

void ScaleGestureRecognizer::dispose() {
  state_ = State::ready;  // no end for an owner that is going away
  OneSequenceGestureRecognizer::dispose();
}

}  // namespace ui
