/*
 * Records an outline as a list of verbs and a flat list of points, then replays them for bounds,
 * hit tests and cairo. Readers walk both lists with a running index: a move or line takes one
 * point, a quad two, a cubic three and a close none. Drawing calls first go through
 * ensureStarted(), so a contour opens with a move even right after a close. Arcs become conics and
 * conics become quadratics, so the readers meet just those five verbs. The current point and the
 * contour start are kept beside the lists and have to change with them, because relative calls and
 * close() read them.
 */
#include "toolkit/painting/path.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

namespace {

constexpr double kPi = std::numbers::pi;
// How close (in path units) the quadratics standing in for a conic must stay to it.
constexpr double kConicTolerance = 0.01;

// A weighted average of the three points, divided by the sum of the weights. For a quarter circle
// from (1,0) over (1,1) to (0,1) with w = 0.7071 and t = 0.5, x is (0.25 + 0.3536) / 0.8536 =
// 0.7071, which lies on the circle.
Offset conicPoint(Offset p0, Offset p1, Offset p2, double w, double t) {
  const double a = (1 - t) * (1 - t), b = 2 * t * (1 - t) * w, c = t * t;
  const double d = a + b + c;
  return {(a * p0.dx + b * p1.dx + c * p2.dx) / d, (a * p0.dy + b * p1.dy + c * p2.dy) / d};
}

// Extremes of one coordinate of a quadratic / cubic for t in (0, 1).
void quadExtrema(double a, double b, double c, std::vector<double>& ts) {
  const double d = a - 2 * b + c;
  // With d at 0 the coordinate is linear in t, so the end points already bound it. Otherwise the
  // derivative vanishes at (a - b) / d: for 0, 10, 0 that is -10 / -20 = 0.5, where the curve
  // reaches 5.
  if (d != 0) {
    const double t = (a - b) / d;
    if (t > 0 && t < 1) ts.push_back(t);
  }
}

void cubicExtrema(double a, double b, double c, double d, std::vector<double>& ts) {
  // Derivative / 3: (b-a)(1-t)^2 + 2(c-b)t(1-t) + (d-c)t^2 = At^2 + Bt + C.
  const double A = (b - a) - 2 * (c - b) + (d - c);
  const double B = 2 * ((c - b) - (b - a));
  const double C = b - a;
  // The derivative is then practically linear, and the quadratic formula below would divide by
  // almost zero.
  if (std::abs(A) < 1e-12) {
    if (B != 0) {
      const double t = -C / B;
      if (t > 0 && t < 1) ts.push_back(t);
    }
    return;
  }
  const double disc = B * B - 4 * A * C;
  // No real root means the coordinate runs one way only, so its ends are its extremes.
  if (disc < 0) return;
  const double s = std::sqrt(disc);
  // A double root is pushed twice, which does no harm as the values only feed a minimum and
  // maximum.
  for (double t : {(-B + s) / (2 * A), (-B - s) / (2 * A)})
    if (t > 0 && t < 1) ts.push_back(t);
}

Offset quadAt(const Offset* p, double t) {
  const double u = 1 - t;
  return p[0] * (u * u) + p[1] * (2 * u * t) + p[2] * (t * t);
}

Offset cubicAt(const Offset* p, double t) {
  const double u = 1 - t;
  return p[0] * (u * u * u) + p[1] * (3 * u * u * t) + p[2] * (3 * u * t * t) + p[3] * (t * t * t);
}

}  // namespace

void Path::ensureStarted() {
  // After close() last_ is the start of the contour just closed, so drawing on without a move
  // begins there.
  if (needsMove_) moveTo(last_.dx, last_.dy);
}

void Path::moveTo(double x, double y) {
  // Consecutive moves collapse: only the last one opens the contour.
  if (!verbs_.empty() && verbs_.back() == Verb::move) {
    points_.back() = {x, y};
  } else {
    verbs_.push_back(Verb::move);
    points_.push_back({x, y});
  }
  last_ = contourStart_ = {x, y};
  needsMove_ = false;
}

void Path::relativeMoveTo(double dx, double dy) {
  moveTo(last_.dx + dx, last_.dy + dy);
}

void Path::lineTo(double x, double y) {
  ensureStarted();
  verbs_.push_back(Verb::line);
  points_.push_back({x, y});
  last_ = {x, y};
}

void Path::relativeLineTo(double dx, double dy) {
  lineTo(last_.dx + dx, last_.dy + dy);
}

void Path::quadraticBezierTo(double x1, double y1, double x2, double y2) {
  ensureStarted();
  verbs_.push_back(Verb::quad);
  points_.push_back({x1, y1});
  points_.push_back({x2, y2});
  last_ = {x2, y2};
}

