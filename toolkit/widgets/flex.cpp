/*
 * Hands a Flex's arguments to the RenderFlex that lays out its children, in full at creation and
 * again field by field on each update, so both lists must cover the same settings. An absent text
 * direction is looked up from the context in both places. Flexible works beside this: it writes a
 * share and a fit into the parent data of the child's render object.
 */
#include "toolkit/widgets/flex.h"

namespace ui {

std::unique_ptr<RenderObject> Flex::createRenderObject(BuildContext& context) const {
  TextDirection dir = args_.textDirection ? *args_.textDirection : Directionality::of(context);
  return std::make_unique<RenderFlex>(args_.direction, args_.mainAxisAlignment,
                                      args_.mainAxisSize, args_.crossAxisAlignment, dir,
                                      args_.verticalDirection, args_.spacing, args_.textBaseline,
                                      args_.clipBehavior);
}

void Flex::updateRenderObject(BuildContext& context, RenderObject& ro) const {
  auto& r = static_cast<RenderFlex&>(ro);
  r.setDirection(args_.direction);
  r.setMainAxisAlignment(args_.mainAxisAlignment);
  r.setMainAxisSize(args_.mainAxisSize);
  r.setCrossAxisAlignment(args_.crossAxisAlignment);
  r.setTextDirection(args_.textDirection ? *args_.textDirection : Directionality::of(context));
  r.setVerticalDirection(args_.verticalDirection);
  r.setSpacing(args_.spacing);
  r.setTextBaseline(args_.textBaseline);
  r.setClipBehavior(args_.clipBehavior);
}

bool Flexible::applyParentData(RenderObject& renderObject) const {
  auto* data = dynamic_cast<FlexParentData*>(renderObject.parentData());
  if (!data) {
    reportFrameworkError("Flexible is only meaningful as a direct child of a Row, Column or Flex");
    return false;
  }
  // The result tells whether anything changed: going from flex 1 to flex 2 returns true, applying
  // 2 again returns false.
  if (data->flex == flex_ && data->fit == fit_) return false;
  data->flex = flex_;
  data->fit = fit_;
  return true;
}

WidgetRef Spacer::build(BuildContext&) const {
  return make<Expanded>(SizedBox::shrink(), flex_);
}

}  // namespace ui
