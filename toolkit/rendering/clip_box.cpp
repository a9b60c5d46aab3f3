/*
 * Clips a child to a rect, rounded rect, oval or path, for painting and for hit testing alike.
 * Each class computes its shape in the box's own coordinates, from the clipper if there is one and
 * otherwise from the box size. Paint and hitTest both ask for that shape afresh, so a clipper
 * should return the same shape for the same size, or clicks and pixels disagree.
 */
#include "toolkit/rendering/clip_box.h"

#include "toolkit/rendering/painting_context.h"

namespace ui {

namespace {

bool ovalContains(const Rect& oval, Offset p) {
  // Keeps zero radii out of the divisions below.
  if (oval.isEmpty()) return false;
  const Offset c = oval.center();
  const double rx = oval.width() / 2;
  const double ry = oval.height() / 2;
  const double x = (p.dx - c.dx) / rx;
  const double y = (p.dy - c.dy) / ry;
  // Scales the oval to a unit circle. In a 100x50 oval at the origin, (90, 25) maps to (0.8, 0)
  // and is inside, while (90, 45) maps to (0.8, 0.8), sums to 1.28 and misses although the rect
  // contains it.
  return x * x + y * y <= 1;
}

}  // namespace

void RenderClipBase::setClipBehavior(Clip c) {
  if (c == clipBehavior_) return;
  clipBehavior_ = c;
  markNeedsPaint();
}

// -- Rect ----------------------------------------------------------------------------------------

void RenderClipRect::setClipper(Clipper c) {
  clipper_ = std::move(c);
  // Repaints on every call, since two std::function objects can't be compared for equality.
  markNeedsPaint();
}

Rect RenderClipRect::clipRect() const {
  return clipper_ ? clipper_(size()) : Rect::fromOriginSize(Offset(), size());
}

bool RenderClipRect::hitTest(BoxHitTestResult& result, Offset position) {
  // A point outside the clip is refused before the child is asked, so clipped-away parts can't be
  // hit. With Clip::none nothing is cut off and the test is skipped.
  if (clipBehavior_ != Clip::none && !clipRect().contains(position)) return false;
  return RenderProxyBox::hitTest(result, position);
}

void RenderClipRect::paint(PaintingContext& context, Offset offset) {
  if (child_ == nullptr) return;
  // The clip rect stays in local coordinates and the offset travels separately; the callback
  // paints the child at the offset it is handed, not at the one captured here.
  context.pushClipRect(
      needsCompositing(), offset, clipRect(),
      [this](PaintingContext& c, Offset o) { c.paintChild(child_, o); }, clipBehavior_);
}

// -- RRect ---------------------------------------------------------------------------------------

void RenderClipRRect::setBorderRadius(const BorderRadius& r) {
  if (r == radius_) return;
  radius_ = r;
  markNeedsPaint();
}

void RenderClipRRect::setClipper(Clipper c) {
  clipper_ = std::move(c);
  markNeedsPaint();
}

RRect RenderClipRRect::clipRRect() const {
  // A clipper replaces the border radius entirely; the radius only counts without one.
  return clipper_ ? clipper_(size()) : radius_.toRRect(Rect::fromOriginSize(Offset(), size()));
}

bool RenderClipRRect::hitTest(BoxHitTestResult& result, Offset position) {
  if (clipBehavior_ != Clip::none && !clipRRect().contains(position)) return false;
  return RenderProxyBox::hitTest(result, position);
}

void RenderClipRRect::paint(PaintingContext& context, Offset offset) {
  if (child_ == nullptr) return;
  // Computed once, so that the outer rect and the rounded rect passed below come from the same
  // clipper call.
  const RRect clip = clipRRect();
  context.pushClipRRect(
      needsCompositing(), offset, clip.outerRect(), clip,
      [this](PaintingContext& c, Offset o) { c.paintChild(child_, o); }, clipBehavior_);
}

// -- Oval ----------------------------------------------------------------------------------------

void RenderClipOval::setClipper(Clipper c) {
  clipper_ = std::move(c);
  markNeedsPaint();
}

Rect RenderClipOval::ovalRect() const {
  return clipper_ ? clipper_(size()) : Rect::fromOriginSize(Offset(), size());
}

bool RenderClipOval::hitTest(BoxHitTestResult& result, Offset position) {
  if (clipBehavior_ != Clip::none && !ovalContains(ovalRect(), position)) return false;
  return RenderProxyBox::hitTest(result, position);
}

void RenderClipOval::paint(PaintingContext& context, Offset offset) {
  if (child_ == nullptr) return;
  const Rect oval = ovalRect();
  Path path;
  path.addOval(oval);
  context.pushClipPath(
      needsCompositing(), offset, oval, path,
      [this](PaintingContext& c, Offset o) { c.paintChild(child_, o); }, clipBehavior_);
}

// -- Path ----------------------------------------------------------------------------------------

void RenderClipPath::setClipper(Clipper c) {
  clipper_ = std::move(c);
  markNeedsPaint();
}

Path RenderClipPath::clipPath() const {
  if (clipper_) return clipper_(size());
  Path path;
  path.addRect(Rect::fromOriginSize(Offset(), size()));
  return path;
}

bool RenderClipPath::hitTest(BoxHitTestResult& result, Offset position) {
  if (clipBehavior_ != Clip::none && !clipPath().contains(position)) return false;
  return RenderProxyBox::hitTest(result, position);
}

void RenderClipPath::paint(PaintingContext& context, Offset offset) {
  if (child_ == nullptr) return;
  const Path path = clipPath();
  // The bounds passed along are the box's own rect, not the extent of the clipper's path.
  context.pushClipPath(
      needsCompositing(), offset, Rect::fromOriginSize(Offset(), size()), path,
      [this](PaintingContext& c, Offset o) { c.paintChild(child_, o); }, clipBehavior_);
}

}  // namespace ui
