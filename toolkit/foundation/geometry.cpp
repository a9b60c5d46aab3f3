/*
 * Implements the text forms of the geometry types and the calculations on rounded rectangles. One
 * number formatter serves all the toString methods, and the stream operators forward to those.
 * Corner radii may be stored larger than the rectangle can hold; the point test and the inner
 * rectangle first work out a copy whose radii fit, leaving the original as it was.
 */
#include "toolkit/foundation/geometry.h"

#include <ostream>
#include <sstream>

namespace ui {

// Rounds to at most four decimals, so 2.50001 reads "2.5". Infinities print without a point and
// skip the trimming.
std::string formatDouble(double v) {
  std::ostringstream os;
  os.precision(4);
  os << std::fixed << v;
  std::string s = os.str();
  // Trim trailing zeros so that messages read "10" and "0.5", not "10.0000".
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // A tiny negative such as -0.00001 prints as "-0.0000" and is trimmed to "-0".
  if (s == "-0") s = "0";
  return s;
}

namespace {
const auto num = formatDouble;
}  // namespace

std::string Offset::toString() const {
  return "Offset(" + num(dx) + ", " + num(dy) + ")";
}

// Zero height gives an infinity with the sign of the width, and an all-zero size gives 0 where the
// division would give NaN.
double Size::aspectRatio() const {
  if (height != 0) return width / height;
  if (width > 0) return std::numeric_limits<double>::infinity();
  if (width < 0) return -std::numeric_limits<double>::infinity();
  return 0;
}

std::string Size::toString() const {
  return "Size(" + num(width) + ", " + num(height) + ")";
}

std::string Rect::toString() const {
  return "Rect.fromLTRB(" + num(left) + ", " + num(top) + ", " + num(right) + ", " + num(bottom) +
         ")";
}

std::string Radius::toString() const {
  return x == y ? "Radius.circular(" + num(x) + ")"
                : "Radius.elliptical(" + num(x) + ", " + num(y) + ")";
}

// Negative radii become zero here, but oversized ones are kept as given until scaleRadii fits
// them.
RRect RRect::fromRectAndCorners(const Rect& r, Radius tl, Radius tr, Radius br, Radius bl) {
  RRect rr;
  rr.left = r.left;
  rr.top = r.top;
  rr.right = r.right;
  rr.bottom = r.bottom;
  rr.tlRadius = tl.clampNonNegative();
  rr.trRadius = tr.clampNonNegative();
  rr.brRadius = br.clampNonNegative();
  rr.blRadius = bl.clampNonNegative();
  return rr;
}

bool RRect::isRect() const {
  return tlRadius.isZero() && trRadius.isZero() && brRadius.isZero() && blRadius.isZero();
}

// Tests the stored radii, not the scaled ones, so larger values count too: a 100 by 50 box needs
// at least 50 by 25 at every corner.
bool RRect::isEllipse() const {
  const double hw = width() / 2, hh = height() / 2;
  auto full = [&](Radius r) { return r.x >= hw && r.y >= hh; };
  return !isEmpty() && full(tlRadius) && full(trRadius) && full(brRadius) && full(blRadius);
}

// Each side moves in by a share of the larger of its two corner radii. A 100 by 100 box at the
// origin with radii of 50 gives about 14.64 to 85.36 on both axes.
Rect RRect::safeInnerRect() const {
  // A point at 45 degrees on each corner ellipse: 1 - 1/sqrt(2) of the radius in.
  constexpr double k = 0.29289321881345254;
  const RRect s = scaleRadii();
  const double l = std::max(s.tlRadius.x, s.blRadius.x) * k;
  const double t = std::max(s.tlRadius.y, s.trRadius.y) * k;
  const double r = std::max(s.trRadius.x, s.brRadius.x) * k;
  const double b = std::max(s.blRadius.y, s.brRadius.y) * k;
  return Rect::fromLTRB(left + l, top + t, right - r, bottom - b);
}

RRect RRect::shift(Offset o) const {
  RRect r = *this;
  r.left += o.dx;
  r.right += o.dx;
  r.top += o.dy;
  r.bottom += o.dy;
  return r;
}

// A negative d shrinks the shape, and the radii shrink with it but stop at zero.
RRect RRect::inflate(double d) const {
  auto grow = [d](Radius r) {
    // A square corner stays square: growing it would round what was meant to be sharp.
    if (r.isZero()) return Radius::zero();
    return Radius::elliptical(std::max(0.0, r.x + d), std::max(0.0, r.y + d));
  };
  RRect r;
  r.left = left - d;
  r.top = top - d;
  r.right = right + d;
  r.bottom = bottom + d;
  // Shrinking by more than half the size makes the edges cross, so they collapse onto the middle:
  // 0 to 10 with d = -8 would become 8 to 2, and both edges are set to 5.
  if (r.right < r.left) r.left = r.right = (left + right) / 2;
  if (r.bottom < r.top) r.top = r.bottom = (top + bottom) / 2;
  r.tlRadius = grow(tlRadius);
  r.trRadius = grow(trRadius);
  r.brRadius = grow(brRadius);
  r.blRadius = grow(blRadius);
  return r;
}

// Uses one factor for all corners, the smallest that any side demands, so their proportions to
// each other are kept. In a 100 by 40 box with radii of 30, the horizontal sums of 60 fit but the
// vertical ones exceed 40, so the factor is 2/3 and the radii become 20.
RRect RRect::scaleRadii() const {
  double scale = 1.0;
  auto limit = [&scale](double sum, double length) {
    if (sum > length && sum > 0) scale = std::min(scale, length / sum);
  };
  // Inverted edges count as zero length, which scales positive radii down to nothing.
  const double w = std::max(0.0, width()), h = std::max(0.0, height());
  limit(tlRadius.x + trRadius.x, w);
  limit(blRadius.x + brRadius.x, w);
  limit(tlRadius.y + blRadius.y, h);
  limit(trRadius.y + brRadius.y, h);
  if (scale >= 1.0) return *this;
  RRect r = *this;
  r.tlRadius = tlRadius * scale;
  r.trRadius = trRadius * scale;
  r.brRadius = brRadius * scale;
  r.blRadius = blRadius * scale;
  return r;
}

bool RRect::contains(Offset p) const {
  if (!outerRect().contains(p)) return false;
  // Fitted radii keep the corner zones from overlapping along a side, so checking the first
  // matching corner is enough.
  const RRect s = scaleRadii();
  // Each corner: when the point is inside the corner's bounding square, test the ellipse.
  auto outside = [&p](Offset center, Radius r) {
    if (r.isZero()) return false;
    // The offset is measured in radii, so the ellipse becomes a unit circle. With radius 20 at a
    // corner at the origin, point (2, 2) gives 0.81 + 0.81 = 1.62 and is outside, while (10, 10)
    // gives 0.5 and is inside.
    const double nx = (p.dx - center.dx) / r.x, ny = (p.dy - center.dy) / r.y;
    return nx * nx + ny * ny > 1.0;
  };
  if (p.dx < left + s.tlRadius.x && p.dy < top + s.tlRadius.y)
    return !outside({left + s.tlRadius.x, top + s.tlRadius.y}, s.tlRadius);
  if (p.dx > right - s.trRadius.x && p.dy < top + s.trRadius.y)
    return !outside({right - s.trRadius.x, top + s.trRadius.y}, s.trRadius);
  if (p.dx > right - s.brRadius.x && p.dy > bottom - s.brRadius.y)
    return !outside({right - s.brRadius.x, bottom - s.brRadius.y}, s.brRadius);
  if (p.dx < left + s.blRadius.x && p.dy > bottom - s.blRadius.y)
    return !outside({left + s.blRadius.x, bottom - s.blRadius.y}, s.blRadius);
  return true;
}

RRect RRect::lerp(const RRect& a, const RRect& b, double t) {
  RRect r;
  r.left = lerpDouble(a.left, b.left, t);
  r.top = lerpDouble(a.top, b.top, t);
  r.right = lerpDouble(a.right, b.right, t);
  r.bottom = lerpDouble(a.bottom, b.bottom, t);
  // Clamping keeps the radii from going below zero, whatever t is passed.
  r.tlRadius = Radius::lerp(a.tlRadius, b.tlRadius, t).clampNonNegative();
  r.trRadius = Radius::lerp(a.trRadius, b.trRadius, t).clampNonNegative();
  r.brRadius = Radius::lerp(a.brRadius, b.brRadius, t).clampNonNegative();
  r.blRadius = Radius::lerp(a.blRadius, b.blRadius, t).clampNonNegative();
  return r;
}

std::string RRect::toString() const {
  return "RRect.fromLTRBAndCorners(" + num(left) + ", " + num(top) + ", " + num(right) + ", " +
         num(bottom) + ", tl: " + tlRadius.toString() + ", tr: " + trRadius.toString() +
         ", br: " + brRadius.toString() + ", bl: " + blRadius.toString() + ")";
}

std::ostream& operator<<(std::ostream& os, const Offset& v) {
  return os << v.toString();
}
std::ostream& operator<<(std::ostream& os, const Size& v) {
  return os << v.toString();
}
std::ostream& operator<<(std::ostream& os, const Rect& v) {
  return os << v.toString();
}
std::ostream& operator<<(std::ostream& os, const Radius& v) {
  return os << v.toString();
}
std::ostream& operator<<(std::ostream& os, const RRect& v) {
  return os << v.toString();
}

}  // namespace ui
