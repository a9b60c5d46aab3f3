/*
 * Checks the named color table, the choice of a color variant by appearance, and the theme that
 * builds on both. Colors are compared as ARGB values or as Color objects. The theme test resolves
 * one theme with nothing set and one with its own brightness and primary color, to tell defaults
 * from overrides.
 */
#include <gtest/gtest.h>

#include <set>

#include "toolkit/cupertino/colors.h"
#include "toolkit/cupertino/theme.h"

namespace ui {
namespace {

TEST(CupertinoColors, DynamicColorsResolvePerAppearance) {
  // The four values follow the order of the resolve() calls below: light, dark, then the same two
  // with high contrast. Some colors have no separate contrast variant and repeat the first pair,
  // as inactivegray does.
  struct Case {
    const char* name;
    std::uint32_t light, dark, highContrast, darkHighContrast;
  };
  for (const Case& c : {Case{"systemblue", 0xFF007AFF, 0xFF0A84FF, 0xFF0040DD, 0xFF409CFF},
                        Case{"systemgreen", 0xFF34C759, 0xFF30D158, 0xFF248A3D, 0xFF30DB5B},
                        Case{"systemred", 0xFFFF3B30, 0xFFFF453A, 0xFFD70015, 0xFFFF6961},
                        Case{"inactivegray", 0xFF999999, 0xFF757575, 0xFF999999, 0xFF757575},
                        Case{"systemfill", 0x33787880, 0x5B787880, 0x47787880, 0x70787880},
                        Case{"placeholdertext", 0x4C3C3C43, 0x4CEBEBF5, 0x603C3C43, 0x60EBEBF5},
                        Case{"separator", 0x493C3C43, 0x99545458, 0x5E3C3C43, 0xAD545458},
                        Case{"link", 0xFF007AFF, 0xFF0984FF, 0xFF007AFF, 0xFF0984FF}}) {
    const CupertinoDynamicColor* color = cupertinoColorNamed(c.name);
    // Stops the test on an unknown name, since the pointer is dereferenced right after.
    ASSERT_NE(color, nullptr) << c.name;
    EXPECT_EQ(color->resolve(Brightness::light).toARGB32(), c.light) << c.name;
    EXPECT_EQ(color->resolve(Brightness::dark).toARGB32(), c.dark) << c.name;
    EXPECT_EQ(color->resolve(Brightness::light, true).toARGB32(), c.highContrast) << c.name;
    EXPECT_EQ(color->resolve(Brightness::dark, true).toARGB32(), c.darkHighContrast) << c.name;
    // Used as a plain color it is the light value.
    EXPECT_EQ(Color(*color).toARGB32(), c.light) << c.name;
  }
  const auto& background = cupertino_colors::systemBackground;
  EXPECT_EQ(background.resolve(Brightness::light), Color(0xFFFFFFFFu));
  EXPECT_EQ(background.resolve(Brightness::dark), Color(0xFF000000u));
  // The third argument picks yet another variant: the dark background goes from black to a dark
  // gray.
  EXPECT_EQ(background.resolve(Brightness::dark, false, true), Color(0xFF1C1C1Eu));
}

TEST(CupertinoColors, NamedTableHasEveryColorOnceWithItsAliases) {
  const auto& table = cupertinoNamedColors();
  std::set<std::string_view> names;
  // insert() reports false in second for a name already present, so a duplicate fails with its own
  // name in the message.
  for (const auto& entry : table) EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
  EXPECT_EQ(names.size(), 46u);
  // Aliases are compared by value, so an alias may have an entry of its own as long as the colors
  // agree.
  EXPECT_EQ(*cupertinoColorNamed("activeblue"), *cupertinoColorNamed("systemblue"));
  EXPECT_EQ(*cupertinoColorNamed("activegreen"), *cupertinoColorNamed("systemgreen"));
  EXPECT_EQ(*cupertinoColorNamed("activeorange"), *cupertinoColorNamed("systemorange"));
  EXPECT_EQ(*cupertinoColorNamed("destructivered"), *cupertinoColorNamed("systemred"));
  // Plain colors are the same in every appearance.
  const auto* gray = cupertinoColorNamed("darkbackgroundgray");
  // Compares the plain light variant with the one furthest from it: dark with both extra flags
  // set.
  EXPECT_EQ(gray->resolve(Brightness::light), gray->resolve(Brightness::dark, true, true));
  EXPECT_EQ(cupertinoColorNamed("cupertinowhite")->color, Color(0xFFFFFFFFu));
  EXPECT_EQ(cupertinoColorNamed("systemGrey2"), nullptr);  // callers lower-case first
}

TEST(CupertinoTheme, UnsetColorsResolveToPlatformDefaultsForTheBrightness) {
  const CupertinoThemeData empty;
  // With no brightness in the theme, the argument decides which defaults apply.
  const auto light = empty.resolve(Brightness::light);
  const auto dark = empty.resolve(Brightness::dark);
  EXPECT_EQ(light.primaryColor, Color(0xFF007AFFu));
  EXPECT_EQ(dark.primaryColor, Color(0xFF0A84FFu));
  EXPECT_EQ(light.scaffoldBackgroundColor, Color(0xFFFFFFFFu));
  EXPECT_EQ(dark.scaffoldBackgroundColor, Color(0xFF000000u));
  EXPECT_EQ(dark.navTitleTextColor, Color(0xFFFFFFFFu));
  EXPECT_FALSE(light.applyThemeToAll);

  CupertinoThemeData set;
  set.brightness = Brightness::dark;
  set.primaryColor = cupertino_colors::systemPink;
  // The theme's own brightness wins over the light argument passed here. The dynamic pink is then
  // reduced to its dark variant, and the primary text color follows the primary color.
  const auto r = set.resolve(Brightness::light);
  EXPECT_EQ(r.brightness, Brightness::dark);
  EXPECT_EQ(r.primaryColor, cupertino_colors::systemPink.darkColor);
  EXPECT_EQ(r.textPrimaryColor, r.primaryColor);
}

}  // namespace
}  // namespace ui
