#pragma once

#include <memory>

#include "toolkit/foundation/color.h"
#include "toolkit/foundation/text_direction.h"
#include "toolkit/painting/edge_insets.h"
#include "toolkit/painting/paint.h"
#include "toolkit/painting/path.h"

namespace ui {

class Canvas;

enum class BorderStyle { none, solid };

// Where a border's stroke sits relative to the shape's edge.
inline constexpr double kStrokeAlignInside = -1.0;
inline constexpr double kStrokeAlignCenter = 0.0;
inline constexpr double kStrokeAlignOutside = 1.0;

// One side of a border. A style of none paints nothing and takes no room.
struct BorderSide {
  Color color = Color::black();
  double width = 1.0;
  BorderStyle style = BorderStyle::solid;
  // -1 inside the edge, 0 centered on it, 1 outside; values in between are allowed.
  double strokeAlign = kStrokeAlignInside;

  static BorderSide none() { return {Color::black(), 0, BorderStyle::none, kStrokeAlignInside}; }

  // How far the stroke reaches inside / outside the edge.
  double strokeInset() const { return width * (1 - (1 + strokeAlign) / 2); }
  double strokeOutset() const { return width * (1 + strokeAlign) / 2; }
  // Half way through the stroke, measured inward from the edge (negative: outward).
  double strokeOffset() const { return -width * strokeAlign / 2; }

  // The paint that strokes this side; nothing to paint for style none (color transparent).
  Paint toPaint() const;
  BorderSide scale(double t) const;
  bool operator==(const BorderSide&) const = default;
  static bool canMerge(const BorderSide& a, const BorderSide& b);
  static BorderSide merge(const BorderSide& a, const BorderSide& b);
  static BorderSide lerp(const BorderSide& a, const BorderSide& b, double t);
};

// An outline around a shape: knows its insets and outer/inner paths, and paints itself.
class ShapeBorder {
 public:
  virtual ~ShapeBorder() = default;

  // The room the border takes inside the shape (its padding).
  virtual EdgeInsets dimensions(TextDirection dir = TextDirection::ltr) const = 0;
  virtual Path getOuterPath(const Rect& rect, TextDirection dir = TextDirection::ltr) const = 0;
  virtual Path getInnerPath(const Rect& rect, TextDirection dir = TextDirection::ltr) const = 0;
  virtual void paint(Canvas& canvas, const Rect& rect,
                     TextDirection dir = TextDirection::ltr) const = 0;
  virtual std::shared_ptr<const ShapeBorder> scale(double t) const = 0;
  // Lerp with a border of the same kind; null when the kinds differ.
  virtual std::shared_ptr<const ShapeBorder> lerpTo(const ShapeBorder* other, double t) const = 0;

  // Lerps like kinds; unlike kinds switch at the half-way point (after shrinking to
  // nothing and growing back, their widths scaled by the distance from it).
  static std::shared_ptr<const ShapeBorder> lerp(const std::shared_ptr<const ShapeBorder>& a,
                                                 const std::shared_ptr<const ShapeBorder>& b,
                                                 double t);
};

// A shape border drawn with a single side all the way round.
class OutlinedBorder : public ShapeBorder {
 public:
  explicit OutlinedBorder(BorderSide side = BorderSide::none()) : side_(side) {}
  const BorderSide& side() const { return side_; }
  EdgeInsets dimensions(TextDirection = TextDirection::ltr) const override {
    return EdgeInsets::all(side_.strokeInset());
  }
  virtual std::shared_ptr<const OutlinedBorder> copyWithSide(const BorderSide& side) const = 0;

 protected:
  BorderSide side_;
};

}  // namespace ui
