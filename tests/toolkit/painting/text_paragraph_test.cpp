// Geometry of laid-out paragraphs. Most cases use the box font of the fixture, where each
// glyph is exactly half the font size wide, so widths and positions are known in advance.
#include <gtest/gtest.h>

#include <limits>

#include "support/text_fixture.h"

namespace ui {
namespace {

using testing::axisStyle;
using testing::makeParagraph;
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

TEST(Paragraph, FixtureFontHasKnownAdvances) {
  auto p = makeParagraph("abcd", axisStyle(10));
  p->layout(kUnbounded);
  EXPECT_DOUBLE_EQ(p->longestLine(), 20);
  EXPECT_DOUBLE_EQ(p->width(), 20);
  EXPECT_EQ(p->numberOfLines(), 1);
  EXPECT_GT(p->height(), 9);
}

TEST(Paragraph, VariableWeightComesFromTheWghtAxis) {
  // The axis runs 100..900 with advances 500..900 units: 650 gives 775 units per glyph.
  // Without variations the weight sets the axis; given variations win over the weight.
  struct Case {
    int weight;
    std::optional<std::vector<FontVariation>> variations;
    double expectedAdvance;  // per glyph at size 100
  } cases[] = {
      {100, std::nullopt, 50},
      {400, std::nullopt, 65},
      {100, std::vector<FontVariation>{{"wght", 650}}, 77.5},
      {900, std::vector<FontVariation>{{"wght", 650}}, 77.5},
      {400, std::vector<FontVariation>{{"wght", 900}}, 90},
  };
  for (const Case& c : cases) {
    TextStyle s = axisStyle(100);
    s.fontWeight = c.weight;
    s.fontVariations = c.variations;
    auto p = makeParagraph("ab", s);
    p->layout(kUnbounded);
    EXPECT_NEAR(p->longestLine(), 2 * c.expectedAdvance, 0.01)
        << c.weight << " " << (c.variations ? c.variations->front().value : 0);
  }
}

TEST(Paragraph, IntrinsicWidthsAreWidestWordAndWholeLine) {
  // "aa bbbb c": words 10, 20 and 5 pixels wide, spaces 2.5.
  auto p = makeParagraph("aa bbbb c", axisStyle(10));
  EXPECT_DOUBLE_EQ(p->minIntrinsicWidth(), 20);
  EXPECT_DOUBLE_EQ(p->maxIntrinsicWidth(), 40);
  p->layout(30);
  EXPECT_EQ(p->numberOfLines(), 2);  // "aa bbbb" would be 32.5, "bbbb c" is 27.5
  p->layout(21);
  EXPECT_EQ(p->numberOfLines(), 3);
  EXPECT_DOUBLE_EQ(p->longestLine(), 20);
  // Without soft wrapping only newlines break.
  ParagraphStyle noWrap;
  noWrap.softWrap = false;
  auto q = makeParagraph("aa bbbb c\nd", axisStyle(10), noWrap);
  q->layout(21);
  EXPECT_EQ(q->numberOfLines(), 2);
  EXPECT_DOUBLE_EQ(q->longestLine(), 40);
}

TEST(Paragraph, MaxLinesWithEllipsisElidesTheLastShownLine) {
  ParagraphStyle ps;
  ps.maxLines = 2;
  ps.ellipsis = true;
  // Six words of 20 px in a 50 px paragraph: two per line, so three lines without a limit.
  auto p = makeParagraph("aaaa bbbb cccc dddd eeee ffff", axisStyle(10), ps);
  p->layout(50);
  ASSERT_EQ(p->numberOfLines(), 2);
  EXPECT_TRUE(p->didExceedMaxLines());
  const auto& lines = p->computeLineMetrics();
  EXPECT_EQ(lines[0].startOffset, 0);
  EXPECT_EQ(lines[1].startOffset, 10);
  EXPECT_EQ(lines[1].endOffset, p->length());  // the elided rest belongs to the last line
  EXPECT_LE(lines[1].width, 50.01);            // "cccc dddd eeee ffff" would be 95
  EXPECT_NEAR(p->height(), lines[1].top + lines[1].height, 1e-9);

  // The limit holds across newlines as well.
  auto q = makeParagraph("one\ntwo\nthree\nfour", axisStyle(10), ps);
  q->layout(200);
  ASSERT_EQ(q->numberOfLines(), 2);
  EXPECT_TRUE(q->didExceedMaxLines());
  EXPECT_EQ(q->computeLineMetrics()[0].endOffset, 3);
  EXPECT_TRUE(q->computeLineMetrics()[0].hardBreak);
  // "two" and an ellipsis: wider than "two", far narrower than "two three four".
  EXPECT_GT(q->computeLineMetrics()[1].width, 15.5);
  EXPECT_LT(q->computeLineMetrics()[1].width, 30);

  // Without an ellipsis the lines past the limit are dropped from the height.
  ParagraphStyle clip;
  clip.maxLines = 2;
  auto r = makeParagraph("aaaa bbbb cccc dddd eeee ffff", axisStyle(10), clip);
  r->layout(50);
  EXPECT_EQ(r->numberOfLines(), 2);
  EXPECT_TRUE(r->didExceedMaxLines());
  auto fits = makeParagraph("aaaa", axisStyle(10), clip);
  fits->layout(50);
  EXPECT_FALSE(fits->didExceedMaxLines());
}

TEST(Paragraph, JustifyStretchesEveryLineButTheLast) {
  ParagraphStyle ps;
  ps.textAlign = TextAlign::justify;
  // Lines: "aaaa bb" (32.5 of 40), "cc ddd" (27.5), "eeeee".
  auto p = makeParagraph("aaaa bb cc ddd eeeee", axisStyle(10), ps);
  p->layout(40);
  const auto& lines = p->computeLineMetrics();
  ASSERT_EQ(lines.size(), 3u);
  for (int i : {0, 1}) {
    EXPECT_NEAR(lines[i].left, 0, 0.01) << i;
    EXPECT_NEAR(lines[i].width, 40, 0.01) << i;
  }
  EXPECT_NEAR(lines[2].width, 25, 0.01);
  // The stretch goes into the gaps: the second word ends at the right edge.
  auto boxes = p->getBoxesForRange(5, 7);
  ASSERT_FALSE(boxes.empty());
  EXPECT_NEAR(boxes.back().right, 40, 0.01);
}

TEST(Paragraph, AlignmentFollowsDirection) {
  struct Case {
    TextAlign align;
    TextDirection dir;
    double left;  // of "ab" (10 px) in a 100 px paragraph
  } cases[] = {
      {TextAlign::left, TextDirection::ltr, 0},    {TextAlign::left, TextDirection::rtl, 0},
      {TextAlign::right, TextDirection::ltr, 90},  {TextAlign::right, TextDirection::rtl, 90},
      {TextAlign::center, TextDirection::ltr, 45}, {TextAlign::start, TextDirection::ltr, 0},
      {TextAlign::start, TextDirection::rtl, 90},  {TextAlign::end, TextDirection::ltr, 90},
      {TextAlign::end, TextDirection::rtl, 0},     {TextAlign::justify, TextDirection::rtl, 90},
  };
  for (const Case& c : cases) {
    ParagraphStyle ps;
    ps.textAlign = c.align;
    ps.textDirection = c.dir;
    auto p = makeParagraph("ab", axisStyle(10), ps);
    // A fixed width (min = max), as a tight box gives; and a wide wrap width with a paragraph
    // that shrinks to its text, which must not move the text off its box.
    p->layout(100, 100);
    EXPECT_DOUBLE_EQ(p->width(), 100);
    EXPECT_NEAR(p->computeLineMetrics()[0].left, c.left, 0.01)
        << static_cast<int>(c.align) << "/" << static_cast<int>(c.dir);
    p->layout(100, 0);
    EXPECT_DOUBLE_EQ(p->width(), 10);
    EXPECT_NEAR(p->computeLineMetrics()[0].left, 0, 0.01);
  }
}

TEST(Paragraph, RightToLeftTextRunsFromTheRight) {
  ParagraphStyle ps;
  ps.textDirection = TextDirection::rtl;
  TextStyle s;
  s.fontSize = 20;
  const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";
  auto p = makeParagraph(hebrew, s, ps);
  p->layout(300, 300);
  ASSERT_EQ(p->length(), 9);
  const auto& line = p->computeLineMetrics()[0];
  EXPECT_NEAR(line.left + line.width, 300, 0.01);  // start alignment is the right edge
  // The first character sits at the right end, the last at the left end.
  auto first = p->getBoxesForRange(0, 1);
  auto last = p->getBoxesForRange(8, 9);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(first[0].direction, TextDirection::rtl);
  EXPECT_NEAR(first[0].right, 300, 0.01);
  EXPECT_LT(last[0].left, first[0].left);
  // The caret before the first character is at the right edge; a tap left of the text is
  // past its end.
  EXPECT_NEAR(p->getOffsetForCaret({0}).dx, 300, 0.01);
  EXPECT_EQ(p->getPositionForOffset(Offset(line.left - 5, 5)).offset, 9);
  EXPECT_EQ(p->getPositionForOffset(Offset(299, 5)).offset, 0);
}

TEST(Paragraph, CaretsPositionsAndBoxesAgree) {
  // Code point offsets, not bytes: "é" is two bytes (and comes from a fallback font).
  auto p = makeParagraph(
      "\xC3\xA9"
      "bc de\nfg",
      axisStyle(10));
  p->layout(kUnbounded);
  ASSERT_EQ(p->length(), 9);
  ASSERT_EQ(p->numberOfLines(), 2);
  const auto& lines = p->computeLineMetrics();
  EXPECT_EQ(lines[0].endOffset, 6);
  EXPECT_TRUE(lines[0].hardBreak);
  EXPECT_EQ(lines[1].startOffset, 7);

  const double e = p->getBoxesForRange(0, 1).at(0).right;
  EXPECT_GT(e, 1);
  EXPECT_NEAR(p->getOffsetForCaret({2}).dx, e + 5, 0.01);
  EXPECT_NEAR(p->getOffsetForCaret({8}).dx, 5, 0.01);
  EXPECT_NEAR(p->getOffsetForCaret({8}).dy, lines[1].top, 0.01);
  EXPECT_DOUBLE_EQ(p->getFullHeightForCaret({8}), lines[1].height);
  // A point left of a glyph's middle is before it, right of it after it.
  EXPECT_EQ(p->getPositionForOffset(Offset(e + 6, 3)).offset, 2);
  EXPECT_EQ(p->getPositionForOffset(Offset(e + 9, 3)).offset, 3);
  EXPECT_EQ(p->getPositionForOffset(Offset(2, lines[1].top + 2)).offset, 7);
  // Far right of the first line: its end, before the newline.
  EXPECT_EQ(p->getPositionForOffset(Offset(500, 3)).offset, 6);
  // Below the text: the last line.
  EXPECT_EQ(p->getPositionForOffset(Offset(500, 500)).offset, 9);

  auto boxes = p->getBoxesForRange(1, 8);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NEAR(boxes[0].left, e, 0.01);
  EXPECT_NEAR(boxes[0].right, e + 22.5, 0.01);
  EXPECT_NEAR(boxes[1].left, 0, 0.01);
  EXPECT_NEAR(boxes[1].right, 5, 0.01);
  EXPECT_TRUE(p->getBoxesForRange(3, 3).empty());

  EXPECT_EQ(p->getWordBoundary({1}), (TextRange{0, 3}));
  EXPECT_EQ(p->getWordBoundary({3}), (TextRange{3, 4}));  // the space between words
  EXPECT_EQ(p->getWordBoundary({5}), (TextRange{4, 6}));
  EXPECT_EQ(p->getLineBoundary({4}), (TextRange{0, 6}));
  EXPECT_EQ(p->getLineBoundary({8}), (TextRange{7, 9}));
}

TEST(Paragraph, SoftBreakCaretsDependOnAffinity) {
  auto p = makeParagraph("aaaa bbbb", axisStyle(10));
  p->layout(25);
  ASSERT_EQ(p->numberOfLines(), 2);
  const auto& lines = p->computeLineMetrics();
  const int wrapAt = lines[1].startOffset;
  EXPECT_EQ(wrapAt, 5);
  EXPECT_FALSE(lines[0].hardBreak);
  EXPECT_NEAR(p->getOffsetForCaret({wrapAt, TextAffinity::downstream}).dy, lines[1].top, 0.01);
  EXPECT_NEAR(p->getOffsetForCaret({wrapAt, TextAffinity::upstream}).dy, lines[0].top, 0.01);
  EXPECT_EQ(p->lineForOffset({wrapAt, TextAffinity::upstream}), 0);
}

TEST(Paragraph, BaselinesFollowFontSizeAndLineHeight) {
  // The fixture font's ascent is 0.8 em and descent 0.2 em.
  auto p = makeParagraph("ab", axisStyle(50));
  p->layout(kUnbounded);
  EXPECT_NEAR(p->alphabeticBaseline(), 40, 0.01);
  EXPECT_NEAR(p->ideographicBaseline(), 50, 0.01);
  EXPECT_NEAR(p->height(), 50, 0.01);

  TextStyle tall = axisStyle(50);
  tall.height = 2;
  auto q = makeParagraph("ab\ncd", tall);
  q->layout(kUnbounded);
  EXPECT_NEAR(q->height(), 200, 0.01);
  const auto& lines = q->computeLineMetrics();
  EXPECT_NEAR(lines[1].top, 100, 0.01);
  // The extra room is shared above and below the glyphs.
  EXPECT_NEAR(lines[0].baseline, 65, 0.01);

  // An empty paragraph has the line of its style: a field's caret and baseline stay where
  // they are when the first character is typed.
  auto empty = makeParagraph("", tall);
  auto one = makeParagraph("a", tall);
  empty->layout(kUnbounded);
  one->layout(kUnbounded);
  EXPECT_NEAR(empty->height(), 100, 0.01);
  EXPECT_NEAR(empty->alphabeticBaseline(), one->alphabeticBaseline(), 0.01);
  EXPECT_NEAR(empty->ideographicBaseline(), one->ideographicBaseline(), 0.01);
}

TEST(Paragraph, SpacingWidensLettersAndWords) {
  TextStyle s = axisStyle(10);
  s.letterSpacing = 1;
  s.wordSpacing = 4;
  auto p = makeParagraph("ab cd", s);
  p->layout(kUnbounded);
  // Four glyphs of 5, a space of 2.5, letter spacing between the five characters (not past
  // the ends of the line), and word spacing at the space.
  EXPECT_NEAR(p->longestLine(), 20 + 2.5 + 4 + 4, 0.01);
}

TEST(Paragraph, EqualTextAndStylesShareTheShapedLayout) {
  Paragraph::clearCache();
  const auto before = Paragraph::cacheStats();
  TextStyle s = axisStyle(12);
  auto a = makeParagraph("cache me", s);
  a->layout(100);
  s.color = Color(0xFFFF0000);  // paint only: the shaping is the same
  auto b = makeParagraph("cache me", s);
  b->layout(100);
  const auto after = Paragraph::cacheStats();
  EXPECT_EQ(after.misses - before.misses, 1u);
  EXPECT_EQ(after.hits - before.hits, 1u);
  // Laying out again at the same width is free.
  b->layout(100);
  EXPECT_EQ(Paragraph::cacheStats().hits, after.hits);
  // Another width shapes again.
  b->layout(30);
  EXPECT_EQ(Paragraph::cacheStats().misses - before.misses, 2u);
}

TEST(Paragraph, MalformedUtf8IsRepairedNotFatal) {
  auto p = makeParagraph(std::string("ab\xFF\xFE"
                                     "cd"),
                         axisStyle(10));
  p->layout(kUnbounded);
  EXPECT_GE(p->length(), 5);
  EXPECT_GT(p->longestLine(), 0);
  auto empty = makeParagraph("", axisStyle(10));
  empty->layout(100);
  EXPECT_EQ(empty->numberOfLines(), 1);
  EXPECT_NEAR(empty->height(), 10, 0.01);
  EXPECT_EQ(empty->getPositionForOffset(Offset(50, 50)).offset, 0);
}

}  // namespace
}  // namespace ui
