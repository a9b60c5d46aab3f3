/*
 * Builds and paints the outlines of several border shapes. Each class turns a rect into an outer
 * path, an inner path pulled in by the side's inset, and a painted band. Rounded rects, stadiums
 * and ovals fill the area between two outlines, while beveled and continuous shapes stroke a
 * center line, since their offset is not the same shape with other numbers. scale(), lerpTo() and
 * copyWithSide() build new borders and leave the current one as it is.
 */
#include "toolkit/painting/shape_borders.h"

#include <algorithm>

#include "toolkit/painting/canvas.h"

namespace ui {

namespace {

bool visible(const BorderSide& s) {
  return s.style == BorderStyle::solid;
}

// The band of an outlined rounded shape: exact offsets of a rounded rect.
void paintRRectBand(Canvas& canvas, const RRect& shape, const BorderSide& side) {
  if (!visible(side)) return;
  // A band of zero width encloses no area and would fill nothing, so the outline itself is stroked
  // with width 0.
  if (side.width == 0) {
    canvas.drawRRect(shape, Paint::stroke(side.color, 0));
    return;
  }
  const RRect inner = shape.deflate(side.strokeInset());
  // When the inset uses up the whole shape there is no hole to cut, and a default RRect is passed
  // in place of the collapsed one.
  canvas.drawDRRect(shape.inflate(side.strokeOutset()), inner.isEmpty() ? RRect() : inner,
                    Paint(side.color));
}

// Strokes the center line of a band: for outlines whose offset is not a simple inflate.
void strokeCenterLine(Canvas& canvas, const Path& center, const BorderSide& side) {
  if (!visible(side)) return;
  Paint p = Paint::stroke(side.color, side.width);
  // Miter joins keep the corners of a bevel pointed. The miter ratio is about 1.41 at a right
  // angle and 1.08 at a 135 degree corner, both far below the limit of 10.
  p.strokeJoin = StrokeJoin::miter;
  p.strokeMiterLimit = 10;
  canvas.drawPath(center, p);
}

// A negative radius would put a bevel's cut points outside the rect.
BorderRadius clampRadius(const BorderRadius& r) {
  auto nn = [](Radius x) { return x.clampNonNegative(); };
  return {nn(r.topLeft), nn(r.topRight), nn(r.bottomLeft), nn(r.bottomRight)};
}

// Takes `d` off both axes of each corner and stops at zero: with d = 3, a radius of 8 becomes 5
// and a radius of 2 becomes a square corner. Used together with a rect deflated by the same `d`.
BorderRadius shrink(const BorderRadius& r, double d) {
  auto s = [d](Radius x) {
    return Radius::elliptical(std::max(0.0, x.x - d), std::max(0.0, x.y - d));
  };
  return {s(r.topLeft), s(r.topRight), s(r.bottomLeft), s(r.bottomRight)};
}

// Walks clockwise from the top edge with two points per corner. For a rect of 100 by 50 at the
// origin and radii of 10, it starts (10, 0), (90, 0), (100, 10), (100, 40). A zero radius makes
// both points of a corner coincide, which leaves it square.
Path bevelPath(const Rect& rect, const BorderRadius& radius) {
  const RRect rr = clampRadius(radius).toRRect(rect).scaleRadii();
  Path p;
  p.addPolygon({{rect.left + rr.tlRadius.x, rect.top},
                {rect.right - rr.trRadius.x, rect.top},
                {rect.right, rect.top + rr.trRadius.y},
                {rect.right, rect.bottom - rr.brRadius.y},
                {rect.right - rr.brRadius.x, rect.bottom},
                {rect.left + rr.blRadius.x, rect.bottom},
                {rect.left, rect.bottom - rr.blRadius.y},
                {rect.left, rect.top + rr.tlRadius.y}},
               true);
  return p;
}

Path continuousPath(const Rect& rect, const BorderRadius& radius) {
  // Each corner is one cubic whose two control points sit on the corner itself: the
  // curvature grows smoothly from the straight edge instead of jumping to a circle's.
  const double limit = std::max(0.0, rect.shortestSide() / 2);
  // No radius may pass half the shorter side, so two corners sharing an edge at most meet in its
  // middle: in a rect of 100 by 40, a radius of 30 becomes 20.
  auto c = [limit](Radius r) {
    return Radius::elliptical(std::clamp(r.x, 0.0, limit), std::clamp(r.y, 0.0, limit));
  };
  const Radius tl = c(radius.topLeft), tr = c(radius.topRight), bl = c(radius.bottomLeft),
               br = c(radius.bottomRight);
  const double l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  Path p;
  p.moveTo(l, t + tl.y);
  // With both control points on the corner, the middle of the curve lies an eighth of the radius
  // from each edge: for a radius of 16 it passes through (l + 2, t + 2).
  p.cubicTo(l, t, l, t, l + tl.x, t);
  p.lineTo(r - tr.x, t);
  p.cubicTo(r, t, r, t, r, t + tr.y);
  p.lineTo(r, b - br.y);
  p.cubicTo(r, b, r, b, r - br.x, b);
  p.lineTo(l + bl.x, b);
  p.cubicTo(l, b, l, b, l, b - bl.y);
  p.close();
  return p;
}

}  // namespace

// ---- RoundedRectangleBorder --------------------------------------------------------

Path RoundedRectangleBorder::getOuterPath(const Rect& rect, TextDirection) const {
  Path p;
  p.addRRect(radius_.toRRect(rect));
  return p;
}

Path RoundedRectangleBorder::getInnerPath(const Rect& rect, TextDirection) const {
  Path p;
  // The radii are scaled to the rect before the inset is taken off, as in paint(), so the inner
  // path follows the same corners as the painted band.
  const RRect in = radius_.toRRect(rect).scaleRadii().deflate(side_.strokeInset());
  // A side that covers the whole rect leaves the inner path empty.
  if (!in.isEmpty()) p.addRRect(in);
  return p;
}

void RoundedRectangleBorder::paint(Canvas& canvas, const Rect& rect, TextDirection) const {
  paintRRectBand(canvas, radius_.toRRect(rect).scaleRadii(), side_);
}

std::shared_ptr<const ShapeBorder> RoundedRectangleBorder::scale(double t) const {
  return std::make_shared<RoundedRectangleBorder>(side_.scale(t), radius_ * t);
}

// dynamic_cast gives null both for a null `other` and for another kind of border; the null result
// tells the caller that this class cannot blend the two.
std::shared_ptr<const ShapeBorder> RoundedRectangleBorder::lerpTo(const ShapeBorder* other,
                                                                  double t) const {
  const auto* b = dynamic_cast<const RoundedRectangleBorder*>(other);
  if (!b) return nullptr;
  return std::make_shared<RoundedRectangleBorder>(BorderSide::lerp(side_, b->side_, t),
                                                  BorderRadius::lerp(radius_, b->radius_, t));
}

std::shared_ptr<const OutlinedBorder> RoundedRectangleBorder::copyWithSide(
    const BorderSide& side) const {
  return std::make_shared<RoundedRectangleBorder>(side, radius_);
}

// ---- StadiumBorder -----------------------------------------------------------------

namespace {
// Half the shorter side as radius turns the short ends into half circles: a rect of 100 by 40 gets
// a radius of 20 and keeps 60 of straight edge.
RRect stadium(const Rect& rect) {
  return RRect::fromRectAndRadius(rect, Radius::circular(rect.shortestSide() / 2));
}
}  // namespace

Path StadiumBorder::getOuterPath(const Rect& rect, TextDirection) const {
  Path p;
  p.addRRect(stadium(rect));
  return p;
}

Path StadiumBorder::getInnerPath(const Rect& rect, TextDirection) const {
  Path p;
  // No scaling of the radii is needed here, because half the shorter side fits in both directions.
  const RRect in = stadium(rect).deflate(side_.strokeInset());
  if (!in.isEmpty()) p.addRRect(in);
  return p;
}

void StadiumBorder::paint(Canvas& canvas, const Rect& rect, TextDirection) const {
  paintRRectBand(canvas, stadium(rect), side_);
}

// Only the side is scaled; the radius comes from the rect on each call.
std::shared_ptr<const ShapeBorder> StadiumBorder::scale(double t) const {
  return std::make_shared<StadiumBorder>(side_.scale(t));
}

std::shared_ptr<const ShapeBorder> StadiumBorder::lerpTo(const ShapeBorder* other, double t) const {
  const auto* b = dynamic_cast<const StadiumBorder*>(other);
  if (!b) return nullptr;
  return std::make_shared<StadiumBorder>(BorderSide::lerp(side_, b->side_, t));
}

std::shared_ptr<const OutlinedBorder> StadiumBorder::copyWithSide(const BorderSide& side) const {
  return std::make_shared<StadiumBorder>(side);
}

// ---- CircleBorder ------------------------------------------------------------------

Rect CircleBorder::shapeRect(const Rect& rect) const {
  const Rect circle = Rect::fromCircle(rect.center(), rect.shortestSide() / 2);
  // Moves each edge from the circle toward the rect. For a rect of 100 by 40 at the origin the
  // circle spans x from 30 to 70; an eccentricity of 0.5 widens that to 15 to 85, while the height
  // stays 40.
  return eccentricity_ == 0 ? circle : Rect::lerp(circle, rect, eccentricity_);
}

Path CircleBorder::getOuterPath(const Rect& rect, TextDirection) const {
  Path p;
  p.addOval(shapeRect(rect));
  return p;
}

Path CircleBorder::getInnerPath(const Rect& rect, TextDirection) const {
  Path p;
  const Rect in = shapeRect(rect).deflate(side_.strokeInset());
  if (!in.isEmpty()) p.addOval(in);
  return p;
}

// Draws the band as one path of two ovals, one moved out and one moved in from the border's oval.
void CircleBorder::paint(Canvas& canvas, const Rect& rect, TextDirection) const {
  if (!visible(side_)) return;
  const Rect oval = shapeRect(rect);
  if (side_.width == 0) {
    canvas.drawOval(oval, Paint::stroke(side_.color, 0));
    return;
  }
  Path band;
  band.addOval(oval.inflate(side_.strokeOutset()));
  const Rect in = oval.deflate(side_.strokeInset());
  if (!in.isEmpty()) band.addOval(in);
  // Even-odd leaves the inner oval open because it is covered twice. Under a non-zero rule two
  // ovals running the same way would fill the middle too. Without an inner oval the band is a full
  // disc.
  band.fillType = PathFillType::evenOdd;
  canvas.drawPath(band, Paint(side_.color));
}

std::shared_ptr<const ShapeBorder> CircleBorder::scale(double t) const {
  // Eccentricity is a ratio, not a length, so scaling leaves it unchanged.
  return std::make_shared<CircleBorder>(side_.scale(t), eccentricity_);
}

std::shared_ptr<const ShapeBorder> CircleBorder::lerpTo(const ShapeBorder* other, double t) const {
  const auto* b = dynamic_cast<const CircleBorder*>(other);
  if (!b) return nullptr;
  // Both ends lie in 0..1, and the constructor clamps the result again if t runs outside that
  // range.
  return std::make_shared<CircleBorder>(BorderSide::lerp(side_, b->side_, t),
                                        lerpDouble(eccentricity_, b->eccentricity_, t));
}

std::shared_ptr<const OutlinedBorder> CircleBorder::copyWithSide(const BorderSide& side) const {
  return std::make_shared<CircleBorder>(side, eccentricity_);
}

// ---- BeveledRectangleBorder --------------------------------------------------------

Path BeveledRectangleBorder::getOuterPath(const Rect& rect, TextDirection) const {
  return bevelPath(rect, radius_);
}

Path BeveledRectangleBorder::getInnerPath(const Rect& rect, TextDirection) const {
  const double d = side_.strokeInset();
  // The rect and the legs of the cuts shrink by the same amount: with an inset of 2, legs of 10
  // become 8 inside a rect that is 4 narrower and 4 lower.
  return bevelPath(rect.deflate(d), shrink(radius_, d));
}

void BeveledRectangleBorder::paint(Canvas& canvas, const Rect& rect, TextDirection) const {
  if (side_.width == 0) {
    // This branch draws directly, so it has to test the style itself; the path below leaves that
    // to strokeCenterLine().
    if (visible(side_)) canvas.drawPath(bevelPath(rect, radius_), Paint::stroke(side_.color, 0));
    return;
  }
  // strokeOffset() is the distance from the rect's outline to the middle of the band. The stroke
  // then spreads half its width to either side of that line.
  const double d = side_.strokeOffset();
  strokeCenterLine(canvas, bevelPath(rect.deflate(d), shrink(radius_, d)), side_);
}

std::shared_ptr<const ShapeBorder> BeveledRectangleBorder::scale(double t) const {
  return std::make_shared<BeveledRectangleBorder>(side_.scale(t), radius_ * t);
}

std::shared_ptr<const ShapeBorder> BeveledRectangleBorder::lerpTo(const ShapeBorder* other,
                                                                  double t) const {
  // Beveled and rounded borders both carry a BorderRadius but do not blend here, since the cast
  // accepts only the same class.
  const auto* b = dynamic_cast<const BeveledRectangleBorder*>(other);
  if (!b) return nullptr;
  return std::make_shared<BeveledRectangleBorder>(BorderSide::lerp(side_, b->side_, t),
                                                  BorderRadius::lerp(radius_, b->radius_, t));
}

std::shared_ptr<const OutlinedBorder> BeveledRectangleBorder::copyWithSide(
    const BorderSide& side) const {
  return std::make_shared<BeveledRectangleBorder>(side, radius_);
}

// ---- ContinuousRectangleBorder -----------------------------------------------------

Path ContinuousRectangleBorder::getOuterPath(const Rect& rect, TextDirection) const {
  return continuousPath(rect, radius_);
}

Path ContinuousRectangleBorder::getInnerPath(const Rect& rect, TextDirection) const {
  const double d = side_.strokeInset();
  // Shrinking happens before continuousPath() clamps, so the limit applied is half the shorter
  // side of the deflated rect.
  return continuousPath(rect.deflate(d), shrink(radius_, d));
}

void ContinuousRectangleBorder::paint(Canvas& canvas, const Rect& rect, TextDirection) const {
  if (side_.width == 0) {
    if (visible(side_)) {
      canvas.drawPath(continuousPath(rect, radius_), Paint::stroke(side_.color, 0));
    }
    return;
  }
  const double d = side_.strokeOffset();
  // The center line is rebuilt from the moved rect and radii instead of offsetting the cubics, and
  // the stroke gives the band its width.
  strokeCenterLine(canvas, continuousPath(rect.deflate(d), shrink(radius_, d)), side_);
}

std::shared_ptr<const ShapeBorder> ContinuousRectangleBorder::scale(double t) const {
  return std::make_shared<ContinuousRectangleBorder>(side_.scale(t), radius_ * t);
}

std::shared_ptr<const ShapeBorder> ContinuousRectangleBorder::lerpTo(const ShapeBorder* other,
                                                                     double t) const {
  const auto* b = dynamic_cast<const ContinuousRectangleBorder*>(other);
  if (!b) return nullptr;
  return std::make_shared<ContinuousRectangleBorder>(BorderSide::lerp(side_, b->side_, t),
                                                     BorderRadius::lerp(radius_, b->radius_, t));
}

std::shared_ptr<const OutlinedBorder> ContinuousRectangleBorder::copyWithSide(
    const BorderSide& side) const {
  // The radius is passed on as stored, not as clamped for some rect, so the copy still adapts to
  // any size.
  return std::make_shared<ContinuousRectangleBorder>(side, radius_);
}

}  // namespace ui
