/*
 * Connects each layout widget to its render box in two steps: createRenderObject builds the box
 * from the widget's fields, and updateRenderObject copies the fields of a newer widget into the
 * existing box. The two must cover the same values, since one set at creation but left out of the
 * update would stay stale after a rebuild. Widgets with a direction-dependent alignment or padding
 * also read the ambient text direction from the context in both steps. The SizedBox factories at
 * the top level just choose a width and height.
 */
#include "toolkit/widgets/basic.h"

#include "toolkit/rendering/proxy_box.h"
#include "toolkit/rendering/shifted_box.h"

namespace ui {

std::unique_ptr<RenderObject> Padding::createRenderObject(BuildContext& context) const {
  return std::make_unique<RenderPadding>(padding_, Directionality::of(context));
}

void Padding::updateRenderObject(BuildContext& context, RenderObject& ro) const {
  // The cast is unchecked: it relies on the object having come from this widget class's own
  // createRenderObject. The other update methods here do the same.
  auto& r = static_cast<RenderPadding&>(ro);
  r.setPadding(padding_);
  // Read again on each update because the direction comes from the surrounding tree, not from a
  // field, and may differ while the padding is equal.
  r.setTextDirection(Directionality::of(context));
}

std::unique_ptr<RenderObject> Align::createRenderObject(BuildContext& context) const {
  return std::make_unique<RenderPositionedBox>(alignment_, widthFactor_, heightFactor_,
                                               Directionality::of(context));
}

void Align::updateRenderObject(BuildContext& context, RenderObject& ro) const {
  // Center has no overrides of its own, so its boxes are created and updated through these two
  // methods as well.
  auto& r = static_cast<RenderPositionedBox&>(ro);
  r.setAlignment(alignment_);
  r.setWidthFactor(widthFactor_);
  r.setHeightFactor(heightFactor_);
  r.setTextDirection(Directionality::of(context));
}

std::shared_ptr<const SizedBox> SizedBox::expand(WidgetRef child, KeyRef key) {
  // Asks for an infinite width and height, relying on the parent's constraints to bring both down
  // to a finite size.
  return make<SizedBox>(kInfinity, kInfinity, std::move(child), std::move(key));
}

std::shared_ptr<const SizedBox> SizedBox::shrink(WidgetRef child, KeyRef key) {
  // Zero is a real size here, unlike an absent dimension, which leaves that axis to the child.
  return make<SizedBox>(0.0, 0.0, std::move(child), std::move(key));
}

std::shared_ptr<const SizedBox> SizedBox::square(double dimension, WidgetRef child) {
  return make<SizedBox>(dimension, dimension, std::move(child));
}

std::shared_ptr<const SizedBox> SizedBox::fromSize(Size size, WidgetRef child) {
  return make<SizedBox>(size.width, size.height, std::move(child));
}

// Used by both create and update, so the two cannot derive different constraints from the same
// width and height. With width 100 and no height, tightFor receives 100 and an absent value.
BoxConstraints SizedBox::constraints() const {
  return BoxConstraints::tightFor(width_, height_);
}

std::unique_ptr<RenderObject> SizedBox::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderConstrainedBox>(constraints());
}

void SizedBox::updateRenderObject(BuildContext&, RenderObject& ro) const {
  static_cast<RenderConstrainedBox&>(ro).setAdditionalConstraints(constraints());
}

std::unique_ptr<RenderObject> ConstrainedBox::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderConstrainedBox>(constraints_);
}

void ConstrainedBox::updateRenderObject(BuildContext&, RenderObject& ro) const {
  // Uses the same render class as SizedBox; the difference is that the constraints come ready-made
  // from the caller and may be a range.
  static_cast<RenderConstrainedBox&>(ro).setAdditionalConstraints(constraints_);
}

std::unique_ptr<RenderObject> LimitedBox::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderLimitedBox>(maxWidth_, maxHeight_);
}

void LimitedBox::updateRenderObject(BuildContext&, RenderObject& ro) const {
  // Each limit has its own setter, so both are pushed even when a rebuild changed one of them.
  auto& r = static_cast<RenderLimitedBox&>(ro);
  r.setMaxWidth(maxWidth_);
  r.setMaxHeight(maxHeight_);
}

std::unique_ptr<RenderObject> AspectRatio::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderAspectRatio>(aspectRatio_);
}

void AspectRatio::updateRenderObject(BuildContext&, RenderObject& ro) const {
  static_cast<RenderAspectRatio&>(ro).setAspectRatio(aspectRatio_);
}

std::unique_ptr<RenderObject> FractionallySizedBox::createRenderObject(
    BuildContext& context) const {
  // Absent factors are passed on as absent, not replaced by 1.0 or 0.0, so the render box can tell
  // them apart from a given factor.
  return std::make_unique<RenderFractionallySizedBox>(widthFactor_, heightFactor_, alignment_,
                                                      Directionality::of(context));
}

void FractionallySizedBox::updateRenderObject(BuildContext& context, RenderObject& ro) const {
  auto& r = static_cast<RenderFractionallySizedBox&>(ro);
  r.setWidthFactor(widthFactor_);
  r.setHeightFactor(heightFactor_);
  r.setAlignment(alignment_);
  r.setTextDirection(Directionality::of(context));
}

std::unique_ptr<RenderObject> IntrinsicWidth::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderIntrinsicWidth>(stepWidth_, stepHeight_);
}

void IntrinsicWidth::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = static_cast<RenderIntrinsicWidth&>(ro);
  r.setStepWidth(stepWidth_);
  r.setStepHeight(stepHeight_);
}

// No update method goes with this one: the widget has no settings beyond its child, so there is
// nothing to copy into an existing box.
std::unique_ptr<RenderObject> IntrinsicHeight::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderIntrinsicHeight>();
}

std::unique_ptr<RenderObject> Offstage::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderOffstage>(offstage_);
}

void Offstage::updateRenderObject(BuildContext&, RenderObject& ro) const {
  // Flipping the flag changes the existing box instead of replacing it, which is what lets the
  // subtree below stay in place while hidden.
  static_cast<RenderOffstage&>(ro).setOffstage(offstage_);
}

std::unique_ptr<RenderObject> OverflowBox::createRenderObject(BuildContext& context) const {
  return std::make_unique<RenderConstrainedOverflowBox>(args_.minWidth, args_.maxWidth,
                                                        args_.minHeight, args_.maxHeight,
                                                        args_.alignment,
                                                        Directionality::of(context));
}

void OverflowBox::updateRenderObject(BuildContext& context, RenderObject& ro) const {
  auto& r = static_cast<RenderConstrainedOverflowBox&>(ro);
  // The four limits go in through one call, while alignment and text direction have setters of
  // their own.
  r.setLimits(args_.minWidth, args_.maxWidth, args_.minHeight, args_.maxHeight);
  r.setAlignment(args_.alignment);
  r.setTextDirection(Directionality::of(context));
}

std::unique_ptr<RenderObject> UnconstrainedBox::createRenderObject(BuildContext& context) const {
  return std::make_unique<RenderUnconstrainedBox>(constrainedAxis_, alignment_, clipBehavior_,
                                                  Directionality::of(context));
}

void UnconstrainedBox::updateRenderObject(BuildContext& context, RenderObject& ro) const {
  auto& r = static_cast<RenderUnconstrainedBox&>(ro);
  r.setConstrainedAxis(constrainedAxis_);
  r.setAlignment(alignment_);
  r.setClipBehavior(clipBehavior_);
  r.setTextDirection(Directionality::of(context));
}

}  // namespace ui
