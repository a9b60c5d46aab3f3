#include "toolkit/widgets/implicit_animations_base.h"

#include "toolkit/painting/box_decoration.h"

namespace ui {

namespace {

bool bordersEqual(const BoxBorder* a, const BoxBorder* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  // Equal sides in both reading directions paint the same border, whatever its class.
  for (TextDirection dir : {TextDirection::ltr, TextDirection::rtl}) {
    if (!(a->leftSide(dir) == b->leftSide(dir)) || !(a->rightSide(dir) == b->rightSide(dir))) {
      return false;
    }
  }
  return a->topSide() == b->topSide() && a->bottomSide() == b->bottomSide();
}

}  // namespace

bool decorationsEqual(const Decoration* a, const Decoration* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  auto* x = dynamic_cast<const BoxDecoration*>(a);
  auto* y = dynamic_cast<const BoxDecoration*>(b);
  // Gradients and other kinds of decoration have no value equality: distinct objects count
  // as different, which at worst replays an animation towards the same look.
  if (!x || !y) return false;
  return x->color == y->color && x->image == y->image &&
         bordersEqual(x->border.get(), y->border.get()) && x->borderRadius == y->borderRadius &&
         x->boxShadow == y->boxShadow && x->gradient == y->gradient &&
         x->backgroundBlendMode == y->backgroundBlendMode && x->shape == y->shape;
}

}  // namespace ui
