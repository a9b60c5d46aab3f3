#pragma once

// The one color syntax of control properties: "#RRGGBB", "#AARRGGBB", "#RGB", "#ARGB",
// "0x..." with the same digits, a named color (plain, Material swatch with an optional shade,
// accent swatch, Apple system color) or a theme token ("primary", "onSurfaceVariant"...),
// optionally followed by "," and an opacity that replaces the alpha. Text that matches none
// of these is not an error: the caller's default applies.

#include <optional>
#include <string>
#include <string_view>

#include "client/src/models/control.h"
#include "toolkit/foundation/color.h"
#include "toolkit/material/theme_data.h"
#include "toolkit/material/widget_state.h"

namespace zorv {

// `theme` resolves theme tokens; without one a token is no color.
std::optional<ui::Color> colorFromString(const ui::ThemeData* theme, std::string_view text);
std::optional<ui::Color> parseColor(std::string_view text, const ui::ThemeData* theme = nullptr,
                                    std::optional<ui::Color> defaultValue = {});
inline std::optional<ui::Color> parseColor(const char* text, const ui::ThemeData* theme = nullptr,
                                           std::optional<ui::Color> defaultValue = {}) {
  return parseColor(std::string_view(text), theme, defaultValue);
}
inline std::optional<ui::Color> parseColor(const std::string& text,
                                           const ui::ThemeData* theme = nullptr,
                                           std::optional<ui::Color> defaultValue = {}) {
  return parseColor(std::string_view(text), theme, defaultValue);
}
// Absent (null) gives the default; a value that is not text throws ValueTypeError (a
// malformed nested value fails the renderer).
std::optional<ui::Color> parseColor(const Value& value, const ui::ThemeData* theme = nullptr,
                                    std::optional<ui::Color> defaultValue = {});
// The property read as text (any value by its text form).
std::optional<ui::Color> getColor(const Control& control, std::string_view name,
                                  const ui::ThemeData* theme = nullptr,
                                  std::optional<ui::Color> defaultValue = {});

// A color or a state map of colors. Every entry must be text: another kind throws
// ValueTypeError. An entry that is no color resolves to no value in its state.
std::optional<ui::WidgetStateProperty<ui::Color>> parseWidgetStateColor(
    const Value& value, const ui::ThemeData* theme = nullptr,
    std::optional<ui::Color> defaultColor = {});
std::optional<ui::WidgetStateProperty<ui::Color>> getWidgetStateColor(
    const Control& control, std::string_view name, const ui::ThemeData* theme = nullptr);

}  // namespace zorv
