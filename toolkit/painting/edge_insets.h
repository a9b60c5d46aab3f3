/*
 * Holds the distances between a box and its content in three forms: by physical side, by reading
 * direction, and as a sum of both. Layout math is done on EdgeInsets, so the other two must first
 * go through resolve with a text direction. EdgeInsetsGeometry converts implicitly from either
 * form and keeps their horizontal parts in separate fields, which lets a blend between the two
 * forms wait for the direction.
 */
#pragma once

#include <iosfwd>
#include <string>

#include "toolkit/foundation/geometry.h"
#include "toolkit/foundation/text_direction.h"

namespace ui {

// Offsets from each side of a box (padding, margins, border widths).
struct EdgeInsets {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  constexpr EdgeInsets() = default;
  static constexpr EdgeInsets fromLTRB(double l, double t, double r, double b) {
    EdgeInsets e;
    e.left = l;
    e.top = t;
    e.right = r;
    e.bottom = b;
    return e;
  }
  static constexpr EdgeInsets all(double v) { return fromLTRB(v, v, v, v); }
  // Each argument is applied to both sides of its axis, so symmetric(8, 4) has a horizontal() of
  // 16 and a vertical() of 8.
  static constexpr EdgeInsets symmetric(double horizontal = 0, double vertical = 0) {
    return fromLTRB(horizontal, vertical, horizontal, vertical);
  }
  static constexpr EdgeInsets only(double l = 0, double t = 0, double r = 0, double b = 0) {
    return fromLTRB(l, t, r, b);
  }
  static constexpr EdgeInsets zero() { return {}; }

  constexpr double horizontal() const { return left + right; }
  constexpr double vertical() const { return top + bottom; }
  // The size of a box that holds nothing but these insets.
  constexpr Size collapsedSize() const { return {horizontal(), vertical()}; }
  constexpr Offset topLeft() const { return {left, top}; }
  constexpr bool isNonNegative() const {
    return left >= 0 && top >= 0 && right >= 0 && bottom >= 0;
  }
  // Swaps the sides on both axes, not just left and right.
  constexpr EdgeInsets flipped() const { return fromLTRB(right, bottom, left, top); }

  // The rect shrunk by these insets (may come out empty, never inverted).
  Rect deflateRect(const Rect& r) const;
  // No clamping here, unlike deflateRect: negative insets move the edges inwards and can make them
  // cross.
  Rect inflateRect(const Rect& r) const;
  // Sizes never go negative.
  Size deflateSize(Size s) const;
  Size inflateSize(Size s) const;

  constexpr EdgeInsets operator+(const EdgeInsets& o) const {
    return fromLTRB(left + o.left, top + o.top, right + o.right, bottom + o.bottom);
  }
  // Sides may come out negative, for example 2 - 5 = -3; isNonNegative tells whether that
  // happened.
  constexpr EdgeInsets operator-(const EdgeInsets& o) const {
    return fromLTRB(left - o.left, top - o.top, right - o.right, bottom - o.bottom);
  }
  constexpr EdgeInsets operator*(double f) const {
    return fromLTRB(left * f, top * f, right * f, bottom * f);
  }
  constexpr bool operator==(const EdgeInsets&) const = default;
  static constexpr EdgeInsets lerp(const EdgeInsets& a, const EdgeInsets& b, double t) {
    return fromLTRB(lerpDouble(a.left, b.left, t), lerpDouble(a.top, b.top, t),
                    lerpDouble(a.right, b.right, t), lerpDouble(a.bottom, b.bottom, t));
  }
  std::string toString() const;
};

// Insets whose horizontal sides follow the reading direction.
struct EdgeInsetsDirectional {
  double start = 0;
  double top = 0;
  double end = 0;
  double bottom = 0;

  static constexpr EdgeInsetsDirectional fromSTEB(double s, double t, double e, double b) {
    EdgeInsetsDirectional d;
    d.start = s;
    d.top = t;
    d.end = e;
    d.bottom = b;
    return d;
  }
  static constexpr EdgeInsetsDirectional only(double s = 0, double t = 0, double e = 0,
                                              double b = 0) {
    return fromSTEB(s, t, e, b);
  }
  static constexpr EdgeInsetsDirectional all(double v) { return fromSTEB(v, v, v, v); }

  // Only the horizontal sides depend on the direction: start 8 and end 2 give left 8, right 2 in
  // ltr and left 2, right 8 in rtl.
  constexpr EdgeInsets resolve(TextDirection dir) const {
    return dir == TextDirection::rtl ? EdgeInsets::fromLTRB(end, top, start, bottom)
                                     : EdgeInsets::fromLTRB(start, top, end, bottom);
  }
  constexpr bool operator==(const EdgeInsetsDirectional&) const = default;
  static constexpr EdgeInsetsDirectional lerp(const EdgeInsetsDirectional& a,
                                              const EdgeInsetsDirectional& b, double t) {
    return fromSTEB(lerpDouble(a.start, b.start, t), lerpDouble(a.top, b.top, t),
                    lerpDouble(a.end, b.end, t), lerpDouble(a.bottom, b.bottom, t));
  }
};

// Either kind of insets, or a mix of both (what lerping an EdgeInsets to an
// EdgeInsetsDirectional gives); resolved against the text direction at layout time.
struct EdgeInsetsGeometry {
  // The physical and the directional pair add up rather than override each other, so a side that
  // is not in use has to stay 0.
  double left = 0, right = 0, start = 0, end = 0, top = 0, bottom = 0;

  constexpr EdgeInsetsGeometry() = default;
  constexpr EdgeInsetsGeometry(const EdgeInsets& e)  // NOLINT: implicit by design
      : left(e.left), right(e.right), top(e.top), bottom(e.bottom) {}
  constexpr EdgeInsetsGeometry(const EdgeInsetsDirectional& e)  // NOLINT
      : start(e.start), end(e.end), top(e.top), bottom(e.bottom) {}

  // With left 4, start 10 and end 2 the result is left 14, right 2 in ltr, and left 6, right 10 in
  // rtl.
  constexpr EdgeInsets resolve(TextDirection dir) const {
    const bool rtl = dir == TextDirection::rtl;
    return EdgeInsets::fromLTRB(left + (rtl ? end : start), top, right + (rtl ? start : end),
                                bottom);
  }
  // Needs no direction, because start and end both count towards the width whichever side they
  // land on.
  constexpr double horizontal() const { return left + right + start + end; }
  constexpr double vertical() const { return top + bottom; }
  // Compares the unresolved fields: left 8 and start 8 are unequal even though they resolve alike
  // in ltr.
  constexpr bool operator==(const EdgeInsetsGeometry&) const = default;
  // Blends each field separately. Half-way from left 8 to start 8 is left 4 plus start 4, which
  // resolves to left 8 in ltr but to 4 on each side in rtl.
  static constexpr EdgeInsetsGeometry lerp(const EdgeInsetsGeometry& a, const EdgeInsetsGeometry& b,
                                           double t) {
    EdgeInsetsGeometry g;
    g.left = lerpDouble(a.left, b.left, t);
    g.right = lerpDouble(a.right, b.right, t);
    g.start = lerpDouble(a.start, b.start, t);
    g.end = lerpDouble(a.end, b.end, t);
    g.top = lerpDouble(a.top, b.top, t);
    g.bottom = lerpDouble(a.bottom, b.bottom, t);
    return g;
  }
};

std::ostream& operator<<(std::ostream& os, const EdgeInsets& e);

}  // namespace ui
