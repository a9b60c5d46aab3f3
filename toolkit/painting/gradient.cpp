/*
 * Turns gradient descriptions into cairo pattern shaders and blends one gradient into another. The
 * createShader methods resolve alignments against a rect, while the free shader functions take
 * absolute coordinates; both add color stops and then attach the inverse of an optional matrix
 * while wrapping the pattern. Linear and radial gradients map to native cairo patterns with an
 * extend mode, but a sweep is built as a mesh whose colors are sampled through tile and colorAt.
 * Code that pairs colors with positions goes through resolvedStops, which supplies one stop per
 * color.
 */
#include "toolkit/painting/gradient.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "toolkit/painting/cairo_util.h"

namespace ui {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

cairo_extend_t toExtend(TileMode m) {
  switch (m) {
    case TileMode::clamp:
      return CAIRO_EXTEND_PAD;
    case TileMode::repeated:
      return CAIRO_EXTEND_REPEAT;
    case TileMode::mirror:
      return CAIRO_EXTEND_REFLECT;
    case TileMode::decal:
      return CAIRO_EXTEND_NONE;
  }
  return CAIRO_EXTEND_PAD;
}

// Indexing stops by color is valid because resolvedStops returns as many entries as there are
// colors.
void addStops(cairo_pattern_t* p, const Gradient& g) {
  const auto stops = g.resolvedStops();
  for (std::size_t i = 0; i < g.colors.size(); ++i) {
    const Color& c = g.colors[i];
    cairo_pattern_add_color_stop_rgba(p, std::clamp(stops[i], 0.0, 1.0), c.r, c.g, c.b, c.a);
  }
}

void applyTransform(cairo_pattern_t* p, const Gradient& g, const Rect& rect, TextDirection dir) {
  if (!g.transform) return;
  const auto inv = g.transform->transform(rect, dir).inverted();
  // A transform that flattens the plane has no inverse; the gradient is then drawn as if it had
  // none.
  if (!inv) return;
  // The pattern matrix maps user space to gradient space: the inverse of the transform.
  const cairo_matrix_t m = detail::toCairoMatrix(*inv);
  cairo_pattern_set_matrix(p, &m);
}

// Last step of each createShader: the raw pattern is handed to CairoPattern here, and the callers
// do not touch it again.
std::shared_ptr<const Shader> finish(cairo_pattern_t* p, const Gradient& g, const Rect& rect,
                                     TextDirection dir) {
  applyTransform(p, g, rect, dir);
  return std::make_shared<PatternShader>(CairoPattern(p));
}

// Copies through the concrete type T so that the geometry fields survive, then multiplies each
// alpha by the factor: 0.8 at factor 0.5 becomes 0.4.
template <typename T>
std::shared_ptr<T> scaledCopy(const T& g, double factor) {
  auto copy = std::make_shared<T>(g);
  for (auto& c : copy->colors) c = c.withOpacity(std::clamp(c.a * factor, 0.0, 1.0));
  return copy;
}

// Position t (unbounded) mapped into 0..1 per the tile mode; nothing for decal outside.
std::optional<double> tile(double t, TileMode mode) {
  // For t = 1.25 clamp gives 1, repeated 0.25, mirror 0.75 and decal nothing; for t = -0.25 they
  // give 0, 0.75, 0.25 and nothing.
  switch (mode) {
    case TileMode::clamp:
      return std::clamp(t, 0.0, 1.0);
    case TileMode::repeated:
      return t - std::floor(t);
    case TileMode::mirror: {
      double m = std::fmod(std::abs(t), 2.0);
      return m > 1 ? 2 - m : m;
    }
    case TileMode::decal:
      if (t < 0 || t > 1) return std::nullopt;
      return t;
  }
  return t;
}

}  // namespace

// Moves the center to the origin, rotates, and moves it back, so the center of the bounds stays
// where it is.
Matrix4 GradientRotation::transform(const Rect& bounds, TextDirection) const {
  const Offset c = bounds.center();
  Matrix4 m = Matrix4::translation(c.dx, c.dy);
  m.rotateZ(radians_);
  m.translate(-c.dx, -c.dy);
  return m;
}

// Explicit stops count only if there is one per color; otherwise they are ignored as a whole and
// the colors are spaced evenly. Three colors get 0, 0.5 and 1, and a single one gets 0, which
// avoids dividing by n - 1 = 0.
std::vector<double> Gradient::resolvedStops() const {
  if (stops.size() == colors.size()) return stops;
  std::vector<double> s;
  const std::size_t n = colors.size();
  for (std::size_t i = 0; i < n; ++i) s.push_back(n <= 1 ? 0.0 : double(i) / double(n - 1));
  return s;
}

