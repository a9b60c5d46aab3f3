/*
 * Checks how theme values are derived, combined and blended, without building widgets. It starts
 * with properties that resolve to a value per set of widget states, then builds ThemeData from a
 * seed, a brightness and a look, and follows a changed scheme into the colors that depend on it.
 * Component themes are merged and interpolated field by field, and whole themes are interpolated
 * the same way. The last test derives the iOS-style theme from a Material one and compares the
 * resolved colors with the scheme.
 */
#include <gtest/gtest.h>

#include "toolkit/material/colors.h"
#include "toolkit/material/theme_data.h"

namespace ui {
namespace {

TEST(WidgetStateProperty, ConstantsAndResolversAnswerPerState) {
  const WidgetStateProperty<Color> constant(Color(0xFF112233u));
  EXPECT_EQ(constant.resolve({WidgetState::pressed}), Color(0xFF112233u));

  // The first state that applies wins, as a state map lists them.
  const auto byState =
      WidgetStateProperty<Color>::resolveWith([](const WidgetStates& s) -> std::optional<Color> {
        // Disabled is tested first, so it beats pressed when both are present. The empty optional
        // means the property has no value for these states, which differs from returning a
        // transparent color.
        if (s.contains(WidgetState::disabled)) return std::nullopt;
        if (s.contains(WidgetState::pressed)) return Color(0xFFFF0000u);
        if (s.contains(WidgetState::scrolledUnder)) return Color(0xFF00FF00u);
        return Color(0xFF0000FFu);
      });
  EXPECT_EQ(byState.resolve({WidgetState::pressed, WidgetState::hovered}), Color(0xFFFF0000u));
  EXPECT_EQ(byState.resolve({WidgetState::scrolledUnder}), Color(0xFF00FF00u));
  EXPECT_EQ(byState.resolve({}), Color(0xFF0000FFu));
  EXPECT_FALSE(byState.resolve({WidgetState::disabled, WidgetState::pressed}));

  EXPECT_EQ(byState, byState);  // copies share the resolver
  EXPECT_NE(byState, constant);
  // Two constants built separately are equal because they compare by value, not by identity.
  EXPECT_EQ(constant, WidgetStateProperty<Color>(Color(0xFF112233u)));
}

TEST(WidgetStateProperty, StateNamesAreExact) {
  EXPECT_EQ(widgetStateFromName("scrolledUnder"), WidgetState::scrolledUnder);
  EXPECT_EQ(widgetStateName(WidgetState::error), "error");
  // Unlike text style names, state names must match in case. An unknown name gives an empty result
  // instead of a fallback state.
  EXPECT_FALSE(widgetStateFromName("Hovered"));
  EXPECT_FALSE(widgetStateFromName("scrolledunder"));
  EXPECT_FALSE(widgetStateFromName("default"));
}

TEST(WidgetStateProperty, LerpBlendsEachStatesValue) {
  const auto a = WidgetStateProperty<Color>::resolveWith([](const WidgetStates& s) {
    return std::optional<Color>(s.contains(WidgetState::hovered) ? Color(0xFF000000u)
                                                                 : Color(0xFFFFFFFFu));
  });
  const WidgetStateProperty<Color> b(Color(0xFF0000FFu));
  // The blend is itself a property: for the states it is asked about, it resolves both sides and
  // mixes the two results. Hovered therefore mixes black with blue, and no state mixes white with
  // blue.
  const auto mid = lerpWidgetStateColor(a, b, 0.5);
  EXPECT_EQ(mid.resolve({WidgetState::hovered}),
            Color::lerp(Color(0xFF000000u), Color(0xFF0000FFu), 0.5));
  EXPECT_EQ(mid.resolve({}), Color::lerp(Color(0xFFFFFFFFu), Color(0xFF0000FFu), 0.5));
  // A side with no value fades the other in.
  const auto fadeIn = lerpWidgetStateColor(WidgetStateProperty<Color>(), b, 0.25);
  // With nothing on the first side, the color keeps its hue and takes its opacity from the
  // position: a quarter of the way gives opacity 0.25.
  EXPECT_EQ(fadeIn.resolve({}), Color(0xFF0000FFu).withOpacity(0.25));
}

TEST(ThemeData, DefaultThemeIsMaterial3SeededWithMaterialBlue) {
  const ThemeData light;
  EXPECT_TRUE(light.useMaterial3);
  EXPECT_EQ(light.brightness(), Brightness::light);
  // A default-constructed theme must equal one seeded explicitly. The literal primary below also
  // pins the color algorithm, which comparing two results of the same function could not do.
  EXPECT_EQ(light.colorScheme, ColorScheme::fromSeed(Color(0xFF2196F3u)));
  EXPECT_EQ(light.colorScheme.primary(), Color(0xFF36618Eu));
  EXPECT_EQ(light.scaffoldBackgroundColor, light.colorScheme.surface());
  EXPECT_EQ(light.dividerColor, light.colorScheme.outlineVariant());
  // This shell is a desktop: compact density, zoom transitions.
  EXPECT_EQ(light.visualDensity, VisualDensity::compact());
  EXPECT_EQ(light.pageTransitionsTheme.builderFor(TargetPlatform::linux), PageTransition::zoom);

  const ThemeData dark = ThemeData::dark();
  EXPECT_EQ(dark.brightness(), Brightness::dark);
  EXPECT_EQ(dark.colorScheme.primary(), Color(0xFFA0CAFDu));
  // The hover overlay flips with brightness, white on dark and black on light, at the same alpha
  // of 0x0A, or 10 / 255, about 4 percent.
  EXPECT_EQ(dark.hoverColor, Color(0x0AFFFFFFu));
  EXPECT_EQ(light.hoverColor, Color(0x0A000000u));
}

TEST(ThemeData, Material2LookKeepsItsOwnSurfaces) {
  const ThemeData m2(ThemeData::Options{.seed = Color(0xFF4CAF50u), .useMaterial3 = false});
  // Designated initializers have to follow the declaration order of the members, so brightness
  // stays between seed and useMaterial3.
  const ThemeData m2Dark(ThemeData::Options{
      .seed = Color(0xFF4CAF50u), .brightness = Brightness::dark, .useMaterial3 = false});
  EXPECT_FALSE(m2.useMaterial3);
  // The seed still drives the scheme in this look, but the canvas and card colors below are fixed
  // neutrals that show no trace of the green.
  EXPECT_EQ(m2.colorScheme, ColorScheme::fromSeed(Color(0xFF4CAF50u)));
  EXPECT_EQ(m2.canvasColor, Color(0xFFFAFAFAu));
  EXPECT_EQ(m2.cardColor, Color(0xFFFFFFFFu));
  EXPECT_EQ(m2Dark.canvasColor, Color(0xFF303030u));
  EXPECT_EQ(m2Dark.cardColor, Color(0xFF424242u));
}

TEST(ThemeData, ExplicitSchemeRolesReplaceSeededOnes) {
  // A green seed with a red primary: every other role stays green-derived.
  const ColorScheme seeded = ColorScheme::fromSeed(Color(0xFF4CAF50u));
  const ThemeData base(ThemeData::Options{.seed = Color(0xFF4CAF50u)});
  // withRole returns a changed scheme that can be chained, and withColorScheme returns a new
  // theme, so neither seeded nor base is modified.
  const ThemeData t = base.withColorScheme(seeded.withRole(ColorRole::primary, Color(0xFFFF0000u))
                                               .withRole(ColorRole::surface, Color(0xFF101010u)));
  EXPECT_EQ(t.colorScheme.primary(), Color(0xFFFF0000u));
  EXPECT_EQ(t.colorScheme.secondary(), seeded.secondary());
  // Loose colors and the iOS-style theme follow the new scheme.
  EXPECT_EQ(t.canvasColor, Color(0xFF101010u));
  EXPECT_EQ(t.cupertinoOverrideTheme->barBackgroundColor->color, Color(0xFF101010u));
  EXPECT_EQ(t.cupertinoOverrideTheme->primaryColor->color, Color(0xFFFF0000u));
}

TEST(ThemeData, DensityAndTransitionsPerPlatform) {
  EXPECT_EQ(VisualDensity::defaultDensityForPlatform(TargetPlatform::android),
            VisualDensity::standard());
  EXPECT_EQ(VisualDensity::defaultDensityForPlatform(TargetPlatform::iOS),
            VisualDensity::standard());
  EXPECT_EQ(VisualDensity::defaultDensityForPlatform(TargetPlatform::windows),
            VisualDensity::compact());
  // This depends on the platform the test is run for and expects a desktop one.
  EXPECT_EQ(VisualDensity::adaptivePlatformDensity(), VisualDensity::compact());
  EXPECT_EQ(VisualDensity::comfortable().baseSizeAdjustment(), Offset(-4, -4));

  PageTransitionsTheme t;
  EXPECT_EQ(t.builderFor(TargetPlatform::android), PageTransition::fadeUpwards);
  EXPECT_EQ(t.builderFor(TargetPlatform::iOS), PageTransition::cupertino);
  EXPECT_EQ(t.builderFor(TargetPlatform::macOS), PageTransition::zoom);
  // An entry in the map overrides a single platform; the check on windows shows that its neighbors
  // keep their default.
  t.builders[TargetPlatform::linux] = PageTransition::none;
  EXPECT_EQ(t.builderFor(TargetPlatform::linux), PageTransition::none);
  EXPECT_EQ(t.builderFor(TargetPlatform::windows), PageTransition::zoom);
}

TEST(ComponentThemes, MergeReplacesOnlyWhatTheOverrideSets) {
  AppBarThemeData base;
  base.backgroundColor = Color(0xFF111111u);
  base.elevation = 3.0;
  base.centerTitle = false;
  AppBarThemeData over;
  // Zero and a boolean are set values here. The fields are optional, so merging looks at whether a
  // value is present, not at whether it is nonzero: 0.0 replaces 3.0.
  over.elevation = 0.0;
  over.centerTitle = true;
  const AppBarThemeData merged = base.merge(over);
  EXPECT_EQ(merged.backgroundColor, Color(0xFF111111u));
  EXPECT_EQ(merged.elevation, 0.0);
  EXPECT_EQ(merged.centerTitle, true);
  // A field that neither side sets stays empty, which leaves the choice of a default to whoever
  // reads the theme.
  EXPECT_FALSE(merged.toolbarHeight);

  // Nested button styles merge as whole values, state properties included.
  FilledButtonThemeData buttons;
  ButtonStyle style;
  style.backgroundColor = WidgetStateProperty<Color>(Color(0xFF00FF00u));
  buttons.style = style;
  EXPECT_EQ(FilledButtonThemeData{}.merge(buttons), buttons);
}

TEST(ComponentThemes, LerpBlendsColorsAndNumbersAndSwitchesTheRest) {
  ChipThemeData a, b;
  a.backgroundColor = Color(0xFF000000u);
  b.backgroundColor = Color(0xFFFFFFFFu);
  a.elevation = 0.0;
  b.elevation = 8.0;
  a.showCheckmark = true;
  b.showCheckmark = false;
  a.color = WidgetStateProperty<Color>(Color(0xFF0000FFu));
  b.color = WidgetStateProperty<Color>::resolveWith([](const WidgetStates& s) {
    return std::optional<Color>(s.contains(WidgetState::selected) ? Color(0xFFFF0000u)
                                                                  : Color(0xFF00FF00u));
  });
  // Numbers blend linearly, so elevation is 0 + (8 - 0) * 0.5 = 4. A boolean has no midpoint and
  // switches sides: at 0.5 it is already b's false, while at 0.25 it is still a's true.
  const ChipThemeData mid = ChipThemeData::lerp(a, b, 0.5);
  EXPECT_EQ(mid.backgroundColor, Color::lerp(Color(0xFF000000u), Color(0xFFFFFFFFu), 0.5));
  EXPECT_DOUBLE_EQ(*mid.elevation, 4.0);
  EXPECT_EQ(mid.showCheckmark, false);
  // One side is a constant and the other a resolver, yet both are asked with the same states:
  // selected mixes blue with red, not with the green b gives otherwise.
  EXPECT_EQ(mid.color->resolve({WidgetState::selected}),
            Color::lerp(Color(0xFF0000FFu), Color(0xFFFF0000u), 0.5));
  EXPECT_EQ(ChipThemeData::lerp(a, b, 0.25).showCheckmark, true);

  // Colors inside button styles blend too.
  TextButtonThemeData ta, tb;
  // The style is optional and starts empty, so it must be given a value before its members can be
  // written through the arrow.
  ta.style = ButtonStyle{};
  tb.style = ButtonStyle{};
  ta.style->foregroundColor = WidgetStateProperty<Color>(Color(0xFF000000u));
  tb.style->foregroundColor = WidgetStateProperty<Color>(Color(0xFF0000FFu));
  EXPECT_EQ(TextButtonThemeData::lerp(ta, tb, 0.5).style->foregroundColor->resolve({}),
            Color::lerp(Color(0xFF000000u), Color(0xFF0000FFu), 0.5));
}

TEST(ThemeData, LerpBlendsSchemeLooseColorsAndComponentThemes) {
  ThemeData a;
  ThemeData b = ThemeData::dark();
  a.cardTheme.color = Color(0xFFFF0000u);
  b.cardTheme.color = Color(0xFF0000FFu);
  // Makes the two looks differ so that the switch can be seen: 0.49 still reports a's true, 0.5
  // already b's false.
  b.useMaterial3 = false;
  const ThemeData mid = ThemeData::lerp(a, b, 0.5);
  EXPECT_EQ(mid.colorScheme.primary(),
            Color::lerp(a.colorScheme.primary(), b.colorScheme.primary(), 0.5));
  EXPECT_EQ(mid.canvasColor, Color::lerp(a.canvasColor, b.canvasColor, 0.5));
  EXPECT_EQ(mid.cardTheme.color, Color::lerp(Color(0xFFFF0000u), Color(0xFF0000FFu), 0.5));
  EXPECT_FALSE(mid.useMaterial3);
  EXPECT_TRUE(ThemeData::lerp(a, b, 0.49).useMaterial3);
  // The ends must reproduce the input themes in full. Any compared field that picked up rounding
  // or came from the wrong side would break this equality.
  EXPECT_EQ(ThemeData::lerp(a, b, 0.0), a);
  EXPECT_EQ(ThemeData::lerp(a, b, 1.0), b);
}

TEST(CupertinoFromMaterial, FixedThemeFollowsTheScheme) {
  const ThemeData dark(
      ThemeData::Options{.seed = Color(0xFFFF9800u), .brightness = Brightness::dark});
  // The conversion derives an iOS-style theme from the Material one, and the fixing step then ties
  // it to that theme's values. Light is passed to resolve on purpose, to show that the ambient
  // brightness does not override the dark theme.
  const CupertinoThemeData fixed = fixCupertinoTheme(cupertinoThemeFromMaterial(dark), dark);
  const auto r = fixed.resolve(Brightness::light);  // the theme's own brightness wins
  EXPECT_EQ(r.brightness, Brightness::dark);
  EXPECT_EQ(r.primaryColor, dark.colorScheme.primary());
  EXPECT_EQ(r.primaryContrastingColor, dark.colorScheme.onPrimary());
  EXPECT_EQ(r.navTitleTextColor, dark.colorScheme.onSurface());
  EXPECT_EQ(r.barBackgroundColor, dark.colorScheme.surface());
  EXPECT_EQ(r.scaffoldBackgroundColor, dark.scaffoldBackgroundColor);
  EXPECT_TRUE(r.applyThemeToAll);
  // The theme already carries this same result as its override, so building it by hand must agree
  // with what the constructor stored.
  EXPECT_EQ(dark.cupertinoOverrideTheme, fixed);

  // The Material 2 look takes its dark accent from the secondary role.
  const ThemeData m2(ThemeData::Options{.brightness = Brightness::dark, .useMaterial3 = false});
  EXPECT_EQ(cupertinoThemeFromMaterial(m2).primaryColor->color, m2.colorScheme.secondary());
}

}  // namespace
}  // namespace ui
