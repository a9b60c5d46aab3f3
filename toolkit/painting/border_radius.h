/*
 * Holds one radius per corner of a box, either by fixed side or by reading direction. The
 * directional form has to be resolved with a TextDirection to become a BorderRadius, which can
 * then be scaled, added, lerped and combined with a rect into an RRect. Both structs are filled by
 * position, top pair before bottom pair, so changing the field order would silently move radii to
 * other corners.
 */
#pragma once

#include "toolkit/foundation/geometry.h"
#include "toolkit/foundation/text_direction.h"

namespace ui {

// One radius per corner of a box.
struct BorderRadius {
  Radius topLeft;
  Radius topRight;
  Radius bottomLeft;
  Radius bottomRight;

  static constexpr BorderRadius all(Radius r) { return {r, r, r, r}; }
  static constexpr BorderRadius circular(double r) { return all(Radius::circular(r)); }
  static constexpr BorderRadius only(Radius tl = {}, Radius tr = {}, Radius bl = {},
                                     Radius br = {}) {
    return {tl, tr, bl, br};
  }
  static constexpr BorderRadius vertical(Radius top = {}, Radius bottom = {}) {
    return {top, top, bottom, bottom};
  }
  static constexpr BorderRadius horizontal(Radius left = {}, Radius right = {}) {
    // Left and right alternate because the fields run row by row, not side by side.
    return {left, right, left, right};
  }
  static constexpr BorderRadius zero() { return {}; }

  bool isZero() const {
    return topLeft.isZero() && topRight.isZero() && bottomLeft.isZero() && bottomRight.isZero();
  }
  RRect toRRect(const Rect& r) const {
    // The corners are passed clockwise here, so bottomRight comes before bottomLeft, unlike in the
    // field order.
    return RRect::fromRectAndCorners(r, topLeft, topRight, bottomRight, bottomLeft);
  }
  constexpr BorderRadius operator*(double f) const {
    return {topLeft * f, topRight * f, bottomLeft * f, bottomRight * f};
  }
  constexpr BorderRadius operator+(const BorderRadius& o) const {
    return {topLeft + o.topLeft, topRight + o.topRight, bottomLeft + o.bottomLeft,
            bottomRight + o.bottomRight};
  }
  constexpr bool operator==(const BorderRadius&) const = default;
  static constexpr BorderRadius lerp(const BorderRadius& a, const BorderRadius& b, double t) {
    return {Radius::lerp(a.topLeft, b.topLeft, t), Radius::lerp(a.topRight, b.topRight, t),
            Radius::lerp(a.bottomLeft, b.bottomLeft, t),
            Radius::lerp(a.bottomRight, b.bottomRight, t)};
  }
};

// Corner radii named by reading direction.
struct BorderRadiusDirectional {
  Radius topStart;
  Radius topEnd;
  Radius bottomStart;
  Radius bottomEnd;

  static constexpr BorderRadiusDirectional circular(double r) {
    const Radius c = Radius::circular(r);
    return {c, c, c, c};
  }
  constexpr BorderRadius resolve(TextDirection dir) const {
    // Under rtl the two radii of each row trade places, so topEnd lands on topLeft; the rows
    // themselves stay put.
    return dir == TextDirection::rtl ? BorderRadius{topEnd, topStart, bottomEnd, bottomStart}
                                     : BorderRadius{topStart, topEnd, bottomStart, bottomEnd};
  }
  constexpr bool operator==(const BorderRadiusDirectional&) const = default;
};

}  // namespace ui
