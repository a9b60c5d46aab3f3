/*
 * Converts interaction states to and from their names, and blends colors that depend on those
 * states.
 */
#include "toolkit/material/widget_state.h"

#include <array>

namespace ui {

namespace {
// Indexed by the enum's numeric value, so the order must match WidgetState: selected is 4, and so
// is its name here.
constexpr std::array<std::string_view, 8> kNames = {
    "hovered", "focused", "pressed", "dragged", "selected", "scrolledUnder", "disabled", "error"};
}

std::string_view widgetStateName(WidgetState state) {
  return kNames[static_cast<std::size_t>(state)];
}

std::optional<WidgetState> widgetStateFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<WidgetState>(i);
  }
  return std::nullopt;
}

WidgetStateProperty<Color> lerpWidgetStateColor(const WidgetStateProperty<Color>& a,
                                                const WidgetStateProperty<Color>& b, double t) {
  if (t <= 0.0) return a;
  if (t >= 1.0) return b;
  // Two constants stay a constant, which compares by value. A resolver built here would be unequal
  // to one built by an identical call.
  if (a.isConstant() && b.isConstant()) {
    const auto c = lerpOptionalColor(a.resolve({}), b.resolve({}), t);
    return c ? WidgetStateProperty<Color>(*c) : WidgetStateProperty<Color>();
  }
  return WidgetStateProperty<Color>::resolveWith([a, b, t](const WidgetStates& states) {
    return lerpOptionalColor(a.resolve(states), b.resolve(states), t);
  });
}

}  // namespace ui
