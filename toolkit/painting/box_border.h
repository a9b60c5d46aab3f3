/*
 * Declares the box border base, which works from four side accessors, and two concrete borders
 * that supply them. One stores physical left and right sides, the other stores start and end and
 * maps them when asked. Geometry and painting in the base go through the accessors with a text
 * direction, so a subclass has to provide just its sides, scaling and interpolation.
 */
#pragma once

#include <optional>

#include "toolkit/painting/border_radius.h"
#include "toolkit/painting/borders.h"

namespace ui {

enum class BoxShape { rectangle, circle };

// A border with a side per edge. Rounded corners and circles need every side to look the
// same (uniform); otherwise the corners are square.
class BoxBorder : public ShapeBorder {
 public:
  virtual BorderSide topSide() const = 0;
  virtual BorderSide bottomSide() const = 0;
  // Left and right take a direction because a subclass may store its sides by reading order; top
  // and bottom do not depend on it.
  virtual BorderSide leftSide(TextDirection dir) const = 0;
  virtual BorderSide rightSide(TextDirection dir) const = 0;

  bool isUniform() const;
  Path getOuterPath(const Rect& rect, TextDirection dir = TextDirection::ltr) const override;
  Path getInnerPath(const Rect& rect, TextDirection dir = TextDirection::ltr) const override;
  void paint(Canvas& canvas, const Rect& rect,
             TextDirection dir = TextDirection::ltr) const override {
    // The general shape interface carries no box shape or radius, so painting through it gives a
    // rectangle with square corners. Callers that need a circle or rounding use paintBox directly.
    paintBox(canvas, rect, dir, BoxShape::rectangle, std::nullopt);
  }
  // Paints for a box of `shape`; `radius` rounds a rectangle (ignored for circles).
  void paintBox(Canvas& canvas, const Rect& rect, TextDirection dir, BoxShape shape,
                const std::optional<BorderRadius>& radius) const;
  EdgeInsets dimensions(TextDirection dir = TextDirection::ltr) const override;
};

class Border final : public BoxBorder {
 public:
  Border() = default;
  Border(BorderSide top, BorderSide right, BorderSide bottom, BorderSide left)
      : top(top), right(right), bottom(bottom), left(left) {}
  static Border all(Color color = Color::black(), double width = 1.0,
                    BorderStyle style = BorderStyle::solid,
                    double strokeAlign = kStrokeAlignInside);
  static Border fromBorderSide(const BorderSide& s) { return {s, s, s, s}; }
  // The names describe the edges themselves: `vertical` goes to the left and right sides,
  // `horizontal` to the top and bottom. Passing only the first argument therefore leaves top and
  // bottom at none.
  static Border symmetric(BorderSide vertical = BorderSide::none(),
                          BorderSide horizontal = BorderSide::none()) {
    return {horizontal, vertical, horizontal, vertical};
  }

  BorderSide top = BorderSide::none();
  BorderSide right = BorderSide::none();
  BorderSide bottom = BorderSide::none();
  BorderSide left = BorderSide::none();

  BorderSide topSide() const override { return top; }
  BorderSide bottomSide() const override { return bottom; }
  BorderSide leftSide(TextDirection = TextDirection::ltr) const override { return left; }
  BorderSide rightSide(TextDirection = TextDirection::ltr) const override { return right; }
  std::shared_ptr<const ShapeBorder> scale(double t) const override;
  std::shared_ptr<const ShapeBorder> lerpTo(const ShapeBorder* other, double t) const override;
  // Member-wise equality over the four sides; the base class adds no data of its own to compare.
  bool operator==(const Border&) const = default;
};

// A border whose horizontal sides follow the reading direction.
class BorderDirectional final : public BoxBorder {
 public:
  BorderDirectional() = default;
  // The bottom side comes last here, unlike in Border, where it is third. Since the parameters
  // share one type, a wrong order is not caught by the compiler.
  BorderDirectional(BorderSide top, BorderSide start, BorderSide end, BorderSide bottom)
      : top(top), start(start), end(end), bottom(bottom) {}

  BorderSide top = BorderSide::none();
  BorderSide start = BorderSide::none();
  BorderSide end = BorderSide::none();
  BorderSide bottom = BorderSide::none();

  BorderSide topSide() const override { return top; }
  BorderSide bottomSide() const override { return bottom; }
  BorderSide leftSide(TextDirection dir = TextDirection::ltr) const override {
    // In right-to-left text the reading starts at the right edge, so the left edge is the end
    // side; rightSide mirrors this choice.
    return dir == TextDirection::rtl ? end : start;
  }
  BorderSide rightSide(TextDirection dir = TextDirection::ltr) const override {
    return dir == TextDirection::rtl ? start : end;
  }
  std::shared_ptr<const ShapeBorder> scale(double t) const override;
  std::shared_ptr<const ShapeBorder> lerpTo(const ShapeBorder* other, double t) const override;
  bool operator==(const BorderDirectional&) const = default;
};

}  // namespace ui
