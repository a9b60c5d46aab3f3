/*
 * Connects the effect widgets to their render objects. createRenderObject builds the matching
 * Render class from the widget's stored values. When a newer widget takes over an existing render
 * object, updateRenderObject pushes the same values through setters, so state kept in the render
 * object survives a rebuild. The two must cover the same values: one that is passed only at
 * creation would stay stale after the first rebuild. DecoratedBox, Transform and FittedBox also
 * read the ambient text direction in both places. The static factories of Transform build ordinary
 * Transform widgets from a matrix.
 */
#include "toolkit/widgets/effects.h"

#include "toolkit/rendering/clip_box.h"
#include "toolkit/rendering/proxy_effects.h"
#include "toolkit/rendering/transform_box.h"

namespace ui {

std::unique_ptr<RenderObject> Opacity::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderOpacity>(opacity_);
}
void Opacity::updateRenderObject(BuildContext&, RenderObject& ro) const {
  // The cast is unchecked, so `ro` must be the RenderOpacity that this widget type created; the
  // other updates below rely on the same pairing.
  static_cast<RenderOpacity&>(ro).setOpacity(opacity_);
}

std::unique_ptr<RenderObject> ClipRect::createRenderObject(BuildContext&) const {
  // The render object takes the clipper before the clip behavior, the reverse of the widget's own
  // constructor.
  return std::make_unique<RenderClipRect>(clipper_, clipBehavior_);
}
void ClipRect::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = static_cast<RenderClipRect&>(ro);
  // A std::function cannot be compared with another one, so a clipper is handed over on every
  // update, even when the new widget was built with the same lambda.
  r.setClipper(clipper_);
  r.setClipBehavior(clipBehavior_);
}

std::unique_ptr<RenderObject> ClipRRect::createRenderObject(BuildContext&) const {
  // The radius and the clipper are both handed over; choosing between them is left to the render
  // object.
  return std::make_unique<RenderClipRRect>(borderRadius_, clipper_, clipBehavior_);
}
void ClipRRect::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = static_cast<RenderClipRRect&>(ro);
  r.setBorderRadius(borderRadius_);
  r.setClipper(clipper_);
  r.setClipBehavior(clipBehavior_);
}

std::unique_ptr<RenderObject> ClipOval::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderClipOval>(clipper_, clipBehavior_);
}
void ClipOval::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = static_cast<RenderClipOval&>(ro);
  r.setClipper(clipper_);
  r.setClipBehavior(clipBehavior_);
}

// The clipper is the only source of the shape here, as there is no radius or other fallback to
// pass along.
std::unique_ptr<RenderObject> ClipPath::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderClipPath>(clipper_, clipBehavior_);
}
void ClipPath::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = static_cast<RenderClipPath&>(ro);
  r.setClipper(clipper_);
  r.setClipBehavior(clipBehavior_);
}

std::unique_ptr<RenderObject> ColorFiltered::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderColorFiltered>(filter_);
}
void ColorFiltered::updateRenderObject(BuildContext&, RenderObject& ro) const {
  static_cast<RenderColorFiltered&>(ro).setColorFilter(filter_);
}

std::unique_ptr<RenderObject> ImageFiltered::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderImageFiltered>(filter_);
}
// Hands over the shared filter itself and makes no copy of the ImageFilter.
void ImageFiltered::updateRenderObject(BuildContext&, RenderObject& ro) const {
  static_cast<RenderImageFiltered&>(ro).setImageFilter(filter_);
}

std::unique_ptr<RenderObject> BackdropFilter::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderBackdropFilter>(filter_, blendMode_);
}
// Filter and blend mode are separate setters, so either can change while the other keeps its
// value.
void BackdropFilter::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = static_cast<RenderBackdropFilter&>(ro);
  r.setFilter(filter_);
  r.setBlendMode(blendMode_);
}

std::unique_ptr<RenderObject> ShaderMask::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderShaderMask>(shaderCallback_, blendMode_);
}
void ShaderMask::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = static_cast<RenderShaderMask&>(ro);
  // Passes the callback and not a finished shader, because the bounds it needs are not known while
  // widgets are being built.
  r.setShaderCallback(shaderCallback_);
  r.setBlendMode(blendMode_);
}

// Has no counterpart for updates: the widget carries no settings beyond its child and key, so a
// rebuild has nothing to push.
std::unique_ptr<RenderObject> RepaintBoundary::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderRepaintBoundary>();
}

std::unique_ptr<RenderObject> IgnorePointer::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderIgnorePointer>(ignoring_);
}
void IgnorePointer::updateRenderObject(BuildContext&, RenderObject& ro) const {
  // Switching the flag goes through this setter, so the render object and the subtree below it
  // stay in place.
  static_cast<RenderIgnorePointer&>(ro).setIgnoring(ignoring_);
}

