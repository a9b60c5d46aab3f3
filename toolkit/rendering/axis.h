#pragma once

namespace ui {

enum class Axis { horizontal, vertical };

inline constexpr Axis flipAxis(Axis a) {
  return a == Axis::horizontal ? Axis::vertical : Axis::horizontal;
}

// Whether children of a vertical layout start at the top (down) or at the bottom (up).
enum class VerticalDirection { up, down };

}  // namespace ui
