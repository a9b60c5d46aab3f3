/*
 * Checks the text theme at three levels: the raw type scales, lookup of a style by name, and the
 * copies a ThemeData holds. The Material 3 scale is compared row by row with a table, while the
 * 2018 scale is spot-checked where it differs. The later tests cover coloring from the scheme and
 * merging of partly set themes.
 */
#include "toolkit/material/text_theme.h"

#include <gtest/gtest.h>

#include "toolkit/material/theme_data.h"

namespace ui {
namespace {

// The published Material 3 type scale: size, weight, line height, letter spacing.
struct Published {
  const char* name;
  double size;
  int weight;
  double lineHeight;
  double tracking;
};
constexpr Published kMaterial3[] = {
    {"displayLarge", 57, 400, 64, -0.25}, {"displayMedium", 45, 400, 52, 0},
    {"displaySmall", 36, 400, 44, 0},     {"headlineLarge", 32, 400, 40, 0},
    {"headlineMedium", 28, 400, 36, 0},   {"headlineSmall", 24, 400, 32, 0},
    {"titleLarge", 22, 400, 28, 0},       {"titleMedium", 16, 500, 24, 0.15},
    {"titleSmall", 14, 500, 20, 0.1},     {"labelLarge", 14, 500, 20, 0.1},
    {"labelMedium", 12, 500, 16, 0.5},    {"labelSmall", 11, 500, 16, 0.5},
    {"bodyLarge", 16, 400, 24, 0.5},      {"bodyMedium", 14, 400, 20, 0.25},
    {"bodySmall", 12, 400, 16, 0.4},
};

TEST(TextTheme, Material3MatchesThePublishedTypeScale) {
  const TextTheme t = TextTheme::material3();
  for (const auto& p : kMaterial3) {
    const TextStyle* s = t.styleNamed(p.name);
    // Stops the test here on an unknown name, since the lines below dereference the pointer.
    ASSERT_NE(s, nullptr) << p.name;
    EXPECT_EQ(s->fontSize, p.size) << p.name;
    EXPECT_EQ(s->fontWeight, p.weight) << p.name;
    ASSERT_TRUE(s->height) << p.name;
    // The style stores its height as a multiple of the font size, so displayLarge holds about 64 /
    // 57 and multiplying by 57 gives 64 back. The tolerance absorbs the rounding of that division.
    EXPECT_NEAR(*s->height * p.size, p.lineHeight, 1e-9) << p.name;
    EXPECT_EQ(s->letterSpacing, p.tracking) << p.name;
  }
}

TEST(TextTheme, Material2018KeepsItsOwnScale) {
  const TextTheme t = TextTheme::material2018();
  EXPECT_EQ(t.displayLarge.fontSize, 96);
  EXPECT_EQ(t.displayLarge.fontWeight, 300);
  EXPECT_EQ(t.displayLarge.letterSpacing, -1.5);
  EXPECT_EQ(t.labelLarge.letterSpacing, 1.25);
  EXPECT_EQ(t.labelSmall.fontSize, 10);
}

TEST(TextTheme, NamesAreFoundWithoutRegardToCase) {
  TextTheme t = TextTheme::material3();
  EXPECT_EQ(t.styleNamed("TitleLarge"), &t.titleLarge);
  EXPECT_EQ(t.styleNamed("bodysmall"), &t.bodySmall);
  // Lookup ignores case but not separators, so an underscore makes the name unknown and yields
  // null.
  EXPECT_EQ(t.styleNamed("title_large"), nullptr);
}

TEST(TextTheme, ThemesColorTheirScaleAndFollowTheLook) {
  ThemeData m3;
  EXPECT_EQ(m3.textTheme.bodyMedium.fontSize, 14);
  EXPECT_EQ(m3.textTheme.bodyMedium.color, m3.colorScheme.onSurface());
  EXPECT_EQ(m3.primaryTextTheme.titleLarge.color, m3.colorScheme.onPrimary());

  ThemeData m2(ThemeData::Options{.useMaterial3 = false, .fontFamily = "Inter"});
  EXPECT_EQ(m2.textTheme.displayLarge.fontSize, 96);
  EXPECT_EQ(m2.textTheme.displayLarge.fontFamily, "Inter");

  // Swapping the scheme has to recolor the text as well, or dark surfaces would keep text meant
  // for light ones.
  const ThemeData dark = m3.withColorScheme(ThemeData::dark().colorScheme);
  EXPECT_EQ(dark.textTheme.bodyMedium.color, dark.colorScheme.onSurface());
}

TEST(TextTheme, MergeOverridesOnlyWhatIsSet) {
  TextTheme over;
  over.bodyLarge.fontSize = 20;
  const TextTheme merged = TextTheme::material3().merge(over);
  EXPECT_EQ(merged.bodyLarge.fontSize, 20);
  EXPECT_EQ(merged.bodyLarge.fontWeight, 400);
  EXPECT_EQ(merged.bodySmall, TextTheme::material3().bodySmall);
}

}  // namespace
}  // namespace ui
