/*
 * Collects hit targets, each with the transform into its own coordinates. The box helpers push a
 * global-to-local step, run the child's callback at the mapped position and pop the step again, so
 * an add() made inside the callback records the transform then on top of the stack.
 */
#include "toolkit/rendering/hit_test.h"

#include <algorithm>

namespace ui {

void HitTestResult::add(RenderObject* target, Offset localPosition) {
  path_.push_back({target, localPosition, currentTransform()});
}

bool HitTestResult::contains(const RenderObject* target) const {
  return std::any_of(path_.begin(), path_.end(),
                     [target](const HitTestEntry& e) { return e.target == target; });
}

void HitTestResult::pushTransform(const Matrix4& globalToLocalStep) {
  // The new step is the left factor because it applies after the accumulated ones: offsets of 10
  // and then 5 take global x 20 to 10, then to 5.
  transforms_.push_back(globalToLocalStep * currentTransform());
}

void HitTestResult::pushOffset(Offset offset) {
  pushTransform(Matrix4::translation(-offset.dx, -offset.dy));
}

void HitTestResult::popTransform() {
  if (!transforms_.empty()) transforms_.pop_back();
}

const Matrix4& HitTestResult::currentTransform() const {
  return transforms_.empty() ? identity_ : transforms_.back();
}

bool BoxHitTestResult::addWithPaintTransform(const Matrix4* paintTransform, Offset position,
                                             const HitTest& hit) {
  if (paintTransform == nullptr) return hit(*this, position);
  const auto inverse = paintTransform->inverted();
  // Without an inverse, as for a scale by zero, the callback is not run.
  if (!inverse) return false;
  return addWithRawTransform(&*inverse, position, hit);
}

bool BoxHitTestResult::addWithPaintOffset(const Offset* offset, Offset position,
                                          const HitTest& hit) {
  if (offset == nullptr) return hit(*this, position);
  pushOffset(*offset);
  // Held in a local so the pop below happens on a hit and a miss alike.
  const bool hitTarget = hit(*this, position - *offset);
  popTransform();
  return hitTarget;
}

bool BoxHitTestResult::addWithRawTransform(const Matrix4* globalToLocal, Offset position,
                                           const HitTest& hit) {
  if (globalToLocal == nullptr) return hit(*this, position);
  pushTransform(*globalToLocal);
  const bool hitTarget = hit(*this, globalToLocal->transformPoint(position));
  popTransform();
  return hitTarget;
}

}  // namespace ui
