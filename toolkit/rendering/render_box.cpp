/*
 * Carries out the box protocol: constraints go down through layout, a size comes back, and the
 * offset a parent stores on its child then steers painting, hit testing and coordinate mapping. A
 * layout pass goes from layout to beginLayout, which may end it early, then to performResize and
 * runLayout, and finishes by correcting a size that breaks the constraints. Intrinsic and baseline
 * queries fill two caches on the box. A filled cache also serves as a sign that a parent may
 * depend on the answers, which decides how far a later change has to travel.
 */
#include "toolkit/rendering/render_box.h"

#include <cmath>

#include "toolkit/rendering/painting_context.h"
#include "toolkit/rendering/rendering_error.h"

namespace ui {

void RenderBox::setupParentData(RenderObject* child) {
  // boxParentData casts without a check, so the type is settled here. Data of a type derived from
  // BoxParentData passes the test and keeps its contents.
  if (dynamic_cast<BoxParentData*>(child->parentData()) == nullptr) {
    child->setParentData(std::make_unique<BoxParentData>());
  }
}

void RenderBox::layout(const BoxConstraints& constraints, bool parentUsesSize) {
  // Constraints from outside values (NaN, min > max) would poison every size below.
  const BoxConstraints c = constraints.isNormalized() ? constraints : constraints.normalize();
  // hasConstraints_ makes the first layout count as a change even when the incoming constraints
  // equal the default-constructed ones.
  const bool changed = !hasConstraints_ || c != constraints_;
  constraints_ = c;
  hasConstraints_ = true;
  if (!beginLayout(changed, parentUsesSize, c.isTight())) return;
  // New constraints move the children, so a baseline measured before is stale even though
  // nothing marked this box dirty.
  baselineCache_.clear();
  // The size is set before performLayout runs, so a sizedByParent box can already read it while
  // placing its children.
  if (sizedByParent()) performResize();
  runLayout();
  // A box must honour its constraints; an overflowing result is clamped, never trusted. An
  // infinite size (a box that fills what it is given, given unbounded room) would turn every
  // position after it into NaN.
  const bool infinite = std::isinf(size_.width) || std::isinf(size_.height);
  if (infinite) {
    reportRenderingError(debugName() +
                         " was given unbounded constraints and tried to be infinitely big");
  }
  // Infinity is tested on its own because an infinite size can satisfy a constraint whose maximum
  // is infinite.
  if (infinite || !constraints_.isSatisfiedBy(size_)) {
    Size raw = size_;
    // NaN goes first, since comparisons with it are false and clamping could let it through.
    if (std::isnan(raw.width)) raw.width = 0;
    if (std::isnan(raw.height)) raw.height = 0;
    Size fixed = constraints_.constrain(raw);
    // Constraining cannot make a size finite when the maximum is infinite. An infinite width under
    // 20 to infinity falls back to 20; if the minimum is infinite too, the checks below make it 0.
    if (!std::isfinite(fixed.width)) fixed.width = constraints_.minWidth;
    if (!std::isfinite(fixed.height)) fixed.height = constraints_.minHeight;
    if (!std::isfinite(fixed.width)) fixed.width = 0;
    if (!std::isfinite(fixed.height)) fixed.height = 0;
    setSize(fixed);
  }
}

void RenderBox::markNeedsLayout() {
  // This is read before the caches are cleared. Going to the parent applies even to a box that is
  // its own relayout boundary, where the base method would stop; markParentNeedsLayout also leaves
  // this box dirty, so the parent's next layout call does not skip it.
  const bool hadCaches = !intrinsicCache_.empty() || !baselineCache_.empty();
  intrinsicCache_.clear();
  baselineCache_.clear();
  // A parent that asked for our intrinsic sizes or baseline depends on them even when it did
  // not use our size: it must lay out again.
  if (hadCaches && parent() != nullptr) {
    markParentNeedsLayout();
    return;
  }
  RenderObject::markNeedsLayout();
}

void RenderBox::markNeedsLayoutInPlace() {
  // Only the intrinsic cache blocks the in-place route. Cached baselines survive it, because the
  // caller promises that they do not change.
  if (!intrinsicCache_.empty()) {
    markNeedsLayout();
    return;
  }
  RenderObject::markNeedsLayoutInPlace();
}

double RenderBox::cachedIntrinsic(Dimension dim, double argument) const {
  const auto key = std::make_pair(dim, argument);
  auto it = intrinsicCache_.find(key);
  if (it != intrinsicCache_.end()) return it->second;
  double value = 0;
  switch (dim) {
    case Dimension::minWidth:
      value = computeMinIntrinsicWidth(argument);
      break;
    case Dimension::maxWidth:
      value = computeMaxIntrinsicWidth(argument);
      break;
    case Dimension::minHeight:
      value = computeMinIntrinsicHeight(argument);
      break;
    case Dimension::maxHeight:
      value = computeMaxIntrinsicHeight(argument);
      break;
  }
  // The value is cleaned up before it is cached, so repeated queries agree with the first.
  // Infinity passes through unchanged.
  if (std::isnan(value) || value < 0) value = 0;
  intrinsicCache_.emplace(key, value);
  return value;
}

double RenderBox::getMinIntrinsicWidth(double height) const {
  // With 0.0 as the first argument, std::max turns NaN as well as negative values into 0. This
  // matters because the argument becomes part of a map key, and NaN would break the map's
  // ordering.
  return cachedIntrinsic(Dimension::minWidth, std::max(0.0, height));
}
double RenderBox::getMaxIntrinsicWidth(double height) const {
  return cachedIntrinsic(Dimension::maxWidth, std::max(0.0, height));
}
double RenderBox::getMinIntrinsicHeight(double width) const {
  return cachedIntrinsic(Dimension::minHeight, std::max(0.0, width));
}
double RenderBox::getMaxIntrinsicHeight(double width) const {
  return cachedIntrinsic(Dimension::maxHeight, std::max(0.0, width));
}

double RenderBox::computeMinIntrinsicWidth(double) const {
  return 0;
}
double RenderBox::computeMaxIntrinsicWidth(double) const {
  return 0;
}
double RenderBox::computeMinIntrinsicHeight(double) const {
  return 0;
}
double RenderBox::computeMaxIntrinsicHeight(double) const {
  return 0;
}

std::optional<double> RenderBox::getDistanceToBaseline(TextBaseline baseline, bool onlyReal) const {
  auto result = getDistanceToActualBaseline(baseline);
  // A box 40 high without text answers 40 here, or nothing when onlyReal is set. The fallback
  // stays out of the cache.
  if (!result && !onlyReal) return size_.height;
  return result;
}

std::optional<double> RenderBox::getDistanceToActualBaseline(TextBaseline baseline) const {
  auto it = baselineCache_.find(baseline);
  if (it != baselineCache_.end()) return it->second;
  auto value = computeDistanceToActualBaseline(baseline);
  // An empty answer is cached too, so a box without text is not measured again until the cache is
  // cleared.
  baselineCache_.emplace(baseline, value);
  return value;
}

std::optional<double> RenderBox::computeDistanceToActualBaseline(TextBaseline) const {
  return std::nullopt;
}

Size RenderBox::computeSizeForConstraints(const BoxConstraints& constraints) const {
  return constraints.smallest();
}

bool RenderBox::hitTest(BoxHitTestResult& result, Offset position) {
  // The bounds check precedes the children, so a part of a child that sticks out of this box
  // cannot be hit.
  if (!Rect::fromOriginSize(Offset(), size_).contains(position)) return false;
  // A hit child makes hitTestSelf unnecessary. Since children add themselves before this box does,
  // the deepest box comes first in the result.
  if (hitTestChildren(result, position) || hitTestSelf(position)) {
    result.add(this, position);
    return true;
  }
  return false;
}

void RenderBox::applyPaintTransform(RenderObject* child, Matrix4& transform) const {
  const Offset offset = boxParentData(child)->offset;
  transform.translate(offset.dx, offset.dy);
}

Offset RenderBox::localToGlobal(Offset point, const RenderObject* ancestor) const {
  return getTransformTo(ancestor).transformPoint(point);
}

std::optional<Offset> RenderBox::globalToLocal(Offset point, const RenderObject* ancestor) const {
  const auto inverse = getTransformTo(ancestor).inverted();
  if (!inverse) return std::nullopt;
  return inverse->transformPoint(point);
}

// -- RenderBoxWithChild --------------------------------------------------------------------------

RenderBoxWithChild::~RenderBoxWithChild() {
  // dropChild would mark this dying box for layout, so orphanChild is used. It clears the child's
  // parent pointer, which keeps the child's own destructor from calling back into this one.
  if (child_ != nullptr) orphanChild(child_);
  child_ = nullptr;
}

void RenderBoxWithChild::setChild(RenderBox* child) {
  if (child == child_) return;
  if (child_ != nullptr) dropChild(child_);
  // The old child is dropped while child_ still names it, and the new one is stored before it is
  // adopted. Passing null just removes the child.
  child_ = child;
  if (child_ != nullptr) adoptChild(child_);
}

void RenderBoxWithChild::visitChildren(const std::function<void(RenderObject*)>& visitor) {
  if (child_ != nullptr) visitor(child_);
}

void RenderBoxWithChild::forgetChild(RenderObject* child) {
  if (child != child_) return;
  // The child is being destroyed, so its pointer is cleared without calling into it.
  child_ = nullptr;
  markNeedsLayout();
}

// -- RenderProxyBox ------------------------------------------------------------------------------

double RenderProxyBox::computeMinIntrinsicWidth(double height) const {
  // The query goes through the child's public getter, so the child caches the answer and a later
  // change in it reaches this box through markNeedsLayout.
  return child_ ? child_->getMinIntrinsicWidth(height) : 0;
}
double RenderProxyBox::computeMaxIntrinsicWidth(double height) const {
  return child_ ? child_->getMaxIntrinsicWidth(height) : 0;
}
double RenderProxyBox::computeMinIntrinsicHeight(double width) const {
  return child_ ? child_->getMinIntrinsicHeight(width) : 0;
}
double RenderProxyBox::computeMaxIntrinsicHeight(double width) const {
  return child_ ? child_->getMaxIntrinsicHeight(width) : 0;
}

std::optional<double> RenderProxyBox::computeDistanceToActualBaseline(TextBaseline baseline) const {
  // Asking for the actual baseline keeps "no text" distinct; getDistanceToBaseline would report
  // the child's bottom edge instead.
  return child_ ? child_->getDistanceToActualBaseline(baseline) : std::nullopt;
}

void RenderProxyBox::performLayout() {
  if (child_ != nullptr) {
    // This box copies the child's size, so it passes true: a change of that size must lay this box
    // out again.
    child_->layout(constraints(), true);
    setSize(child_->size());
  } else {
    setSize(computeSizeForNoChild(constraints()));
  }
}

bool RenderProxyBox::hitTestChildren(BoxHitTestResult& result, Offset position) {
  return child_ != nullptr && child_->hitTest(result, position);
}

void RenderProxyBox::paint(PaintingContext& context, Offset offset) {
  if (child_ != nullptr) context.paintChild(child_, offset);
}

// -- RenderShiftedBox ----------------------------------------------------------------------------

void RenderShiftedBox::paint(PaintingContext& context, Offset offset) {
  if (child_ != nullptr) context.paintChild(child_, offset + boxParentData(child_)->offset);
}

std::optional<double> RenderShiftedBox::computeDistanceToActualBaseline(
    TextBaseline baseline) const {
  if (child_ == nullptr) return std::nullopt;
  auto result = child_->getDistanceToActualBaseline(baseline);
  // The child measures from its own top: a baseline at 12 in a child placed 8 down is at 20 here.
  if (result) *result += boxParentData(child_)->offset.dy;
  return result;
}

bool RenderShiftedBox::hitTestChildren(BoxHitTestResult& result, Offset position) {
  if (child_ == nullptr) return false;
  // Hit testing uses the same offset as paint, so the child is hit where it is drawn.
  const Offset offset = boxParentData(child_)->offset;
  return result.addWithPaintOffset(
      &offset, position, [this](BoxHitTestResult& r, Offset p) { return child_->hitTest(r, p); });
}

}  // namespace ui