// Expects stops in ascending order and takes the first one at or above t. With stops 0, 0.4 and 1,
// t = 0.7 lies half-way between the second and third colors. Where two stops coincide, t exactly
// on them gets the color before the jump.
Color Gradient::colorAt(double t) const {
  if (colors.empty()) return Color::transparent();
  const auto s = resolvedStops();
  if (t <= s.front()) return colors.front();
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (t <= s[i]) {
      const double span = s[i] - s[i - 1];
      return span <= 0 ? colors[i] : Color::lerp(colors[i - 1], colors[i], (t - s[i - 1]) / span);
    }
  }
  return colors.back();
}

std::shared_ptr<const Shader> LinearGradient::createShader(const Rect& rect,
                                                           TextDirection dir) const {
  const Offset a = begin.resolve(dir).withinRect(rect);
  const Offset b = end.resolve(dir).withinRect(rect);
  cairo_pattern_t* p = cairo_pattern_create_linear(a.dx, a.dy, b.dx, b.dy);
  addStops(p, *this);
  cairo_pattern_set_extend(p, toExtend(tileMode));
  return finish(p, *this, rect, dir);
}

std::shared_ptr<const Gradient> LinearGradient::scale(double f) const {
  return scaledCopy(*this, f);
}

std::shared_ptr<const Shader> RadialGradient::createShader(const Rect& rect,
                                                           TextDirection dir) const {
  const Offset c = center.resolve(dir).withinRect(rect);
  // The radius is a fraction of the shorter side, so 0.5 in a 200 by 100 rect is 50.
  const double r = radius * rect.shortestSide();
  const Offset f = focal ? focal->resolve(dir).withinRect(rect) : c;
  const double fr = focal ? focalRadius * rect.shortestSide() : 0.0;
  // Stop 0 lies on the focal circle and stop 1 on the outer one. Without a focal point the first
  // circle is a single point at the center.
  cairo_pattern_t* p = cairo_pattern_create_radial(f.dx, f.dy, fr, c.dx, c.dy, r);
  addStops(p, *this);
  cairo_pattern_set_extend(p, toExtend(tileMode));
  return finish(p, *this, rect, dir);
}

std::shared_ptr<const Gradient> RadialGradient::scale(double f) const {
  return scaledCopy(*this, f);
}

namespace {

// Cairo has no sweep gradient: a fan of thin mesh patches around the center, each with the
// colors of its two edges, reaching `reach` out.
cairo_pattern_t* sweepMesh(const Gradient& g, Offset c, double reach, double startAngle,
                           double endAngle) {
  const double span = endAngle - startAngle;
  // Gives 0 at startAngle and 1 at endAngle; angles outside that range go below 0 or above 1 and
  // are left to the tile mode. An empty span maps every angle to 0.
  auto param = [&](double angle) { return span == 0 ? 0.0 : (angle - startAngle) / span; };

  // Edges at every stop (and every repetition of one) so hard stops stay sharp, then no
  // wedge wider than about 6 degrees (colors are linear in the angle within a wedge).
  std::set<double> cuts = {0.0, kTwoPi};
  const auto s = g.resolvedStops();
  if (span != 0) {
    // Covers each repetition a full turn can reach. For a sweep from 0 to pi, param runs from 0 to
    // 2, and a stop at 0.5 is cut at pi/2 and again at 3*pi/2.
    const double lo = std::floor(std::min(param(0), param(kTwoPi))) - 1;
    const double hi = std::ceil(std::max(param(0), param(kTwoPi))) + 1;
    for (double k = lo; k <= hi; ++k) {
      for (double stop : s) {
        // Repeated copies of a stop sit at k + stop and mirrored ones at k - stop. Both are cut
        // whatever the tile mode, since an extra cut just splits a wedge.
        for (double v : {k + stop, k - stop}) {
          const double angle = startAngle + v * span;
          if (angle > 0 && angle < kTwoPi) cuts.insert(angle);
        }
      }
    }
  }
  std::vector<double> edges(cuts.begin(), cuts.end());
  std::vector<double> fine;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const double a = edges[i], b = edges[i + 1];
    // A gap of 10 degrees is wider than the limit of 5.625, so it becomes two wedges. Each gap
    // adds its start but not its end, hence the closing edge after the loop.
    const int n = std::max(1, int(std::ceil((b - a) / (kTwoPi / 64))));
    for (int k = 0; k < n; ++k) fine.push_back(a + (b - a) * k / n);
  }
  fine.push_back(kTwoPi);

