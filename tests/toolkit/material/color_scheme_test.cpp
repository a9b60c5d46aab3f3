/*
 * Pins down how a ColorScheme answers for its roles: what an unset role reads as, how names map to
 * roles, what a seed produces and how two schemes blend. coreOnly() supplies a scheme with only
 * the eight core colors given, which the fallback and lerp tests need because their optional roles
 * must resolve through other roles. The table from colorRoles() drives the checks that are meant
 * to cover every role. Schemes are compared as values, and each test builds its own.
 */
#include <gtest/gtest.h>

#include <set>

#include "toolkit/material/color_scheme.h"

namespace ui {
namespace {

// The eight colors differ only in the blue byte, 1 to 8, so a role that reads the wrong core color
// cannot match by coincidence. None of them is 0, which keeps them apart from plain black as well.
ColorScheme coreOnly() {
  return ColorScheme(Brightness::light, Color(0xFF000001u), Color(0xFF000002u), Color(0xFF000003u),
                     Color(0xFF000004u), Color(0xFF000005u), Color(0xFF000006u), Color(0xFF000007u),
                     Color(0xFF000008u));
}

TEST(ColorScheme, UnsetRolesReadTheirFallbacks) {
  const ColorScheme s = coreOnly();
  struct Case {
    ColorRole role;
    Color expected;
  };
  // Read through the scheme's own getters, so the table below states relations between roles and
  // does not depend on the order of the constructor's arguments.
  const Color primary = s.primary(), onPrimary = s.onPrimary(), secondary = s.secondary(),
              onSecondary = s.onSecondary(), error = s.error(), onError = s.onError(),
              surface = s.surface(), onSurface = s.onSurface();
  for (const Case& c : {
           Case{ColorRole::primaryContainer, primary},
           Case{ColorRole::onPrimaryFixedVariant, onPrimary},
           Case{ColorRole::secondaryFixedDim, secondary},
           Case{ColorRole::onSecondaryContainer, onSecondary},
           Case{ColorRole::tertiary, secondary},
           Case{ColorRole::onTertiary, onSecondary},
           // Tertiary roles fall back through tertiary, which itself falls back.
           Case{ColorRole::tertiaryContainer, secondary},
           Case{ColorRole::onTertiaryFixed, onSecondary},
           Case{ColorRole::errorContainer, error},
           Case{ColorRole::onErrorContainer, onError},
           Case{ColorRole::surfaceContainerHighest, surface},
           Case{ColorRole::surfaceDim, surface},
           Case{ColorRole::outline, onSurface},
           Case{ColorRole::outlineVariant, onSurface},
           Case{ColorRole::shadow, Color::black()},
           Case{ColorRole::scrim, Color::black()},
           Case{ColorRole::onSurfaceVariant, onSurface},
           Case{ColorRole::surfaceTint, primary},
           Case{ColorRole::inverseSurface, onSurface},
           Case{ColorRole::onInverseSurface, surface},
           Case{ColorRole::inversePrimary, onPrimary},
       }) {
    // A role can read as a color and still count as unset: the fallback is resolved on reading and
    // not recorded as a set value.
    EXPECT_FALSE(s.isSet(c.role));
    EXPECT_EQ(s.role(c.role), c.expected) << colorRoles()[std::size_t(c.role)].camelName;
  }
  // A set tertiary is what its unset relatives then follow.
  const ColorScheme t = s.withRole(ColorRole::tertiary, Color(0xFF0000AAu));
  EXPECT_EQ(t.tertiaryContainer(), Color(0xFF0000AAu));
  EXPECT_EQ(t.primary(), primary);
}

TEST(ColorScheme, RoleNamesLookUpByTokenAndKeyIgnoringCase) {
  EXPECT_EQ(colorRoleFromToken("primary"), ColorRole::primary);
  EXPECT_EQ(colorRoleFromToken("OnSurfaceVariant"), ColorRole::onSurfaceVariant);
  EXPECT_EQ(colorRoleFromToken("oninversesurface"), ColorRole::onInverseSurface);
  EXPECT_EQ(colorRoleFromKey("surface_container_lowest"), ColorRole::surfaceContainerLowest);
  EXPECT_EQ(colorRoleFromKey("on_tertiary_fixed_variant"), ColorRole::onTertiaryFixedVariant);
  // Tokens are written without underscores and keys need them, so each lookup refuses the other's
  // spelling of a name with several words.
  EXPECT_FALSE(colorRoleFromToken("on_primary"));
  EXPECT_FALSE(colorRoleFromKey("onprimary"));
  EXPECT_FALSE(colorRoleFromToken("background"));
  // Every role has distinct names of each kind.
  std::set<std::string_view> tokens, keys;
  for (const auto& info : colorRoles()) {
    // insert() reports false in second when the name is already in the set, so a duplicate fails
    // here and is printed.
    EXPECT_TRUE(tokens.insert(info.token).second) << info.token;
    EXPECT_TRUE(keys.insert(info.key).second) << info.key;
    EXPECT_EQ(colorRoleFromToken(info.token), info.role);
    EXPECT_EQ(colorRoleFromKey(info.key), info.role);
  }
}

TEST(ColorScheme, SeededSchemesSetEveryRoleAndFollowTheBrightness) {
  const ColorScheme light = ColorScheme::fromSeed(Color(0xFF4CAF50u));
  const ColorScheme dark = ColorScheme::fromSeed(Color(0xFF4CAF50u), Brightness::dark);
  EXPECT_EQ(light.brightness(), Brightness::light);
  EXPECT_EQ(dark.brightness(), Brightness::dark);
  for (const auto& info : colorRoles()) EXPECT_TRUE(light.isSet(info.role)) << info.camelName;
  // Only the order of the luminances is checked: light schemes put dark content on a light
  // surface, dark schemes the reverse.
  EXPECT_GT(light.surface().computeLuminance(), light.onSurface().computeLuminance());
  EXPECT_LT(dark.surface().computeLuminance(), dark.onSurface().computeLuminance());
  // The seed's alpha does not change its scheme.
  EXPECT_EQ(ColorScheme::fromSeed(Color(0x804CAF50u)), light);
}

TEST(ColorScheme, LerpBlendsEveryRoleAfterItsFallback) {
  const ColorScheme a = coreOnly();
  const ColorScheme b = ColorScheme::fromSeed(Color(0xFFF44336u), Brightness::dark);
  // The ends must compare equal to the inputs, although a leaves roles unset that b sets.
  EXPECT_EQ(ColorScheme::lerp(a, b, 0.0), a);
  EXPECT_EQ(ColorScheme::lerp(a, b, 1.0), b);
  const ColorScheme mid = ColorScheme::lerp(a, b, 0.5);
  // a has no primary container of its own, so the blend starts from the fallback it reads,
  // a.primary(), and ends at b's set color.
  EXPECT_EQ(mid.primaryContainer(), Color::lerp(a.primary(), b.primaryContainer(), 0.5));
  EXPECT_EQ(mid.surface(), Color::lerp(a.surface(), b.surface(), 0.5));
  // Brightness has no middle value: at 0.5 the result already takes b's, at 0.4 it still has a's.
  EXPECT_EQ(mid.brightness(), Brightness::dark);
  EXPECT_EQ(ColorScheme::lerp(a, b, 0.4).brightness(), Brightness::light);
}

}  // namespace
}  // namespace ui
