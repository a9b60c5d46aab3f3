/*
 * Checks how partial text styles combine and which fields take part in the layout key. Optional
 * fields left unset let merge keep the parent's value, and withDefaults then fills what is still
 * unset. Each case builds its own styles, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include "toolkit/painting/text_style.h"

namespace ui {
namespace {

TEST(TextStyle, MergeTakesOnlyWhatTheChildSets) {
  TextStyle parent;
  parent.fontSize = 20;
  parent.color = Color(0xFF112233);
  parent.fontStyle = FontStyle::italic;
  parent.fontVariations = std::vector<FontVariation>{{"wght", 300}};
  parent.decoration = TextDecoration::underline();

  TextStyle child;
  child.fontWeight = 700;
  child.fontVariations = std::vector<FontVariation>{};  // clears the inherited axes
  child.decoration = TextDecoration::underline() | TextDecoration::lineThrough();

  const TextStyle merged = parent.merge(child);
  EXPECT_EQ(merged.fontSize, 20);
  EXPECT_EQ(merged.color, Color(0xFF112233));
  EXPECT_EQ(merged.fontStyle, FontStyle::italic);
  EXPECT_EQ(merged.fontWeight, 700);
  // The list must stay set though empty: an unset optional would look like a child that says
  // nothing, and a later merge could not tell the two apart.
  ASSERT_TRUE(merged.fontVariations.has_value());
  EXPECT_TRUE(merged.fontVariations->empty());
  EXPECT_TRUE(merged.decoration->contains(TextDecoration::lineThrough()));
  EXPECT_FALSE(merged.decoration->contains(TextDecoration::overline()));

  // A style that does not inherit replaces everything, and defaults fill its gaps.
  TextStyle alone;
  alone.inherit = false;
  alone.fontSize = 9;
  const TextStyle replaced = parent.merge(alone);
  EXPECT_FALSE(replaced.color.has_value());
  const TextStyle complete = replaced.withDefaults(TextStyle::fallback());
  // The 9 survives because defaults go only into unset fields.
  EXPECT_EQ(complete.fontSize, 9);
  EXPECT_EQ(complete.color, Color::black());
  EXPECT_EQ(complete.fontFamily, std::string(kDefaultFontFamily));
}

TEST(TextStyle, ColorAndForegroundPaintReplaceEachOther) {
  TextStyle withPaint;
  withPaint.foreground = Paint::stroke(Color(0xFF00FF00), 2);
  TextStyle withColor;
  withColor.color = Color(0xFFFF0000);

  // The argument wins in both orders, and its color or foreground also clears the other field, so
  // a merged style never carries both.
  const TextStyle a = withPaint.merge(withColor);
  EXPECT_FALSE(a.foreground.has_value());
  EXPECT_EQ(a.color, Color(0xFFFF0000));
  const TextStyle b = withColor.merge(withPaint);
  EXPECT_FALSE(b.color.has_value());
  ASSERT_TRUE(b.foreground.has_value());
  EXPECT_EQ(b.foreground->style, PaintingStyle::stroke);
}

TEST(TextStyle, LayoutKeySeesShapingFieldsOnly) {
  TextStyle a;
  a.fontSize = 12;
  TextStyle b = a;
  b.color = Color(0xFFFF0000);
  b.decoration = TextDecoration::underline();
  std::string ka, kb;
  a.appendLayoutKey(ka);
  b.appendLayoutKey(kb);
  EXPECT_EQ(ka, kb);
  // Equality still sees the color and decoration, while sameLayout and the key ignore them.
  EXPECT_TRUE(a.sameLayout(b));
  EXPECT_FALSE(a == b);

  TextStyle c = a;
  c.fontVariations = std::vector<FontVariation>{{"wght", 650}};
  std::string kc;
  c.appendLayoutKey(kc);
  // The weight axis changes glyph advances, so styles that differ in it must not share a key.
  EXPECT_NE(ka, kc);
}

}  // namespace
}  // namespace ui
