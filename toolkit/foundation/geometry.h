#pragma once

#include <algorithm>
#include <cmath>
#include <iosfwd>
#include <limits>
#include <string>

namespace ui {

// Linear interpolation of doubles, the building block of every value type's lerp.
constexpr double lerpDouble(double a, double b, double t) {
  return a + (b - a) * t;
}

// A short text form of a number for messages: "10", "0.5", "-3.1416".
std::string formatDouble(double v);

// A 2D displacement (also used as a point relative to an origin).
struct Offset {
  double dx = 0;
  double dy = 0;

  constexpr Offset() = default;
  constexpr Offset(double x, double y) : dx(x), dy(y) {}

  static constexpr Offset zero() { return {}; }
  static constexpr Offset infinite() {
    return {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  }
  // A vector of `distance` pointing at `direction` radians clockwise from the positive x axis.
  static Offset fromDirection(double direction, double distance = 1.0) {
    return {distance * std::cos(direction), distance * std::sin(direction)};
  }

  double distance() const { return std::hypot(dx, dy); }
  constexpr double distanceSquared() const { return dx * dx + dy * dy; }
  double direction() const { return std::atan2(dy, dx); }
  bool isFinite() const { return std::isfinite(dx) && std::isfinite(dy); }

  constexpr Offset scale(double sx, double sy) const { return {dx * sx, dy * sy}; }
  constexpr Offset translate(double tx, double ty) const { return {dx + tx, dy + ty}; }

  constexpr Offset operator-() const { return {-dx, -dy}; }
  constexpr Offset operator+(Offset o) const { return {dx + o.dx, dy + o.dy}; }
  constexpr Offset operator-(Offset o) const { return {dx - o.dx, dy - o.dy}; }
  constexpr Offset operator*(double f) const { return {dx * f, dy * f}; }
  constexpr Offset operator/(double f) const { return {dx / f, dy / f}; }
  Offset& operator+=(Offset o) { return *this = *this + o; }
  Offset& operator-=(Offset o) { return *this = *this - o; }
  constexpr bool operator==(const Offset&) const = default;

  static constexpr Offset lerp(Offset a, Offset b, double t) {
    return {lerpDouble(a.dx, b.dx, t), lerpDouble(a.dy, b.dy, t)};
  }
  std::string toString() const;
};
constexpr Offset operator*(double f, Offset o) {
  return o * f;
}

struct Size {
  double width = 0;
  double height = 0;

  constexpr Size() = default;
  constexpr Size(double w, double h) : width(w), height(h) {}

  static constexpr Size zero() { return {}; }
  static constexpr Size infinite() {
    return {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  }
  static constexpr Size square(double d) { return {d, d}; }
  static constexpr Size fromWidth(double w) { return {w, std::numeric_limits<double>::infinity()}; }
  static constexpr Size fromHeight(double h) {
    return {std::numeric_limits<double>::infinity(), h};
  }

  constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
  bool isFinite() const { return std::isfinite(width) && std::isfinite(height); }
  bool isInfinite() const { return std::isinf(width) || std::isinf(height); }
  constexpr double shortestSide() const { return std::min(std::abs(width), std::abs(height)); }
  constexpr double longestSide() const { return std::max(std::abs(width), std::abs(height)); }
  // 0 when the height is 0 (and the width too), never a NaN.
  double aspectRatio() const;
  constexpr Size flipped() const { return {height, width}; }
  // Whether `p`, taken relative to the top-left corner, lies inside (right/bottom excluded).
  constexpr bool contains(Offset p) const {
    return p.dx >= 0 && p.dx < width && p.dy >= 0 && p.dy < height;
  }
  constexpr Offset center(Offset origin = {}) const {
    return {origin.dx + width / 2, origin.dy + height / 2};
  }
  constexpr Offset bottomRight(Offset origin = {}) const {
    return {origin.dx + width, origin.dy + height};
  }

  constexpr Size operator*(double f) const { return {width * f, height * f}; }
  constexpr Size operator/(double f) const { return {width / f, height / f}; }
  constexpr Size operator+(Offset o) const { return {width + o.dx, height + o.dy}; }
  constexpr Offset operator-(Size o) const { return {width - o.width, height - o.height}; }
  constexpr bool operator==(const Size&) const = default;

  static constexpr Size lerp(Size a, Size b, double t) {
    return {lerpDouble(a.width, b.width, t), lerpDouble(a.height, b.height, t)};
  }
  std::string toString() const;
};

// An axis-aligned rectangle, edges given as left/top/right/bottom.
struct Rect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  constexpr Rect() = default;
  static constexpr Rect fromLTRB(double l, double t, double r, double b) {
    Rect x;
    x.left = l;
    x.top = t;
    x.right = r;
    x.bottom = b;
    return x;
  }
  static constexpr Rect fromLTWH(double l, double t, double w, double h) {
    return fromLTRB(l, t, l + w, t + h);
  }
  static constexpr Rect fromCenter(Offset c, double w, double h) {
    return fromLTRB(c.dx - w / 2, c.dy - h / 2, c.dx + w / 2, c.dy + h / 2);
  }
  static constexpr Rect fromCircle(Offset c, double radius) {
    return fromCenter(c, radius * 2, radius * 2);
  }
  static constexpr Rect fromPoints(Offset a, Offset b) {
    return fromLTRB(std::min(a.dx, b.dx), std::min(a.dy, b.dy), std::max(a.dx, b.dx),
                    std::max(a.dy, b.dy));
  }
  static constexpr Rect fromOriginSize(Offset o, Size s) {
    return fromLTWH(o.dx, o.dy, s.width, s.height);
  }
  static constexpr Rect zero() { return {}; }
  // Big enough to cover any drawing, small enough to stay exact in float maths.
  static constexpr Rect largest() { return fromLTRB(-1e9, -1e9, 1e9, 1e9); }

