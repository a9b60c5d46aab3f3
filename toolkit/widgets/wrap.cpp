/*
 * Carries the widget's settings to a RenderWrap, either by building one or by updating an existing
 * one; a setting added to one path is needed in the other too.
 */
#include "toolkit/widgets/wrap.h"

namespace ui {

std::unique_ptr<RenderObject> Wrap::createRenderObject(BuildContext& context) const {
  return std::make_unique<RenderWrap>(
      args_.direction, args_.alignment, args_.spacing, args_.runAlignment, args_.runSpacing,
      args_.crossAxisAlignment,
      args_.textDirection ? *args_.textDirection : Directionality::of(context),
      args_.verticalDirection, args_.clipBehavior);
}

void Wrap::updateRenderObject(BuildContext& context, RenderObject& ro) const {
  // The cast is unchecked, so ro must be a RenderWrap, as createRenderObject makes.
  auto& r = static_cast<RenderWrap&>(ro);
  r.setDirection(args_.direction);
  r.setAlignment(args_.alignment);
  r.setSpacing(args_.spacing);
  r.setRunAlignment(args_.runAlignment);
  r.setRunSpacing(args_.runSpacing);
  r.setCrossAxisAlignment(args_.crossAxisAlignment);
  // Resolved again with the creation-time fallback, so an argument that is now absent yields the
  // ambient direction.
  r.setTextDirection(args_.textDirection ? *args_.textDirection : Directionality::of(context));
  r.setVerticalDirection(args_.verticalDirection);
  r.setClipBehavior(args_.clipBehavior);
}

}  // namespace ui
