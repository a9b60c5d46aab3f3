#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/animation/curves.h"
#include "toolkit/foundation/clock.h"
#include "toolkit/foundation/color.h"
#include "toolkit/foundation/geometry.h"
#include "toolkit/material/widget_state.h"
#include "toolkit/painting/alignment.h"
#include "toolkit/painting/border_radius.h"
#include "toolkit/painting/borders.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/painting/box_shadow.h"
#include "toolkit/painting/edge_insets.h"
#include "toolkit/painting/text_paragraph.h"
#include "toolkit/painting/text_style.h"
#include "toolkit/rendering/box_constraints.h"
#include "toolkit/rendering/clip.h"
#include "toolkit/rendering/flex.h"
#include "toolkit/widgets/editing/text_input_formatter.h"
#include "toolkit/widgets/media_query.h"

namespace ui {

// --- Text slots -----------------------------------------------------------------------------
// Text styles, text alignment and capitalization are defined by the text layer; the themes
// only carry them. Styles are shared by pointer: component themes copy them often.
using TextStyleRef = std::shared_ptr<const TextStyle>;

using ShapeBorderPtr = std::shared_ptr<const ShapeBorder>;
using BoxDecorationPtr = std::shared_ptr<const BoxDecoration>;
// A system cursor by its lower-case name ("click", "basic", "resizeleftright"...).
using MouseCursorName = std::string;
// An icon as the wire codes it: bits 16..23 the icon set, bits 0..15 the index in its list.
using IconCode = std::uint32_t;

enum class TabAlignment { start, startOffset, fill, center };

// The tab bar's underline: a border side drawn under the selected tab, inset, with rounded
// ends when a radius is given.
struct UnderlineTabIndicator {
  EdgeInsetsGeometry insets;
  BorderSide borderSide = BorderSide{.color = Color(0xFFFFFFFFu), .width = 2.0};
  std::optional<BorderRadius> borderRadius;
  bool operator==(const UnderlineTabIndicator&) const = default;
};

// The outline a bottom app bar cuts for a docked floating button.
struct NotchShape {
  enum class Kind { circular, automatic } kind = Kind::circular;
  bool inverted = false;  // circular only
  ShapeBorderPtr host;    // automatic: the bar's shape (a plain rectangle when null)
  ShapeBorderPtr guest;   // automatic: the button's shape
  bool operator==(const NotchShape&) const = default;
};

// Duration and curve of a component's own animation, forward and in reverse; unset parts keep
// the component's defaults.
struct AnimationStyle {
  std::optional<Duration> duration;
  std::optional<Duration> reverseDuration;
  CurvePtr curve;
  CurvePtr reverseCurve;
  bool operator==(const AnimationStyle&) const = default;
};

}  // namespace ui
