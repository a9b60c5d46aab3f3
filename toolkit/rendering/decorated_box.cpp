/*
 * Paints a decoration behind or in front of a child box and lets that decoration answer hit tests
 * for the box. The setters skip an unchanged value and otherwise ask for a repaint, since none of
 * these settings enters layout here. paint runs paintDecoration before or after the inherited
 * child painting, as the position says.
 */
#include "toolkit/rendering/decorated_box.h"

#include <exception>
#include <string>

#include "toolkit/rendering/painting_context.h"
#include "toolkit/rendering/rendering_error.h"

namespace ui {

RenderDecoratedBox::RenderDecoratedBox(std::shared_ptr<const Decoration> decoration,
                                       DecorationPosition position, TextDirection textDirection,
                                       RenderBox* child)
    : RenderProxyBox(child),
      decoration_(std::move(decoration)),
      position_(position),
      textDirection_(textDirection) {}

void RenderDecoratedBox::setDecoration(std::shared_ptr<const Decoration> d) {
  // Compares pointers, not contents: an equal decoration held in another object still repaints.
  if (d == decoration_) return;
  decoration_ = std::move(d);
  markNeedsPaint();
}

void RenderDecoratedBox::setPosition(DecorationPosition p) {
  if (p == position_) return;
  position_ = p;
  markNeedsPaint();
}

void RenderDecoratedBox::setTextDirection(TextDirection d) {
  if (d == textDirection_) return;
  textDirection_ = d;
  markNeedsPaint();
}

bool RenderDecoratedBox::hitTestSelf(Offset position) {
  return decoration_ != nullptr && decoration_->hitTest(size(), position, textDirection_);
}

void RenderDecoratedBox::paintDecoration(PaintingContext& context, Offset offset) {
  if (decoration_ == nullptr) return;
  Canvas& canvas = context.canvas();
  // A decoration that throws may leave saves open. Restoring to this count on both paths keeps its
  // clip or transform from reaching the child painted next.
  const int saveCount = canvas.getSaveCount();
  try {
    decoration_->paint(canvas, Rect::fromOriginSize(offset, size()), textDirection_);
  } catch (const std::exception& e) {
    reportRenderingError(std::string("decoration failed to paint: ") + e.what());
  }
  canvas.restoreToCount(saveCount);
}

void RenderDecoratedBox::paint(PaintingContext& context, Offset offset) {
  if (position_ == DecorationPosition::background) paintDecoration(context, offset);
  RenderProxyBox::paint(context, offset);
  if (position_ == DecorationPosition::foreground) paintDecoration(context, offset);
}

}  // namespace ui
