#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "toolkit/foundation/color.h"
#include "toolkit/widgets/media_query.h"

namespace ui {

// Every role of a Material color scheme. The order is the order of the role table.
enum class ColorRole {
  primary,
  onPrimary,
  primaryContainer,
  onPrimaryContainer,
  primaryFixed,
  primaryFixedDim,
  onPrimaryFixed,
  onPrimaryFixedVariant,
  secondary,
  onSecondary,
  secondaryContainer,
  onSecondaryContainer,
  secondaryFixed,
  secondaryFixedDim,
  onSecondaryFixed,
  onSecondaryFixedVariant,
  tertiary,
  onTertiary,
  tertiaryContainer,
  onTertiaryContainer,
  tertiaryFixed,
  tertiaryFixedDim,
  onTertiaryFixed,
  onTertiaryFixedVariant,
  error,
  onError,
  errorContainer,
  onErrorContainer,
  surface,
  onSurface,
  surfaceBright,
  surfaceDim,
  surfaceContainer,
  surfaceContainerHigh,
  surfaceContainerLow,
  surfaceContainerLowest,
  surfaceContainerHighest,
  outline,
  outlineVariant,
  shadow,
  scrim,
  onSurfaceVariant,
  surfaceTint,
  inverseSurface,
  onInverseSurface,
  inversePrimary,
};
inline constexpr std::size_t kColorRoleCount = 46;

struct ColorRoleInfo {
  ColorRole role;
  std::string_view camelName;  // "onPrimaryContainer"
  std::string_view token;      // lower case, as color texts name it: "onprimarycontainer"
  std::string_view key;        // snake case, as theme maps name it: "on_primary_container"
};
const std::array<ColorRoleInfo, kColorRoleCount>& colorRoles();
// Case-insensitive lookups; nullopt for a name that is no role.
std::optional<ColorRole> colorRoleFromToken(std::string_view token);
std::optional<ColorRole> colorRoleFromKey(std::string_view snakeKey);

// A full set of color roles and the brightness they are meant for. The eight core roles
// (primary, secondary, error, surface and their "on" colors) are always set; any other role
// may be left unset, and reading it then gives its documented fallback (a container falls back
// to its accent, a surface container to the surface, and so on).
class ColorScheme {
 public:
  ColorScheme(Brightness brightness, Color primary, Color onPrimary, Color secondary,
              Color onSecondary, Color error, Color onError, Color surface, Color onSurface);

  // The Material 3 "tonal spot" scheme generated from one seed color.
  static ColorScheme fromSeed(Color seed, Brightness brightness = Brightness::light,
                              double contrastLevel = 0.0);
  // The Material blue seed used when nothing else is given.
  static constexpr Color defaultSeed() { return Color(0xFF2196F3u); }

  Brightness brightness() const { return brightness_; }
  Color role(ColorRole role) const;
  bool isSet(ColorRole role) const { return values_[index(role)].has_value(); }
  ColorScheme withRole(ColorRole role, Color value) const;
  ColorScheme withBrightness(Brightness b) const;

  Color primary() const { return role(ColorRole::primary); }
  Color onPrimary() const { return role(ColorRole::onPrimary); }
  Color primaryContainer() const { return role(ColorRole::primaryContainer); }
  Color onPrimaryContainer() const { return role(ColorRole::onPrimaryContainer); }
  Color secondary() const { return role(ColorRole::secondary); }
  Color onSecondary() const { return role(ColorRole::onSecondary); }
  Color secondaryContainer() const { return role(ColorRole::secondaryContainer); }
  Color onSecondaryContainer() const { return role(ColorRole::onSecondaryContainer); }
  Color tertiary() const { return role(ColorRole::tertiary); }
  Color onTertiary() const { return role(ColorRole::onTertiary); }
  Color tertiaryContainer() const { return role(ColorRole::tertiaryContainer); }
  Color onTertiaryContainer() const { return role(ColorRole::onTertiaryContainer); }
  Color error() const { return role(ColorRole::error); }
  Color onError() const { return role(ColorRole::onError); }
  Color errorContainer() const { return role(ColorRole::errorContainer); }
  Color onErrorContainer() const { return role(ColorRole::onErrorContainer); }
  Color surface() const { return role(ColorRole::surface); }
  Color onSurface() const { return role(ColorRole::onSurface); }
  Color onSurfaceVariant() const { return role(ColorRole::onSurfaceVariant); }
  Color surfaceContainerLowest() const { return role(ColorRole::surfaceContainerLowest); }
  Color surfaceContainerLow() const { return role(ColorRole::surfaceContainerLow); }
  Color surfaceContainer() const { return role(ColorRole::surfaceContainer); }
  Color surfaceContainerHigh() const { return role(ColorRole::surfaceContainerHigh); }
  Color surfaceContainerHighest() const { return role(ColorRole::surfaceContainerHighest); }
  Color outline() const { return role(ColorRole::outline); }
  Color outlineVariant() const { return role(ColorRole::outlineVariant); }
  Color shadow() const { return role(ColorRole::shadow); }
  Color scrim() const { return role(ColorRole::scrim); }
  Color inverseSurface() const { return role(ColorRole::inverseSurface); }
  Color onInverseSurface() const { return role(ColorRole::onInverseSurface); }
  Color inversePrimary() const { return role(ColorRole::inversePrimary); }
  Color surfaceTint() const { return role(ColorRole::surfaceTint); }

  // Role by role, each after its fallback; brightness switches at the midpoint.
  static ColorScheme lerp(const ColorScheme& a, const ColorScheme& b, double t);
  bool operator==(const ColorScheme&) const = default;

 private:
  static constexpr std::size_t index(ColorRole r) { return static_cast<std::size_t>(r); }
  Brightness brightness_;
  std::array<std::optional<Color>, kColorRoleCount> values_{};
};

}  // namespace ui
