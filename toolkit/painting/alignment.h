/*
 * Expresses a position in a box as a fraction of its half extents, so one value fits a box of any
 * size. AlignmentDirectional measures its horizontal part along the reading direction and has to
 * be resolved with a TextDirection before it can yield offsets. AlignmentGeometry keeps both
 * horizontal parts side by side, so two different kinds can be lerped before the direction is
 * known. Resolving gives a plain Alignment, whose methods turn it into coordinates.
 */
#pragma once

#include <iosfwd>
#include <string>

#include "toolkit/foundation/geometry.h"
#include "toolkit/foundation/text_direction.h"

namespace ui {

// A point in a box: (-1, -1) is the top-left corner, (0, 0) the center, (1, 1) the
// bottom-right; values beyond +-1 lie outside the box.
struct Alignment {
  double x = 0;
  double y = 0;

  constexpr Alignment() = default;
  constexpr Alignment(double ax, double ay) : x(ax), y(ay) {}

  static constexpr Alignment topLeft() { return {-1, -1}; }
  static constexpr Alignment topCenter() { return {0, -1}; }
  static constexpr Alignment topRight() { return {1, -1}; }
  static constexpr Alignment centerLeft() { return {-1, 0}; }
  static constexpr Alignment center() { return {0, 0}; }
  static constexpr Alignment centerRight() { return {1, 0}; }
  static constexpr Alignment bottomLeft() { return {-1, 1}; }
  static constexpr Alignment bottomCenter() { return {0, 1}; }
  static constexpr Alignment bottomRight() { return {1, 1}; }

  // This point in a box of extent `o`; pass (parent size - child size) to get where a child
  // goes.
  constexpr Offset alongOffset(Offset o) const {
    // Half the extent is the center, and x moves away from it by up to another half: an extent of
    // 40 gives 0, 20 and 40 for x = -1, 0 and 1. A child larger than its parent makes the extent
    // negative, so -40 at x = 0 gives -20, an equal overhang on both sides.
    return {o.dx / 2 + x * o.dx / 2, o.dy / 2 + y * o.dy / 2};
  }
  constexpr Offset alongSize(Size s) const {
    return {s.width / 2 + x * s.width / 2, s.height / 2 + y * s.height / 2};
  }
  constexpr Offset withinRect(const Rect& r) const {
    // Shifts -1..1 to 0..2 and then halves it: left 10, width 100 and x = 0.5 give 10 + 1.5 * 100
    // / 2 = 85.
    return {r.left + (x + 1) * r.width() / 2, r.top + (y + 1) * r.height() / 2};
  }
  // A rect of `size` placed inside `rect` at this alignment.
  constexpr Rect inscribe(Size size, const Rect& rect) const {
    // Half the free space on each axis. A size of 40 in a width of 100 gives hw = 30, so x = 1
    // puts the left edge 60 in and the right edges meet.
    const double hw = (rect.width() - size.width) / 2;
    const double hh = (rect.height() - size.height) / 2;
    return Rect::fromLTWH(rect.left + hw + x * hw, rect.top + hh + y * hh, size.width, size.height);
  }

  constexpr Alignment operator-() const { return {-x, -y}; }
  constexpr Alignment operator+(Alignment o) const { return {x + o.x, y + o.y}; }
  constexpr Alignment operator-(Alignment o) const { return {x - o.x, y - o.y}; }
  constexpr Alignment operator*(double f) const { return {x * f, y * f}; }
  constexpr bool operator==(const Alignment&) const = default;
  static constexpr Alignment lerp(Alignment a, Alignment b, double t) {
    return {lerpDouble(a.x, b.x, t), lerpDouble(a.y, b.y, t)};
  }
  std::string toString() const;
};

// An alignment whose horizontal part follows the reading direction (start = -1).
struct AlignmentDirectional {
  double start = 0;
  double y = 0;

  constexpr AlignmentDirectional() = default;
  constexpr AlignmentDirectional(double s, double ay) : start(s), y(ay) {}

  static constexpr AlignmentDirectional topStart() { return {-1, -1}; }
  static constexpr AlignmentDirectional topCenter() { return {0, -1}; }
  static constexpr AlignmentDirectional topEnd() { return {1, -1}; }
  static constexpr AlignmentDirectional centerStart() { return {-1, 0}; }
  static constexpr AlignmentDirectional center() { return {0, 0}; }
  static constexpr AlignmentDirectional centerEnd() { return {1, 0}; }
  static constexpr AlignmentDirectional bottomStart() { return {-1, 1}; }
  static constexpr AlignmentDirectional bottomCenter() { return {0, 1}; }
  static constexpr AlignmentDirectional bottomEnd() { return {1, 1}; }

  constexpr Alignment resolve(TextDirection dir) const {
    // Only the horizontal part is mirrored: start = -1 becomes x = 1 under rtl.
    return {dir == TextDirection::rtl ? -start : start, y};
  }
  constexpr bool operator==(const AlignmentDirectional&) const = default;
  static constexpr AlignmentDirectional lerp(AlignmentDirectional a, AlignmentDirectional b,
                                             double t) {
    return {lerpDouble(a.start, b.start, t), lerpDouble(a.y, b.y, t)};
  }
};

// Either kind of alignment, or a mix (from lerping one kind into the other).
struct AlignmentGeometry {
  double x = 0;
  double start = 0;
  double y = 0;

  constexpr AlignmentGeometry() = default;
  constexpr AlignmentGeometry(Alignment a) : x(a.x), y(a.y) {}  // NOLINT: implicit by design
  constexpr AlignmentGeometry(AlignmentDirectional a)           // NOLINT
      : start(a.start), y(a.y) {}

  constexpr Alignment resolve(TextDirection dir) const {
    return {x + (dir == TextDirection::rtl ? -start : start), y};
  }
  // Compares the unresolved parts, so x = -1 and start = -1 differ even though both resolve to the
  // left edge under ltr.
  constexpr bool operator==(const AlignmentGeometry&) const = default;
  static constexpr AlignmentGeometry lerp(AlignmentGeometry a, AlignmentGeometry b, double t) {
    AlignmentGeometry g;
    // The parts are lerped separately: topLeft to topEnd at t = 0.5 gives x = -0.5 and start =
    // 0.5, which resolves to 0 under ltr and -1 under rtl.
    g.x = lerpDouble(a.x, b.x, t);
    g.start = lerpDouble(a.start, b.start, t);
    g.y = lerpDouble(a.y, b.y, t);
    return g;
  }
};

std::ostream& operator<<(std::ostream& os, const Alignment& a);

}  // namespace ui
