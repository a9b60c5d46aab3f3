#pragma once

// Corner radii, border sides, borders and outlined shapes of control properties. Colors
// inside resolve theme tokens against `theme` (none: tokens are no color).

#include <memory>
#include <optional>
#include <string_view>

#include "client/src/models/control.h"
#include "toolkit/material/theme_data.h"
#include "toolkit/material/widget_state.h"
#include "toolkit/painting/border_radius.h"
#include "toolkit/painting/borders.h"
#include "toolkit/painting/box_border.h"

namespace zorv {

// A number is a circular radius; anything else gives the default.
std::optional<ui::Radius> parseRadius(const Value& value, std::optional<ui::Radius> d = {});
std::optional<ui::Radius> getRadius(const Control& c, std::string_view name,
                                    std::optional<ui::Radius> d = {});
// A number for every corner, or {"top_left", "top_right", "bottom_left", "bottom_right"}.
std::optional<ui::BorderRadius> parseBorderRadius(const Value& value,
                                                  std::optional<ui::BorderRadius> d = {});
std::optional<ui::BorderRadius> getBorderRadius(const Control& c, std::string_view name,
                                                std::optional<ui::BorderRadius> d = {});

// {"color", "width", "stroke_align", "style"}; absent gives `defaultValue`.
std::optional<ui::BorderSide> parseBorderSide(const Value& value, const ui::ThemeData* theme,
                                              ui::Color defaultSideColor = ui::Color::black(),
                                              std::optional<ui::BorderSide> defaultValue = {});
std::optional<ui::BorderSide> getBorderSide(const Control& c, std::string_view name,
                                            const ui::ThemeData* theme);
// "solid" unless "none".
ui::BorderStyle parseBorderStyle(const Value& value);
// {"top", "right", "bottom", "left"}, a missing side being no side.
std::shared_ptr<const ui::Border> parseBorder(const Value& value, const ui::ThemeData* theme);
std::shared_ptr<const ui::Border> getBorder(const Control& c, std::string_view name,
                                            const ui::ThemeData* theme);

// {"_type": "roundedRectangle" | "stadium" | "circle" | "beveledRectangle" |
// "continuousRectangle", "side", "radius", "eccentricity"}; another type gives the default.
std::shared_ptr<const ui::OutlinedBorder> parseOutlinedBorder(
    const Value& value, const ui::ThemeData* theme,
    std::shared_ptr<const ui::OutlinedBorder> defaultValue = nullptr);
inline std::shared_ptr<const ui::OutlinedBorder> parseShape(const Value& value,
                                                            const ui::ThemeData* theme) {
  return parseOutlinedBorder(value, theme);
}
inline ui::ShapeBorderPtr parseShapeBorder(const Value& value, const ui::ThemeData* theme,
                                           ui::ShapeBorderPtr defaultValue = nullptr) {
  auto s = parseOutlinedBorder(value, theme);
  return s ? s : defaultValue;
}
std::shared_ptr<const ui::OutlinedBorder> getOutlinedBorder(const Control& c, std::string_view name,
                                                            const ui::ThemeData* theme);
std::optional<ui::WidgetStateProperty<ui::ShapeBorderPtr>> parseWidgetStateOutlinedBorder(
    const Value& value, const ui::ThemeData* theme, ui::ShapeBorderPtr defaultOutlinedBorder = {});

// A map with "width" or "color" is one side for every state; any other map maps states to
// sides (first listed current state, then "default", else no side). A value that is not a map
// throws.
std::optional<ui::WidgetStateProperty<ui::BorderSide>> parseWidgetStateBorderSide(
    const Value& value, const ui::ThemeData* theme);

// {"_type": "circular", "inverted"} or {"_type": "auto", "host", "guest"}; absent otherwise.
std::optional<ui::NotchShape> parseNotchedShape(const Value& value, const ui::ThemeData* theme);
std::optional<ui::NotchShape> getNotchedShape(const Control& c, const ui::ThemeData* theme);

}  // namespace zorv