// Both points are offsets from the current point at entry, not from one another; the cubic and
// conic versions work the same way.
void Path::relativeQuadraticBezierTo(double x1, double y1, double x2, double y2) {
  const Offset o = last_;
  quadraticBezierTo(o.dx + x1, o.dy + y1, o.dx + x2, o.dy + y2);
}

void Path::cubicTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  ensureStarted();
  verbs_.push_back(Verb::cubic);
  points_.push_back({x1, y1});
  points_.push_back({x2, y2});
  points_.push_back({x3, y3});
  last_ = {x3, y3};
}

void Path::relativeCubicTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  const Offset o = last_;
  cubicTo(o.dx + x1, o.dy + y1, o.dx + x2, o.dy + y2, o.dx + x3, o.dy + y3);
}

// Emits one quadratic when it passes close enough to the conic at t = 0.5, else halves the conic
// and recurses. A quarter of a unit circle is off by about 0.061, above the tolerance; its halves
// are off by about 0.003, so it ends up as two quadratics. The depth limit caps one conic at 1024
// pieces.
void Path::conicToQuads(Offset p0, Offset p1, Offset p2, double w, int depth) {
  const Offset conicMid = conicPoint(p0, p1, p2, w, 0.5);
  const Offset quadMid = (p0 + p1 * 2 + p2) / 4;
  if (depth >= 10 || (conicMid - quadMid).distance() <= kConicTolerance) {
    quadraticBezierTo(p1.dx, p1.dy, p2.dx, p2.dy);
    return;
  }
  // Split at t = 0.5 in homogeneous coordinates; both halves share the new weight.
  const double w2 = std::sqrt((1 + w) / 2);
  // These are the control points of the two halves. The weight moves towards 1 with each split
  // (0.7071 becomes 0.9239), and a conic of weight 1 is a plain quadratic, so the error shrinks
  // quickly.
  const Offset a = (p0 + p1 * w) / (1 + w);
  const Offset b = (p1 * w + p2) / (1 + w);
  // The first half has to be emitted first, since each quadratic starts at the current point the
  // previous one left.
  conicToQuads(p0, a, conicMid, w2, depth + 1);
  conicToQuads(conicMid, b, p2, w2, depth + 1);
}

void Path::conicTo(double x1, double y1, double x2, double y2, double w) {
  ensureStarted();
  // Written as a negation so that NaN is caught too. At weight 0 the control point has no pull and
  // the curve is the straight chord.
  if (!(w > 0) || !std::isfinite(w)) {
    lineTo(x2, y2);
    return;
  }
  if (w == 1) {
    quadraticBezierTo(x1, y1, x2, y2);
    return;
  }
  // last_ is passed by value, so the quadratics appended on the way do not disturb the start
  // point.
  conicToQuads(last_, {x1, y1}, {x2, y2}, w, 0);
}

void Path::relativeConicTo(double x1, double y1, double x2, double y2, double w) {
  const Offset o = last_;
  conicTo(o.dx + x1, o.dy + y1, o.dx + x2, o.dy + y2, w);
}

namespace {

// Appends an arc of the unit circle, mapped by `map`, as conics of at most 90 degrees.
template <typename Map>
void appendUnitArc(Path& path, double start, double sweep, Map map) {
  // The small subtraction keeps rounding from adding a segment to an exact multiple of 90 degrees:
  // a full turn gives 4, while 100 degrees gives 2 of 50. At least one segment is made even for a
  // tiny sweep.
  const int segments = std::max(1, int(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9)));
  const double step = sweep / segments;
  double a0 = start;
  for (int i = 0; i < segments; ++i) {
    const double a1 = a0 + step;
    const double half = step / 2;
    // Half a step is at most 45 degrees either way, so the cosine stays at about 0.707 or more and
    // can be divided by.
    const double w = std::cos(half);
    const double mid = a0 + half;
    // The tangents at both ends meet on the middle angle, at distance 1 / w from the center.
    // Mapping the control points is enough, because an affine map of a conic keeps its weight.
    const Offset ctrl = map(Offset(std::cos(mid) / w, std::sin(mid) / w));
    const Offset end = map(Offset(std::cos(a1), std::sin(a1)));
    path.conicTo(ctrl.dx, ctrl.dy, end.dx, end.dy, w);
    a0 = a1;
  }
}

}  // namespace

