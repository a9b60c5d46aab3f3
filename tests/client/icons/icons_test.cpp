// Icon codes from the wire: which glyph of which font, and that the fonts the bundle ships
// draw them.
#include <gtest/gtest.h>

#include "client/src/utils/icon_tables.h"
#include "client/src/utils/icons.h"
#include "toolkit/rendering/capture.h"
#include "toolkit/rendering/paragraph.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/tester.h"
#include "toolkit/widgets/text.h"

namespace zorv {
namespace {

class IconsTest : public ::testing::Test {
 protected:
  void SetUp() override { setIconFontDirectory(AMBREL_BINARY_DIR "/bundle/data/assets/fonts"); }
};

TEST_F(IconsTest, CodesNameASetAndAPlaceInIt) {
  struct Case {
    std::int64_t code;
    std::optional<ui::IconData> expected;
  };
  const Case cases[] = {
      {65536, ui::IconData{"abc", kMaterialIconsFamily}},
      {65536 + 1, ui::IconData{"abc", kMaterialIconsOutlinedFamily}},
      {65536 + 8824, ui::IconData{"zoom_out", kMaterialIconsSharpFamily}},
      // A row whose name is withheld draws a code point of its font.
      {65536 + 3061, ui::IconData{"\xee\x80\x8b", kMaterialIconsFamily}},
      {131072, ui::IconData{"plus", kCupertinoIconsFamily}},
      {131072 + 1321, ui::IconData{"zzz", kCupertinoIconsFamily}},
      {65536 + 8825, std::nullopt},
      {131072 + 1322, std::nullopt},
      {3 << 16, std::nullopt},
      {8, std::nullopt},
      {-1, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(builtInIconData(c.code), c.expected) << c.code;
  }
  EXPECT_EQ(icon_tables::kMaterialCount, 8825);
  EXPECT_EQ(icon_tables::kCupertinoCount, 1322);
}

// Each glyph is one ligature of its font: a square one em wide with ink in it, not the
// letters of its name in a fallback font.
TEST_F(IconsTest, TheBundledFontsDrawEachCodeAsOneGlyph) {
  for (std::int64_t code : {65536, 65536 + 2, 65536 + 3061, 65536 + 8824, 131072, 131072 + 700}) {
    ui::WidgetTester tester;
    tester.pumpWidget(ui::make<ui::Align>(ui::Alignment::topLeft(),
                                          ui::make<ui::Icon>(*builtInIconData(code), 48.0)));
    auto& text =
        dynamic_cast<ui::RenderParagraph&>(tester.renderObject(ui::find::byType<ui::RichText>()));
    EXPECT_NEAR(text.paragraph().maxIntrinsicWidth(), 48, 1) << code;
    ui::RgbaImage image = ui::captureToRgba(tester.binding().renderView());
    int ink = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 48; ++x) {
        const std::size_t i = static_cast<std::size_t>((y * image.width + x) * 4);
        if (image.pixels[i + 3] > 128 && image.pixels[i] < 128) ++ink;
      }
    }
    EXPECT_GT(ink, 40) << code;
  }
}

}  // namespace
}  // namespace zorv
