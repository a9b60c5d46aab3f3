/*
 * Checks how a theme map is laid over a base theme. The base comes from the brightness, or from a
 * parent theme if one is passed. Colors are settled in steps, first the seed, then explicit roles,
 * then names that refer to other roles, and component themes and loose colors resolve against the
 * outcome. Tests compare single fields with a default theme or a known swatch, to show what a key
 * changes and what it leaves alone.
 */
#include "client/src/utils/theme_parsers.h"

#include <gtest/gtest.h>

#include "toolkit/material/colors.h"
#include "toolkit/painting/shape_borders.h"

namespace zorv {
namespace {

using ui::Brightness;
using ui::Color;

TEST(ThemeParsers, AbsentMapGivesTheDefaultThemeForTheBrightness) {
  const ui::ThemeData light = parseTheme(Value(), nullptr, Brightness::light);
  // The light result equals a default theme in full, while the dark one is compared by its color
  // scheme alone.
  EXPECT_EQ(light, ui::ThemeData());
  const ui::ThemeData dark = parseTheme(Value(), nullptr, Brightness::dark);
  EXPECT_EQ(dark.colorScheme, ui::ThemeData::dark().colorScheme);
}

TEST(ThemeParsers, SeedThenExplicitRolesThenTokensAgainstTheBase) {
  const Color green = ui::materialSwatch("green")->value();
  // The seed fills the scheme, then red replaces the primary role. The name "secondary" is no
  // swatch but a role, so it takes the seeded secondary color; resolved before seeding, it would
  // give another scheme's color.
  const ui::ThemeData t = parseTheme(
      Value::map({{"color_scheme_seed", "green"},
                  {"color_scheme",
                   Value::map({{"primary", "red"}, {"on_surface_variant", "secondary"}})}}),
      nullptr, Brightness::light);
  const ui::ColorScheme seeded = ui::ColorScheme::fromSeed(green);
  EXPECT_EQ(t.colorScheme.primary(), ui::materialSwatch("red")->value());
  // A role not named in the map keeps its seeded color.
  EXPECT_EQ(t.colorScheme.secondary(), seeded.secondary());
  EXPECT_EQ(t.colorScheme.onSurfaceVariant(), seeded.secondary());
  // An explicit scheme sets the shadow color, and the text colors follow the scheme.
  EXPECT_EQ(t.shadowColor, seeded.shadow());
  EXPECT_EQ(t.textTheme.bodyMedium.color, t.colorScheme.onSurface());

  // Under a parent theme the seed, font family and design version have no effect.
  const ui::ThemeData parent;
  // The fourth argument is the parent theme. With it, the result starts from the parent's scheme
  // instead of one built from the seed.
  const ui::ThemeData nested = parseTheme(
      Value::map({{"color_scheme_seed", "green"}, {"use_material3", false}, {"font_family", "X"}}),
      nullptr, Brightness::light, &parent);
  EXPECT_EQ(nested.colorScheme, parent.colorScheme);
  EXPECT_TRUE(nested.useMaterial3);
  EXPECT_EQ(nested.fontFamily, std::nullopt);
}

TEST(ThemeParsers, RootKeysDensityTransitionsTextThemeAndLooseColors) {
  const ui::ThemeData t = parseTheme(
      Value::map({{"use_material3", false},
                  {"font_family", "Inter"},
                  {"visual_density", "Compact"},
                  {"page_transitions", Value::map({{"linux", "none"}, {"android", "bogus"}})},
                  {"text_theme", Value::map({{"title_large", Value::map({{"size", 30}})}})},
                  {"scaffold_bgcolor", "amber"},
                  {"unselected_control_color", "primary"}}),
      nullptr, Brightness::light);
  EXPECT_FALSE(t.useMaterial3);
  EXPECT_EQ(t.fontFamily, "Inter");
  EXPECT_EQ(t.visualDensity, ui::VisualDensity::compact());
  // The platforms show three outcomes: a known name is used, an unknown one ("bogus" for android)
  // becomes fadeUpwards, and macOS, absent from the map, has zoom.
  EXPECT_EQ(t.pageTransitionsTheme.builderFor(ui::TargetPlatform::linux), ui::PageTransition::none);
  EXPECT_EQ(t.pageTransitionsTheme.builderFor(ui::TargetPlatform::android),
            ui::PageTransition::fadeUpwards);
  EXPECT_EQ(t.pageTransitionsTheme.builderFor(ui::TargetPlatform::macOS), ui::PageTransition::zoom);
  // The Material 2 scale under the given family, with one size changed.
  EXPECT_EQ(t.textTheme.titleLarge.fontSize, 30);
  // Weight 500 comes from the text scale and the family from the root key; the map gave a size and
  // nothing else, so both survive.
  EXPECT_EQ(t.textTheme.titleLarge.fontWeight, 500);
  EXPECT_EQ(t.textTheme.titleLarge.fontFamily, "Inter");
  EXPECT_EQ(t.scaffoldBackgroundColor, ui::materialSwatch("amber")->value());
  // Loose colors may be role names as well and are looked up in the finished scheme.
  EXPECT_EQ(t.unselectedWidgetColor, t.colorScheme.primary());

  const ui::ThemeData base;
  // An unknown density name is no error and leaves the default in place.
  EXPECT_EQ(parseTheme(Value::map({{"visual_density", "dense"}}), nullptr, Brightness::light)
                .visualDensity,
            base.visualDensity);
  EXPECT_FALSE(base.systemOverlayStyle);
  // The key's presence is what counts: an empty map still creates an overlay style, filled from
  // the brightness, while a theme without the key has none.
  auto overlay =
      parseTheme(Value::map({{"system_overlay_style", Value::map({})}}), nullptr, Brightness::light)
          .systemOverlayStyle;
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->statusBarBrightness, Brightness::light);
  // Icons get the opposite brightness of the bar, dark on light, so that they stand out.
  EXPECT_EQ(overlay->statusBarIconBrightness, Brightness::dark);
}

TEST(ThemeParsers, ComponentThemesMergeOverTheBase) {
  const ui::ThemeData t = parseTheme(
      Value::map(
          {{"tab_bar_theme", Value::map({})},
           {"progress_indicator_theme", Value::map({})},
           {"card_theme",
            Value::map(
                {{"elevation", 3}, {"shape", Value::map({{"_type", "stadium"}})}, {"margin", 4}})},
           {"appbar_theme", Value::map({{"bgcolor", "surfacecontainer"}, {"center_title", true}})},
           {"checkbox_theme", Value::map({{"fill_color", Value::map({{"selected", "red"}})},
                                          {"visual_density", "comfortable"}})},
           {"snackbar_theme",
            Value::map({{"behavior", "FLOATING"}, {"dismiss_direction", "endToStart"}})},
           {"tooltip_theme", Value::map({{"wait_duration", 500}})}}),
      nullptr, Brightness::light);
  // An empty component map still switches on derived defaults, here the primary color for the
  // indicator and false for year2023. Leaving the key out does not, as the last check shows.
  EXPECT_EQ(t.tabBarTheme.indicatorColor, t.colorScheme.primary());
  EXPECT_EQ(t.progressIndicatorTheme.year2023, false);
  EXPECT_EQ(t.cardTheme.elevation, 3);
  EXPECT_NE(dynamic_cast<const ui::StadiumBorder*>(t.cardTheme.shape->get()), nullptr);
  // A plain number as margin applies to the four sides alike.
  EXPECT_EQ(t.cardTheme.margin, ui::EdgeInsetsGeometry(ui::EdgeInsets::all(4)));
  // A field missing from a present map stays unset rather than being filled from the color scheme.
  EXPECT_EQ(t.cardTheme.color, std::nullopt);
  EXPECT_EQ(t.appBarTheme.backgroundColor, t.colorScheme.surfaceContainer());
  EXPECT_EQ(t.appBarTheme.centerTitle, true);
  // The fill color was given per state, so it has to be resolved with that state active.
  EXPECT_EQ(t.checkboxTheme.fillColor->resolve({ui::WidgetState::selected}),
            ui::materialSwatch("red")->value());
  EXPECT_EQ(t.checkboxTheme.visualDensity, ui::VisualDensity::comfortable());
  EXPECT_EQ(t.snackBarTheme.behavior, ui::SnackBarBehavior::floating);
  EXPECT_EQ(t.snackBarTheme.dismissDirection, ui::SnackBarDismissDirection::endToStart);
  // A bare number for a duration counts milliseconds.
  EXPECT_EQ(t.tooltipTheme.waitDuration, std::chrono::milliseconds(500));

  // Absent component maps leave the base's records alone.
  EXPECT_EQ(parseTheme(Value::map({}), nullptr, Brightness::light).tabBarTheme,
            ui::TabBarThemeData{});
}

TEST(ThemeParsers, ContextThemedComponentsStartFromTheContext) {
  ui::ThemeData context;
  context.tooltipTheme.preferBelow = false;
  context.dividerTheme.thickness = 9;
  const ui::ThemeData t =
      parseTheme(Value::map({{"tooltip_theme", Value::map({{"vertical_offset", 2}})},
                             {"divider_theme", Value::map({{"space", 1}})}}),
                 &context, Brightness::light);
  // The tooltip theme starts from the context's record, so a field the map does not mention
  // survives next to the one it sets.
  EXPECT_EQ(t.tooltipTheme.preferBelow, false);
  EXPECT_EQ(t.tooltipTheme.verticalOffset, 2);
  // The divider theme behaves differently: the context's thickness of 9 is not carried over, and
  // the field comes out unset.
  EXPECT_EQ(t.dividerTheme.thickness, std::nullopt);
  EXPECT_EQ(t.dividerTheme.space, 1);
}

TEST(ThemeParsers, ButtonStylesComeThroughTheHookOrTheButtonStyleParser) {
  ThemeParseHooks hooks;
  hooks.buttonStyle = [](const Value& v, const ui::ThemeData&) {
    ui::ButtonStyle s;
    // The hook receives the value under "style", not the whole button theme. It dereferences the
    // map unchecked, so it relies on the test passing one.
    s.enableFeedback = v.asMap()->get("enable_feedback").asBool();
    return std::optional(s);
  };
  const Value map = Value::map(
      {{"filled_button_theme", Value::map({{"style", Value::map({{"enable_feedback", false}})}})}});
  const ui::ThemeData t = parseTheme(map, nullptr, Brightness::light, nullptr, hooks);
  ASSERT_TRUE(t.filledButtonTheme.style);
  EXPECT_EQ(t.filledButtonTheme.style->enableFeedback, false);
  // Without a hook, the buttons' own style parser reads the map.
  const ui::ThemeData plain = parseTheme(map, nullptr, Brightness::light);
  ASSERT_TRUE(plain.filledButtonTheme.style);
  EXPECT_EQ(plain.filledButtonTheme.style->enableFeedback, false);
}

TEST(ThemeParsers, SmallEnumerations) {
  EXPECT_EQ(parseBrightness(Value("Dark")), Brightness::dark);
  EXPECT_EQ(parseThemeMode(Value("SYSTEM")), ThemeMode::system);
  // An unknown mode gives an empty optional, leaving the choice of a default to the caller.
  EXPECT_EQ(parseThemeMode(Value("auto")), std::nullopt);
  EXPECT_EQ(parseVisualDensity(Value("adaptivePlatformDensity")),
            ui::VisualDensity::adaptivePlatformDensity());
  // The second argument is the fallback for an unknown name; it is not used here because the name
  // matches apart from its case.
  EXPECT_EQ(parseTransitionsBuilder(Value("FadeForwards"), ui::PageTransition::zoom),
            ui::PageTransition::fadeForwards);
}

}  // namespace
}  // namespace zorv
