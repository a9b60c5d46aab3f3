#include "toolkit/rendering/layer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "toolkit/painting/cairo_util.h"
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

std::optional<Rect> Layer::boundsIn(const Layer& root) const {
  if (this == &root) return bounds();
  Rect rect = bounds();
  const Layer* top = this;
  for (const ContainerLayer* p = parent_; p != nullptr; p = p->parent_) {
    rect = p->damageInParent(rect);
    top = p;
  }
  if (top != &root) return std::nullopt;
  return rect;
}

// -- ContainerLayer ----------------------------------------------------------------------------

ContainerLayer::~ContainerLayer() {
  for (auto& child : children_) child->parent_ = nullptr;
}

void ContainerLayer::append(std::shared_ptr<Layer> child) {
  if (child == nullptr) return;
  boundsChanged();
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
  boundsChanged();
  (*it)->parent_ = nullptr;
  children_.erase(it);
}

void ContainerLayer::removeAllChildren() {
  if (children_.empty()) return;
  boundsChanged();
  for (auto& child : children_) child->parent_ = nullptr;
  children_.clear();
}

void ContainerLayer::boundsChanged() const {
  // A cached union implies cached unions all the way down, so the walk stops at the first
  // ancestor that has none.
  const ContainerLayer* layer = this;
  while (layer != nullptr && layer->childrenBounds_) {
    layer->childrenBounds_.reset();
    layer = layer->parent();
  }
}

const Rect& ContainerLayer::childrenBounds() const {
  if (!childrenBounds_) {
    std::optional<Rect> result;
    for (const auto& child : children_) {
      const Rect b = child->bounds();
      if (b.isEmpty()) continue;
      result = result ? result->expandToInclude(b) : b;
    }
    childrenBounds_ = result.value_or(Rect());
  }
  return *childrenBounds_;
}

void ContainerLayer::compositeChildren(Canvas& canvas) const {
  // Children wholly outside the clip are skipped: a partial frame touches only the layers
  // under its damage, and scrolled-away content costs nothing.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  cairo_clip_extents(canvas.cairo(), &x0, &y0, &x1, &y1);
  const Rect visible = Rect::fromLTRB(x0, y0, x1, y1);
  if (visible.isEmpty()) return;
  for (const auto& child : children_) {
    if (child->bounds().overlaps(visible)) child->composite(canvas);
  }
}

// -- OffsetLayer -------------------------------------------------------------------------------

void OffsetLayer::setOffset(Offset offset) {
  if (offset == offset_) return;
  offset_ = offset;
  if (parent() != nullptr) parent()->boundsChanged();
}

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

// Pixels of a picture for one device transform, made at its first composite with it. They
// stand for the replay exactly: cairo replays a recording into a scratch image at the device
// transform and composites that, and the kept pixels are that image, shifted by whole pixels.
// They cost less than a replay even once: cairo's scratch image is not bounded by the ink. Under a
// shrinking, rotating or skewing transform the ink's edge pixels would meet the ink bounds' clip
// differently, so those pictures always replay.
struct PictureLayer::Raster {
  double linear[4] = {0, 0, 0, 0};  // xx, yx, xy, yy of the device transform
  double x0 = 0, y0 = 0;            // its translation
  bool placed = false;              // the transform above is known
  detail::SurfaceRef pixels;
  int left = 0, top = 0;  // device position of the pixels for translation (x0, y0)
  std::size_t bytes = 0;
};

namespace {

std::size_t& rasterBytesInUse() {
  static std::size_t bytes = 0;
  return bytes;
}

bool wholePixels(double d) {
  return d == std::floor(d) && std::abs(d) < 1e9;
}

}  // namespace

std::size_t PictureLayer::rasterBytes() {
  return rasterBytesInUse();
}

PictureLayer::~PictureLayer() {
  if (raster_) rasterBytesInUse() -= raster_->bytes;
  cairo_surface_destroy(recording_);
}