void Path::arcTo(const Rect& rect, double startAngle, double sweepAngle, bool forceMoveTo) {
  // More than one turn would only retrace the oval, so the sweep stops at a full turn in either
  // direction.
  const double sweep = std::clamp(sweepAngle, -2 * kPi, 2 * kPi);
  const Offset c = rect.center();
  const double rx = rect.width() / 2, ry = rect.height() / 2;
  auto map = [&](Offset u) { return Offset(c.dx + u.dx * rx, c.dy + u.dy * ry); };
  const Offset start = map({std::cos(startAngle), std::sin(startAngle)});
  // appendUnitArc adds no start point, so the current point must be brought to the arc's start
  // here. The distance test avoids a zero-length line when the arc begins where the last verb
  // ended.
  if (forceMoveTo || needsMove_ || verbs_.empty()) {
    moveTo(start.dx, start.dy);
  } else if ((start - last_).distance() > 1e-9) {
    lineTo(start.dx, start.dy);
  }
  // A zero sweep has still moved or drawn a line to the start point by now.
  if (sweep == 0) return;
  appendUnitArc(*this, startAngle, sweep, map);
}

// Turns the chord into the ellipse's own axes, finds the center there, then derives the start
// angle and sweep on the unit circle for appendUnitArc.
void Path::arcToPoint(Offset end, Radius radius, double rotation, bool largeArc, bool clockwise) {
  ensureStarted();
  const Offset start = last_;
  double rx = std::abs(radius.x), ry = std::abs(radius.y);
  // A zero radius gives a straight line, and equal end points draw nothing, as SVG prescribes.
  if (rx == 0 || ry == 0 || start == end) {
    if (start != end) lineTo(end.dx, end.dy);
    return;
  }
  // Endpoint to center parameterization (SVG implementation notes).
  const double cosPhi = std::cos(rotation), sinPhi = std::sin(rotation);
  const double dx2 = (start.dx - end.dx) / 2, dy2 = (start.dy - end.dy) / 2;
  const double x1p = cosPhi * dx2 + sinPhi * dy2;
  const double y1p = -sinPhi * dx2 + cosPhi * dy2;
  const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
  // The radii are too small to span the chord and grow together until they just do. From (0,0) to
  // (10,0) with radius 3, lambda is 25/9, the scale 5/3 and the new radius 5: a half circle.
  if (lambda > 1) {
    const double s = std::sqrt(lambda);
    rx *= s;
    ry *= s;
  }
  const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
  const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
  // After that scaling the numerator is zero in theory but may round below it, and its square root
  // would be NaN.
  double coef = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
  // Two centers fit, mirrored across the chord; the two flags together pick one.
  if (largeArc == clockwise) coef = -coef;
  const double cxp = coef * rx * y1p / ry;
  const double cyp = -coef * ry * x1p / rx;
  const double cx = cosPhi * cxp - sinPhi * cyp + (start.dx + end.dx) / 2;
  const double cy = sinPhi * cxp + cosPhi * cyp + (start.dy + end.dy) / 2;
  auto angle = [](double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  };
  const double theta1 = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
  double dtheta = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
  // atan2 returns the shorter way round, so a sweep against the requested direction is replaced by
  // its complement: clockwise, -90 degrees becomes 270.
  if (clockwise && dtheta < 0) dtheta += 2 * kPi;
  if (!clockwise && dtheta > 0) dtheta -= 2 * kPi;
  auto map = [&](Offset u) {
    const double x = u.dx * rx, y = u.dy * ry;
    return Offset(cosPhi * x - sinPhi * y + cx, sinPhi * x + cosPhi * y + cy);
  };
  appendUnitArc(*this, theta1, dtheta, map);
  // Land exactly on the requested end point despite rounding.
  if (!points_.empty()) points_.back() = end;
  // Later calls read last_ rather than the point list, so both must hold the same end point.
  last_ = end;
}

void Path::relativeArcToPoint(Offset delta, Radius radius, double rotation, bool largeArc,
                              bool clockwise) {
  arcToPoint(last_ + delta, radius, rotation, largeArc, clockwise);
}

void Path::close() {
  // Nothing is open before the first verb or after a close, so repeated calls add no further verb.
  if (verbs_.empty() || needsMove_) return;
  if (verbs_.back() != Verb::close) verbs_.push_back(Verb::close);
  last_ = contourStart_;
  needsMove_ = true;
}

// Runs clockwise with y pointing down, as addOval and addRRect do. Under the nonZero rule
// overlapping shapes of one direction merge, and reversing one would cut a hole.
void Path::addRect(const Rect& r) {
  moveTo(r.left, r.top);
  lineTo(r.right, r.top);
  lineTo(r.right, r.bottom);
  lineTo(r.left, r.bottom);
  close();
}

