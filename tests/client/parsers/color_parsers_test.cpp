/*
 * Pins down how color text, maps of colors by widget state and control properties turn into
 * toolkit colors. Plain text goes through parseColor, which reads hex digits, table names and
 * theme tokens, with an optional opacity after a comma. parseWidgetStateColor builds on the same
 * color text and returns an object whose resolve picks an entry for the active states. The last
 * test reads both kinds from a control's properties, where a token such as "secondary" has a color
 * only if a theme is passed.
 */
#include "client/src/utils/color_parsers.h"

#include <gtest/gtest.h>

#include "support/test_backend.h"
#include "toolkit/cupertino/colors.h"
#include "toolkit/material/colors.h"

namespace zorv {
namespace {

using ui::Color;

// Dereferences the lookup without a check, so `name` must be a swatch the Material table holds.
const ui::ColorSwatch& swatch(std::string_view name) {
  return *ui::materialSwatch(name);
}

// Three or four hex digits are doubled, with alpha first: "#8abc" becomes 88 AA BB CC. Without
// alpha digits the color is opaque, and five or seven digits give the fallback. An opacity
// replaces the color's alpha instead of scaling it, so "#80FF0000,1" ends at 0xFFFF0000 and
// "white54,0.5" is white at 0.5. A missing or unreadable opacity leaves the color as it was, and a
// third part is ignored. An unknown shade such as "red1000" falls back to the swatch's main color.
TEST(ColorParsers, HexNamedAndOpacityForms) {
  // No accepted case expects this color, so getting it back shows that the text was refused.
  const Color fallback(0xFF123456u);
  struct Case {
    const char* text;
    Color expected;
  } cases[] = {
      {"#abc", Color(0xFFAABBCCu)},
      {"#8abc", Color(0x88AABBCCu)},
      {"#FF0000", Color(0xFFFF0000u)},
      {"#ff0000", Color(0xFFFF0000u)},
      {"#80ff0000", Color(0x80FF0000u)},
      {"0xff0000", Color(0xFFFF0000u)},
      {"#12345", fallback},
      {"#1234567", fallback},
      {"#ggg", fallback},
      {"FF0000", fallback},
      {"0XFF0000", fallback},
      {"", fallback},
      {"red,0.5", swatch("red").value().withOpacity(0.5)},
      {"red,0.5,9", swatch("red").value().withOpacity(0.5)},
      {"red,", swatch("red").value()},
      {"red,abc", swatch("red").value()},
      {"white54,0.5", Color::white().withOpacity(0.5)},
      {"#80FF0000,1", Color(0xFFFF0000u)},
      {"Red", swatch("red").value()},
      {"RED", swatch("red").value()},
      {"red300", *swatch("red").shade(300)},
      {"red1000", swatch("red").value()},
      {"grey50", *swatch("grey").shade(50)},
      {"bluegrey", swatch("bluegrey").value()},
      {"blue_grey", fallback},
      {"white54", ui::colors::white54},
      {"transparent", Color::transparent()},
      {"redaccent", swatch("redaccent").value()},
      {"blueaccent700", *swatch("blueaccent").shade(700)},
      {"systemgrey2", ui::cupertino_colors::systemGrey2.color},
      {"systemgrey9", ui::cupertino_colors::systemGrey.color},
      {"systemBlue", Color(0xFF007AFFu)},
      {"red 300", fallback},
      {"primary", fallback},  // a token needs a theme
  };
  for (const auto& c : cases) {
    // The null theme keeps tokens out of play: "primary" must end at the fallback here.
    EXPECT_EQ(parseColor(std::string_view(c.text), nullptr, fallback), c.expected) << c.text;
  }
  EXPECT_EQ(parseColor(Value()), std::nullopt);
}

TEST(ColorParsers, ThemeTokensWinOverTablesAndUseTheSchemeFallbacks) {
  ui::ThemeData theme;
  const auto& scheme = theme.colorScheme;
  EXPECT_EQ(parseColor("primary", &theme), scheme.primary());
  EXPECT_EQ(parseColor("Primary", &theme), scheme.primary());
  // A token takes no shade: the 700 is accepted and ignored, while an opacity suffix, as below,
  // does apply.
  EXPECT_EQ(parseColor("primary700", &theme), scheme.primary());
  EXPECT_EQ(parseColor("surfacecontainerhighest", &theme), scheme.surfaceContainerHighest());
  EXPECT_EQ(parseColor("onPrimaryFixedVariant,0.5", &theme),
            scheme.role(ui::ColorRole::onPrimaryFixedVariant).withOpacity(0.5));

  // A hand-made scheme leaves roles unset: reading them gives their documented fallbacks.
  ui::ThemeData sparse;
  // The eight colors all differ, so each result below shows which one a role fell back to.
  // Tertiary, for instance, takes the third color, the green. The two near-black values,
  // 0xFF000001 and 0xFF000002, cannot be mistaken for the plain black expected of scrim.
  sparse.colorScheme =
      ui::ColorScheme(ui::Brightness::light, Color(0xFF0000FFu), Color(0xFFFFFFFFu),
                      Color(0xFF00FF00u), Color(0xFF000001u), Color(0xFFFF0000u),
                      Color(0xFF000002u), Color(0xFFEEEEEEu), Color(0xFF111111u));
  EXPECT_EQ(parseColor("tertiary", &sparse), Color(0xFF00FF00u));
  EXPECT_EQ(parseColor("primaryfixeddim", &sparse), Color(0xFF0000FFu));
  EXPECT_EQ(parseColor("surfacecontainerlow", &sparse), Color(0xFFEEEEEEu));
  EXPECT_EQ(parseColor("outline", &sparse), Color(0xFF111111u));
  EXPECT_EQ(parseColor("scrim", &sparse), Color::black());
  EXPECT_EQ(parseColor("oninversesurface", &sparse), Color(0xFFEEEEEEu));
}

TEST(ColorParsers, StateMapsResolveFirstListedStateThenDefault) {
  // Both states are active at once, so the result shows which entry wins: red, from "hovered",
  // which the map lists first.
  const ui::WidgetStates hoveredAndPressed{ui::WidgetState::hovered, ui::WidgetState::pressed};
  auto hoveredFirst = parseWidgetStateColor(
      Value::map({{"hovered", "red"}, {"pressed", "blue"}, {"default", "green"}}));
  ASSERT_TRUE(hoveredFirst);
  EXPECT_EQ(hoveredFirst->resolve(hoveredAndPressed), swatch("red").value());
  EXPECT_EQ(hoveredFirst->resolve({ui::WidgetState::pressed}), swatch("blue").value());
  EXPECT_EQ(hoveredFirst->resolve({}), swatch("green").value());

  auto scrolled = parseWidgetStateColor(Value::map({{"scrolledUnder", "red"}, {"", "blue"}}));
  EXPECT_EQ(scrolled->resolve({ui::WidgetState::scrolledUnder}), swatch("red").value());
  EXPECT_EQ(scrolled->resolve({}), swatch("blue").value());

  // The empty key replaces "default" and wins over it.
  auto emptyKey = parseWidgetStateColor(Value::map({{"default", "blue"}, {"", "red"}}));
  EXPECT_EQ(emptyKey->resolve({ui::WidgetState::focused}), swatch("red").value());

  // A state whose entry is no color has no value there; it does not take the default.
  auto bad = parseWidgetStateColor(Value::map({{"hovered", "nocolor"}, {"default", "red"}}),
                                   nullptr, Color::white());
  EXPECT_EQ(bad->resolve({ui::WidgetState::hovered}), std::nullopt);
  EXPECT_EQ(bad->resolve({}), swatch("red").value());

  // No default entry: the caller's default.
  auto onlyHovered =
      parseWidgetStateColor(Value::map({{"hovered", "red"}}), nullptr, Color::white());
  EXPECT_EQ(onlyHovered->resolve({}), Color::white());

  // A plain color applies in every state.
  auto plain = parseWidgetStateColor(Value("red"));
  EXPECT_EQ(plain->resolve({ui::WidgetState::disabled}), swatch("red").value());
  EXPECT_FALSE(parseWidgetStateColor(Value()));
}

TEST(ColorParsers, StateMapsWithForeignKeysOrNonTextEntriesFail) {
  // "Hovered" is not a state name: the whole map is one value, and a map is no color text.
  EXPECT_THROW(parseWidgetStateColor(Value::map({{"Hovered", "red"}})), ValueTypeError);
  // The key is a valid state here; it is the number 5, not being text, that raises the error.
  EXPECT_THROW(parseWidgetStateColor(Value::map({{"hovered", 5}})), ValueTypeError);
}

TEST(ColorParsers, ControlReadersUseTheTheme) {
  testing::ControlFixture f;
  ui::ThemeData theme;
  auto c = f.withProps({{"bgcolor", "secondary"}, {"color", Value::map({{"selected", "red"}})}});
  EXPECT_EQ(getColor(*c, "bgcolor", &theme), theme.colorScheme.secondary());
  // The same property without a theme has no color, because "secondary" is a token and not a table
  // name.
  EXPECT_EQ(getColor(*c, "bgcolor"), std::nullopt);
  auto state = getWidgetStateColor(*c, "color", &theme);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->resolve({ui::WidgetState::selected}), swatch("red").value());
  // The map has no default entry and the call passes no default either, so an unselected control
  // gets no color.
  EXPECT_EQ(state->resolve({}), std::nullopt);
}

}  // namespace
}  // namespace zorv
