/*
 * Layout boxes that hold one child and differ in the constraints they pass down and the size they
 * take from it. performLayout generally lays out the child, sets the box's own size, then stores
 * the child's offset in its parent data, where the shared painting code of the base class finds
 * it. The aligning boxes share alignChild for that last step, which has to follow both sizes.
 * Setters compare first and request a new layout or paint when a value really changed.
 */
#include "toolkit/rendering/shifted_box.h"

#include <algorithm>
#include <cmath>

#include "toolkit/rendering/painting_context.h"

namespace ui {

namespace {

// Written as !(v > 0) so that NaN becomes zero along with negative insets; both the physical and
// the directional sides are covered.
EdgeInsetsGeometry nonNegative(EdgeInsetsGeometry p) {
  for (double* v : {&p.left, &p.right, &p.start, &p.end, &p.top, &p.bottom}) {
    if (!(*v > 0)) *v = 0;
  }
  return p;
}

// A negative, infinite or NaN factor counts as no factor at all. Zero is valid and is kept.
std::optional<double> validFactor(std::optional<double> f) {
  if (f && !(std::isfinite(*f) && *f >= 0)) return std::nullopt;
  return f;
}

}  // namespace

// -- RenderPadding -------------------------------------------------------------------------------

RenderPadding::RenderPadding(EdgeInsetsGeometry padding, TextDirection textDirection,
                             RenderBox* child)
    : padding_(nonNegative(padding)), textDirection_(textDirection) {
  setChild(child);
}

// The comparison uses the cleaned value, so setting -3 where the inset is already 0 causes no
// layout.
void RenderPadding::setPadding(const EdgeInsetsGeometry& p) {
  const EdgeInsetsGeometry n = nonNegative(p);
  if (n == padding_) return;
  padding_ = n;
  markNeedsLayout();
}

void RenderPadding::setTextDirection(TextDirection d) {
  if (d == textDirection_) return;
  textDirection_ = d;
  markNeedsLayout();
}

EdgeInsets RenderPadding::resolvedPadding() const {
  return padding_.resolve(textDirection_);
}

// The height offered includes the padding, so the vertical insets come off before the child is
// asked, and the horizontal ones are added to its answer. With 10 on each side and a height of 50,
// the child is asked about 30; an answer of 40 gives 60. A height smaller than the insets asks
// about 0 rather than a negative extent.
double RenderPadding::computeMinIntrinsicWidth(double height) const {
  const EdgeInsets p = resolvedPadding();
  const double inner =
      child_ ? child_->getMinIntrinsicWidth(std::max(0.0, height - p.vertical())) : 0;
  return inner + p.horizontal();
}

double RenderPadding::computeMaxIntrinsicWidth(double height) const {
  const EdgeInsets p = resolvedPadding();
  const double inner =
      child_ ? child_->getMaxIntrinsicWidth(std::max(0.0, height - p.vertical())) : 0;
  return inner + p.horizontal();
}

// The same with the axes swapped: horizontal insets reduce the width offered, vertical ones are
// added to the result.
double RenderPadding::computeMinIntrinsicHeight(double width) const {
  const EdgeInsets p = resolvedPadding();
  const double inner =
      child_ ? child_->getMinIntrinsicHeight(std::max(0.0, width - p.horizontal())) : 0;
  return inner + p.vertical();
}

double RenderPadding::computeMaxIntrinsicHeight(double width) const {
  const EdgeInsets p = resolvedPadding();
  const double inner =
      child_ ? child_->getMaxIntrinsicHeight(std::max(0.0, width - p.horizontal())) : 0;
  return inner + p.vertical();
}

void RenderPadding::performLayout() {
  const EdgeInsets p = resolvedPadding();
  if (child_ == nullptr) {
    // Without a child the box is just its insets, as far as the constraints allow.
    setSize(constraints().constrain(p.collapsedSize()));
    return;
  }
  // The child gets the room left inside the insets, so child plus padding normally fits the
  // incoming constraints.
  child_->layout(constraints().deflate(p), true);
  boxParentData(child_)->offset = p.topLeft();
  // An 80 × 20 child with 10 on each side asks for 100 × 40. Constraining comes last, so tight
  // constraints win over that sum.
  setSize(constraints().constrain(
      Size(p.horizontal() + child_->size().width, p.vertical() + child_->size().height)));
}

// -- RenderAligningShiftedBox --------------------------------------------------------------------

void RenderAligningShiftedBox::setAlignment(const AlignmentGeometry& a) {
  if (a == alignment_) return;
  alignment_ = a;
  markNeedsLayout();
}

void RenderAligningShiftedBox::setTextDirection(TextDirection d) {
  if (d == textDirection_) return;
  textDirection_ = d;
  markNeedsLayout();
}

// Needs this box's size and the child's size to be set already. The alignment distributes the
// difference: centered, 60 × 40 of spare room gives an offset of (30, 20). When the child is
// larger the difference is negative, so 20 too wide gives -10 and the child sticks out equally on
// both sides.
void RenderAligningShiftedBox::alignChild() {
  if (child_ == nullptr) return;
  boxParentData(child_)->offset = resolvedAlignment().alongOffset(size() - child_->size());
}

// -- RenderPositionedBox -------------------------------------------------------------------------

RenderPositionedBox::RenderPositionedBox(AlignmentGeometry alignment,
                                         std::optional<double> widthFactor,
                                         std::optional<double> heightFactor,
                                         TextDirection textDirection, RenderBox* child)
    : RenderAligningShiftedBox(alignment, textDirection, child),
      widthFactor_(validFactor(widthFactor)),
      heightFactor_(validFactor(heightFactor)) {}

// Cleaning comes before the comparison: NaN never equals itself, so a raw NaN would request a
// layout on every call.
void RenderPositionedBox::setWidthFactor(std::optional<double> f) {
  f = validFactor(f);
  if (f == widthFactor_) return;
  widthFactor_ = f;
  markNeedsLayout();
}

void RenderPositionedBox::setHeightFactor(std::optional<double> f) {
  f = validFactor(f);
  if (f == heightFactor_) return;
  heightFactor_ = f;
  markNeedsLayout();
}

// The factor scales the child's answer, matching the shrink-wrapped size in performLayout, and a
// missing factor counts as 1. The height is passed on as given, without regard to heightFactor_.
double RenderPositionedBox::computeMinIntrinsicWidth(double height) const {
  return child_ ? child_->getMinIntrinsicWidth(height) * widthFactor_.value_or(1) : 0;
}
double RenderPositionedBox::computeMaxIntrinsicWidth(double height) const {
  return child_ ? child_->getMaxIntrinsicWidth(height) * widthFactor_.value_or(1) : 0;
}
double RenderPositionedBox::computeMinIntrinsicHeight(double width) const {
  return child_ ? child_->getMinIntrinsicHeight(width) * heightFactor_.value_or(1) : 0;
}
double RenderPositionedBox::computeMaxIntrinsicHeight(double width) const {
  return child_ ? child_->getMaxIntrinsicHeight(width) * heightFactor_.value_or(1) : 0;
}

void RenderPositionedBox::performLayout() {
  const BoxConstraints& c = constraints();
  // An axis follows the child when it has a factor, or when it is unbounded and there is no finite
  // size to fill. Otherwise the box fills the axis.
  const bool shrinkWrapWidth = widthFactor_.has_value() || !c.hasBoundedWidth();
  const bool shrinkWrapHeight = heightFactor_.has_value() || !c.hasBoundedHeight();
  if (child_ == nullptr) {
    // kInfinity stands for "as big as allowed": constrain cuts it to the finite maximum. On an
    // unbounded axis shrink-wrapping is on, so infinity is not requested there.
    setSize(c.constrain(Size(shrinkWrapWidth ? 0 : kInfinity, shrinkWrapHeight ? 0 : kInfinity)));
    return;
  }
  // Loosened so that the child may be smaller than the box's minimum, which leaves room to align
  // it in.
  child_->layout(c.loosen(), true);
  // With a maximum width of 300, a child 40 wide gives 300 without a factor and 60 with a factor
  // of 1.5.
  setSize(c.constrain(
      Size(shrinkWrapWidth ? child_->size().width * widthFactor_.value_or(1) : kInfinity,
           shrinkWrapHeight ? child_->size().height * heightFactor_.value_or(1) : kInfinity)));
  alignChild();
}

// -- RenderFractionallySizedBox ------------------------------------------------------------------

RenderFractionallySizedBox::RenderFractionallySizedBox(std::optional<double> widthFactor,
                                                       std::optional<double> heightFactor,
                                                       AlignmentGeometry alignment,
                                                       TextDirection textDirection,
                                                       RenderBox* child)
    : RenderAligningShiftedBox(alignment, textDirection, child),
      widthFactor_(validFactor(widthFactor)),
      heightFactor_(validFactor(heightFactor)) {}

void RenderFractionallySizedBox::setWidthFactor(std::optional<double> f) {
  f = validFactor(f);
  if (f == widthFactor_) return;
  widthFactor_ = f;
  markNeedsLayout();
}

void RenderFractionallySizedBox::setHeightFactor(std::optional<double> f) {
  f = validFactor(f);
  if (f == heightFactor_) return;
  heightFactor_ = f;
  markNeedsLayout();
}

// A factor makes the axis tight at that share of the maximum and drops the incoming minimum: at
// most 200 with factor 0.5 becomes exactly 100. A factor above 1 makes the child larger than the
// room available. An axis without a factor keeps its limits.
BoxConstraints RenderFractionallySizedBox::childConstraints(const BoxConstraints& c) const {
  double minWidth = c.minWidth, maxWidth = c.maxWidth;
  double minHeight = c.minHeight, maxHeight = c.maxHeight;
  // A fraction of an unbounded axis has no meaning: that axis is left as it comes.
  if (widthFactor_ && c.hasBoundedWidth()) minWidth = maxWidth = c.maxWidth * *widthFactor_;
  if (heightFactor_ && c.hasBoundedHeight()) minHeight = maxHeight = c.maxHeight * *heightFactor_;
  return {minWidth, maxWidth, minHeight, maxHeight};
}

// The child gets a fraction of the box, so for a box of a given height the child's height
// is that fraction of it, and the box is as wide as its child's width over its own factor.
namespace {
double fractionOf(double extent, std::optional<double> factor) {
  return extent * factor.value_or(1);
}
// The inverse of fractionOf: a child extent of 50 at factor 0.25 needs a box of 200. A factor of 0
// has no inverse, so the result is 0 instead of a division by zero.
double wholeOf(double childExtent, std::optional<double> factor) {
  const double f = factor.value_or(1);
  return f > 0 ? childExtent / f : 0;
}
}  // namespace

// For a height of 200 and a height factor of 0.5 the child is asked about 100. If it answers 30
// and the width factor is 0.25, the box reports 120.
double RenderFractionallySizedBox::computeMinIntrinsicWidth(double height) const {
  return child_ ? wholeOf(child_->getMinIntrinsicWidth(fractionOf(height, heightFactor_)),
                          widthFactor_)
                : 0;
}
double RenderFractionallySizedBox::computeMaxIntrinsicWidth(double height) const {
  return child_ ? wholeOf(child_->getMaxIntrinsicWidth(fractionOf(height, heightFactor_)),
                          widthFactor_)
                : 0;
}
// Here the width is the extent scaled down for the child, and the height factor is undone on the
// answer.
double RenderFractionallySizedBox::computeMinIntrinsicHeight(double width) const {
  return child_ ? wholeOf(child_->getMinIntrinsicHeight(fractionOf(width, widthFactor_)),
                          heightFactor_)
                : 0;
}
double RenderFractionallySizedBox::computeMaxIntrinsicHeight(double width) const {
  return child_ ? wholeOf(child_->getMaxIntrinsicHeight(fractionOf(width, widthFactor_)),
                          heightFactor_)
                : 0;
}

void RenderFractionallySizedBox::performLayout() {
  const BoxConstraints inner = childConstraints(constraints());
  if (child_ == nullptr) {
    // Without a child the box takes the smallest size a child could have had, so a factor still
    // shows: 0.5 of 200 gives 100.
    setSize(constraints().constrain(inner.constrain(Size())));
    return;
  }
  child_->layout(inner, true);
  // The child's size is cut to this box's own constraints. With factor 1.5 and a maximum of 200
  // the child is 300 wide, the box stays at 200, and centering puts the child at -50.
  setSize(constraints().constrain(child_->size()));
  alignChild();
}

// -- RenderConstrainedOverflowBox ----------------------------------------------------------------

RenderConstrainedOverflowBox::RenderConstrainedOverflowBox(
    std::optional<double> minWidth, std::optional<double> maxWidth, std::optional<double> minHeight,
    std::optional<double> maxHeight, AlignmentGeometry alignment, TextDirection textDirection,
    RenderBox* child)
    : RenderAligningShiftedBox(alignment, textDirection, child),
      minWidth_(minWidth),
      maxWidth_(maxWidth),
      minHeight_(minHeight),
      maxHeight_(maxHeight) {}

// Takes the four limits together so that changing several leads to one layout request.
void RenderConstrainedOverflowBox::setLimits(std::optional<double> minWidth,
                                             std::optional<double> maxWidth,
                                             std::optional<double> minHeight,
                                             std::optional<double> maxHeight) {
  if (minWidth == minWidth_ && maxWidth == maxWidth_ && minHeight == minHeight_ &&
      maxHeight == maxHeight_) {
    return;
  }
  minWidth_ = minWidth;
  maxWidth_ = maxWidth;
  minHeight_ = minHeight;
  maxHeight_ = maxHeight;
  markNeedsLayout();
}

// Sets no size here: sizedByParent is true, so the size comes from computeSizeForConstraints and
// does not depend on the child.
void RenderConstrainedOverflowBox::performLayout() {
  if (child_ == nullptr) return;
  const BoxConstraints& c = constraints();
  // A limit that is not set falls back to the incoming one. The mix can cross, such as a minimum
  // of 100 set here against an incoming maximum of 50, which is why it is normalized before use.
  const BoxConstraints inner =
      BoxConstraints(minWidth_.value_or(c.minWidth), maxWidth_.value_or(c.maxWidth),
                     minHeight_.value_or(c.minHeight), maxHeight_.value_or(c.maxHeight))
          .normalize();
  child_->layout(inner, true);
  alignChild();
}

// -- RenderUnconstrainedBox ----------------------------------------------------------------------

RenderUnconstrainedBox::RenderUnconstrainedBox(std::optional<Axis> constrainedAxis,
                                               AlignmentGeometry alignment, Clip clipBehavior,
                                               TextDirection textDirection, RenderBox* child)
    : RenderAligningShiftedBox(alignment, textDirection, child),
      constrainedAxis_(constrainedAxis),
      clipBehavior_(clipBehavior) {}

void RenderUnconstrainedBox::setConstrainedAxis(std::optional<Axis> a) {
  if (a == constrainedAxis_) return;
  constrainedAxis_ = a;
  markNeedsLayout();
}

void RenderUnconstrainedBox::setClipBehavior(Clip c) {
  if (c == clipBehavior_) return;
  clipBehavior_ = c;
  // Clipping affects neither size nor position, so repainting is enough.
  markNeedsPaint();
}

void RenderUnconstrainedBox::performLayout() {
  const BoxConstraints& c = constraints();
  if (child_ == nullptr) {
    setSize(c.smallest());
    // Reset so that a result from an earlier child does not linger.
    overflows_ = false;
    return;
  }
  BoxConstraints inner;
  // Keeps the incoming limits on the named axis and leaves the other free. With no axis named,
  // `inner` stays at its unconstrained default.
  if (constrainedAxis_ == Axis::horizontal) inner = c.widthConstraints();
  if (constrainedAxis_ == Axis::vertical) inner = c.heightConstraints();
  child_->layout(inner, true);
  setSize(c.constrain(child_->size()));
  alignChild();
  // Compared after setSize, since it needs the constrained size: a child 300 wide in a box held to
  // 200 overflows. paint reads the stored result.
  overflows_ = child_->size().width > size().width || child_->size().height > size().height;
}

void RenderUnconstrainedBox::paint(PaintingContext& context, Offset offset) {
  if (child_ == nullptr) return;
  if (!overflows_ || clipBehavior_ == Clip::none) {
    RenderShiftedBox::paint(context, offset);
    return;
  }
  // The clip is this box's own bounds, in local coordinates. The callback names the base class
  // paint explicitly; a plain paint call would come back to this override and recurse.
  context.pushClipRect(
      needsCompositing(), offset, Rect::fromOriginSize(Offset(), size()),
      [this](PaintingContext& c, Offset o) { RenderShiftedBox::paint(c, o); }, clipBehavior_);
}

}  // namespace ui
