/*
 * Holds the color role table, looks roles up by name, and builds, reads and blends color schemes.
 * The table, the enum and a scheme's value array share one order, so a role's number is its index
 * in all of them. A scheme stores just the roles it was given; role() walks fallbackOf to find a
 * color for an unset one, so the stored values and the values read can differ. fromSeed asks the
 * tonal spot generator for a color per table entry, and lerp blends colors already resolved
 * through role(). The with methods return changed copies.
 */
#include "toolkit/material/color_scheme.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "toolkit/material/dynamic_scheme.h"

namespace ui {

namespace {

using R = ColorRole;

// Each row gives the camel-case name that fromSeed uses to ask the generator, then the token and
// the snake-case key for the two lookups. Rows must follow the order of ColorRole.
constexpr std::array<ColorRoleInfo, kColorRoleCount> kRoles = {{
    {R::primary, "primary", "primary", "primary"},
    {R::onPrimary, "onPrimary", "onprimary", "on_primary"},
    {R::primaryContainer, "primaryContainer", "primarycontainer", "primary_container"},
    {R::onPrimaryContainer, "onPrimaryContainer", "onprimarycontainer", "on_primary_container"},
    {R::primaryFixed, "primaryFixed", "primaryfixed", "primary_fixed"},
    {R::primaryFixedDim, "primaryFixedDim", "primaryfixeddim", "primary_fixed_dim"},
    {R::onPrimaryFixed, "onPrimaryFixed", "onprimaryfixed", "on_primary_fixed"},
    {R::onPrimaryFixedVariant, "onPrimaryFixedVariant", "onprimaryfixedvariant",
     "on_primary_fixed_variant"},
    {R::secondary, "secondary", "secondary", "secondary"},
    {R::onSecondary, "onSecondary", "onsecondary", "on_secondary"},
    {R::secondaryContainer, "secondaryContainer", "secondarycontainer", "secondary_container"},
    {R::onSecondaryContainer, "onSecondaryContainer", "onsecondarycontainer",
     "on_secondary_container"},
    {R::secondaryFixed, "secondaryFixed", "secondaryfixed", "secondary_fixed"},
    {R::secondaryFixedDim, "secondaryFixedDim", "secondaryfixeddim", "secondary_fixed_dim"},
    {R::onSecondaryFixed, "onSecondaryFixed", "onsecondaryfixed", "on_secondary_fixed"},
    {R::onSecondaryFixedVariant, "onSecondaryFixedVariant", "onsecondaryfixedvariant",
     "on_secondary_fixed_variant"},
    {R::tertiary, "tertiary", "tertiary", "tertiary"},
    {R::onTertiary, "onTertiary", "ontertiary", "on_tertiary"},
    {R::tertiaryContainer, "tertiaryContainer", "tertiarycontainer", "tertiary_container"},
    {R::onTertiaryContainer, "onTertiaryContainer", "ontertiarycontainer", "on_tertiary_container"},
    {R::tertiaryFixed, "tertiaryFixed", "tertiaryfixed", "tertiary_fixed"},
    {R::tertiaryFixedDim, "tertiaryFixedDim", "tertiaryfixeddim", "tertiary_fixed_dim"},
    {R::onTertiaryFixed, "onTertiaryFixed", "ontertiaryfixed", "on_tertiary_fixed"},
    {R::onTertiaryFixedVariant, "onTertiaryFixedVariant", "ontertiaryfixedvariant",
     "on_tertiary_fixed_variant"},
    {R::error, "error", "error", "error"},
    {R::onError, "onError", "onerror", "on_error"},
    {R::errorContainer, "errorContainer", "errorcontainer", "error_container"},
    {R::onErrorContainer, "onErrorContainer", "onerrorcontainer", "on_error_container"},
    {R::surface, "surface", "surface", "surface"},
    {R::onSurface, "onSurface", "onsurface", "on_surface"},
    {R::surfaceBright, "surfaceBright", "surfacebright", "surface_bright"},
    {R::surfaceDim, "surfaceDim", "surfacedim", "surface_dim"},
    {R::surfaceContainer, "surfaceContainer", "surfacecontainer", "surface_container"},
    {R::surfaceContainerHigh, "surfaceContainerHigh", "surfacecontainerhigh",
     "surface_container_high"},
    {R::surfaceContainerLow, "surfaceContainerLow", "surfacecontainerlow", "surface_container_low"},
    {R::surfaceContainerLowest, "surfaceContainerLowest", "surfacecontainerlowest",
     "surface_container_lowest"},
    {R::surfaceContainerHighest, "surfaceContainerHighest", "surfacecontainerhighest",
     "surface_container_highest"},
    {R::outline, "outline", "outline", "outline"},
    {R::outlineVariant, "outlineVariant", "outlinevariant", "outline_variant"},
    {R::shadow, "shadow", "shadow", "shadow"},
    {R::scrim, "scrim", "scrim", "scrim"},
    {R::onSurfaceVariant, "onSurfaceVariant", "onsurfacevariant", "on_surface_variant"},
    {R::surfaceTint, "surfaceTint", "surfacetint", "surface_tint"},
    {R::inverseSurface, "inverseSurface", "inversesurface", "inverse_surface"},
    {R::onInverseSurface, "onInverseSurface", "oninversesurface", "on_inverse_surface"},
    {R::inversePrimary, "inversePrimary", "inverseprimary", "inverse_primary"},
}};

// Checks at compile time that row i describes role i. A missing row fails as well, because the
// unfilled tail of the array would hold role 0, primary, at a later index. The check can't see the
// enum's own length, so kColorRoleCount has to be raised together with the enum.
static_assert([] {
  for (std::size_t i = 0; i < kRoles.size(); ++i) {
    if (static_cast<std::size_t>(kRoles[i].role) != i) return false;
  }
  return true;
}());

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has. The casts matter too: tolower is undefined for negative char values other than EOF.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The role read in place of an unset one; nullopt for the always-set core roles and for the
// three that fall back to black.
std::optional<ColorRole> fallbackOf(ColorRole r) {
  switch (r) {
    case R::primaryContainer:
    case R::primaryFixed:
    case R::primaryFixedDim:
    case R::surfaceTint:
      return R::primary;
    case R::onPrimaryContainer:
    case R::onPrimaryFixed:
    case R::onPrimaryFixedVariant:
    case R::inversePrimary:
      return R::onPrimary;
    case R::secondaryContainer:
    case R::secondaryFixed:
    case R::secondaryFixedDim:
    case R::tertiary:
      return R::secondary;
    case R::onSecondaryContainer:
    case R::onSecondaryFixed:
    case R::onSecondaryFixedVariant:
    case R::onTertiary:
      return R::onSecondary;
    case R::tertiaryContainer:
    case R::tertiaryFixed:
    case R::tertiaryFixedDim:
      return R::tertiary;
    case R::onTertiaryContainer:
    case R::onTertiaryFixed:
    case R::onTertiaryFixedVariant:
      return R::onTertiary;
    case R::errorContainer:
      return R::error;
    case R::onErrorContainer:
      return R::onError;
    case R::surfaceBright:
    case R::surfaceDim:
    case R::surfaceContainer:
    case R::surfaceContainerHigh:
    case R::surfaceContainerLow:
    case R::surfaceContainerLowest:
    case R::surfaceContainerHighest:
    case R::onInverseSurface:
      return R::surface;
    // The background roles are the surface roles in Material 3, so "on background" reads as
    // on surface.
    case R::outline:
    case R::outlineVariant:
    case R::onSurfaceVariant:
    case R::inverseSurface:
      return R::onSurface;
    // Reached by the eight core roles, which are always set, and by shadow and scrim, which role()
    // gives as black when unset.
    default:
      return std::nullopt;
  }
}

}  // namespace

const std::array<ColorRoleInfo, kColorRoleCount>& colorRoles() {
  return kRoles;
}

// Ignores case but not separators: "OnPrimary" finds onPrimary, while "on_primary" gives nullopt.
std::optional<ColorRole> colorRoleFromToken(std::string_view token) {
  for (const auto& info : kRoles) {
    if (equalsIgnoringCase(info.token, token)) return info.role;
  }
  return std::nullopt;
}

// Here the underscores are required, so "on_primary" matches and "onPrimary" doesn't. One-word
// roles such as "primary" are found by either lookup.
std::optional<ColorRole> colorRoleFromKey(std::string_view snakeKey) {
  for (const auto& info : kRoles) {
    if (equalsIgnoringCase(info.key, snakeKey)) return info.role;
  }
  return std::nullopt;
}

ColorScheme::ColorScheme(Brightness brightness, Color primary, Color onPrimary, Color secondary,
                         Color onSecondary, Color error, Color onError, Color surface,
                         Color onSurface)
    : brightness_(brightness) {
  values_[index(R::primary)] = primary;
  values_[index(R::onPrimary)] = onPrimary;
  values_[index(R::secondary)] = secondary;
  values_[index(R::onSecondary)] = onSecondary;
  values_[index(R::error)] = error;
  values_[index(R::onError)] = onError;
  values_[index(R::surface)] = surface;
  values_[index(R::onSurface)] = onSurface;
}

ColorScheme ColorScheme::fromSeed(Color seed, Brightness brightness, double contrastLevel) {
  // The seed's own alpha plays no part in its hue.
  const std::uint32_t argb = seed.toARGB32() | 0xFF000000u;
  const auto dyn =
      material::DynamicScheme::tonalSpot(argb, brightness == Brightness::dark, contrastLevel);
  const auto roles = dyn.roles();
  auto get = [&](std::string_view name) {
    // The generator names the inverse foreground "inverseOnSurface".
    if (name == "onInverseSurface") name = "inverseOnSurface";
    // Looks up with no default, so the generator has to supply a color under every camelName in
    // the table, apart from the one renamed above.
    return Color(roles.at(std::string(name)));
  };
  ColorScheme s(brightness, get("primary"), get("onPrimary"), get("secondary"), get("onSecondary"),
                get("error"), get("onError"), get("surface"), get("onSurface"));
  // Sets all the roles, the eight core ones a second time with the same colors, so a seeded scheme
  // never reads a fallback.
  for (const auto& info : kRoles) s.values_[index(info.role)] = get(info.camelName);
  return s;
}

Color ColorScheme::role(ColorRole r) const {
  // Fallback chains are at most three long (onTertiaryFixed -> onTertiary -> onSecondary).
  for (int hops = 0; hops < 4; ++hops) {
    // A color that is set ends the walk at once. If tertiaryFixed and tertiary are both unset, the
    // third pass returns secondary, which the constructor always sets.
    if (const auto& v = values_[index(r)]) return *v;
    const auto next = fallbackOf(r);
    if (!next) break;
    r = *next;
  }
  return Color::black();
}

// Unset roles that fall back to r follow the change: with primaryContainer unset, replacing
// primary changes it too. In a scheme from fromSeed every role is set, so just r changes.
ColorScheme ColorScheme::withRole(ColorRole r, Color value) const {
  ColorScheme copy = *this;
  copy.values_[index(r)] = value;
  return copy;
}

// Relabels the scheme only; the colors are kept, not regenerated for the other brightness.
ColorScheme ColorScheme::withBrightness(Brightness b) const {
  ColorScheme copy = *this;
  copy.brightness_ = b;
  return copy;
}

ColorScheme ColorScheme::lerp(const ColorScheme& a, const ColorScheme& b, double t) {
  // The ends return a or b unchanged, with unset roles still unset.
  if (t <= 0.0) return a;
  if (t >= 1.0) return b;
  // This copy decides the brightness; at exactly 0.5 it is b's. Every color in it is overwritten
  // below.
  ColorScheme out = t < 0.5 ? a : b;
  for (const auto& info : kRoles) {
    // Reading through role() lets a set color blend with the other scheme's fallback. It also sets
    // every role in the result, so the blend of two equal schemes with unset roles doesn't compare
    // equal to them.
    out.values_[index(info.role)] = Color::lerp(a.role(info.role), b.role(info.role), t);
  }
  return out;
}

}  // namespace ui
