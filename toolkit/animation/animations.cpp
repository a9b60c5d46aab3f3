/*
 * Derives values and statuses from a parent animation without storing a value of its own.
 * CurvedAnimation listens to the parent's status to decide which curve applies, then reads the
 * parent afresh on each value() call. ReverseAnimation swaps each status for its opposite.
 */
#include "toolkit/animation/animations.h"

namespace ui {

CurvedAnimation::CurvedAnimation(AnimationPtr<double> parent, CurvePtr curve,
                                 CurvePtr reverseCurve)
    : DerivedAnimation(std::move(parent)),
      curve_(curve ? std::move(curve) : Curves::linear()),
      reverseCurve_(std::move(reverseCurve)) {
  // The parent may already be running, and the listener would only hear its next change.
  updateCurveDirection(parent_->status());
  statusListener_ =
      parent_->addStatusListener([this](AnimationStatus s) { updateCurveDirection(s); });
}

// The listener captures `this`, so it must not outlive this object.
CurvedAnimation::~CurvedAnimation() { parent_->removeStatusListener(statusListener_); }

void CurvedAnimation::updateCurveDirection(AnimationStatus status) {
  switch (status) {
    case AnimationStatus::dismissed:
    case AnimationStatus::completed:
      curveDirection_.reset();
      break;
    case AnimationStatus::forward:
    case AnimationStatus::reverse:
      // Only the first direction after a rest is kept; a reversal mid-run leaves it alone.
      if (!curveDirection_) curveDirection_ = status;
      break;
  }
}

double CurvedAnimation::value() const {
  const CurvePtr& active =
      reverseCurve_ && curveDirection_.value_or(parent_->status()) == AnimationStatus::reverse
          ? reverseCurve_
          : curve_;
  double t = parent_->value();
  // Unbounded parents pass through untouched outside the curve's domain.
  if (t <= 0.0 || t >= 1.0) return t;
  return active->transform(t);
}

AnimationStatus ReverseAnimation::reverseStatus(AnimationStatus status) {
  switch (status) {
    case AnimationStatus::forward:
      return AnimationStatus::reverse;
    case AnimationStatus::reverse:
      return AnimationStatus::forward;
    case AnimationStatus::completed:
      return AnimationStatus::dismissed;
    case AnimationStatus::dismissed:
      return AnimationStatus::completed;
  }
  return status;
}

}  // namespace ui
