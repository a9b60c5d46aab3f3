#pragma once

#include <array>
#include <string_view>

#include "toolkit/foundation/color.h"
#include "toolkit/widgets/media_query.h"

namespace ui {

// An Apple system color: one value per appearance (light or dark, normal or high contrast,
// base or elevated surface). Used as a plain color, it is its light value.
struct CupertinoDynamicColor {
  Color color;
  Color darkColor;
  Color highContrastColor;
  Color darkHighContrastColor;
  Color elevatedColor;
  Color darkElevatedColor;
  Color highContrastElevatedColor;
  Color darkHighContrastElevatedColor;

  // The same four values on base and elevated surfaces.
  static constexpr CupertinoDynamicColor withBrightnessAndContrast(Color light, Color dark,
                                                                   Color highContrast,
                                                                   Color darkHighContrast) {
    return {light, dark, highContrast, darkHighContrast,
            light, dark, highContrast, darkHighContrast};
  }
  static constexpr CupertinoDynamicColor plain(Color c) { return {c, c, c, c, c, c, c, c}; }

  Color resolve(Brightness brightness, bool highContrast = false, bool elevated = false) const;
  operator Color() const { return color; }
  bool operator==(const CupertinoDynamicColor&) const = default;
};

namespace cupertino_colors {
extern const CupertinoDynamicColor systemBlue, systemGreen, systemMint, systemIndigo, systemOrange,
    systemPink, systemBrown, systemPurple, systemRed, systemTeal, systemCyan, systemYellow,
    systemGrey, systemGrey2, systemGrey3, systemGrey4, systemGrey5, systemGrey6, label,
    secondaryLabel, tertiaryLabel, quaternaryLabel, systemFill, secondarySystemFill,
    tertiarySystemFill, quaternarySystemFill, placeholderText, systemBackground,
    secondarySystemBackground, tertiarySystemBackground, systemGroupedBackground,
    secondarySystemGroupedBackground, tertiarySystemGroupedBackground, separator, opaqueSeparator,
    link, inactiveGray;
// Older names kept by the platform for the same colors.
extern const CupertinoDynamicColor &activeBlue, &activeGreen, &activeOrange, &destructiveRed;
inline constexpr Color white = Color(0xFFFFFFFFu);
inline constexpr Color black = Color(0xFF000000u);
inline constexpr Color lightBackgroundGray = Color(0xFFE5E5EAu);
inline constexpr Color extraLightBackgroundGray = Color(0xFFEFEFF4u);
inline constexpr Color darkBackgroundGray = Color(0xFF171717u);
}  // namespace cupertino_colors

// The 46 named colors by lower-case name ("systemgrey2", "activeblue", "cupertinowhite"), in
// their documented order; plain colors appear as dynamic colors with one value.
struct NamedCupertinoColor {
  std::string_view name;
  CupertinoDynamicColor color;
};
const std::array<NamedCupertinoColor, 46>& cupertinoNamedColors();
const CupertinoDynamicColor* cupertinoColorNamed(std::string_view lowerCaseName);

}  // namespace ui
