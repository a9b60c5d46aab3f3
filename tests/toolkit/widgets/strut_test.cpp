// The strut of an editable text: the least (or forced) height of its lines.
#include <gtest/gtest.h>

#include <optional>

#include "toolkit/rendering/editable.h"
#include "toolkit/rendering/strut_style.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/editable_text.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

TextStyle sized(double size) {
  TextStyle s;
  s.fontSize = size;
  return s;
}

struct Laid {
  double boxHeight = 0;
  std::vector<LineMetrics> lines;
};

Laid layOut(const std::string& text, TextStyle style, std::optional<StrutStyle> strut,
            std::optional<int> maxLines = std::nullopt) {
  WidgetTester tester;
  auto controller = std::make_shared<TextEditingController>();
  controller->setText(text);
  tester.pumpWidget(
      make<Align>(Alignment::topLeft(),
                  make<SizedBox>(300.0, std::nullopt,
                                 make<EditableText>(EditableText::Args{.controller = controller,
                                                                       .style = style,
                                                                       .strutStyle = strut,
                                                                       .maxLines = maxLines}))));
  auto& box = dynamic_cast<RenderEditable&>(tester.renderObject(find::byType<EditableText>()));
  return Laid{box.size().height, box.paragraph().computeLineMetrics()};
}

TEST(StrutTest, LinesKeepTheStrutHeightAtLeastOrExactlyWhenForced) {
  const double natural14 = naturalLineHeight(sized(14).withDefaults(TextStyle::fallback()));
  const double natural28 = naturalLineHeight(sized(28).withDefaults(TextStyle::fallback()));
  ASSERT_GT(natural28, natural14 * 1.5);

  struct Case {
    const char* name;
    TextStyle style;
    StrutStyle strut;
    double line;
  };
  const Case cases[] = {
      // A larger strut font raises every line to its height.
      {"taller strut", sized(14), StrutStyle{.fontSize = 28}, natural28},
      // A smaller one leaves the text's own lines as they are, unless forced.
      {"shorter strut", sized(28), StrutStyle{.fontSize = 14}, natural28},
      // (Slightly shorter: the shaper keeps a line from shrinking far below its glyphs.)
      {"forced shorter strut", sized(16), StrutStyle{.fontSize = 14, .forceStrutHeight = true},
       natural14},
      // Height and leading are multiples of the strut's font size: 2 x 10 + 0.5 x 10.
      {"height and leading", sized(10), StrutStyle{.fontSize = 10, .height = 2.0, .leading = 0.5},
       25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Laid laid = layOut("ab\ncd\nef", c.style, c.strut);
    ASSERT_EQ(laid.lines.size(), 3u);
    for (const LineMetrics& m : laid.lines) {
      EXPECT_NEAR(m.height, c.line, 1.0) << "line " << m.lineNumber;
      EXPECT_NEAR(m.top, m.lineNumber * c.line, 1.5);
    }
    EXPECT_NEAR(laid.boxHeight, 3 * c.line, 3.0);
  }
}

TEST(StrutTest, AnEmptyOneLineFieldIsAsTallAsTheStrut) {
  const StrutStyle strut{.fontSize = 10, .height = 3.0};
  EXPECT_NEAR(layOut("", sized(12), strut, 1).boxHeight, 30, 1.0);
  EXPECT_NEAR(layOut("x", sized(12), strut, 1).boxHeight, 30, 1.0);
  // Without a strut the same field is a line of its own font.
  EXPECT_LT(layOut("", sized(12), std::nullopt, 1).boxHeight, 20);
}

}  // namespace
}  // namespace ui
