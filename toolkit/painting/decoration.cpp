#include "toolkit/painting/decoration.h"

namespace ui {

std::shared_ptr<const Decoration> Decoration::lerp(const std::shared_ptr<const Decoration>& a,
                                                   const std::shared_ptr<const Decoration>& b,
                                                   double t) {
  if (!a && !b) return nullptr;
  // A missing side is an empty decoration of the other's kind; lerps are symmetric.
  if (!a) return b->lerpTo(nullptr, 1 - t);
  if (!b) return a->lerpTo(nullptr, t);
  if (auto r = a->lerpTo(b.get(), t)) return r;
  return t < 0.5 ? a : b;
}

}  // namespace ui
