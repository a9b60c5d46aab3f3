/*
 * Three boxes that draw their child through a matrix: an arbitrary transform, a rotation by
 * quarter turns, and a scale that fits the child into the box. RenderTransform leaves layout alone
 * and works its matrix out whenever it is needed, while the other two compute theirs during layout
 * and store it. In each box, painting, hit testing and applyPaintTransform draw on the same
 * matrix, so a change to how it is built reaches all three.
 */
#include "toolkit/rendering/transform_box.h"

#include <cmath>
#include <numbers>

#include "toolkit/rendering/painting_context.h"

namespace ui {

namespace {

// The translation of `m` when that is all it does.
std::optional<Offset> asTranslation(const Matrix4& m) {
  // The storage is column by column, which puts the x and y translation at 12 and 13. The other
  // entries must match the identity exactly; even a z translation rules the shortcut out.
  const auto& s = m.storage();
  const bool pure = s[0] == 1 && s[1] == 0 && s[2] == 0 && s[3] == 0 && s[4] == 0 && s[5] == 1 &&
                    s[6] == 0 && s[7] == 0 && s[8] == 0 && s[9] == 0 && s[10] == 1 && s[11] == 0 &&
                    s[14] == 0 && s[15] == 1;
  if (!pure) return std::nullopt;
  return Offset(s[12], s[13]);
}

}  // namespace

// -- RenderTransform -----------------------------------------------------------------------------

RenderTransform::RenderTransform(const Matrix4& transform, std::optional<Offset> origin,
                                 std::optional<AlignmentGeometry> alignment,
                                 TextDirection textDirection, bool transformHitTests,
                                 RenderBox* child)
    : RenderProxyBox(child),
      transform_(transform),
      origin_(origin),
      alignment_(alignment),
      textDirection_(textDirection),
      transformHitTests_(transformHitTests) {}

void RenderTransform::setTransform(const Matrix4& m) {
  if (m == transform_) return;
  transform_ = m;
  markNeedsPaint();
}

void RenderTransform::setOrigin(std::optional<Offset> o) {
  if (o == origin_) return;
  origin_ = o;
  markNeedsPaint();
}

void RenderTransform::setAlignment(std::optional<AlignmentGeometry> a) {
  if (a == alignment_) return;
  alignment_ = a;
  markNeedsPaint();
}

void RenderTransform::setTextDirection(TextDirection d) {
  if (d == textDirection_) return;
  textDirection_ = d;
  markNeedsPaint();
}

// Moves the pivot to the origin, applies the transform and moves back, so the pivot stays where it
// is for a rotation or scale. Scaling by 2 about (50, 50) takes (0, 0) to (-50, -50), then (-100,
// -100), then (-50, -50).
Matrix4 RenderTransform::effectiveTransform() const {
  if (!origin_ && !alignment_) return transform_;
  Offset pivot;
  if (origin_) pivot += *origin_;
  // Origin and alignment add up when both are set. The aligned part depends on the box's size, so
  // this must not run before layout.
  if (alignment_) pivot += alignment_->resolve(textDirection_).alongSize(size());
  return Matrix4::translation(pivot.dx, pivot.dy) * transform_ *
         Matrix4::translation(-pivot.dx, -pivot.dy);
}

bool RenderTransform::hitTest(BoxHitTestResult& result, Offset position) {
  // The transformed child may lie outside this box's own bounds: ask it directly.
  return hitTestChildren(result, position);
}

bool RenderTransform::hitTestChildren(BoxHitTestResult& result, Offset position) {
  if (child_ == nullptr) return false;
  // With the flag off, the child is hit where it was laid out, not where it is painted.
  if (!transformHitTests_) return child_->hitTest(result, position);
  const Matrix4 m = effectiveTransform();
  return result.addWithPaintTransform(
      &m, position, [this](BoxHitTestResult& r, Offset p) { return child_->hitTest(r, p); });
}

void RenderTransform::paint(PaintingContext& context, Offset offset) {
  if (child_ == nullptr) return;
  const Matrix4 m = effectiveTransform();
  // A plain shift is folded into the paint offset, which avoids pushing a transform.
  if (auto translation = asTranslation(m)) {
    context.paintChild(child_, offset + *translation);
    return;
  }
  // A singular matrix flattens the child to nothing visible.
  if (m.determinant() == 0) return;
  context.pushTransform(needsCompositing(), offset, m,
                        [this](PaintingContext& c, Offset o) { c.paintChild(child_, o); });
}

void RenderTransform::applyPaintTransform(RenderObject*, Matrix4& transform) const {
  transform.multiply(effectiveTransform());
}

// -- RenderRotatedBox ----------------------------------------------------------------------------

RenderRotatedBox::RenderRotatedBox(int quarterTurns, RenderBox* child)
    : quarterTurns_(((quarterTurns % 4) + 4) % 4) {
  setChild(child);
}

void RenderRotatedBox::setQuarterTurns(int turns) {
  // In C++ the remainder keeps the sign of the dividend, hence the second step: -1 becomes 3, and
  // 5 becomes 1. Turns that end in the same position then compare equal and cause no layout.
  turns = ((turns % 4) + 4) % 4;
  if (turns == quarterTurns_) return;
  quarterTurns_ = turns;
  markNeedsLayout();
}

// On its side, the child's height runs along this box's width, so the question goes to the child's
// other axis, and `height` is passed on as the limit on the child's width. The three methods below
// swap in the same way.
double RenderRotatedBox::computeMinIntrinsicWidth(double height) const {
  if (child_ == nullptr) return 0;
  return isVertical() ? child_->getMinIntrinsicHeight(height)
                      : child_->getMinIntrinsicWidth(height);
}
double RenderRotatedBox::computeMaxIntrinsicWidth(double height) const {
  if (child_ == nullptr) return 0;
  return isVertical() ? child_->getMaxIntrinsicHeight(height)
                      : child_->getMaxIntrinsicWidth(height);
}
double RenderRotatedBox::computeMinIntrinsicHeight(double width) const {
  if (child_ == nullptr) return 0;
  return isVertical() ? child_->getMinIntrinsicWidth(width) : child_->getMinIntrinsicHeight(width);
}
double RenderRotatedBox::computeMaxIntrinsicHeight(double width) const {
  if (child_ == nullptr) return 0;
  return isVertical() ? child_->getMaxIntrinsicWidth(width) : child_->getMaxIntrinsicHeight(width);
}

void RenderRotatedBox::performLayout() {
  // Without a child the matrix stays the identity and does not keep the turn of an earlier child.
  paintTransform_ = Matrix4();
  if (child_ == nullptr) {
    setSize(constraints().smallest());
    return;
  }
  // The child is laid out in its own, unrotated axes, so a sideways child gets the constraints
  // with width and height exchanged, and its size is exchanged back for this box.
  child_->layout(isVertical() ? constraints().flipped() : constraints(), true);
  const Size childSize = child_->size();
  setSize(isVertical() ? childSize.flipped() : childSize);
  // Read from right to left: centre the child on the origin, turn it, then move it to the centre
  // of this box. A 100 by 40 child turned once fills a 40 by 100 box: its corner (0, 0) goes to
  // (-50, -20), then (20, -50), then (40, 0), the top right.
  paintTransform_ = Matrix4::translation(size().width / 2, size().height / 2) *
                    Matrix4::rotationZ(std::numbers::pi / 2 * quarterTurns_) *
                    Matrix4::translation(-childSize.width / 2, -childSize.height / 2);
}

bool RenderRotatedBox::hitTestChildren(BoxHitTestResult& result, Offset position) {
  if (child_ == nullptr) return false;
  return result.addWithPaintTransform(
      &paintTransform_, position,
      [this](BoxHitTestResult& r, Offset p) { return child_->hitTest(r, p); });
}

void RenderRotatedBox::paint(PaintingContext& context, Offset offset) {
  if (child_ == nullptr) return;
  if (quarterTurns_ == 0) {
    context.paintChild(child_, offset);
    return;
  }
  context.pushTransform(needsCompositing(), offset, paintTransform_,
                        [this](PaintingContext& c, Offset o) { c.paintChild(child_, o); });
}

void RenderRotatedBox::applyPaintTransform(RenderObject*, Matrix4& transform) const {
  transform.multiply(paintTransform_);
}

// -- RenderFittedBox -----------------------------------------------------------------------------

RenderFittedBox::RenderFittedBox(BoxFit fit, AlignmentGeometry alignment,
                                 TextDirection textDirection, Clip clipBehavior, RenderBox* child)
    : RenderProxyBox(child),
      fit_(fit),
      alignment_(alignment),
      textDirection_(textDirection),
      clipBehavior_(clipBehavior) {}

void RenderFittedBox::setFit(BoxFit f) {
  if (f == fit_) return;
  fit_ = f;
  // The matrix is rebuilt only in performLayout, so the fit, and likewise the alignment and text
  // direction, must ask for layout and not just a repaint.
  markNeedsLayout();
}

void RenderFittedBox::setAlignment(const AlignmentGeometry& a) {
  if (a == alignment_) return;
  alignment_ = a;
  markNeedsLayout();
}

void RenderFittedBox::setTextDirection(TextDirection d) {
  if (d == textDirection_) return;
  textDirection_ = d;
  markNeedsLayout();
}

void RenderFittedBox::setClipBehavior(Clip c) {
  if (c == clipBehavior_) return;
  clipBehavior_ = c;
  markNeedsPaint();
}

void RenderFittedBox::performLayout() {
  const BoxConstraints& c = constraints();
  if (child_ == nullptr) {
    setSize(c.smallest());
    transform_ = Matrix4();
    hasVisualOverflow_ = false;
    return;
  }
  // The child is measured without this box's constraints; they shape the box below, and the matrix
  // makes up the difference.
  child_->layout(BoxConstraints(), true);
  if (fit_ == BoxFit::scaleDown) {
    // Loosening first drops the minimums, so they cannot scale the child's size up; the outer
    // constrain then applies them to the box alone.
    setSize(c.constrain(c.loosen().constrainSizeAndAttemptToPreserveAspectRatio(child_->size())));
  } else {
    setSize(c.constrainSizeAndAttemptToPreserveAspectRatio(child_->size()));
  }
  updateTransform();
}

// Expects a child that has been laid out and this box's size already set, so performLayout calls
// it last.
void RenderFittedBox::updateTransform() {
  transform_ = Matrix4();
  hasVisualOverflow_ = false;
  const Size childSize = child_->size();
  // Leaves the identity in place, since an empty size gives no usable scale. Painting and hit
  // testing stop on the same condition.
  if (childSize.isEmpty() || size().isEmpty()) return;
  const Alignment alignment = alignment_.resolve(textDirection_);
  const FittedSizes sizes = applyBoxFit(fit_, childSize, size());
  if (sizes.source.isEmpty()) return;
  // The source is the part of the child that is shown, the destination the area it fills.
  // Containing a 200 by 100 child in a 100 by 100 box shows all of it in 100 by 50, so both scales
  // are 0.5.
  const double scaleX = sizes.destination.width / sizes.source.width;
  const double scaleY = sizes.destination.height / sizes.source.height;
  const Rect source = alignment.inscribe(sizes.source, Rect::fromOriginSize(Offset(), childSize));
  const Rect destination =
      alignment.inscribe(sizes.destination, Rect::fromOriginSize(Offset(), size()));
  // A source smaller than the child means the rest of the child falls outside the destination:
  // covering a 100 by 100 box with a 200 by 100 child shows a source only 100 wide.
  hasVisualOverflow_ = source.width() < childSize.width || source.height() < childSize.height ||
                       destination.width() > size().width || destination.height() > size().height;
  // Brings the source's corner to the origin, scales, then moves it to the destination's corner.
  // In the covering example with centred alignment, the child's x of 50 lands on 0.
  transform_ = Matrix4::translation(destination.left, destination.top) *
               Matrix4::scaling(scaleX, scaleY) * Matrix4::translation(-source.left, -source.top);
}

void RenderFittedBox::paint(PaintingContext& context, Offset offset) {
  if (child_ == nullptr || size().isEmpty() || child_->size().isEmpty()) return;
  auto paintTransformed = [this](PaintingContext& c, Offset o) {
    c.pushTransform(needsCompositing(), o, transform_,
                    [this](PaintingContext& cc, Offset oo) { cc.paintChild(child_, oo); });
  };
  if (hasVisualOverflow_ && clipBehavior_ != Clip::none) {
    // The clip goes outside the transform because its rectangle is in this box's coordinates, not
    // the child's scaled ones.
    context.pushClipRect(needsCompositing(), offset, Rect::fromOriginSize(Offset(), size()),
                         paintTransformed, clipBehavior_);
  } else {
    paintTransformed(context, offset);
  }
}

bool RenderFittedBox::hitTestChildren(BoxHitTestResult& result, Offset position) {
  if (child_ == nullptr || size().isEmpty() || child_->size().isEmpty()) return false;
  return result.addWithPaintTransform(&transform_, position, [this](BoxHitTestResult& r, Offset p) {
    return child_->hitTest(r, p);
  });
}

void RenderFittedBox::applyPaintTransform(RenderObject*, Matrix4& transform) const {
  transform.multiply(transform_);
}

}  // namespace ui
