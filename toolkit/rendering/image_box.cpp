/*
 * Sizes a box for a picture and paints the picture into it. Layout and the intrinsic sizes share
 * sizeFor(), so they agree on how width, height and scale count. The setters request layout when
 * one of these inputs may alter the size, and otherwise a repaint.
 */
#include "toolkit/rendering/image_box.h"

#include "toolkit/rendering/painting_context.h"

namespace ui {

RenderImage::RenderImage() : RenderImage(nullptr, Config()) {}

RenderImage::RenderImage(std::shared_ptr<const Image> image, Config config)
    : image_(std::move(image)), config_(std::move(config)) {}

void RenderImage::setImage(std::shared_ptr<const Image> image) {
  if (image == image_) return;
  const bool sameSize = image && image_ && image->size() == image_->size();
  image_ = std::move(image);
  // With both sides configured, the picture's own size has no say in the box.
  if (sameSize || (config_.width && config_.height)) {
    markNeedsPaint();
  } else {
    markNeedsLayout();
  }
}

void RenderImage::setConfig(const Config& config) {
  if (config == config_) return;
  const bool relayout = config.width != config_.width || config.height != config_.height ||
                        config.scale != config_.scale;
  config_ = config;
  if (relayout) {
    markNeedsLayout();
  } else {
    markNeedsPaint();
  }
}

// The given width and height win; a missing side follows the picture's proportions; without
// a picture the box is as small as allowed.
Size RenderImage::sizeFor(const BoxConstraints& constraints) const {
  BoxConstraints c = constraints.tighten(config_.width, config_.height);
  if (!image_) return c.smallest();
  // At scale 2 a 200 x 100 picture is naturally 100 x 50; a configured width of 50 with a loose
  // height then gives 50 x 25.
  const Size natural(image_->width() / config_.scale, image_->height() / config_.scale);
  return c.constrainSizeAndAttemptToPreserveAspectRatio(natural);
}

void RenderImage::performLayout() {
  setSize(sizeFor(constraints()));
}

double RenderImage::computeMinIntrinsicWidth(double height) const {
  // With neither side configured the box may shrink away, so the minimum is 0 while the maximum
  // still follows the picture.
  if (!config_.width && !config_.height) return 0;
  return sizeFor(BoxConstraints::tightForFinite(kInfinity, height)).width;
}

double RenderImage::computeMaxIntrinsicWidth(double height) const {
  return sizeFor(BoxConstraints::tightForFinite(kInfinity, height)).width;
}

double RenderImage::computeMinIntrinsicHeight(double width) const {
  if (!config_.width && !config_.height) return 0;
  return sizeFor(BoxConstraints::tightForFinite(width, kInfinity)).height;
}

double RenderImage::computeMaxIntrinsicHeight(double width) const {
  return sizeFor(BoxConstraints::tightForFinite(width, kInfinity)).height;
}

void RenderImage::paint(PaintingContext& context, Offset offset) {
  if (!image_ || size().isEmpty()) return;
  ImagePaintOptions options = config_.paint;
  // Overwrites any scale set in config_.paint, so Config's operator== can leave that field out.
  options.scale = config_.scale;
  if (!options.colorFilter) {
    paintImage(context.canvas(), Rect::fromOriginSize(offset, size()), *image_, options);
    return;
  }
  // The tint goes through a color-filter layer: a filter on the paint alone is lost when the
  // frame is recorded into pictures rather than drawn on pixels.
  const ColorFilter filter = *options.colorFilter;
  // Cleared because the layer applies the tint; left in, paintImage would receive it as well.
  options.colorFilter.reset();
  const Size box = size();
  // The callback captures copies instead of this, so it keeps its picture alive and is unaffected
  // by a later setImage().
  std::shared_ptr<const Image> image = image_;
  context.pushColorFilter(offset, filter, [image, box, options](PaintingContext& c, Offset o) {
    paintImage(c.canvas(), Rect::fromOriginSize(o, box), *image, options);
  });
}

}  // namespace ui