  constexpr double width() const { return right - left; }
  constexpr double height() const { return bottom - top; }
  constexpr Size size() const { return {width(), height()}; }
  constexpr double shortestSide() const { return size().shortestSide(); }
  constexpr double longestSide() const { return size().longestSide(); }
  constexpr bool isEmpty() const { return !(left < right && top < bottom); }
  bool isFinite() const {
    return std::isfinite(left) && std::isfinite(top) && std::isfinite(right) &&
           std::isfinite(bottom);
  }
  bool isInfinite() const {
    return std::isinf(left) || std::isinf(top) || std::isinf(right) || std::isinf(bottom);
  }

  constexpr Offset topLeft() const { return {left, top}; }
  constexpr Offset topCenter() const { return {(left + right) / 2, top}; }
  constexpr Offset topRight() const { return {right, top}; }
  constexpr Offset centerLeft() const { return {left, (top + bottom) / 2}; }
  constexpr Offset center() const { return {(left + right) / 2, (top + bottom) / 2}; }
  constexpr Offset centerRight() const { return {right, (top + bottom) / 2}; }
  constexpr Offset bottomLeft() const { return {left, bottom}; }
  constexpr Offset bottomCenter() const { return {(left + right) / 2, bottom}; }
  constexpr Offset bottomRight() const { return {right, bottom}; }

  constexpr Rect shift(Offset o) const {
    return fromLTRB(left + o.dx, top + o.dy, right + o.dx, bottom + o.dy);
  }
  constexpr Rect translate(double dx, double dy) const { return shift({dx, dy}); }
  constexpr Rect inflate(double d) const {
    return fromLTRB(left - d, top - d, right + d, bottom + d);
  }
  constexpr Rect deflate(double d) const { return inflate(-d); }
  // The overlap of both; empty (isEmpty) when they do not overlap.
  constexpr Rect intersect(const Rect& o) const {
    return fromLTRB(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                    std::min(bottom, o.bottom));
  }
  constexpr Rect expandToInclude(const Rect& o) const {
    return fromLTRB(std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                    std::max(bottom, o.bottom));
  }
  // Left and top edges are inside, right and bottom are not.
  constexpr bool contains(Offset p) const {
    return p.dx >= left && p.dx < right && p.dy >= top && p.dy < bottom;
  }
  constexpr bool overlaps(const Rect& o) const {
    return !(right <= o.left || o.right <= left || bottom <= o.top || o.bottom <= top);
  }
  // The smallest rect with integer edges that holds this one.
  Rect roundOut() const {
    return fromLTRB(std::floor(left), std::floor(top), std::ceil(right), std::ceil(bottom));
  }