cairo_surface_t* PictureLayer::rasterFor(const double m[6], int& x, int& y) const {
  if (!(m[0] >= 1 && m[3] >= 1 && m[1] == 0 && m[2] == 0)) return nullptr;
  if (!raster_) raster_ = std::make_unique<Raster>();
  Raster& r = *raster_;
  const bool sameGrid = r.placed && r.linear[0] == m[0] && r.linear[1] == m[1] &&
                        r.linear[2] == m[2] && r.linear[3] == m[3] && wholePixels(m[4] - r.x0) &&
                        wholePixels(m[5] - r.y0);
  if (!sameGrid) {
    rasterBytesInUse() -= r.bytes;
    r = Raster{{m[0], m[1], m[2], m[3]}, m[4], m[5], true, detail::SurfaceRef(), 0, 0, 0};
  }
  if (r.pixels.get() == nullptr) {
    const Rect device =
        Rect::fromLTRB(inkBounds_.left * m[0] + m[4], inkBounds_.top * m[3] + m[5],
                       inkBounds_.right * m[0] + m[4], inkBounds_.bottom * m[3] + m[5])
            .roundOut();
    const double area = device.width() * device.height();
    const std::size_t bytes = static_cast<std::size_t>(area) * 4;
    if (area <= 0 || area > 4e6 || rasterBytesInUse() + bytes > kRasterBudgetBytes) {
      return nullptr;
    }
    detail::SurfaceRef pixels(cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(device.width()), static_cast<int>(device.height())));
    if (cairo_surface_status(pixels.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    {
      detail::ContextRef c(pixels.get());
      cairo_matrix_t matrix;
      cairo_matrix_init(&matrix, m[0], m[1], m[2], m[3], m[4] - device.left, m[5] - device.top);
      cairo_set_matrix(c.get(), &matrix);
      cairo_set_source_surface(c.get(), recording_, 0, 0);
      cairo_paint(c.get());
    }
    cairo_surface_flush(pixels.get());
    r.pixels = std::move(pixels);
    // The pixels stand where this composite puts them, which may lie whole pixels away from
    // where the grid was first seen (a picture over the budget at first).
    r.left = static_cast<int>(device.left);
    r.top = static_cast<int>(device.top);
    r.x0 = m[4];
    r.y0 = m[5];
    r.bytes = bytes;
    rasterBytesInUse() += bytes;
  }
  x = r.left + static_cast<int>(m[4] - r.x0);
  y = r.top + static_cast<int>(m[5] - r.y0);
  return r.pixels.get();
}

void PictureLayer::composite(Canvas& canvas) const {
  drewFromRaster_ = false;
  ++composites_;
  if (inkBounds_.isEmpty()) return;
  cairo_t* cr = canvas.cairo();
  cairo_save(cr);
  if (cairo_surface_get_type(cairo_get_group_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE) {
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    const double m[6] = {ctm.xx, ctm.yx, ctm.xy, ctm.yy, ctm.x0, ctm.y0};
    int x = 0, y = 0;
    if (cairo_surface_t* pixels = rasterFor(m, x, y)) {
      cairo_identity_matrix(cr);
      const int w = cairo_image_surface_get_width(pixels);
      const int h = cairo_image_surface_get_height(pixels);
      cairo_rectangle(cr, x, y, w, h);
      cairo_clip(cr);
      cairo_set_source_surface(cr, pixels, x, y);
      cairo_paint(cr);
      cairo_restore(cr);
      drewFromRaster_ = true;
      return;
    }
  }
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
  return damageInParent(childrenBounds());
}

Rect TransformLayer::damageInParent(const Rect& childRect) const {
  // Cairo draws the affine part only; for anything else the mapped corners say nothing.
  if (!transform_.isAffine2D()) return Rect::largest();
  return transform_.transformRect(childRect).shift(offset());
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
  return damageInParent(childrenBounds());
}

Rect ClipRectLayer::damageInParent(const Rect& childRect) const {
  return behavior_ == Clip::none ? childRect : childRect.intersect(clip_);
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
  return damageInParent(childrenBounds());
}

Rect ClipRRectLayer::damageInParent(const Rect& childRect) const {
  return behavior_ == Clip::none ? childRect : childRect.intersect(clip_.outerRect());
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
  return damageInParent(childrenBounds());
}

Rect ClipPathLayer::damageInParent(const Rect& childRect) const {
  return behavior_ == Clip::none ? childRect : childRect.intersect(clip_.getBounds());
}

void ColorFilterLayer::composite(Canvas& canvas) const {
  // Bounded by what the children draw: a filter that changes transparent pixels must not tint
  // the rest of the view.
  const Rect childBounds = childrenBounds();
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

namespace {

// True when the filter only spreads pixels by its outset (blurs); matrices move them anywhere
// and color filters may tint transparent ones.
bool spreadsByOutsetOnly(const ImageFilter* filter) {
  if (filter == nullptr) return true;
  switch (filter->kind()) {
    case ImageFilter::Kind::blur:
      return true;
    case ImageFilter::Kind::compose:
      return spreadsByOutsetOnly(filter->outer().get()) &&
             spreadsByOutsetOnly(filter->inner().get());
    default:
      return false;
  }
}

}  // namespace

Rect ImageFilterLayer::bounds() const {
  const Rect inner = childrenBounds();
  if (inner.isEmpty()) return inner;
  if (!spreadsByOutsetOnly(filter_.get())) return Rect::largest();
  const double outset = filter_ ? filter_->outset() : 0;
  return inner.inflate(outset).shift(offset());
}

Rect ImageFilterLayer::damageInParent(const Rect& childRect) const {
  // Any change inside is filtered together with all the rest of it.
  const Rect whole = bounds();
  return childRect.isEmpty() ? whole : whole.expandToInclude(childRect.shift(offset()));
}

Rect BackdropFilterLayer::bounds() const {
  if (!filterBounds_ || filter_ == nullptr) return filter_ ? Rect::largest() : childrenBounds();
  const Rect inner = childrenBounds();
  return inner.isEmpty() ? *filterBounds_ : filterBounds_->expandToInclude(inner);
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

Rect ShaderMaskLayer::bounds() const {
  const Rect inner = childrenBounds();
  return inner.isEmpty() ? maskRect_ : maskRect_.expandToInclude(inner);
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
