#pragma once

// Theme maps: a color scheme (seeded or explicit), text themes, density, page transitions,
// loose colors and the component themes, parsed over a base theme into a complete theme.

#include <functional>
#include <optional>
#include <string_view>

#include "client/src/models/control.h"
#include "toolkit/material/button_style.h"
#include "toolkit/material/theme_data.h"

namespace zorv {

// Formats owned by other parsers (button and menu styles, mouse cursors, animation styles).
// A theme key of such a format is skipped while its hook is unset, except button styles and
// mouse cursors (read by their own parsers) and animation styles (durations only).
struct ThemeParseHooks {
  std::function<std::optional<ui::ButtonStyle>(const Value&, const ui::ThemeData&)> buttonStyle;
  std::function<std::optional<ui::MenuStyle>(const Value&, const ui::ThemeData&)> menuStyle;
  std::function<std::optional<ui::WidgetStateProperty<ui::MouseCursorName>>(const Value&)>
      mouseCursor;
  std::function<std::optional<ui::AnimationStyle>(const Value&)> animationStyle;
};

// `contextTheme` is the theme in effect where the theme applies (the tooltip, switch and data
// table themes start from it); `parentTheme`, when given, is the base and the seed, font
// family and design version have no effect.
ui::ThemeData parseTheme(const Value& value, const ui::ThemeData* contextTheme,
                         ui::Brightness brightness, const ui::ThemeData* parentTheme = nullptr,
                         const ThemeParseHooks& hooks = {});
ui::ThemeData getTheme(const Control& c, std::string_view name, const ui::ThemeData* contextTheme,
                       ui::Brightness brightness, const ui::ThemeData* parentTheme = nullptr,
                       const ThemeParseHooks& hooks = {});
// The iOS-style theme derived from the same map.
ui::CupertinoThemeData parseCupertinoTheme(const Value& value, const ui::ThemeData* contextTheme,
                                           ui::Brightness brightness,
                                           const ThemeParseHooks& hooks = {});

// Snake-case role keys over `base`'s scheme; tokens resolve against `base`. Absent: nothing.
std::optional<ui::ColorScheme> parseColorScheme(const Value& value, const ui::ThemeData& base);
// Snake-case style keys over `baseTextTheme`.
ui::TextTheme parseTextTheme(const Value& value, const ui::ThemeData& theme,
                             const ui::TextTheme& baseTextTheme);
ui::PageTransitionsTheme parsePageTransitions(const Value& value,
                                              const ui::PageTransitionsTheme& defaultValue);
ui::PageTransition parseTransitionsBuilder(const Value& name, ui::PageTransition defaultValue);
std::optional<ui::VisualDensity> parseVisualDensity(
    const Value& value, std::optional<ui::VisualDensity> defaultValue = {});
std::optional<ui::VisualDensity> getVisualDensity(const Control& c);  // "visual_density"
std::optional<ui::Brightness> parseBrightness(const Value& value,
                                              std::optional<ui::Brightness> defaultValue = {});
std::optional<ui::Brightness> getBrightness(const Control& c, std::string_view name);
enum class ThemeMode { system, light, dark };
std::optional<ThemeMode> parseThemeMode(const Value& value);
std::optional<ThemeMode> getThemeMode(const Control& c);  // "theme_mode"
ui::SystemUiOverlayStyle parseSystemUiOverlayStyle(const Value& value, const ui::ThemeData& theme,
                                                   ui::Brightness brightness);

}  // namespace zorv
