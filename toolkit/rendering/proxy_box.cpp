/*
 * Sizes a single child in different ways: by extra constraints, a cap on unbounded axes, a fixed
 * ratio, the child's intrinsic size, or not showing it at all. On layout, most of these boxes
 * derive constraints for the child from their own, lay it out and then take their size from it.
 * The aspect ratio box works the other way round, fixing its own size first and forcing the child
 * to it. The intrinsic methods answer a parent's size questions before layout, so they have to
 * agree with what performLayout would do. Setters compare with the stored value and mark layout
 * dirty only on a real change.
 */
#include "toolkit/rendering/proxy_box.h"

#include <cmath>

#include "toolkit/rendering/painting_context.h"

namespace ui {

// -- RenderConstrainedBox ----------------------------------------------------------------------

RenderConstrainedBox::RenderConstrainedBox(BoxConstraints additionalConstraints, RenderBox* child)
    : RenderProxyBox(child), additional_(additionalConstraints.normalize()) {}

void RenderConstrainedBox::setAdditionalConstraints(const BoxConstraints& c) {
  // Normalized before the comparison, as in the constructor, so that additional_ holds the
  // normalized form and two spellings of the same constraints cause no relayout.
  const BoxConstraints n = c.normalize();
  if (n == additional_) return;
  additional_ = n;
  markNeedsLayout();
}

double RenderConstrainedBox::computeMinIntrinsicWidth(double height) const {
  // A tight finite width settles the answer without asking the child: with a fixed width of 80
  // this is 80 whatever the child wants.
  if (additional_.hasBoundedWidth() && additional_.hasTightWidth()) return additional_.minWidth;
  const double width = RenderProxyBox::computeMinIntrinsicWidth(height);
  // Otherwise the child's answer is clamped: with additional widths 50..120, a child wanting 30
  // gives 50 and one wanting 200 gives 120. An infinite additional width is not applied, since
  // clamping to it would turn a usable answer into infinity.
  return additional_.hasInfiniteWidth() ? width : additional_.constrainWidth(width);
}

double RenderConstrainedBox::computeMaxIntrinsicWidth(double height) const {
  if (additional_.hasBoundedWidth() && additional_.hasTightWidth()) return additional_.minWidth;
  const double width = RenderProxyBox::computeMaxIntrinsicWidth(height);
  return additional_.hasInfiniteWidth() ? width : additional_.constrainWidth(width);
}

double RenderConstrainedBox::computeMinIntrinsicHeight(double width) const {
  // Same scheme as for the widths, on the other axis: tight height first, then the child's height
  // clamped.
  if (additional_.hasBoundedHeight() && additional_.hasTightHeight()) return additional_.minHeight;
  const double height = RenderProxyBox::computeMinIntrinsicHeight(width);
  return additional_.hasInfiniteHeight() ? height : additional_.constrainHeight(height);
}

double RenderConstrainedBox::computeMaxIntrinsicHeight(double width) const {
  if (additional_.hasBoundedHeight() && additional_.hasTightHeight()) return additional_.minHeight;
  const double height = RenderProxyBox::computeMaxIntrinsicHeight(width);
  return additional_.hasInfiniteHeight() ? height : additional_.constrainHeight(height);
}

void RenderConstrainedBox::performLayout() {
  // The stored constraints are fitted to the incoming ones, not the reverse, so the parent's
  // limits win where the two conflict. The child's size can then be adopted as it is.
  const BoxConstraints c = additional_.enforce(constraints());
  if (child_ != nullptr) {
    child_->layout(c, true);
    setSize(child_->size());
  } else {
    // Without a child, a zero size is constrained, which yields the minimums of the merged
    // constraints. A tight additional size therefore works as a plain spacer.
    setSize(c.constrain(Size()));
  }
}

// -- RenderLimitedBox --------------------------------------------------------------------------

RenderLimitedBox::RenderLimitedBox(double maxWidth, double maxHeight, RenderBox* child)
    : RenderProxyBox(child),
      maxWidth_(std::max(0.0, maxWidth)),
      maxHeight_(std::max(0.0, maxHeight)) {}

void RenderLimitedBox::setMaxWidth(double v) {
  // Clamped before comparing, so a negative value counts as 0. NaN also becomes 0, because
  // std::max keeps its first argument when the comparison is false.
  v = std::max(0.0, v);
  if (v == maxWidth_) return;
  maxWidth_ = v;
  markNeedsLayout();
}

void RenderLimitedBox::setMaxHeight(double v) {
  v = std::max(0.0, v);
  if (v == maxHeight_) return;
  maxHeight_ = v;
  markNeedsLayout();
}

BoxConstraints RenderLimitedBox::limit(const BoxConstraints& c) const {
  // Going through constrainWidth keeps the new maximum from falling below the minimum: with
  // minWidth 50, no upper bound and maxWidth_ 30, the result is 50..50 rather than an invalid
  // 50..30. Height works alike.
  return {c.minWidth, c.hasBoundedWidth() ? c.maxWidth : c.constrainWidth(maxWidth_), c.minHeight,
          c.hasBoundedHeight() ? c.maxHeight : c.constrainHeight(maxHeight_)};
}

void RenderLimitedBox::performLayout() {
  const BoxConstraints limited = limit(constraints());
  if (child_ != nullptr) {
    child_->layout(limited, true);
    setSize(constraints().constrain(child_->size()));
  } else {
    // The limits are only caps, so a childless box shrinks to the incoming minimums instead of
    // growing to maxWidth_ or maxHeight_.
    setSize(limited.constrain(Size()));
  }
}

// -- RenderAspectRatio -------------------------------------------------------------------------

namespace {
// The ratio is used both as a factor and as a divisor, so zero, infinity and NaN must not get
// through. NaN would also never equal the stored ratio, and each setter call would cause a
// relayout.
double validRatio(double v) {
  return (std::isfinite(v) && v > 0) ? v : 1.0;
}
}  // namespace

RenderAspectRatio::RenderAspectRatio(double aspectRatio, RenderBox* child)
    : RenderProxyBox(child), aspectRatio_(validRatio(aspectRatio)) {}

void RenderAspectRatio::setAspectRatio(double v) {
  v = validRatio(v);
  if (v == aspectRatio_) return;
  aspectRatio_ = v;
  markNeedsLayout();
}

double RenderAspectRatio::computeMinIntrinsicWidth(double height) const {
  // A finite height alone decides the width, and the child is not asked: ratio 2 and height 50
  // give 100. Minimum and maximum are the same in this case.
  if (std::isfinite(height)) return height * aspectRatio_;
  return child_ ? child_->getMinIntrinsicWidth(height) : 0;
}
double RenderAspectRatio::computeMaxIntrinsicWidth(double height) const {
  if (std::isfinite(height)) return height * aspectRatio_;
  return child_ ? child_->getMaxIntrinsicWidth(height) : 0;
}
double RenderAspectRatio::computeMinIntrinsicHeight(double width) const {
  // The inverse of the width case: ratio 2 and width 100 give 50.
  if (std::isfinite(width)) return width / aspectRatio_;
  return child_ ? child_->getMinIntrinsicHeight(width) : 0;
}
double RenderAspectRatio::computeMaxIntrinsicHeight(double width) const {
  if (std::isfinite(width)) return width / aspectRatio_;
  return child_ ? child_->getMaxIntrinsicHeight(width) : 0;
}

// Starts from the largest width, then corrects one bound at a time, recomputing the other side
// after each step to hold the ratio. With ratio 2 and constraints 0..300 by 0..100, 300x150 is too
// tall and becomes 200x100.
Size RenderAspectRatio::applyAspectRatio(const BoxConstraints& c) const {
  // Tight constraints leave a single possible size, so the ratio has no say.
  if (c.isTight()) return c.smallest();
  double width = c.maxWidth;
  double height;
  if (std::isfinite(width)) {
    height = width / aspectRatio_;
  } else {
    // With unbounded width the height leads: ratio 2 and maxHeight 60 start from 120x60.
    height = c.maxHeight;
    width = height * aspectRatio_;
  }
  if (!std::isfinite(width) && !std::isfinite(height)) {
    // Unbounded both ways: nothing to take the size from but the child.
    width = child_ ? child_->getMaxIntrinsicWidth(kInfinity) : 0;
    height = width / aspectRatio_;
  }
  if (width > c.maxWidth) {
    width = c.maxWidth;
    height = width / aspectRatio_;
  }
  if (height > c.maxHeight) {
    height = c.maxHeight;
    width = height * aspectRatio_;
  }
  // Minimums are checked after maximums, so a later correction may push the other side past its
  // maximum again.
  if (width < c.minWidth) {
    width = c.minWidth;
    height = width / aspectRatio_;
  }
  if (height < c.minHeight) {
    height = c.minHeight;
    width = height * aspectRatio_;
  }
  // Gives up the ratio when no size can satisfy both. With ratio 1, width fixed at 100 and height
  // 0..50, the steps end at 100x100 and this cuts it to 100x50.
  return c.constrain(Size(width, height));
}

void RenderAspectRatio::performLayout() {
  // The size must be set before the child's layout, which takes it as tight constraints.
  setSize(applyAspectRatio(constraints()));
  if (child_ != nullptr) child_->layout(BoxConstraints::tight(size()));
}

// -- RenderIntrinsicWidth / Height -------------------------------------------------------------

namespace {
// Rounds up to a multiple of the step: 45 with step 20 gives 60. A missing, zero, negative or NaN
// step leaves the input as it is, which also avoids dividing by zero.
double applyStep(double input, std::optional<double> step) {
  if (!step || !(*step > 0) || !std::isfinite(input)) return input;
  return std::ceil(input / *step) * *step;
}
}  // namespace

RenderIntrinsicWidth::RenderIntrinsicWidth(std::optional<double> stepWidth,
                                           std::optional<double> stepHeight, RenderBox* child)
    : RenderProxyBox(child), stepWidth_(stepWidth), stepHeight_(stepHeight) {}

void RenderIntrinsicWidth::setStepWidth(std::optional<double> v) {
  if (v == stepWidth_) return;
  stepWidth_ = v;
  markNeedsLayout();
}

void RenderIntrinsicWidth::setStepHeight(std::optional<double> v) {
  if (v == stepHeight_) return;
  stepHeight_ = v;
  markNeedsLayout();
}

double RenderIntrinsicWidth::computeMinIntrinsicWidth(double height) const {
  // Layout gives the child its maximum intrinsic width, so a smaller minimum would promise a
  // shrinking that does not happen.
  return computeMaxIntrinsicWidth(height);
}

double RenderIntrinsicWidth::computeMaxIntrinsicWidth(double height) const {
  if (child_ == nullptr) return 0;
  return applyStep(child_->getMaxIntrinsicWidth(height), stepWidth_);
}

double RenderIntrinsicWidth::computeMinIntrinsicHeight(double width) const {
  if (child_ == nullptr) return 0;
  // An unbounded width is replaced by the stepped width that layout would choose, so the height is
  // measured for the width the child really gets.
  if (!std::isfinite(width)) width = computeMaxIntrinsicWidth(kInfinity);
  return applyStep(child_->getMinIntrinsicHeight(width), stepHeight_);
}

double RenderIntrinsicWidth::computeMaxIntrinsicHeight(double width) const {
  if (child_ == nullptr) return 0;
  if (!std::isfinite(width)) width = computeMaxIntrinsicWidth(kInfinity);
  return applyStep(child_->getMaxIntrinsicHeight(width), stepHeight_);
}

// Requires a child; performLayout returns before calling this when there is none. Width is settled
// before height because the height is measured at the narrowed result.maxWidth.
BoxConstraints RenderIntrinsicWidth::childConstraints(const BoxConstraints& c) const {
  BoxConstraints result = c;
  // A tight width is the parent's decision and is kept, without rounding to the step.
  if (!result.hasTightWidth()) {
    const double width = child_->getMaxIntrinsicWidth(result.maxHeight);
    result = result.tighten(applyStep(width, stepWidth_));
  }
  // Height is touched only if a step is present. A step of 0 still tightens it to the child's
  // maximum intrinsic height, just unrounded.
  if (stepHeight_) {
    const double height = child_->getMaxIntrinsicHeight(result.maxWidth);
    result = result.tighten(std::nullopt, applyStep(height, stepHeight_));
  }
  return result;
}

void RenderIntrinsicWidth::performLayout() {
  if (child_ == nullptr) {
    setSize(constraints().smallest());
    return;
  }
  child_->layout(childConstraints(constraints()), true);
  setSize(child_->size());
}

double RenderIntrinsicHeight::computeMinIntrinsicHeight(double width) const {
  // Same reasoning as for the intrinsic width box: layout uses the maximum, so the minimum must
  // match it.
  return computeMaxIntrinsicHeight(width);
}

double RenderIntrinsicHeight::computeMaxIntrinsicHeight(double width) const {
  return child_ ? child_->getMaxIntrinsicHeight(width) : 0;
}

void RenderIntrinsicHeight::performLayout() {
  if (child_ == nullptr) {
    setSize(constraints().smallest());
    return;
  }
  BoxConstraints c = constraints();
  // Only the height is tightened, measured at the widest width allowed; the width constraints
  // reach the child unchanged.
  if (!c.hasTightHeight()) c = c.tighten(std::nullopt, child_->getMaxIntrinsicHeight(c.maxWidth));
  child_->layout(c, true);
  setSize(child_->size());
}

// -- RenderOffstage ----------------------------------------------------------------------------

RenderOffstage::RenderOffstage(bool offstage, RenderBox* child)
    : RenderProxyBox(child), offstage_(offstage) {}

void RenderOffstage::setOffstage(bool v) {
  if (v == offstage_) return;
  offstage_ = v;
  // sizedByParent() returns offstage_, so the flag changes who determines the size, and a plain
  // markNeedsLayout() would not cover that.
  markNeedsLayoutForSizedByParentChange();
}

double RenderOffstage::computeMinIntrinsicWidth(double height) const {
  // Zero while offstage, so that a parent sizing by intrinsics reserves no room for the hidden
  // child.
  return offstage_ ? 0 : RenderProxyBox::computeMinIntrinsicWidth(height);
}
double RenderOffstage::computeMaxIntrinsicWidth(double height) const {
  return offstage_ ? 0 : RenderProxyBox::computeMaxIntrinsicWidth(height);
}
double RenderOffstage::computeMinIntrinsicHeight(double width) const {
  return offstage_ ? 0 : RenderProxyBox::computeMinIntrinsicHeight(width);
}
double RenderOffstage::computeMaxIntrinsicHeight(double width) const {
  return offstage_ ? 0 : RenderProxyBox::computeMaxIntrinsicHeight(width);
}

std::optional<double> RenderOffstage::computeDistanceToActualBaseline(TextBaseline baseline) const {
  // No baseline while offstage, or a parent could align visible siblings to a child that is not
  // shown.
  if (offstage_) return std::nullopt;
  return RenderProxyBox::computeDistanceToActualBaseline(baseline);
}

void RenderOffstage::performLayout() {
  // No size is set in this branch, because sizedByParent() is true while offstage and the size is
  // determined outside performLayout.
  if (offstage_) {
    // The child keeps a valid layout (its state may read its size) but takes no room.
    if (child_ != nullptr) child_->layout(constraints());
  } else {
    RenderProxyBox::performLayout();
  }
}

bool RenderOffstage::hitTest(BoxHitTestResult& result, Offset position) {
  return !offstage_ && RenderProxyBox::hitTest(result, position);
}

void RenderOffstage::paint(PaintingContext& context, Offset offset) {
  if (!offstage_) RenderProxyBox::paint(context, offset);
}

}  // namespace ui
