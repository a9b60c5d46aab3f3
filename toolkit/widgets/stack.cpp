/*
 * Connects the stack widgets to their render objects: creation passes the whole configuration, and
 * each update pushes it again through setters. Positioned works differently, writing its edges and
 * sizes into the parent data of its child's render object.
 */
#include "toolkit/widgets/stack.h"

namespace ui {

std::unique_ptr<RenderObject> Stack::createRenderObject(BuildContext& context) const {
  return std::make_unique<RenderStack>(
      args_.alignment, args_.textDirection ? *args_.textDirection : Directionality::of(context),
      args_.fit, args_.clipBehavior);
}

void Stack::updateRenderObject(BuildContext& context, RenderObject& ro) const {
  auto& r = static_cast<RenderStack&>(ro);
  r.setAlignment(args_.alignment);
  // Resolved anew on each update, so a widget without its own direction picks up the ambient one.
  r.setTextDirection(args_.textDirection ? *args_.textDirection : Directionality::of(context));
  r.setFit(args_.fit);
  r.setClipBehavior(args_.clipBehavior);
}

std::unique_ptr<RenderObject> IndexedStack::createRenderObject(BuildContext& context) const {
  return std::make_unique<RenderIndexedStack>(
      index_, args_.alignment,
      args_.textDirection ? *args_.textDirection : Directionality::of(context), args_.fit,
      args_.clipBehavior);
}

void IndexedStack::updateRenderObject(BuildContext& context, RenderObject& ro) const {
  // The base call casts to RenderStack, so the indexed render object has to derive from it.
  Stack::updateRenderObject(context, ro);
  static_cast<RenderIndexedStack&>(ro).setIndex(index_);
}

std::shared_ptr<const Positioned> Positioned::fill(WidgetRef child, double left, double top,
                                                   double right, double bottom) {
  return make<Positioned>(Args{.left = left, .top = top, .right = right, .bottom = bottom,
                               .child = std::move(child)});
}

bool Positioned::applyParentData(RenderObject& renderObject) const {
  // The cast gives null both for missing parent data and for data of another type; either way
  // nothing is written.
  auto* data = dynamic_cast<StackParentData*>(renderObject.parentData());
  if (!data) {
    reportFrameworkError("Positioned is only meaningful as a direct child of a Stack");
    return false;
  }
  // Compare before assigning, or the result would always be false. Changing left from 10 to 12
  // returns true; writing 10 over 10 returns false.
  bool changed = data->left != args_.left || data->top != args_.top ||
                 data->right != args_.right || data->bottom != args_.bottom ||
                 data->width != args_.width || data->height != args_.height;
  data->left = args_.left;
  data->top = args_.top;
  data->right = args_.right;
  data->bottom = args_.bottom;
  data->width = args_.width;
  data->height = args_.height;
  return changed;
}

}  // namespace ui