  constexpr bool operator==(const Rect&) const = default;
  static constexpr Rect lerp(const Rect& a, const Rect& b, double t) {
    return fromLTRB(lerpDouble(a.left, b.left, t), lerpDouble(a.top, b.top, t),
                    lerpDouble(a.right, b.right, t), lerpDouble(a.bottom, b.bottom, t));
  }
  std::string toString() const;
};

// The radii of one corner of a rounded rectangle.
struct Radius {
  double x = 0;
  double y = 0;

  constexpr Radius() = default;
  static constexpr Radius circular(double r) { return elliptical(r, r); }
  static constexpr Radius elliptical(double rx, double ry) {
    Radius r;
    r.x = rx;
    r.y = ry;
    return r;
  }
  static constexpr Radius zero() { return {}; }

  constexpr bool isZero() const { return x <= 0 || y <= 0; }
  // Negative radii make no shape; they clamp to zero.
  constexpr Radius clampNonNegative() const {
    return elliptical(std::max(0.0, x), std::max(0.0, y));
  }
  constexpr Radius operator+(Radius o) const { return elliptical(x + o.x, y + o.y); }
  constexpr Radius operator-(Radius o) const { return elliptical(x - o.x, y - o.y); }
  constexpr Radius operator*(double f) const { return elliptical(x * f, y * f); }
  constexpr Radius operator/(double f) const { return elliptical(x / f, y / f); }
  constexpr bool operator==(const Radius&) const = default;
  static constexpr Radius lerp(Radius a, Radius b, double t) {
    return elliptical(lerpDouble(a.x, b.x, t), lerpDouble(a.y, b.y, t));
  }
  std::string toString() const;
};

// A rectangle with an elliptical radius per corner.
struct RRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  Radius tlRadius;
  Radius trRadius;
  Radius brRadius;
  Radius blRadius;

  constexpr RRect() = default;
  static RRect fromRectAndCorners(const Rect& r, Radius topLeft = {}, Radius topRight = {},
                                  Radius bottomRight = {}, Radius bottomLeft = {});
  static RRect fromRectAndRadius(const Rect& r, Radius radius) {
    return fromRectAndCorners(r, radius, radius, radius, radius);
  }
  static RRect fromRectXY(const Rect& r, double rx, double ry) {
    return fromRectAndRadius(r, Radius::elliptical(rx, ry));
  }
  static RRect fromLTRBR(double l, double t, double r, double b, Radius radius) {
    return fromRectAndRadius(Rect::fromLTRB(l, t, r, b), radius);
  }
  static RRect fromRect(const Rect& r) { return fromRectAndCorners(r); }

  constexpr Rect outerRect() const { return Rect::fromLTRB(left, top, right, bottom); }
  constexpr double width() const { return right - left; }
  constexpr double height() const { return bottom - top; }
  constexpr Offset center() const { return {(left + right) / 2, (top + bottom) / 2}; }
  constexpr bool isEmpty() const { return !(left < right && top < bottom); }
  bool isRect() const;     // every corner square
  bool isEllipse() const;  // the radii meet across both axes
  bool isCircle() const { return isEllipse() && width() == height(); }
  // The rect that stays clear of every corner curve (for content that must not be clipped).
  Rect safeInnerRect() const;

  RRect shift(Offset o) const;
  // Grows the rect and each non-zero radius by `d`: the outline of a stroke of width 2d.
  RRect inflate(double d) const;
  RRect deflate(double d) const { return inflate(-d); }
  // Shrinks every radius by one factor so that no two corners on an edge overlap; the
  // result is what a renderer actually draws.
  RRect scaleRadii() const;
  // Whether `p` lies inside the rounded shape (after scaleRadii).
  bool contains(Offset p) const;

  constexpr bool operator==(const RRect&) const = default;
  static RRect lerp(const RRect& a, const RRect& b, double t);
  std::string toString() const;
};

std::ostream& operator<<(std::ostream& os, const Offset& v);
std::ostream& operator<<(std::ostream& os, const Size& v);
std::ostream& operator<<(std::ostream& os, const Rect& v);
std::ostream& operator<<(std::ostream& os, const Radius& v);
std::ostream& operator<<(std::ostream& os, const RRect& v);

}  // namespace ui
