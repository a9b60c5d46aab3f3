/*
 * Applies insets to rects and sizes, where shrinking stops at empty and growing is plain addition,
 * and formats insets as text.
 */
#include "toolkit/painting/edge_insets.h"

#include <algorithm>
#include <ostream>

namespace ui {

// Each axis collapses on its own. A rect from 0 to 10 with left 8 and right 6 gives edges 8 and 4,
// which cross, so both move to their mean, 6.
Rect EdgeInsets::deflateRect(const Rect& r) const {
  Rect out = Rect::fromLTRB(r.left + left, r.top + top, r.right - right, r.bottom - bottom);
  // Insets wider than the rect leave an empty rect at the balance point, not an inverted one.
  if (out.right < out.left) out.left = out.right = (out.left + out.right) / 2;
  if (out.bottom < out.top) out.top = out.bottom = (out.top + out.bottom) / 2;
  return out;
}

Rect EdgeInsets::inflateRect(const Rect& r) const {
  return Rect::fromLTRB(r.left - left, r.top - top, r.right + right, r.bottom + bottom);
}

Size EdgeInsets::deflateSize(Size s) const {
  return {std::max(0.0, s.width - horizontal()), std::max(0.0, s.height - vertical())};
}

Size EdgeInsets::inflateSize(Size s) const {
  return {s.width + horizontal(), s.height + vertical()};
}

std::string EdgeInsets::toString() const {
  return "EdgeInsets(" + formatDouble(left) + ", " + formatDouble(top) + ", " +
         formatDouble(right) + ", " + formatDouble(bottom) + ")";
}

std::ostream& operator<<(std::ostream& os, const EdgeInsets& e) {
  return os << e.toString();
}

}  // namespace ui