  auto colorNear = [&](double angle, double towards) -> Color {
    // Sample just inside the wedge so that a stop on the edge takes the wedge's own side.
    const double probe = angle + (towards - angle) * 1e-6;
    // Two wedges that meet at a hard stop probe opposite sides of it and so get different colors
    // there. Decal positions outside 0..1 come out transparent.
    const auto t = tile(param(probe), g.tileMode);
    return t ? g.colorAt(*t) : Color::transparent();
  };

  cairo_pattern_t* p = cairo_pattern_create_mesh();
  for (std::size_t i = 0; i + 1 < fine.size(); ++i) {
    const double a = fine[i], b = fine[i + 1];
    // Rounding can leave two cuts for what is really the same angle; such slivers are dropped.
    if (b - a < 1e-9) continue;
    const Color colA = colorNear(a, b), colB = colorNear(b, a);
    cairo_mesh_pattern_begin_patch(p);
    // The path runs from the center out along edge a, across to edge b and back, and its fourth
    // side has no length. Corners 0 and 1 therefore lie on edge a and 2 and 3 on edge b, which
    // keeps the color constant along a radius.
    cairo_mesh_pattern_move_to(p, c.dx, c.dy);
    cairo_mesh_pattern_line_to(p, c.dx + reach * std::cos(a), c.dy + reach * std::sin(a));
    cairo_mesh_pattern_line_to(p, c.dx + reach * std::cos(b), c.dy + reach * std::sin(b));
    cairo_mesh_pattern_line_to(p, c.dx, c.dy);
    cairo_mesh_pattern_set_corner_color_rgba(p, 0, colA.r, colA.g, colA.b, colA.a);
    cairo_mesh_pattern_set_corner_color_rgba(p, 1, colA.r, colA.g, colA.b, colA.a);
    cairo_mesh_pattern_set_corner_color_rgba(p, 2, colB.r, colB.g, colB.b, colB.a);
    cairo_mesh_pattern_set_corner_color_rgba(p, 3, colB.r, colB.g, colB.b, colB.a);
    cairo_mesh_pattern_end_patch(p);
  }
  return p;
}

double farthestCorner(const Rect& r, Offset c) {
  // Starting at 1 keeps the wedges from having no size when the rect is empty and the center lies
  // on it.
  double reach = 1;
  for (Offset corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
    reach = std::max(reach, (corner - c).distance());
  return reach;
}

// Counterpart of finish for gradients in absolute coordinates, with a ready matrix in place of a
// GradientTransform. A matrix without an inverse is ignored.
std::shared_ptr<const Shader> absolute(cairo_pattern_t* p, const std::optional<Matrix4>& m) {
  if (m) {
    if (const auto inv = m->inverted()) {
      const cairo_matrix_t cm = detail::toCairoMatrix(*inv);
      cairo_pattern_set_matrix(p, &cm);
    }
  }
  return std::make_shared<PatternShader>(CairoPattern(p));
}

void fillStops(Gradient& g, const std::vector<Color>& colors, const std::vector<double>& stops,
               TileMode tileMode) {
  g.colors = colors;
  g.stops = stops;
  g.tileMode = tileMode;
}

}  // namespace

std::shared_ptr<const Shader> SweepGradient::createShader(const Rect& rect,
                                                          TextDirection dir) const {
  const Offset c = center.resolve(dir).withinRect(rect);
  // The outer side of a wedge is a straight chord that dips slightly inside the circle, so the
  // extra reach keeps the corners of the rect covered.
  cairo_pattern_t* p =
      sweepMesh(*this, c, farthestCorner(rect, c) * 1.05 + 2, startAngle, endAngle);
  return finish(p, *this, rect, dir);
}

std::shared_ptr<const Shader> linearGradientShader(Offset from, Offset to,
                                                   const std::vector<Color>& colors,
                                                   const std::vector<double>& stops,
                                                   TileMode tileMode,
                                                   const std::optional<Matrix4>& matrix) {
  // A carrier for colors and stops so that addStops can be reused; the geometry goes to cairo
  // directly and the begin and end of g are not read.
  LinearGradient g;
  fillStops(g, colors, stops, tileMode);
  cairo_pattern_t* p = cairo_pattern_create_linear(from.dx, from.dy, to.dx, to.dy);
  addStops(p, g);
  cairo_pattern_set_extend(p, toExtend(tileMode));
  return absolute(p, matrix);
}

std::shared_ptr<const Shader> radialGradientShader(
    Offset center, double radius, const std::vector<Color>& colors,
    const std::vector<double>& stops, TileMode tileMode, const std::optional<Matrix4>& matrix,
    std::optional<Offset> focal, double focalRadius) {
  RadialGradient g;
  fillStops(g, colors, stops, tileMode);
  // Without a focal point both circles share the center and focalRadius is ignored. Negative radii
  // are raised to 0 below.
  const Offset f = focal.value_or(center);
  cairo_pattern_t* p =
      cairo_pattern_create_radial(f.dx, f.dy, focal ? std::max(0.0, focalRadius) : 0, center.dx,
                                  center.dy, std::max(0.0, radius));
  addStops(p, g);
  cairo_pattern_set_extend(p, toExtend(tileMode));
  return absolute(p, matrix);
}

