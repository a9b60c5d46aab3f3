/*
 * Declares borders that differ in the outline they derive from a rect. None of them stores a rect:
 * a border holds its side and at most a radius or an eccentricity, and the geometry is worked out
 * anew on each call, so one object can serve boxes of any size. Changes go through scale(),
 * lerpTo() and copyWithSide(), which hand back a new shared object. The text direction is accepted
 * by the path and paint methods but does not alter these shapes.
 */
#pragma once

#include "toolkit/painting/border_radius.h"
#include "toolkit/painting/borders.h"

namespace ui {

// A rectangle with rounded corners; the side is stroked along the outline.
class RoundedRectangleBorder final : public OutlinedBorder {
 public:
  // With the default radius the corners are square.
  explicit RoundedRectangleBorder(BorderSide side = BorderSide::none(),
                                  BorderRadius radius = BorderRadius::zero())
      : OutlinedBorder(side), radius_(radius) {}
  const BorderRadius& borderRadius() const { return radius_; }

  // The outline of the shape itself, without regard to the side's width or style.
  Path getOuterPath(const Rect& rect, TextDirection dir = TextDirection::ltr) const override;
  // The outline inside the side; empty when the side's inset uses up the rect.
  Path getInnerPath(const Rect& rect, TextDirection dir = TextDirection::ltr) const override;
  // Default arguments are picked by the static type of the call, not by the override that runs, so
  // each class has to repeat them.
  void paint(Canvas& canvas, const Rect& rect,
             TextDirection dir = TextDirection::ltr) const override;
  std::shared_ptr<const ShapeBorder> scale(double t) const override;
  // Returns null unless `other` is also a RoundedRectangleBorder, so the result must be tested
  // before use.
  std::shared_ptr<const ShapeBorder> lerpTo(const ShapeBorder* other, double t) const override;
  std::shared_ptr<const OutlinedBorder> copyWithSide(const BorderSide& side) const override;

 private:
  // Kept as given, even if too large for some rect; it is resolved against the rect when a path is
  // built.
  BorderRadius radius_;
};

// A pill: the shorter side is fully round.
class StadiumBorder final : public OutlinedBorder {
 public:
  // Takes no radius, because the rounding follows from the rect's shorter side.
  explicit StadiumBorder(BorderSide side = BorderSide::none()) : OutlinedBorder(side) {}

  Path getOuterPath(const Rect& rect, TextDirection dir = TextDirection::ltr) const override;
  Path getInnerPath(const Rect& rect, TextDirection dir = TextDirection::ltr) const override;
  void paint(Canvas& canvas, const Rect& rect,
             TextDirection dir = TextDirection::ltr) const override;
  std::shared_ptr<const ShapeBorder> scale(double t) const override;
  // Two stadiums differ only in their side, so only the side is blended.
  std::shared_ptr<const ShapeBorder> lerpTo(const ShapeBorder* other, double t) const override;
  std::shared_ptr<const OutlinedBorder> copyWithSide(const BorderSide& side) const override;
};

// A circle inscribed in the rect's shortest side; eccentricity 0..1 stretches it toward
// an oval filling the rect (1 is the full oval).
class CircleBorder final : public OutlinedBorder {
 public:
  // Values outside 0..1 are pulled to the nearer end: 1.7 becomes 1 and -0.2 becomes 0.
  explicit CircleBorder(BorderSide side = BorderSide::none(), double eccentricity = 0)
      : OutlinedBorder(side),
        eccentricity_(eccentricity < 0   ? 0
                      : eccentricity > 1 ? 1
                                         : eccentricity) {}
  double eccentricity() const { return eccentricity_; }
  // The oval the border follows for `rect`.
  Rect shapeRect(const Rect& rect) const;

  Path getOuterPath(const Rect& rect, TextDirection dir = TextDirection::ltr) const override;
  Path getInnerPath(const Rect& rect, TextDirection dir = TextDirection::ltr) const override;
  void paint(Canvas& canvas, const Rect& rect,
             TextDirection dir = TextDirection::ltr) const override;
  // Scales the side only; the shape's proportions stay as they are.
  std::shared_ptr<const ShapeBorder> scale(double t) const override;
  std::shared_ptr<const ShapeBorder> lerpTo(const ShapeBorder* other, double t) const override;
  std::shared_ptr<const OutlinedBorder> copyWithSide(const BorderSide& side) const override;

 private:
  // Stays in 0..1: the constructor clamps it, and scale(), lerpTo() and copyWithSide() all go
  // through the constructor.
  double eccentricity_;
};

// A rectangle whose corners are cut straight across (the radius gives the cut's legs).
class BeveledRectangleBorder final : public OutlinedBorder {
 public:
  // A corner with a zero radius is left uncut.
  explicit BeveledRectangleBorder(BorderSide side = BorderSide::none(),
                                  BorderRadius radius = BorderRadius::zero())
      : OutlinedBorder(side), radius_(radius) {}
  const BorderRadius& borderRadius() const { return radius_; }

  Path getOuterPath(const Rect& rect, TextDirection dir = TextDirection::ltr) const override;
  Path getInnerPath(const Rect& rect, TextDirection dir = TextDirection::ltr) const override;
  void paint(Canvas& canvas, const Rect& rect,
             TextDirection dir = TextDirection::ltr) const override;
  std::shared_ptr<const ShapeBorder> scale(double t) const override;
  std::shared_ptr<const ShapeBorder> lerpTo(const ShapeBorder* other, double t) const override;
  std::shared_ptr<const OutlinedBorder> copyWithSide(const BorderSide& side) const override;

 private:
  // For each corner, x is the leg along the horizontal edge and y the leg along the vertical one;
  // unequal values tilt the cut. Negative values count as zero when the path is built.
  BorderRadius radius_;
};

// A rectangle with smooth (continuous-curvature, "squircle") corners.
class ContinuousRectangleBorder final : public OutlinedBorder {
 public:
  // The radius sets how far from the corner the curve begins, not the radius of a circle.
  explicit ContinuousRectangleBorder(BorderSide side = BorderSide::none(),
                                     BorderRadius radius = BorderRadius::zero())
      : OutlinedBorder(side), radius_(radius) {}
  const BorderRadius& borderRadius() const { return radius_; }

  Path getOuterPath(const Rect& rect, TextDirection dir = TextDirection::ltr) const override;
  Path getInnerPath(const Rect& rect, TextDirection dir = TextDirection::ltr) const override;
  void paint(Canvas& canvas, const Rect& rect,
             TextDirection dir = TextDirection::ltr) const override;
  std::shared_ptr<const ShapeBorder> scale(double t) const override;
  std::shared_ptr<const ShapeBorder> lerpTo(const ShapeBorder* other, double t) const override;
  std::shared_ptr<const OutlinedBorder> copyWithSide(const BorderSide& side) const override;

 private:
  // Each axis is limited to half the rect's shorter side on use, so a very large value simply
  // gives the roundest corners the rect allows.
  BorderRadius radius_;
};

}  // namespace ui
