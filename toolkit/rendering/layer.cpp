#include "toolkit/rendering/layer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "toolkit/painting/canvas.h"

namespace ui {

namespace {

bool antiAliased(Clip behavior) {
  return behavior != Clip::hardEdge;
}

Paint alphaPaint(double alpha) {
  return Paint(Color(alpha, 0, 0, 0));
}

}  // namespace

Layer::~Layer() = default;

void Layer::remove() {
  if (parent_ != nullptr) parent_->removeChild(this);
}

// -- ContainerLayer ----------------------------------------------------------------------------

ContainerLayer::~ContainerLayer() {
  for (auto& child : children_) child->parent_ = nullptr;
}

void ContainerLayer::append(std::shared_ptr<Layer> child) {
  if (child == nullptr) return;
  if (child->parent_ == this) {
    // Already here: move it to the end so the paint order is the append order.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
  } else if (child->parent_ != nullptr) {
    child->parent_->removeChild(child.get());
  }
  child->parent_ = this;
  children_.push_back(std::move(child));
}

void ContainerLayer::removeChild(Layer* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const std::shared_ptr<Layer>& c) { return c.get() == child; });
  if (it == children_.end()) return;
  (*it)->parent_ = nullptr;
  children_.erase(it);
}

void ContainerLayer::removeAllChildren() {
  for (auto& child : children_) child->parent_ = nullptr;
  children_.clear();
}

Rect ContainerLayer::bounds() const {
  std::optional<Rect> result;
  for (const auto& child : children_) {
    const Rect b = child->bounds();
    result = result ? result->expandToInclude(b) : b;
  }
  return result.value_or(Rect());
}

void ContainerLayer::compositeChildren(Canvas& canvas) const {
  for (const auto& child : children_) child->composite(canvas);
}

// -- OffsetLayer -------------------------------------------------------------------------------

void OffsetLayer::composite(Canvas& canvas) const {
  if (offset_ == Offset()) {
    compositeChildren(canvas);
    return;
  }
  canvas.save();
  canvas.translate(offset_.dx, offset_.dy);
  compositeChildren(canvas);
  canvas.restore();
}

std::shared_ptr<Image> OffsetLayer::toImage(const Rect& bounds, double pixelRatio) const {
  if (!(pixelRatio > 0) || !std::isfinite(pixelRatio)) pixelRatio = 1.0;
  const int width = std::max(1, static_cast<int>(std::ceil(bounds.width() * pixelRatio - 1e-9)));
  const int height = std::max(1, static_cast<int>(std::ceil(bounds.height() * pixelRatio - 1e-9)));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, pixelRatio, pixelRatio);
    cairo_translate(cr, -bounds.left, -bounds.top);
    {
      Canvas canvas(cr);
      compositeChildren(canvas);
    }
    cairo_destroy(cr);
  }
  cairo_surface_flush(surface);
  auto image = Image::fromSurface(surface);
  cairo_surface_destroy(surface);
  return image;
}

// -- PictureLayer ------------------------------------------------------------------------------

PictureLayer::PictureLayer(cairo_surface_t* recording, const Rect& canvasBounds)
    : recording_(cairo_surface_reference(recording)), canvasBounds_(canvasBounds) {
  // Measured once per recording: replaying an unbounded recording surface otherwise fills the
  // whole target on every composite, which made many small layers cost a full frame each.
  double x = 0, y = 0, w = 0, h = 0;
  cairo_recording_surface_ink_extents(recording_, &x, &y, &w, &h);
  // One pixel of margin: under a rotation the clip's own anti-aliased edge must not touch
  // the drawing's edge pixels.
  if (w > 0 && h > 0) inkBounds_ = Rect::fromLTWH(x, y, w, h).roundOut().inflate(1);
}

PictureLayer::~PictureLayer() {
  cairo_surface_destroy(recording_);
}

