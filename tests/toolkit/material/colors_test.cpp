/*
 * Checks the palette tables by their counts, their shades, a sample of exact ARGB values and
 * lookups that miss. Swatches are found by lower-case name without separators, then shades by
 * number, and either step can come back empty.
 */
#include <gtest/gtest.h>

#include "toolkit/material/colors.h"

namespace ui {
namespace {

TEST(MaterialSwatches, EverySwatchHasItsFullSetOfShades) {
  ASSERT_EQ(materialPrimarySwatches().size(), 19u);
  ASSERT_EQ(materialAccentSwatches().size(), 16u);
  for (const auto& s : materialPrimarySwatches()) {
    for (int shade : {50, 100, 200, 300, 400, 500, 600, 700, 800, 900}) {
      EXPECT_TRUE(s.shade(shade)) << s.name << " " << shade;
    }
    // A primary swatch used as a plain color stands for its shade 500; an accent swatch stands for
    // 200.
    EXPECT_EQ(s.value(), *s.shade(500)) << s.name;
  }
  for (const auto& s : materialAccentSwatches()) {
    // A count of four, together with the four shades found below, leaves no room for further ones.
    EXPECT_EQ(s.shadeCount, 4) << s.name;
    for (int shade : {100, 200, 400, 700}) EXPECT_TRUE(s.shade(shade)) << s.name << " " << shade;
    EXPECT_EQ(s.value(), *s.shade(200)) << s.name;
    // The name needs at least six characters: for a shorter one the subtraction wraps around and
    // substr() throws.
    EXPECT_EQ(s.name.substr(s.name.size() - 6), "accent");
  }
}

TEST(MaterialSwatches, ExactValuesOfThePalette) {
  struct Case {
    const char* swatch;
    int shade;
    std::uint32_t argb;
  };
  for (const Case& c :
       {Case{"red", 500, 0xFFF44336}, Case{"pink", 50, 0xFFFCE4EC},
        Case{"deeppurple", 900, 0xFF311B92}, Case{"blue", 500, 0xFF2196F3},
        Case{"lightblue", 700, 0xFF0288D1}, Case{"teal", 300, 0xFF4DB6AC},
        Case{"lime", 800, 0xFF9E9D24}, Case{"amber", 500, 0xFFFFC107},
        Case{"deeporange", 400, 0xFFFF7043}, Case{"bluegrey", 900, 0xFF263238},
        Case{"grey", 350, 0xFFD6D6D6}, Case{"grey", 850, 0xFF303030},
        Case{"redaccent", 700, 0xFFD50000}, Case{"blueaccent", 200, 0xFF448AFF},
        Case{"yellowaccent", 200, 0xFFFFFF00}, Case{"deeporangeaccent", 100, 0xFFFF9E80}}) {
    const ColorSwatch* s = materialSwatch(c.swatch);
    // Stops the test before the pointer and the optional shade are dereferenced below.
    ASSERT_NE(s, nullptr) << c.swatch;
    ASSERT_TRUE(s->shade(c.shade)) << c.swatch << c.shade;
    EXPECT_EQ(s->shade(c.shade)->toARGB32(), c.argb) << c.swatch << " " << c.shade;
  }
}

TEST(MaterialSwatches, UnknownNamesAndShadesGiveNothing) {
  EXPECT_EQ(materialSwatch("blue_grey"), nullptr);
  EXPECT_EQ(materialSwatch("Blue"), nullptr);  // callers lower-case first
  EXPECT_FALSE(materialSwatch("red")->shade(1000));
  // A missing shade gives an empty result, not the nearest one: accents have 400 and 700 but no
  // 500.
  EXPECT_FALSE(materialSwatch("redaccent")->shade(500));
  EXPECT_FALSE(materialSwatch("red")->shade(350));  // only grey has the in-between shades
}

}  // namespace
}  // namespace ui
