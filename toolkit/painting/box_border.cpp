/*
 * Turns per-edge sides into insets, outline paths and painted strokes for rectangular and circular
 * boxes. The painter reads the sides through the virtual side accessors, so both concrete borders
 * share it, and left and right are settled by the text direction before any geometry is built.
 * Equal sides are drawn as one band between two outlines, while differing sides become separate
 * polygons. Scaling and interpolation build new border objects and leave their operands untouched.
 */
#include "toolkit/painting/box_border.h"

#include <algorithm>

#include "toolkit/painting/canvas.h"

namespace ui {

// Compares the other sides with the top one as whole values. A fixed direction is enough: in a
// directional border it only swaps start with end, which cannot change whether they are equal.
bool BoxBorder::isUniform() const {
  const auto dir = TextDirection::ltr;
  const BorderSide t = topSide();
  for (const BorderSide& s : {rightSide(dir), bottomSide(), leftSide(dir)}) {
    if (!(s == t)) return false;
  }
  return true;
}

EdgeInsets BoxBorder::dimensions(TextDirection dir) const {
  return EdgeInsets::fromLTRB(leftSide(dir).strokeInset(), topSide().strokeInset(),
                              rightSide(dir).strokeInset(), bottomSide().strokeInset());
}

Path BoxBorder::getOuterPath(const Rect& rect, TextDirection) const {
  Path p;
  p.addRect(rect);
  return p;
}

Path BoxBorder::getInnerPath(const Rect& rect, TextDirection dir) const {
  Path p;
  p.addRect(dimensions(dir).deflateRect(rect));
  return p;
}

namespace {

bool visible(const BorderSide& s) {
  return s.style == BorderStyle::solid && s.width > 0;
}

// Fills the band between two outlines with the side's color.
void fillBand(Canvas& canvas, Path outer, const Path& inner, Color color) {
  // The outer path is taken by value because the inner outline is appended to it. Under the
  // even-odd rule the doubly enclosed inner area is a hole; an empty inner path leaves the outer
  // shape fully filled.
  outer.addPath(inner, Offset::zero());
  outer.fillType = PathFillType::evenOdd;
  canvas.drawPath(outer, Paint(color));
}

}  // namespace

void BoxBorder::paintBox(Canvas& canvas, const Rect& rect, TextDirection dir, BoxShape shape,
                         const std::optional<BorderRadius>& radius) const {
  const BorderSide top = topSide(), bottom = bottomSide();
  const BorderSide left = leftSide(dir), right = rightSide(dir);
  if (isUniform()) {
    if (!visible(top)) return;
    Path outer, inner;
    if (shape == BoxShape::circle) {
      const double r = rect.shortestSide() / 2;
      const Offset c = rect.center();
      outer.addOval(Rect::fromCircle(c, r + top.strokeOutset()));
      // With a shortest side of 40, an inset of 4 and an outset of 2, the band runs from radius 16
      // to 22. An inset beyond the radius is held at 0, which gives a full disc.
      inner.addOval(Rect::fromCircle(c, std::max(0.0, r - top.strokeInset())));
    } else {
      const RRect rr = (radius ? *radius : BorderRadius::zero()).toRRect(rect).scaleRadii();
      outer.addRRect(rr.inflate(top.strokeOutset()));
      const RRect in = rr.deflate(top.strokeInset());
      // When the inset uses up the whole box there is no hole to cut, so the band covers the
      // entire outer shape.
      if (!in.isEmpty()) inner.addRRect(in);
    }
    fillBand(canvas, outer, inner, top.color);
    return;
  }
  // Sides that differ: each side is a trapezoid, meeting its neighbours on the diagonals.
  // Corners stay square (a rounded corner has no place to change color or width).
  const Rect o =
      Rect::fromLTRB(rect.left - left.strokeOutset(), rect.top - top.strokeOutset(),
                     rect.right + right.strokeOutset(), rect.bottom + bottom.strokeOutset());
  // With a left inset of 10 and a top inset of 4 on a rect at the origin, the inner corner is (10,
  // 4), and the top and left polygons share the edge from the outer corner to it.
  const Rect i =
      Rect::fromLTRB(rect.left + left.strokeInset(), rect.top + top.strokeInset(),
                     rect.right - right.strokeInset(), rect.bottom - bottom.strokeInset());
  auto quad = [&](const BorderSide& s, Offset a, Offset b, Offset c, Offset d) {
    if (!visible(s)) return;
    Path p;
    p.addPolygon({a, b, c, d}, true);
    canvas.drawPath(p, Paint(s.color));
  };
  quad(top, o.topLeft(), o.topRight(), i.topRight(), i.topLeft());
  quad(right, o.topRight(), o.bottomRight(), i.bottomRight(), i.topRight());
  quad(bottom, o.bottomRight(), o.bottomLeft(), i.bottomLeft(), i.bottomRight());
  quad(left, o.bottomLeft(), o.topLeft(), i.topLeft(), i.bottomLeft());
}

Border Border::all(Color color, double width, BorderStyle style, double strokeAlign) {
  return fromBorderSide(BorderSide{color, width, style, strokeAlign});
}

std::shared_ptr<const ShapeBorder> Border::scale(double t) const {
  return std::make_shared<Border>(top.scale(t), right.scale(t), bottom.scale(t), left.scale(t));
}

std::shared_ptr<const ShapeBorder> Border::lerpTo(const ShapeBorder* other, double t) const {
  const auto* b = dynamic_cast<const Border*>(other);
  if (!b) return nullptr;
  // Argument order follows this constructor: top, right, bottom, left. The directional border
  // below uses top, start, end, bottom, and a mix-up would still compile.
  return std::make_shared<Border>(
      BorderSide::lerp(top, b->top, t), BorderSide::lerp(right, b->right, t),
      BorderSide::lerp(bottom, b->bottom, t), BorderSide::lerp(left, b->left, t));
}

std::shared_ptr<const ShapeBorder> BorderDirectional::scale(double t) const {
  return std::make_shared<BorderDirectional>(top.scale(t), start.scale(t), end.scale(t),
                                             bottom.scale(t));
}

std::shared_ptr<const ShapeBorder> BorderDirectional::lerpTo(const ShapeBorder* other,
                                                             double t) const {
  const auto* b = dynamic_cast<const BorderDirectional*>(other);
  // A null or differently typed border cannot be paired side by side, so the caller gets null.
  if (!b) return nullptr;
  return std::make_shared<BorderDirectional>(
      BorderSide::lerp(top, b->top, t), BorderSide::lerp(start, b->start, t),
      BorderSide::lerp(end, b->end, t), BorderSide::lerp(bottom, b->bottom, t));
}

}  // namespace ui