void PictureLayer::composite(Canvas& canvas) const {
  if (inkBounds_.isEmpty()) return;
  cairo_t* cr = canvas.cairo();
  cairo_save(cr);
  cairo_rectangle(cr, inkBounds_.left, inkBounds_.top, inkBounds_.width(), inkBounds_.height());
  cairo_clip(cr);
  cairo_set_source_surface(cr, recording_, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

// -- Effects -------------------------------------------------------------------------------------

void TransformLayer::composite(Canvas& canvas) const {
  canvas.save();
  if (offset() != Offset()) canvas.translate(offset().dx, offset().dy);
  canvas.transform(transform_);
  compositeChildren(canvas);
  canvas.restore();
}

Rect TransformLayer::bounds() const {
  return transform_.transformRect(ContainerLayer::bounds()).shift(offset());
}

void OpacityLayer::composite(Canvas& canvas) const {
  if (alpha_ <= 0) return;
  canvas.save();
  if (offset() != Offset()) canvas.translate(offset().dx, offset().dy);
  if (alpha_ >= 1) {
    compositeChildren(canvas);
  } else {
    canvas.saveLayer(std::nullopt, alphaPaint(alpha_));
    compositeChildren(canvas);
    canvas.restore();
  }
  canvas.restore();
}

void ClipRectLayer::composite(Canvas& canvas) const {
  if (behavior_ == Clip::none) {
    compositeChildren(canvas);
    return;
  }
  canvas.save();
  canvas.clipRect(clip_, ClipOp::intersect, antiAliased(behavior_));
  if (behavior_ == Clip::antiAliasWithSaveLayer) canvas.saveLayer(clip_, Paint());
  compositeChildren(canvas);
  if (behavior_ == Clip::antiAliasWithSaveLayer) canvas.restore();
  canvas.restore();
}

Rect ClipRectLayer::bounds() const {
  const Rect inner = ContainerLayer::bounds();
  return behavior_ == Clip::none ? inner : inner.intersect(clip_);
}

void ClipRRectLayer::composite(Canvas& canvas) const {
  if (behavior_ == Clip::none) {
    compositeChildren(canvas);
    return;
  }
  canvas.save();
  canvas.clipRRect(clip_, antiAliased(behavior_));
  if (behavior_ == Clip::antiAliasWithSaveLayer) canvas.saveLayer(clip_.outerRect(), Paint());
  compositeChildren(canvas);
  if (behavior_ == Clip::antiAliasWithSaveLayer) canvas.restore();
  canvas.restore();
}

Rect ClipRRectLayer::bounds() const {
  const Rect inner = ContainerLayer::bounds();
  return behavior_ == Clip::none ? inner : inner.intersect(clip_.outerRect());
}

void ClipPathLayer::composite(Canvas& canvas) const {
  if (behavior_ == Clip::none) {
    compositeChildren(canvas);
    return;
  }
  canvas.save();
  canvas.clipPath(clip_, antiAliased(behavior_));
  if (behavior_ == Clip::antiAliasWithSaveLayer) canvas.saveLayer(clip_.getBounds(), Paint());
  compositeChildren(canvas);
  if (behavior_ == Clip::antiAliasWithSaveLayer) canvas.restore();
  canvas.restore();
}

Rect ClipPathLayer::bounds() const {
  const Rect inner = ContainerLayer::bounds();
  return behavior_ == Clip::none ? inner : inner.intersect(clip_.getBounds());
}

void ColorFilterLayer::composite(Canvas& canvas) const {
  // Bounded by what the children draw: a filter that changes transparent pixels must not tint
  // the rest of the view.
  const Rect childBounds = ContainerLayer::bounds();
  if (childBounds.isEmpty()) return;
  Paint paint;
  paint.colorFilter = filter_;
  canvas.saveLayer(childBounds, paint);
  compositeChildren(canvas);
  canvas.restore();
}

void ImageFilterLayer::composite(Canvas& canvas) const {
  canvas.save();
  if (offset() != Offset()) canvas.translate(offset().dx, offset().dy);
  Paint paint;
  paint.imageFilter = filter_;
  canvas.saveLayer(std::nullopt, paint);
  compositeChildren(canvas);
  canvas.restore();
  canvas.restore();
}

Rect ImageFilterLayer::bounds() const {
  const double outset = filter_ ? filter_->outset() : 0;
  return ContainerLayer::bounds().inflate(outset).shift(offset());
}

void BackdropFilterLayer::composite(Canvas& canvas) const {
  if (filter_ == nullptr) {
    compositeChildren(canvas);
    return;
  }
  Paint paint;
  paint.blendMode = blendMode_;
  canvas.saveLayerWithBackdrop(filterBounds_, paint, *filter_);
  compositeChildren(canvas);
  canvas.restore();
}

void ShaderMaskLayer::composite(Canvas& canvas) const {
  canvas.saveLayer(std::nullopt, Paint());
  compositeChildren(canvas);
  if (shader_ != nullptr) {
    Paint mask;
    mask.shader = shader_;
    mask.blendMode = blendMode_;
    canvas.drawRect(maskRect_, mask);
  }
  canvas.restore();
}

}  // namespace ui
