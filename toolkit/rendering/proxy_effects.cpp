/*
 * Applies visual effects to a single child and alters how pointer hits pass through it. The effect
 * boxes paint by handing a painting context a callback that paints the child inside the pushed
 * effect, and fall back to painting it directly where there is nothing to apply. Their setters
 * mark paint dirty, not layout, since no effect changes a size. The pointer boxes work through two
 * channels: entries added to the hit result, and the returned flag that tells the parent whether
 * the hit was taken.
 */
#include "toolkit/rendering/proxy_effects.h"

#include <algorithm>
#include <cmath>

#include "toolkit/rendering/capture.h"
#include "toolkit/rendering/painting_context.h"

namespace ui {

// -- RenderOpacity -------------------------------------------------------------------------------

namespace {
// NaN passes through std::clamp unchanged and would never equal the stored opacity, so it is
// mapped to fully opaque.
double clampOpacity(double v) {
  return std::isnan(v) ? 1.0 : std::clamp(v, 0.0, 1.0);
}
}  // namespace

RenderOpacity::RenderOpacity(double opacity, RenderBox* child)
    : RenderProxyBox(child), opacity_(clampOpacity(opacity)) {}

void RenderOpacity::setOpacity(double v) {
  v = clampOpacity(v);
  if (v == opacity_) return;
  // Read before opacity_ changes, because the answer depends on it. Going from 0.5 to 0.7 only
  // repaints; going from 1 to 0.5 also updates the compositing bits.
  const bool wasComposited = alwaysNeedsCompositing();
  opacity_ = v;
  if (wasComposited != alwaysNeedsCompositing()) markNeedsCompositingBitsUpdate();
  markNeedsPaint();
}

bool RenderOpacity::alwaysNeedsCompositing() const {
  // Both ends are excluded to match paint(), which pushes no opacity at 0 or 1. The two conditions
  // must change together.
  return child_ != nullptr && opacity_ > 0 && opacity_ < 1;
}

void RenderOpacity::paint(PaintingContext& context, Offset offset) {
  if (child_ == nullptr || opacity_ <= 0) return;
  if (opacity_ >= 1) {
    context.paintChild(child_, offset);
    return;
  }
  // The callback paints with the context and offset it receives, not the outer ones, so that the
  // child ends up inside the pushed opacity.
  context.pushOpacity(offset, opacity_,
                      [this](PaintingContext& c, Offset o) { c.paintChild(child_, o); });
}

// -- Pointer behaviour ---------------------------------------------------------------------------

bool RenderProxyBoxWithHitTestBehavior::hitTest(BoxHitTestResult& result, Offset position) {
  bool hitTarget = false;
  if (Rect::fromOriginSize(Offset(), size()).contains(position)) {
    // Children are asked first, and hitTestSelf() only if none of them was hit. This box is added
    // afterwards, so entries from its subtree come before it.
    hitTarget = hitTestChildren(result, position) || hitTestSelf(position);
    // A translucent box adds itself even when no child was hit, yet hitTarget stays false, so the
    // caller can go on to what is behind.
    if (hitTarget || behavior_ == HitTestBehavior::translucent) result.add(this, position);
  }
  return hitTarget;
}

bool RenderIgnorePointer::hitTest(BoxHitTestResult& result, Offset position) {
  // While ignoring, the subtree is not visited and the result gains no entries.
  return !ignoring_ && RenderProxyBox::hitTest(result, position);
}

bool RenderAbsorbPointer::hitTest(BoxHitTestResult& result, Offset position) {
  // Reports a hit without adding anything to the result: the parent sees the position as taken,
  // but neither this box nor its child is recorded.
  if (absorbing_) return Rect::fromOriginSize(Offset(), size()).contains(position);
  return RenderProxyBox::hitTest(result, position);
}

bool RenderHitTestTransparent::hitTest(BoxHitTestResult& result, Offset position) {
  // The subtree is tested even when transparent, because its entries in the result must remain;
  // only the returned flag is suppressed.
  const bool hit = RenderProxyBox::hitTest(result, position);
  return transparent_ ? false : hit;
}

// -- RenderRepaintBoundary -----------------------------------------------------------------------

std::shared_ptr<Image> RenderRepaintBoundary::toImage(double pixelRatio) const {
  return captureToImage(*this, pixelRatio);
}

// -- Filters -------------------------------------------------------------------------------------

void RenderColorFiltered::setColorFilter(const ColorFilter& f) {
  // Repainting is enough on a change: whether this box needs compositing depends on having a
  // child, not on the filter.
  if (f == filter_) return;
  filter_ = f;
  markNeedsPaint();
}

void RenderColorFiltered::paint(PaintingContext& context, Offset offset) {
  if (child_ == nullptr) return;
  context.pushColorFilter(offset, filter_,
                          [this](PaintingContext& c, Offset o) { c.paintChild(child_, o); });
}

void RenderImageFiltered::setImageFilter(std::shared_ptr<const ImageFilter> f) {
  // Replaced without a comparison, so each call repaints. Null is accepted and turns the effect
  // off in paint().
  filter_ = std::move(f);
  markNeedsPaint();
}

void RenderImageFiltered::paint(PaintingContext& context, Offset offset) {
  if (child_ == nullptr) return;
  if (filter_ == nullptr) {
    context.paintChild(child_, offset);
    return;
  }
  context.pushImageFilter(offset, filter_,
                          [this](PaintingContext& c, Offset o) { c.paintChild(child_, o); });
}

void RenderBackdropFilter::setFilter(std::shared_ptr<const ImageFilter> f) {
  filter_ = std::move(f);
  markNeedsPaint();
}

void RenderBackdropFilter::setBlendMode(BlendMode m) {
  if (m == blendMode_) return;
  blendMode_ = m;
  markNeedsPaint();
}

void RenderBackdropFilter::paint(PaintingContext& context, Offset offset) {
  if (child_ == nullptr) return;
  context.pushBackdropFilter(offset, filter_, blendMode_,
                             [this](PaintingContext& c, Offset o) { c.paintChild(child_, o); });
}

// Callbacks held in std::function cannot be compared with each other, so each call repaints, even
// with an equivalent callback.
void RenderShaderMask::setShaderCallback(ShaderCallback cb) {
  callback_ = std::move(cb);
  markNeedsPaint();
}

void RenderShaderMask::setBlendMode(BlendMode m) {
  if (m == blendMode_) return;
  blendMode_ = m;
  markNeedsPaint();
}

void RenderShaderMask::paint(PaintingContext& context, Offset offset) {
  if (child_ == nullptr) return;
  // The rect includes the paint offset: a 100x50 box painted at (10, 20) gives the callback the
  // rect from (10, 20) to (110, 70). The callback runs on each paint, so the shader follows size
  // and position.
  const Rect bounds = Rect::fromOriginSize(offset, size());
  std::shared_ptr<const Shader> shader = callback_ ? callback_(bounds) : nullptr;
  // An empty callback and one that returns null end up here alike: the child is painted unmasked
  // rather than dropped.
  if (shader == nullptr) {
    context.paintChild(child_, offset);
    return;
  }
  context.pushShaderMask(offset, std::move(shader), bounds, blendMode_,
                         [this](PaintingContext& c, Offset o) { c.paintChild(child_, o); });
}

}  // namespace ui
