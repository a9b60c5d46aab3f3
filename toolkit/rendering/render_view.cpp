/*
 * Lays one child out at exactly the configured logical size, paints a background and that child,
 * and composites the resulting layer into a cairo surface for the present callback. Setters just
 * mark layout or paint as needed; the pixels change in compositeFrame, which works from the layer
 * and the damage held by the pipeline owner. The surface is kept between calls, so an unchanged
 * region needs no redrawing.
 */
#include "toolkit/rendering/render_view.h"

#include <cairo.h>

#include <cmath>

#include "toolkit/painting/canvas.h"
#include "toolkit/rendering/painting_context.h"
#include "toolkit/rendering/pipeline_owner.h"

namespace ui {

RenderView::RenderView(ViewConfiguration configuration) : configuration_(configuration) {}

// The view owns surface_, so a pointer obtained from lastFrame() dies with it.
RenderView::~RenderView() {
  if (child_ != nullptr) orphanChild(child_);
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

void RenderView::setConfiguration(const ViewConfiguration& configuration) {
  if (configuration == configuration_) return;
  configuration_ = configuration;
  markNeedsLayout();
  markNeedsPaint();
}

void RenderView::setChild(RenderBox* child) {
  if (child == child_) return;
  if (child_ != nullptr) dropChild(child_);
  child_ = child;
  if (child_ != nullptr) adoptChild(child_);
}

void RenderView::visitChildren(const std::function<void(RenderObject*)>& visitor) {
  if (child_ != nullptr) visitor(child_);
}

void RenderView::forgetChild(RenderObject* child) {
  if (child != child_) return;
  child_ = nullptr;
  markNeedsLayout();
}

void RenderView::prepareInitialFrame(PipelineOwner& owner) {
  owner.setRootNode(this);
  scheduleInitialLayout();
  scheduleInitialPaint(std::make_shared<OffsetLayer>());
  owner.requestVisualUpdate();
}

void RenderView::setBackgroundColor(Color color) {
  if (color == background_) return;
  background_ = color;
  markNeedsPaint();
}

void RenderView::performLayout() {
  if (child_ != nullptr) child_->layout(BoxConstraints::tight(size()));
}

void RenderView::paint(PaintingContext& context, Offset offset) {
  if (background_.a > 0) context.canvas().drawRect(paintBounds().shift(offset), Paint(background_));
  if (child_ != nullptr) context.paintChild(child_, offset);
}

// The child is painted at the view's own offset, so there is no transform to add.
void RenderView::applyPaintTransform(RenderObject*, Matrix4&) const {}

// Copies the child's path, with its transforms, into the general result and then adds the view.
// Returns true even when the child was missed.
bool RenderView::hitTest(HitTestResult& result, Offset position) {
  if (child_ != nullptr) {
    BoxHitTestResult boxResult;
    child_->hitTest(boxResult, position);
    for (const auto& entry : boxResult.path()) {
      result.pushTransform(entry.transform);
      result.add(entry.target, entry.localPosition);
      result.popTransform();
    }
  }
  result.add(this, position);
  return true;
}

void RenderView::compositeFrame(bool whole) {
  const double ratio = configuration_.devicePixelRatio > 0 ? configuration_.devicePixelRatio : 1;
  // Rounds up so a partial pixel is covered: 100.5 at ratio 1.5 is 150.75, giving 151. The 1e-9
  // keeps a product such as 300.0000000001 at 300, and an empty view still gets one pixel.
  const int width = std::max(1, static_cast<int>(std::ceil(size().width * ratio - 1e-9)));
  const int height = std::max(1, static_cast<int>(std::ceil(size().height * ratio - 1e-9)));
  FrameDamage damage{true, std::nullopt};
  if (owner() != nullptr && layer() != nullptr) damage = owner()->takeDamage(*layer());
  if (surface_ == nullptr || cairo_image_surface_get_width(surface_) != width ||
      cairo_image_surface_get_height(surface_) != height) {
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // A new surface holds none of the earlier pixels, so partial damage would leave the rest
    // blank.
    whole = true;
  }
  const Rect frame = Rect::fromLTWH(0, 0, width, height);
  Rect area = frame;
  if (!whole && !damage.full) {
    // Whole device pixels: a clip on the pixel grid keeps every pixel inside it exactly as a
    // full composite draws it.
    area = damage.rect ? Rect::fromLTRB(damage.rect->left * ratio, damage.rect->top * ratio,
                                        damage.rect->right * ratio, damage.rect->bottom * ratio)
                             .roundOut()
                             .intersect(frame)
                       : Rect();
    if (area.isEmpty()) area = Rect();
  }
  if (!area.isEmpty()) {
    cairo_t* cr = cairo_create(surface_);
    if (area != frame) {
      cairo_rectangle(cr, area.left, area.top, area.width(), area.height());
      cairo_clip(cr);
    }
    // Old pixels are erased first, because compositing over them would let translucent content
    // build up. The clip was set before scaling, so it is in device pixels.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, ratio, ratio);
    if (layer() != nullptr) {
      Canvas canvas(cr);
      layer()->composite(canvas);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
  }
  // Runs even when nothing was redrawn; `area` is then empty.
  if (present_) present_({surface_, width, height, ratio, area});
}

}  // namespace ui