std::shared_ptr<const Shader> sweepGradientShader(Offset center, const std::vector<Color>& colors,
                                                  const std::vector<double>& stops,
                                                  TileMode tileMode, double startAngle,
                                                  double endAngle,
                                                  const std::optional<Matrix4>& matrix,
                                                  const Rect& cover) {
  SweepGradient g;
  fillStops(g, colors, stops, tileMode);
  // There is no target rect here, so cover decides how far the wedges reach; what lies beyond them
  // is not painted.
  cairo_pattern_t* p =
      sweepMesh(g, center, farthestCorner(cover, center) * 1.05 + 2, startAngle, endAngle);
  return absolute(p, matrix);
}

std::shared_ptr<const Gradient> SweepGradient::scale(double f) const {
  return scaledCopy(*this, f);
}

std::shared_ptr<const Gradient> Gradient::lerp(const std::shared_ptr<const Gradient>& a,
                                               const std::shared_ptr<const Gradient>& b, double t) {
  if (!a && !b) return nullptr;
  // A missing side counts as fully transparent, so the other one fades in or out with its own
  // geometry.
  if (!a) return b->scale(t);
  if (!b) return a->scale(1 - t);
  // Different kinds share no geometry to blend, so a fades out and then b fades in: t = 0.25 gives
  // a at half opacity, 0.5 gives b at zero, and 0.75 gives b at half.
  if (a->kind() != b->kind()) return t < 0.5 ? a->scale(1 - t * 2) : b->scale((t - 0.5) * 2);

  // Sample both at the union of their stops so that differing stop counts still blend.
  std::set<double> all;
  // Stops 0, 1 and 0, 0.5, 1 merge into 0, 0.5, 1, and the first gradient is sampled at 0.5
  // although it has no stop there.
  for (double s : a->resolvedStops()) all.insert(s);
  for (double s : b->resolvedStops()) all.insert(s);
  std::vector<double> stops(all.begin(), all.end());
  std::vector<Color> colors;
  for (double s : stops) colors.push_back(Color::lerp(a->colorAt(s), b->colorAt(s), t));
  // Colors and stops have equal lengths here, so resolvedStops will use them as they are. Tile
  // mode and transform are not blended but switch at t = 0.5.
  auto fill = [&](Gradient& g) {
    g.colors = colors;
    g.stops = stops;
    g.tileMode = t < 0.5 ? a->tileMode : b->tileMode;
    g.transform = t < 0.5 ? a->transform : b->transform;
  };
  switch (a->kind()) {
    case Kind::linear: {
      // The casts here and in the other cases rely on the kinds having been found equal above and
      // on kind() matching the concrete class.
      const auto& x = static_cast<const LinearGradient&>(*a);
      const auto& y = static_cast<const LinearGradient&>(*b);
      auto g = std::make_shared<LinearGradient>();
      fill(*g);
      g->begin = AlignmentGeometry::lerp(x.begin, y.begin, t);
      g->end = AlignmentGeometry::lerp(x.end, y.end, t);
      return g;
    }
    case Kind::radial: {
      const auto& x = static_cast<const RadialGradient&>(*a);
      const auto& y = static_cast<const RadialGradient&>(*b);
      auto g = std::make_shared<RadialGradient>();
      fill(*g);
      g->center = AlignmentGeometry::lerp(x.center, y.center, t);
      g->radius = lerpDouble(x.radius, y.radius, t);
      // A side without a focal point uses its center, so the focus glides out from there. If both
      // lack one it stays unset, and createShader then ignores focalRadius.
      if (x.focal || y.focal) {
        g->focal =
            AlignmentGeometry::lerp(x.focal.value_or(x.center), y.focal.value_or(y.center), t);
      }
      g->focalRadius = lerpDouble(x.focalRadius, y.focalRadius, t);
      return g;
    }
    case Kind::sweep: {
      const auto& x = static_cast<const SweepGradient&>(*a);
      const auto& y = static_cast<const SweepGradient&>(*b);
      auto g = std::make_shared<SweepGradient>();
      fill(*g);
      g->center = AlignmentGeometry::lerp(x.center, y.center, t);
      g->startAngle = lerpDouble(x.startAngle, y.startAngle, t);
      g->endAngle = lerpDouble(x.endAngle, y.endAngle, t);
      return g;
    }
  }
  return nullptr;
}

}  // namespace ui
