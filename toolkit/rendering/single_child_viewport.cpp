/*
 * A box that shows one child through a window, moved along one axis by a shared ViewportOffset.
 * Layout measures the child and reports the viewport size and scroll range to the offset; a change
 * of the offset comes back through a listener and repaints. Painting, hit testing and transforms
 * all take the child's position from paintOffset, so they agree on where it is. The listener
 * exists just while the box is attached.
 */
#include "toolkit/rendering/single_child_viewport.h"

#include <algorithm>

#include "toolkit/rendering/painting_context.h"

namespace ui {

// The search starts at the object itself, so a viewport passed in is its own result. Null comes
// back when no ancestor qualifies.
RenderAbstractViewport* RenderAbstractViewport::of(const RenderObject* object) {
  for (const RenderObject* o = object; o != nullptr; o = o->parent()) {
    if (auto* v = dynamic_cast<RenderAbstractViewport*>(const_cast<RenderObject*>(o))) return v;
  }
  return nullptr;
}

RenderSingleChildViewport::RenderSingleChildViewport(std::shared_ptr<ViewportOffset> offset,
                                                     Axis axis, bool reverse, Clip clip)
    : offset_(std::move(offset)), axis_(axis), reverse_(reverse), clip_(clip) {}

RenderSingleChildViewport::~RenderSingleChildViewport() {
  unlisten();
}

// A listener_ of 0 means not registered, so a repeated call does not register twice.
void RenderSingleChildViewport::listen() {
  if (offset_ && attached() && listener_ == 0) {
    // Moving the content changes neither the child's layout nor ours: repainting the
    // viewport's layer is all a scroll costs.
    listener_ = offset_->addListener([this] { markNeedsPaint(); });
  }
}

void RenderSingleChildViewport::unlisten() {
  if (offset_ && listener_ != 0) offset_->removeListener(listener_);
  listener_ = 0;
}

void RenderSingleChildViewport::attach(PipelineOwner* owner) {
  // The base class goes first because listen does nothing until attached() is true.
  RenderBoxWithChild::attach(owner);
  listen();
}

void RenderSingleChildViewport::detach() {
  unlisten();
  RenderBoxWithChild::detach();
}

void RenderSingleChildViewport::setOffset(std::shared_ptr<ViewportOffset> offset) {
  if (offset == offset_) return;
  // The listener id belongs to the old offset, so it has to be removed before offset_ is replaced.
  // The layout requested below gives the new offset its dimensions.
  unlisten();
  offset_ = std::move(offset);
  listen();
  markNeedsLayout();
}

void RenderSingleChildViewport::setAxis(Axis axis) {
  if (axis == axis_) return;
  axis_ = axis;
  markNeedsLayout();
}

void RenderSingleChildViewport::setReverse(bool reverse) {
  if (reverse == reverse_) return;
  reverse_ = reverse;
  // Reversal enters paintOffset but not layout, so the scroll range stays as it is.
  markNeedsPaint();
}

void RenderSingleChildViewport::setClipBehavior(Clip clip) {
  if (clip == clip_) return;
  clip_ = clip;
  markNeedsPaint();
}

double RenderSingleChildViewport::viewportExtent() const {
  return axis_ == Axis::vertical ? size().height : size().width;
}

double RenderSingleChildViewport::childExtent() const {
  // Counts as 0 before the child's first layout, when its size cannot be read yet.
  if (child_ == nullptr || !child_->hasSize()) return 0;
  return axis_ == Axis::vertical ? child_->size().height : child_->size().width;
}

void RenderSingleChildViewport::performLayout() {
  const BoxConstraints& c = constraints();
  if (child_ == nullptr) {
    setSize(c.smallest());
  } else {
    // 1. The child is free along the scroll axis and bound like us across it.
    const BoxConstraints inner =
        axis_ == Axis::vertical ? c.widthConstraints() : c.heightConstraints();
    child_->layout(inner, true);
    // 2. We take the child's size within our constraints: the part that does not fit scrolls.
    setSize(c.constrain(child_->size()));
  }
  if (!offset_) return;
  // 3. Tell the position the range; a position that had to clamp moves on its own, and the
  //    listener repaints us.
  const double viewport = viewportExtent();
  offset_->applyViewportDimension(viewport);
  // A child of 1000 in a viewport of 400 gives the range 0 to 600; a child that fits gives 0 to 0.
  offset_->applyContentDimensions(0, std::max(0.0, childExtent() - viewport));
}

// With a child of 1000, a viewport of 400 and 100 pixels scrolled, the shift is -100, or 100 - 600
// = -500 when reversed. A reversed child of 300 at offset 0 is shifted by +100, against the far
// edge.
Offset RenderSingleChildViewport::paintOffset() const {
  const double pixels = offset_ ? offset_->pixels() : 0;
  // Reversed, offset 0 shows the end of the child at the far edge.
  const double main = reverse_ ? pixels - (childExtent() - viewportExtent()) : -pixels;
  return axis_ == Axis::vertical ? Offset(0, main) : Offset(main, 0);
}

void RenderSingleChildViewport::paint(PaintingContext& context, Offset offset) {
  if (child_ == nullptr) return;
  const Offset shift = paintOffset();
  // A child that fits can still stick out when shifted, so a nonzero shift also calls for the
  // clip.
  const bool overflows = childExtent() > viewportExtent() || shift != Offset();
  if (overflows && clip_ != Clip::none) {
    context.pushClipRect(
        needsCompositing(), offset, Rect::fromOriginSize(Offset(), size()),
        [this, shift](PaintingContext& ctx, Offset o) { ctx.paintChild(child_, o + shift); },
        clip_);
  } else {
    context.paintChild(child_, offset + shift);
  }
}

// Must apply the same shift as paint, or coordinates mapped through this box would miss what is on
// screen.
void RenderSingleChildViewport::applyPaintTransform(RenderObject*, Matrix4& transform) const {
  const Offset shift = paintOffset();
  transform.translate(shift.dx, shift.dy);
}

bool RenderSingleChildViewport::hitTestChildren(BoxHitTestResult& result, Offset position) {
  if (child_ == nullptr) return false;
  const Offset shift = paintOffset();
  // The shift is passed along with the position so that the child is tested in its own
  // coordinates.
  return result.addWithPaintOffset(
      &shift, position, [this](BoxHitTestResult& r, Offset p) { return child_->hitTest(r, p); });
}

double RenderSingleChildViewport::revealExtent(const RenderObject& target) const {
  const Rect r = target.getTransformTo(child_).transformRect(target.paintBounds());
  return axis_ == Axis::vertical ? r.height() : r.width();
}

// Alignment 0 puts the target at the leading edge, 1 at the trailing edge. A target at 500, 50
// long, in a viewport of 400 gives 500 and 150. Reversed, its leading distance is measured from
// the child's end: 1000 - 500 - 50 = 450. The result is not clamped to the scroll range.
double RenderSingleChildViewport::getOffsetToReveal(const RenderObject& target,
                                                    double alignment) const {
  if (child_ == nullptr) return offset_ ? offset_->pixels() : 0;
  const Rect r = target.getTransformTo(child_).transformRect(target.paintBounds());
  double leading = axis_ == Axis::vertical ? r.top : r.left;
  const double extent = axis_ == Axis::vertical ? r.height() : r.width();
  if (reverse_) leading = childExtent() - leading - extent;
  return leading - (viewportExtent() - extent) * alignment;
}

// The child's answers pass through unchanged on both axes; scrolling affects the actual size, not
// the natural one.
double RenderSingleChildViewport::computeMinIntrinsicWidth(double height) const {
  return child_ ? child_->getMinIntrinsicWidth(height) : 0;
}
double RenderSingleChildViewport::computeMaxIntrinsicWidth(double height) const {
  return child_ ? child_->getMaxIntrinsicWidth(height) : 0;
}
double RenderSingleChildViewport::computeMinIntrinsicHeight(double width) const {
  return child_ ? child_->getMinIntrinsicHeight(width) : 0;
}
double RenderSingleChildViewport::computeMaxIntrinsicHeight(double width) const {
  return child_ ? child_->getMaxIntrinsicHeight(width) : 0;
}

}  // namespace ui
