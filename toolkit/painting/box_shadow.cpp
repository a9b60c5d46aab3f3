/*
 * Draws shadows for rects, rounded rects, circles and free paths, and interpolates single shadows
 * or lists of them. The shape is moved and grown first, then filled with a paint whose mask filter
 * does the blurring.
 */
#include "toolkit/painting/box_shadow.h"

#include <algorithm>

#include "toolkit/painting/canvas.h"

namespace ui {

namespace {

Paint shadowPaint(const BoxShadow& s) {
  Paint p(s.color);
  // Without a blur radius no mask filter is set, so the shadow is drawn as a sharp fill.
  if (s.blurRadius > 0) p.maskFilter = MaskFilter::blur(s.blurStyle, s.blurSigma());
  return p;
}

}  // namespace

BoxShadow BoxShadow::scale(double f) const {
  BoxShadow s = *this;
  s.offset = offset * f;
  s.blurRadius = blurRadius * f;
  s.spreadRadius = spreadRadius * f;
  return s;
}

void BoxShadow::paintRect(Canvas& canvas, const Rect& rect) const {
  const Rect r = rect.shift(offset).inflate(spreadRadius);
  if (r.isEmpty() && blurRadius <= 0) return;
  canvas.drawRect(r, shadowPaint(*this));
}

void BoxShadow::paintRRect(Canvas& canvas, const RRect& rrect) const {
  const RRect r = rrect.scaleRadii().shift(offset).inflate(spreadRadius);
  if (r.isEmpty() && blurRadius <= 0) return;
  canvas.drawRRect(r, shadowPaint(*this));
}

void BoxShadow::paintCircle(Canvas& canvas, Offset center, double radius) const {
  const double r = radius + spreadRadius;
  if (r <= 0) return;
  canvas.drawCircle(center + offset, r, shadowPaint(*this));
}

void BoxShadow::paintPath(Canvas& canvas, const Path& path) const {
  Path p = path.shift(offset);
  if (spreadRadius != 0) {
    // Grow about the bounds' center so that the outline gains `spread` on each side.
    const Rect b = p.getBounds();
    if (b.width() > 0 && b.height() > 0) {
      const Offset c = b.center();
      // Bounds of 100 by 50 with a spread of 10 give factors 1.2 and 1.4, so the result is 120 by
      // 70. A strongly negative spread stops at 0 instead of mirroring the path.
      const double sx = std::max(0.0, (b.width() + 2 * spreadRadius) / b.width());
      const double sy = std::max(0.0, (b.height() + 2 * spreadRadius) / b.height());
      // Read from last to first: move the center to the origin, scale, move it back. Otherwise the
      // scaling would also shift the path.
      Matrix4 m = Matrix4::translation(c.dx, c.dy);
      m.scale(sx, sy);
      m.translate(-c.dx, -c.dy);
      p = p.transform(m);
    }
  }
  canvas.drawPath(p, shadowPaint(*this));
}

BoxShadow BoxShadow::lerp(const BoxShadow& a, const BoxShadow& b, double t) {
  BoxShadow s;
  s.color = Color::lerp(a.color, b.color, t);
  s.offset = Offset::lerp(a.offset, b.offset, t);
  // Values of t outside 0 to 1 can push the result below zero, so it is held at 0.
  s.blurRadius = std::max(0.0, lerpDouble(a.blurRadius, b.blurRadius, t));
  s.spreadRadius = lerpDouble(a.spreadRadius, b.spreadRadius, t);
  s.blurStyle = t < 0.5 ? a.blurStyle : b.blurStyle;
  return s;
}

std::vector<BoxShadow> BoxShadow::lerpList(const std::vector<BoxShadow>& a,
                                           const std::vector<BoxShadow>& b, double t) {
  std::vector<BoxShadow> out;
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) out.push_back(lerp(a[i], b[i], t));
  // Extra shadows keep their color while offset, blur and spread shrink to zero. With three
  // against one, the second and third are scaled by 1 - t.
  for (std::size_t i = common; i < a.size(); ++i) out.push_back(a[i].scale(1 - t));
  for (std::size_t i = common; i < b.size(); ++i) out.push_back(b[i].scale(t));
  return out;
}

}  // namespace ui
