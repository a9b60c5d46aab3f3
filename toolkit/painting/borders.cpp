/*
 * Computes the stroke paint of a border side, and scales, merges and interpolates sides and whole
 * shape borders. Sides are plain values, so each operation returns a new one. Whole borders are
 * interpolated by the first border's lerpTo if it can, and otherwise by scaling one out and the
 * other in.
 */
#include "toolkit/painting/borders.h"

#include <algorithm>

namespace ui {

Paint BorderSide::toPaint() const {
  Paint p = Paint::stroke(style == BorderStyle::solid ? color : Color::transparent(),
                          style == BorderStyle::solid ? width : 0);
  return p;
}

BorderSide BorderSide::scale(double t) const {
  BorderSide s = *this;
  s.width = std::max(0.0, width * t);
  // The style must go too, since a solid side of width 0 does not count as empty in canMerge and
  // merge.
  if (t <= 0) s.style = BorderStyle::none;
  return s;
}

bool BorderSide::canMerge(const BorderSide& a, const BorderSide& b) {
  if ((a.style == BorderStyle::none && a.width == 0) ||
      (b.style == BorderStyle::none && b.width == 0)) {
    return true;
  }
  return a.style == b.style && a.color == b.color && a.strokeAlign == b.strokeAlign;
}

BorderSide BorderSide::merge(const BorderSide& a, const BorderSide& b) {
  const bool aEmpty = a.style == BorderStyle::none && a.width == 0;
  const bool bEmpty = b.style == BorderStyle::none && b.width == 0;
  if (aEmpty) return b;
  if (bEmpty) return a;
  BorderSide s = a;
  // Color, style and alignment come from a, so call this only when canMerge holds; widths 1 and 2
  // give 3.
  s.width = a.width + b.width;
  return s;
}

BorderSide BorderSide::lerp(const BorderSide& a, const BorderSide& b, double t) {
  if (t <= 0) return a;
  if (t >= 1) return b;
  BorderSide s;
  s.width = std::max(0.0, lerpDouble(a.width, b.width, t));
  s.strokeAlign = lerpDouble(a.strokeAlign, b.strokeAlign, t);
  // A side that is not drawn fades from or to the other's color rather than from black.
  const Color ca = a.style == BorderStyle::solid ? a.color : b.color.withOpacity(0);
  const Color cb = b.style == BorderStyle::solid ? b.color : a.color.withOpacity(0);
  // Stays solid while either end is drawn, so the fade remains visible.
  s.style = a.style == BorderStyle::none && b.style == BorderStyle::none ? BorderStyle::none
                                                                         : BorderStyle::solid;
  s.color = Color::lerp(ca, cb, t);
  return s;
}

std::shared_ptr<const ShapeBorder> ShapeBorder::lerp(const std::shared_ptr<const ShapeBorder>& a,
                                                     const std::shared_ptr<const ShapeBorder>& b,
                                                     double t) {
  if (!a && !b) return nullptr;
  if (!a) return b->scale(t);
  if (!b) return a->scale(1 - t);
  if (auto r = a->lerpTo(b.get(), t)) return r;
  // At t = 0.25 a is at half scale, at 0.5 b starts from 0, and at 0.75 b is at half scale.
  return t < 0.5 ? a->scale(1 - t * 2) : b->scale((t - 0.5) * 2);
}

}  // namespace ui
