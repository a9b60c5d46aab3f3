#pragma once

// The "style" map of buttons (also read by menus, dropdowns, segmented buttons and the theme's
// button themes), the iOS-style button size and the floating action button's location.

#include <optional>

#include "client/src/models/control.h"
#include "toolkit/cupertino/button.h"
#include "toolkit/material/button_style.h"
#include "toolkit/material/floating_action_button_location.h"
#include "toolkit/material/theme_data.h"

namespace zorv {

// What a caller fills state maps with where they have no entry for the current states.
struct ButtonStyleDefaults {
  std::optional<ui::Color> foregroundColor = {};
  std::optional<ui::Color> backgroundColor = {};
  std::optional<ui::Color> overlayColor = {};
  std::optional<ui::Color> shadowColor = {};
  std::optional<double> elevation = {};
  std::optional<ui::EdgeInsetsGeometry> padding = {};
  std::optional<ui::BorderSide> borderSide = {};
  ui::ShapeBorderPtr shape = {};
};

// No style for null; a missing key leaves that aspect to the button's own default.
std::optional<ui::ButtonStyle> parseButtonStyle(const Value& value, const ui::ThemeData& theme,
                                                const ButtonStyleDefaults& defaults = {});
// The control's "style".
std::optional<ui::ButtonStyle> getButtonStyle(const Control& c, const ui::ThemeData& theme,
                                              const ButtonStyleDefaults& defaults = {});

// "small", "medium" or "large" (any case); anything else is large.
ui::CupertinoButtonSize parseCupertinoButtonSize(const Value& value);
ui::CupertinoButtonSize getCupertinoButtonSize(const Control& c);  // "size"

// A standard location by name (any case), or an offset from the page's bottom-right corner;
// null and unknown names give "endfloat".
ui::FloatingActionButtonLocation parseFloatingActionButtonLocation(const Value& value);
// "floating_action_button_location"
ui::FloatingActionButtonLocation getFloatingActionButtonLocation(const Control& c);

}  // namespace zorv