std::unique_ptr<RenderObject> AbsorbPointer::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderAbsorbPointer>(absorbing_);
}
void AbsorbPointer::updateRenderObject(BuildContext&, RenderObject& ro) const {
  static_cast<RenderAbsorbPointer&>(ro).setAbsorbing(absorbing_);
}

std::unique_ptr<RenderObject> HitTestTransparent::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderHitTestTransparent>(transparent_);
}
void HitTestTransparent::updateRenderObject(BuildContext&, RenderObject& ro) const {
  static_cast<RenderHitTestTransparent&>(ro).setTransparent(transparent_);
}

// The direction is resolved here because a render object has no BuildContext to look it up with.
std::unique_ptr<RenderObject> DecoratedBox::createRenderObject(BuildContext& context) const {
  return std::make_unique<RenderDecoratedBox>(decoration_, position_, Directionality::of(context));
}
void DecoratedBox::updateRenderObject(BuildContext& context, RenderObject& ro) const {
  auto& r = static_cast<RenderDecoratedBox&>(ro);
  r.setDecoration(decoration_);
  r.setPosition(position_);
  // Read again on each update, since the direction comes from the surroundings and can change
  // while this widget's own fields do not.
  r.setTextDirection(Directionality::of(context));
}

std::unique_ptr<RenderObject> CustomPaint::createRenderObject(BuildContext&) const {
  // Only painters and size go to the render object; child and key in `args_` were already given to
  // the base class.
  return std::make_unique<RenderCustomPaint>(args_.painter, args_.foregroundPainter, args_.size);
}
void CustomPaint::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = static_cast<RenderCustomPaint&>(ro);
  r.setPainter(args_.painter);
  r.setForegroundPainter(args_.foregroundPainter);
  r.setPreferredSize(args_.size);
}

// Leaves `origin` unset and `transformHitTests` at true, so hits follow the turned child. A turn
// of pi / 2 is a quarter turn. A widget that needs a key or an origin has to be built from Args
// directly.
std::shared_ptr<const Transform> Transform::rotate(double radians, WidgetRef child,
                                                   AlignmentGeometry alignment) {
  return make<Transform>(Args{.transform = Matrix4::rotationZ(radians),
                              .alignment = alignment,
                              .child = std::move(child)});
}

// With the default center alignment, scaling a 100 wide child by 2 makes it paint from -50 to 150,
// while its layout width stays 100.
std::shared_ptr<const Transform> Transform::scale(double sx, double sy, WidgetRef child,
                                                  AlignmentGeometry alignment) {
  return make<Transform>(Args{.transform = Matrix4::scaling(sx, sy),
                              .alignment = alignment,
                              .child = std::move(child)});
}

// Takes no alignment, because a pure translation gives the same result about any point.
std::shared_ptr<const Transform> Transform::translate(Offset offset, WidgetRef child) {
  return make<Transform>(
      Args{.transform = Matrix4::translation(offset), .child = std::move(child)});
}

std::unique_ptr<RenderObject> Transform::createRenderObject(BuildContext& context) const {
  // The matrix is passed on raw. Origin, alignment and direction travel beside it, since the
  // alignment point depends on a size that only layout provides.
  return std::make_unique<RenderTransform>(args_.transform, args_.origin, args_.alignment,
                                           Directionality::of(context), args_.transformHitTests);
}
void Transform::updateRenderObject(BuildContext& context, RenderObject& ro) const {
  auto& r = static_cast<RenderTransform&>(ro);
  r.setTransform(args_.transform);
  r.setOrigin(args_.origin);
  r.setAlignment(args_.alignment);
  // Has to accompany the alignment, which may be given relative to the reading direction.
  r.setTextDirection(Directionality::of(context));
  r.setTransformHitTests(args_.transformHitTests);
}

std::unique_ptr<RenderObject> RotatedBox::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderRotatedBox>(quarterTurns_);
}
void RotatedBox::updateRenderObject(BuildContext&, RenderObject& ro) const {
  // The setter matters to layout as well as painting, since an odd number of turns swaps width and
  // height.
  static_cast<RenderRotatedBox&>(ro).setQuarterTurns(quarterTurns_);
}

std::unique_ptr<RenderObject> FittedBox::createRenderObject(BuildContext& context) const {
  return std::make_unique<RenderFittedBox>(fit_, alignment_, Directionality::of(context),
                                           clipBehavior_);
}
// Keep this list in step with the constructor call above: fit, alignment, direction and clip
// behavior all influence the result.
void FittedBox::updateRenderObject(BuildContext& context, RenderObject& ro) const {
  auto& r = static_cast<RenderFittedBox&>(ro);
  r.setFit(fit_);
  r.setAlignment(alignment_);
  r.setTextDirection(Directionality::of(context));
  r.setClipBehavior(clipBehavior_);
}

}  // namespace ui