void Path::addOval(const Rect& r) {
  const Offset c = r.center();
  const double rx = r.width() / 2, ry = r.height() / 2;
  // This is the point at angle 0, where the arc below begins.
  moveTo(r.right, c.dy);
  appendUnitArc(*this, 0, 2 * kPi,
                [&](Offset u) { return Offset(c.dx + u.dx * rx, c.dy + u.dy * ry); });
  close();
}

void Path::addArc(const Rect& oval, double startAngle, double sweepAngle) {
  arcTo(oval, startAngle, sweepAngle, true);
}

void Path::addRRect(const RRect& input) {
  const RRect rr = input.scaleRadii();
  if (rr.isRect()) {
    addRect(rr.outerRect());
    return;
  }
  // The cosine of 45 degrees, the weight of a quarter ellipse. The square corner itself serves as
  // the control point, and a zero radius needs no curve because the line before it already ends in
  // the corner.
  constexpr double w = std::numbers::sqrt2 / 2;
  const double l = rr.left, t = rr.top, r = rr.right, b = rr.bottom;
  moveTo(l + rr.tlRadius.x, t);
  lineTo(r - rr.trRadius.x, t);
  if (!rr.trRadius.isZero()) conicTo(r, t, r, t + rr.trRadius.y, w);
  lineTo(r, b - rr.brRadius.y);
  if (!rr.brRadius.isZero()) conicTo(r, b, r - rr.brRadius.x, b, w);
  lineTo(l + rr.blRadius.x, b);
  if (!rr.blRadius.isZero()) conicTo(l, b, l, b - rr.blRadius.y, w);
  lineTo(l, t + rr.tlRadius.y);
  if (!rr.tlRadius.isZero()) conicTo(l, t, l + rr.tlRadius.x, t, w);
  close();
}

void Path::addPolygon(const std::vector<Offset>& pts, bool closed) {
  if (pts.empty()) return;
  moveTo(pts[0].dx, pts[0].dy);
  for (std::size_t i = 1; i < pts.size(); ++i) lineTo(pts[i].dx, pts[i].dy);
  if (closed) close();
}

// Appends one drawing verb (not a move) with its points; returns how many points it used.
std::size_t Path::appendSegment(Verb verb, const Offset* p) {
  // Using the ordinary builders keeps last_ and needsMove_ right; the count returned lets callers
  // advance their point index.
  switch (verb) {
    case Verb::line:
      lineTo(p[0].dx, p[0].dy);
      return 1;
    case Verb::quad:
      quadraticBezierTo(p[0].dx, p[0].dy, p[1].dx, p[1].dy);
      return 2;
    case Verb::cubic:
      cubicTo(p[0].dx, p[0].dy, p[1].dx, p[1].dy, p[2].dx, p[2].dy);
      return 3;
    case Verb::close:
      close();
      return 0;
    case Verb::move:
      moveTo(p[0].dx, p[0].dy);
      return 1;
  }
  return 0;
}

void Path::addPath(const Path& other, Offset offset, const std::optional<Matrix4>& matrix) {
  // Works on a copy, so a path can be appended to itself while its lists grow. The fillType of the
  // other path is not taken over.
  const Path moved = matrix ? other.transform(*matrix) : other.shift(offset);
  std::size_t pi = 0;
  for (Verb v : moved.verbs_) {
    switch (v) {
      case Verb::move: {
        const Offset p = moved.points_[pi++];
        // Keep a move even after a lone move of ours: addPath always starts a new contour.
        verbs_.push_back(Verb::move);
        points_.push_back(p);
        last_ = contourStart_ = p;
        needsMove_ = false;
        break;
      }
      default:
        pi += appendSegment(v, moved.points_.data() + pi);
        break;
    }
  }
}

void Path::extendWithPath(const Path& other, Offset offset) {
  const Path moved = other.shift(offset);
  if (moved.verbs_.empty()) return;
  bool first = true;
  std::size_t pi = 0;
  for (Verb v : moved.verbs_) {
    if (first && v == Verb::move) {
      const Offset p = moved.points_[pi++];
      // With no contour open there is nothing to join, so the first point opens one. Only the
      // leading move is treated this way; later ones start contours as usual.
      if (verbs_.empty() || needsMove_) {
        moveTo(p.dx, p.dy);
      } else {
        lineTo(p.dx, p.dy);
      }
      first = false;
      continue;
    }
    first = false;
    switch (v) {
      case Verb::move:
        moveTo(moved.points_[pi].dx, moved.points_[pi].dy);
        pi += 1;
        break;
      default:
        pi += appendSegment(v, moved.points_.data() + pi);
        break;
    }
  }
}

