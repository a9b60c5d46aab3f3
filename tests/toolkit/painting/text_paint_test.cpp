// What a paragraph draws, and fonts registered from bytes. The box font of the fixture makes
// glyph positions exact: at weight 900 each glyph is a 0.4 em stem in a 0.9 em advance,
// standing 0.7 em tall on the baseline.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>

#include "support/test_surface.h"
#include "support/text_fixture.h"
#include "toolkit/painting/canvas.h"
#include "toolkit/painting/gradient.h"

namespace ui {
namespace {

using testing::axisStyle;
using testing::colorNear;
using testing::makeParagraph;
using testing::TestSurface;
// With no width limit the text stays on one line, so glyph positions follow from the advances
// alone.
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// A file that cannot be opened gives an empty vector, not an error, so the web font test asserts
// that it got bytes before using them.
std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starting from axisStyle also registers the fixture font, so the family is known before any
// layout.
TextStyle boxStyle(double size) {
  TextStyle s = axisStyle(size);
  s.fontWeight = 900;
  return s;
}

TEST(ParagraphPaint, GlyphsBackgroundAndShadowLandWhereTheLayoutSays) {
  TestSurface surface(200, 100, Color::white());
  // 40 px: stems 16 px wide in 36 px advances, 28 px tall above the baseline at 32.
  TextStyle s = boxStyle(40);
  s.color = Color(0xFFFF0000);
  s.backgroundColor = Color(0xFF0000FF);
  // With no blur or spread the shadow is a sharp copy of the glyphs, moved down 40 px and so clear
  // of them.
  s.shadows = std::vector<BoxShadow>{BoxShadow{Color(0xFF00AA00), Offset(0, 40), 0, 0}};
  auto p = makeParagraph("ab", s);
  p->layout(kUnbounded);
  // This is an assertion because the sampled rows rely on it: with the baseline at 32 the stems
  // cover y = 4 to 32 and their shadows y = 44 to 72.
  ASSERT_NEAR(p->alphabeticBaseline(), 32, 0.01);
  // Starting at x = 10, glyph n begins at 10 + 36 * n. So x = 18 and x = 54 are both 8 px into a
  // glyph, on its stem, and x = 36 is 26 px into the first, past its stem. The text ends at 10 +
  // 72 = 82, which leaves x = 100 outside.
  p->paint(surface.canvas(), Offset(10, 0));

  EXPECT_TRUE(colorNear(surface.pixel(18, 20), Color(0xFFFF0000)));  // first stem
  EXPECT_TRUE(colorNear(surface.pixel(36, 20), Color(0xFF0000FF)));  // gap: background
  EXPECT_TRUE(colorNear(surface.pixel(54, 20), Color(0xFFFF0000)));  // second stem
  EXPECT_TRUE(colorNear(surface.pixel(18, 60), Color(0xFF00AA00)));  // shadow, 40 below
  EXPECT_TRUE(colorNear(surface.pixel(100, 20), Color::white()));    // past the text
  EXPECT_TRUE(colorNear(surface.pixel(5, 20), Color::white()));      // before it
}

TEST(ParagraphPaint, RunsKeepTheirOwnColorsAndDecorations) {
  TestSurface surface(200, 100, Color::white());
  ParagraphBuilder b(ParagraphStyle{}, boxStyle(40));
  // The pushed styles set only what differs; font, size and weight come from the box style given
  // to the builder.
  TextStyle red;
  red.color = Color(0xFFFF0000);
  TextStyle green;
  green.color = Color(0xFF00AA00);
  green.decoration = TextDecoration::lineThrough();
  green.decorationColor = Color(0xFF0000FF);
  green.decorationThickness = 8;
  b.pushStyle(red);
  b.addText("a");
  b.pushStyle(green);
  b.addText("b");
  // Green was pushed on top of red, so this pop returns to red, and "c" must show neither the
  // green nor its line.
  b.pop();
  b.addText("c");
  auto p = b.build();
  p->layout(kUnbounded);
  p->paint(surface.canvas(), Offset());

  // These columns are 8 px into each 36 px advance. Row 28 is low in the stems, where the thick
  // strike-through does not hide the green.
  EXPECT_TRUE(colorNear(surface.pixel(8, 28), Color(0xFFFF0000)));
  EXPECT_TRUE(colorNear(surface.pixel(44, 28), Color(0xFF00AA00)));
  EXPECT_TRUE(colorNear(surface.pixel(80, 28), Color(0xFFFF0000)));
  // The strike-through runs across the green run only, gaps included.
  bool struck = false;
  // The scan accepts the line at any height, since its exact position is not what is tested. x =
  // 62 is 26 px into "b", in the gap after its stem, so only the decoration can be blue there.
  for (int y = 0; y < 40; ++y) struck |= colorNear(surface.pixel(62, y), Color(0xFF0000FF));
  EXPECT_TRUE(struck);
  // x = 98 is the matching gap in "c", so blue here would mean that the line ran on past its own
  // run.
  for (int y = 0; y < 40; ++y) EXPECT_FALSE(colorNear(surface.pixel(98, y), Color(0xFF0000FF)));
}

TEST(ParagraphPaint, ForegroundPaintReplacesTheColor) {
  TestSurface surface(200, 60, Color::white());
  TextStyle s = boxStyle(40);
  LinearGradient g;
  g.colors = {Color(0xFFFF0000), Color(0xFF0000FF)};
  // The gradient spans 72 px, the two 36 px advances of the text.
  auto shader = g.createShader(Rect::fromLTWH(0, 0, 72, 40));
  Paint paint;
  paint.shader = shader;
  s.foreground = paint;
  auto p = makeParagraph("ab", s);
  p->layout(kUnbounded);
  p->paint(surface.canvas(), Offset());
  // x = 2 is about 0.03 of the way along the gradient and x = 50 about 0.69. Comparing which
  // channel is stronger avoids tying the test to exact blended values.
  const Color left = surface.pixel(2, 20);
  const Color right = surface.pixel(50, 20);
  EXPECT_GT(left.red8(), left.blue8());
  EXPECT_GT(right.blue8(), right.red8());
}

TEST(Fonts, WebFontBytesRegisterUnderTheGivenFamily) {
  const auto woff2 =
      readFile(std::string(AMBREL_SOURCE_DIR) + "/tests/toolkit/painting/support/axis_font.woff2");
  ASSERT_FALSE(woff2.empty());
  const auto sfnt = fonts::toSfnt(woff2);
  // An sfnt header is 12 bytes long. Asserting the size also guards the indexing that follows.
  ASSERT_GE(sfnt.size(), 12u);
  EXPECT_EQ(sfnt[0], 0);  // TrueType outlines: version 1.0
  EXPECT_EQ(sfnt[1], 1);

  fonts::registerBytes("Web Axis", woff2);
  const auto families = fonts::registeredFamilies();
  EXPECT_NE(std::find(families.begin(), families.end(), "Web Axis"), families.end());
  TextStyle s;
  s.fontFamily = "Web Axis";
  s.fontSize = 100;
  s.fontVariations = std::vector<FontVariation>{{"wght", 650}};
  auto p = makeParagraph("ab", s);
  p->layout(kUnbounded);
  // The advance grows from 0.5 em at 100 to 0.9 em at 900, so at 650 it is 0.5 + 0.4 * 550 / 800 =
  // 0.775 em. Two glyphs at 100 px make 155.
  EXPECT_NEAR(p->longestLine(), 155, 0.01);

  // Plain font files pass through unchanged.
  const auto ttf =
      readFile(std::string(AMBREL_SOURCE_DIR) + "/tests/toolkit/painting/support/axis_font.ttf");
  EXPECT_EQ(fonts::toSfnt(ttf), ttf);
}

TEST(Fonts, BadInputIsAnErrorNotACrash) {
  // Taken before the failing calls and compared after them: a rejected font must leave the
  // registry's generation as it was.
  const std::uint64_t generation = fonts::generation();
  // This begins with the WOFF2 signature and continues with nonsense, whereas the next input has
  // no font signature at all.
  const std::vector<std::uint8_t> junk = {'w', 'O', 'F', '2', 1, 2, 3, 4, 5, 6};
  const std::vector<std::uint8_t> notAFont(64, 7);
  EXPECT_THROW(fonts::registerBytes("Junk", junk), FontError);
  EXPECT_THROW(fonts::registerBytes("Junk", notAFont), FontError);
  EXPECT_THROW(fonts::registerBytes("", notAFont), FontError);
  EXPECT_THROW(fonts::registerFile("Missing", "/nonexistent/font.ttf"), FontError);
  EXPECT_EQ(fonts::generation(), generation);
}

// A page of text cases for a person to look at; a few landmarks are checked.
TEST(ParagraphPaint, Gallery) {
  constexpr int kW = 300, kH = 110;
  TestSurface surface(2 * kW, 4 * kH, Color(0xFFF4F4F4));
  Canvas& c = surface.canvas();
  int cell = 0;
  // Draws one gallery cell and moves on to the next, left to right and then down. The translation
  // lets each callback draw from (0, 0) in a 280 px wide white box, and restore undoes it. Cell 5,
  // for example, is in column 1 of row 2, at (310, 230). The surface has room for eight cells, so
  // a ninth needs a taller one.
  auto next = [&](const std::function<void(double width)>& draw) {
    c.save();
    c.translate((cell % 2) * kW + 10, (cell / 2) * kH + 10);
    c.drawRect(Rect::fromLTWH(0, 0, kW - 20, kH - 20), Paint(Color::white()));
    draw(kW - 20);
    c.restore();
    ++cell;
  };
  // Returns the paragraph after painting so that a caller can check its measurements, as the first
  // cell does with its line count.
  auto show = [&](const std::string& text, TextStyle style, ParagraphStyle ps, double width) {
    auto p = makeParagraph(text, style, ps);
    p->layout(width, width);
    p->paint(c, Offset());
    return p;
  };
  TextStyle body;
  body.fontSize = 16;
  const std::string lorem =
      "The quick brown fox jumps over the lazy dog, then rests in the shade of an old oak "
      "tree until the evening comes.";
  next([&](double w) {
    ParagraphStyle ps;
    ps.maxLines = 2;
    ps.ellipsis = true;
    auto p = show(lorem, body, ps, w);
    EXPECT_EQ(p->numberOfLines(), 2);
  });
  next([&](double w) {
    ParagraphStyle ps;
    ps.textAlign = TextAlign::justify;
    show(lorem, body, ps, w);
  });
  next([&](double w) {
    ParagraphStyle ps;
    ps.textDirection = TextDirection::rtl;
    TextStyle s = body;
    s.fontSize = 22;
    show(
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D (hello) "
        "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85",
        s, ps, w);
  });
  next([&](double w) {
    ParagraphBuilder b(ParagraphStyle{}, body);
    TextStyle bold;
    bold.fontWeight = 700;
    TextStyle italic;
    italic.fontStyle = FontStyle::italic;
    italic.color = Color(0xFF1565C0);
    TextStyle mono;
    mono.fontFamily = kMonospaceFontFamily;
    mono.backgroundColor = Color(0xFFFFF59D);
    TextStyle wavy;
    wavy.decoration = TextDecoration::underline();
    wavy.decorationStyle = TextDecorationStyle::wavy;
    wavy.decorationColor = Color(0xFFE53935);
    b.addText("Plain, ");
    b.pushStyle(bold);
    b.addText("bold, ");
    // Each style is popped before the next is pushed, so bold does not carry over into the italic
    // text, and " and " is back in the body style.
    b.pop();
    b.pushStyle(italic);
    b.addText("italic blue, ");
    b.pop();
    b.pushStyle(mono);
    b.addText("mono()");
    b.pop();
    b.addText(" and ");
    b.pushStyle(wavy);
    b.addText("a wavy misspelling");
    b.pop();
    auto p = b.build();
    p->layout(w, w);
    p->paint(c, Offset());
  });
  next([&](double w) {
    double y = 0;
    for (auto style : {TextDecorationStyle::solid, TextDecorationStyle::double_,
                       TextDecorationStyle::dotted, TextDecorationStyle::dashed}) {
      TextStyle s = body;
      s.decoration = TextDecoration::underline() | TextDecoration::overline();
      s.decorationStyle = style;
      auto p = makeParagraph("Decorated line", s);
      p->layout(w);
      p->paint(c, Offset(0, y));
      y += 22;
    }
  });
  next([&](double w) {
    TextStyle s = body;
    s.fontSize = 36;
    s.fontWeight = 700;
    // White text on a white cell: only the blurred shadow makes the letters visible.
    s.color = Color(0xFFFFFFFF);
    s.shadows = std::vector<BoxShadow>{BoxShadow{Color(0xAA000000), Offset(2, 3), 6, 0}};
    show("Shadowed", s, ParagraphStyle{}, w);
  });
  next([&](double w) {
    double x = 0;
    for (int weight : {100, 400, 650, 900}) {
      TextStyle s = boxStyle(30);
      s.fontWeight = 100;
      // The explicit variation sets the axis while fontWeight stays at 100. At 30 px the pairs are
      // 30, 39, 46.5 and 54 px wide.
      s.fontVariations = std::vector<FontVariation>{{"wght", static_cast<double>(weight)}};
      auto p = makeParagraph("ab", s);
      p->layout(w);
      p->paint(c, Offset(x, 10));
      // Each pair starts 10 px after the measured end of the one before, so the row adapts to the
      // growing widths.
      x += p->longestLine() + 10;
    }
  });
  next([&](double w) {
    TextStyle s = body;
    s.fontSize = 30;
    s.letterSpacing = 4;
    // A stroke paint as the foreground draws the glyph outlines and leaves their insides unfilled.
    s.foreground = Paint::stroke(Color(0xFF6A1B9A), 1.2);
    show("Outlined", s, ParagraphStyle{}, w);
  });

  const char* dir = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp. The name is fixed, so each run replaces the
  // picture of the last one in that directory.
  surface.writePng(std::string(dir && *dir ? dir : "/tmp") + "/ambrel-text-gallery.png");
}

}  // namespace
}  // namespace ui
