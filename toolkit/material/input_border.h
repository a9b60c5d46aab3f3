#pragma once

// The border of a Material text field. It is drawn around (outline) or under (underline) the
// field's container, and the outline leaves a gap in its top edge for the floating label.

#include "toolkit/painting/border_radius.h"
#include "toolkit/painting/borders.h"

namespace ui {

class Canvas;

enum class InputBorderKind { none, underline, outline };

struct InputBorder {
  InputBorderKind kind = InputBorderKind::underline;
  BorderSide side = {};
  // Outline: every corner; underline: the container's corners (the fill follows them).
  BorderRadius borderRadius = BorderRadius::vertical(Radius::circular(4));
  // Room left on each side of the label where the outline is cut for it.
  double gapPadding = 4.0;

  static InputBorder none() { return {InputBorderKind::none, BorderSide::none(), {}, 0}; }
  static InputBorder underline(BorderSide side = {},
                               BorderRadius radius = BorderRadius::vertical(Radius::circular(4))) {
    return {InputBorderKind::underline, side, radius, 0};
  }
  static InputBorder outline(BorderSide side = {},
                             BorderRadius radius = BorderRadius::circular(4)) {
    return {InputBorderKind::outline, side, radius, 4.0};
  }

  bool isOutline() const { return kind == InputBorderKind::outline; }
  bool paintsNothing() const {
    return kind == InputBorderKind::none || side.style == BorderStyle::none || side.width <= 0;
  }
  InputBorder withSide(BorderSide s) const {
    InputBorder b = *this;
    b.side = s;
    return b;
  }

  // Strokes the border of the container `rect`. For the outline, the top edge is left open
  // from `gapStart` for `gapExtent` (both from the rect's left edge); a gap extent of 0 closes
  // it. The gap widens with the label as it floats (`gapPercentage` 0..1).
  void paint(Canvas& canvas, const Rect& rect, double gapStart = 0, double gapExtent = 0,
             double gapPercentage = 0) const;

  bool operator==(const InputBorder&) const = default;
  static InputBorder lerp(const InputBorder& a, const InputBorder& b, double t);
};

}  // namespace ui