// Clears the outline only; fillType keeps its value.
void Path::reset() {
  verbs_.clear();
  points_.clear();
  last_ = contourStart_ = {};
  needsMove_ = true;
}

Rect Path::getBounds() const {
  if (points_.empty()) return Rect::zero();
  double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  auto add = [&](Offset p) {
    l = std::min(l, p.dx);
    t = std::min(t, p.dy);
    r = std::max(r, p.dx);
    b = std::max(b, p.dy);
  };
  std::size_t pi = 0;
  Offset cur;
  std::vector<double> ts;
  for (Verb v : verbs_) {
    switch (v) {
      case Verb::move:
      case Verb::line:
        cur = points_[pi++];
        add(cur);
        break;
      // Besides its end, a curve can peak where one coordinate's derivative is zero. Points found
      // for x also go into the y range, harmlessly, as they lie on the curve.
      case Verb::quad: {
        const Offset p[3] = {cur, points_[pi], points_[pi + 1]};
        ts.clear();
        quadExtrema(p[0].dx, p[1].dx, p[2].dx, ts);
        quadExtrema(p[0].dy, p[1].dy, p[2].dy, ts);
        for (double tt : ts) add(quadAt(p, tt));
        cur = p[2];
        add(cur);
        pi += 2;
        break;
      }
      case Verb::cubic: {
        const Offset p[4] = {cur, points_[pi], points_[pi + 1], points_[pi + 2]};
        ts.clear();
        cubicExtrema(p[0].dx, p[1].dx, p[2].dx, p[3].dx, ts);
        cubicExtrema(p[0].dy, p[1].dy, p[2].dy, p[3].dy, ts);
        for (double tt : ts) add(cubicAt(p, tt));
        cur = p[3];
        add(cur);
        pi += 3;
        break;
      }
      // The closing line joins two points already counted, and the next verb is a move that sets
      // cur again.
      case Verb::close:
        break;
    }
  }
  return Rect::fromLTRB(l, t, r, b);
}

bool Path::contains(Offset p) const {
  if (verbs_.empty()) return false;
  // cairo needs a context even for pure geometry. The fill test ignores the surface's size, so one
  // pixel will do for a path of any extent.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(s);
  addToCairo(cr);
  cairo_set_fill_rule(
      cr, fillType == PathFillType::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  const bool inside = cairo_in_fill(cr, p.dx, p.dy);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return inside;
}

Path Path::shift(Offset o) const {
  Path p = *this;
  for (auto& pt : p.points_) pt += o;
  // The current point and contour start move along, so drawing can continue on the copy.
  p.last_ += o;
  p.contourStart_ += o;
  return p;
}

Path Path::transform(const Matrix4& m) const {
  Path p = *this;
  for (auto& pt : p.points_) pt = m.transformPoint(pt);
  p.last_ = m.transformPoint(last_);
  p.contourStart_ = m.transformPoint(contourStart_);
  return p;
}

std::optional<Offset> Path::currentPoint() const {
  // last_ holds a value even before anything is drawn, so the verbs decide whether there is a
  // current point.
  if (verbs_.empty()) return std::nullopt;
  return last_;
}

void Path::addToCairo(cairo_t* cr) const {
  // Drops what the context held, so a second path replaces the first instead of joining it. The
  // fill rule is left to the caller, as in contains().
  cairo_new_path(cr);
  std::size_t pi = 0;
  Offset cur, start;
  for (Verb v : verbs_) {
    switch (v) {
      case Verb::move:
        cur = start = points_[pi++];
        cairo_move_to(cr, cur.dx, cur.dy);
        break;
      case Verb::line:
        cur = points_[pi++];
        cairo_line_to(cr, cur.dx, cur.dy);
        break;
      case Verb::quad: {
        const Offset c = points_[pi], e = points_[pi + 1];
        // cairo has only cubics, and a quadratic converts exactly by placing both controls two
        // thirds of the way to its own. For 0, 3, 6 they are 2 and 4.
        const Offset c1 = cur + (c - cur) * (2.0 / 3.0), c2 = e + (c - e) * (2.0 / 3.0);
        cairo_curve_to(cr, c1.dx, c1.dy, c2.dx, c2.dy, e.dx, e.dy);
        cur = e;
        pi += 2;
        break;
      }
      case Verb::cubic: {
        const Offset a = points_[pi], b = points_[pi + 1], e = points_[pi + 2];
        cairo_curve_to(cr, a.dx, a.dy, b.dx, b.dy, e.dx, e.dy);
        cur = e;
        pi += 3;
        break;
      }
      case Verb::close:
        cairo_close_path(cr);
        cur = start;
        break;
    }
  }
}

}  // namespace ui
