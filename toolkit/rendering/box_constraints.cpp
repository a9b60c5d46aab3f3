/*
 * Builds, combines and applies width and height ranges for box layout. The factories make ranges,
 * the const methods derive new ones without changing the original, and the constrain methods turn
 * a wanted size into an allowed one. Nearly all of that goes through one clamp, and the two axes
 * are handled independently except where an aspect ratio is kept.
 */
#include "toolkit/rendering/box_constraints.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace ui {

namespace {

// The minimum wins when the range is inverted: clampTo(5, 10, 3) gives 10. std::clamp would be
// undefined for such a range.
double clampTo(double v, double lo, double hi) {
  return std::max(lo, std::min(hi, v));
}

double lerpBound(double a, double b, double t) {
  // Infinite bounds can't go through the formula below, since infinity minus infinity is NaN. With
  // one infinite end the result switches halfway: from 100 to infinity gives 100 at t = 0.25 and
  // infinity at t = 0.5.
  if (std::isinf(a) || std::isinf(b))
    return (std::isinf(a) && std::isinf(b)) ? a : (t < 0.5 ? a : b);
  return a + (b - a) * t;
}

std::string bound(double v) {
  if (std::isinf(v)) return "Infinity";
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

BoxConstraints BoxConstraints::tight(Size size) {
  return {size.width, size.width, size.height, size.height};
}

BoxConstraints BoxConstraints::tightFor(std::optional<double> width, std::optional<double> height) {
  return {width.value_or(0), width.value_or(kInfinity), height.value_or(0),
          height.value_or(kInfinity)};
}

BoxConstraints BoxConstraints::tightForFinite(double width, double height) {
  // An infinite value becomes the open range 0 to infinity, because an infinite minimum would
  // demand an infinite size.
  return {std::isinf(width) ? 0 : width, width, std::isinf(height) ? 0 : height, height};
}

BoxConstraints BoxConstraints::loose(Size size) {
  return {0, size.width, 0, size.height};
}

BoxConstraints BoxConstraints::expand(std::optional<double> width, std::optional<double> height) {
  // A missing axis gets an infinite minimum as well as an infinite maximum, so it is tight at
  // infinity, unlike the open axis of tightFor.
  return {width.value_or(kInfinity), width.value_or(kInfinity), height.value_or(kInfinity),
          height.value_or(kInfinity)};
}

BoxConstraints BoxConstraints::enforce(const BoxConstraints& c) const {
  // Both ends are clamped, so a range wholly outside `c` collapses onto its nearest edge: 0 to 50
  // enforced into 100 to 200 becomes 100 to 100.
  return {clampTo(minWidth, c.minWidth, c.maxWidth), clampTo(maxWidth, c.minWidth, c.maxWidth),
          clampTo(minHeight, c.minHeight, c.maxHeight),
          clampTo(maxHeight, c.minHeight, c.maxHeight)};
}

BoxConstraints BoxConstraints::tighten(std::optional<double> width,
                                       std::optional<double> height) const {
  BoxConstraints r = *this;
  if (width) r.minWidth = r.maxWidth = clampTo(*width, minWidth, maxWidth);
  if (height) r.minHeight = r.maxHeight = clampTo(*height, minHeight, maxHeight);
  return r;
}

BoxConstraints BoxConstraints::deflate(const EdgeInsets& insets) const {
  const double h = insets.left + insets.right;
  const double v = insets.top + insets.bottom;
  const double deflatedMinWidth = std::max(0.0, minWidth - h);
  const double deflatedMinHeight = std::max(0.0, minHeight - v);
  // The maximum is held at or above the deflated minimum, so insets larger than the box give zero,
  // not a negative range: 100 to 120 less 150 becomes 0 to 0. An infinite maximum stays infinite
  // under finite insets.
  return {deflatedMinWidth, std::max(deflatedMinWidth, maxWidth - h), deflatedMinHeight,
          std::max(deflatedMinHeight, maxHeight - v)};
}

BoxConstraints BoxConstraints::normalize() const {
  auto fix = [](double v) { return std::isnan(v) ? 0.0 : std::max(0.0, v); };
  const double minW = fix(minWidth);
  const double minH = fix(minHeight);
  // A NaN maximum means unbounded, and one below the minimum is raised to it: 50 to 20 becomes 50
  // to 50.
  return {minW, std::max(minW, std::isnan(maxWidth) ? kInfinity : maxWidth), minH,
          std::max(minH, std::isnan(maxHeight) ? kInfinity : maxHeight)};
}

double BoxConstraints::constrainWidth(double width) const {
  return clampTo(width, minWidth, maxWidth);
}

double BoxConstraints::constrainHeight(double height) const {
  return clampTo(height, minHeight, maxHeight);
}

Size BoxConstraints::constrain(Size size) const {
  return Size(constrainWidth(size.width), constrainHeight(size.height));
}

Size BoxConstraints::constrainDimensions(double width, double height) const {
  return Size(constrainWidth(width), constrainHeight(height));
}

Size BoxConstraints::constrainSizeAndAttemptToPreserveAspectRatio(Size size) const {
  if (isTight()) return smallest();
  double width = size.width;
  double height = size.height;
  // Leaves before the divisions below, which need a positive aspect ratio.
  if (width <= 0 || height <= 0) return constrain(size);
  const double aspect = width / height;
  // Maximums are applied before minimums, and each step recomputes the other side. A size already
  // in range is not enlarged.
  if (width > maxWidth) {
    width = maxWidth;
    height = width / aspect;
  }
  if (height > maxHeight) {
    height = maxHeight;
    width = height * aspect;
  }
  if (width < minWidth) {
    width = minWidth;
    height = width / aspect;
  }
  if (height < minHeight) {
    height = minHeight;
    width = height * aspect;
  }
  // Range beats ratio when both can't hold. For 400x200 with width 0 to 100 and height 80 to 100,
  // the steps give 100x50, then 160x80, and this clamp returns 100x80.
  return constrain(Size(width, height));
}

bool BoxConstraints::isNormalized() const {
  // A NaN bound fails its comparison, so such constraints count as not normalized.
  return minWidth >= 0 && minWidth <= maxWidth && minHeight >= 0 && minHeight <= maxHeight;
}

bool BoxConstraints::isSatisfiedBy(Size size) const {
  return minWidth <= size.width && size.width <= maxWidth && minHeight <= size.height &&
         size.height <= maxHeight;
}

BoxConstraints BoxConstraints::operator*(double factor) const {
  return {minWidth * factor, maxWidth * factor, minHeight * factor, maxHeight * factor};
}

std::string BoxConstraints::toString() const {
  auto range = [](double lo, double hi) {
    return lo == hi ? "=" + bound(lo) : bound(lo) + "<=" + "x" + "<=" + bound(hi);
  };
  return "BoxConstraints(w" + range(minWidth, maxWidth) + ", h" + range(minHeight, maxHeight) + ")";
}

BoxConstraints lerp(const BoxConstraints& a, const BoxConstraints& b, double t) {
  return {lerpBound(a.minWidth, b.minWidth, t), lerpBound(a.maxWidth, b.maxWidth, t),
          lerpBound(a.minHeight, b.minHeight, t), lerpBound(a.maxHeight, b.maxHeight, t)};
}

}  // namespace ui
