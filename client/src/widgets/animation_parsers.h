#pragma once

// Animation values ("animate_*": true, milliseconds, or {"duration", "curve"}), curve names
// and the flex share of "expand".

#include <optional>
#include <string>

#include "client/src/models/control.h"
#include "toolkit/animation/curves.h"
#include "toolkit/foundation/clock.h"

namespace zorv {

struct ImplicitAnimationDetails {
  ui::Duration duration{0};
  ui::CurvePtr curve;
};

ui::CurvePtr parseCurve(const Value& value, ui::CurvePtr fallback);
// Absent or false: nothing. True: one second, linear.
std::optional<ImplicitAnimationDetails> parseAnimation(const Value& value);
// True gives 1, false 0, an integer itself; nothing when absent.
std::optional<int> parseExpand(const Value& value);

}  // namespace zorv
