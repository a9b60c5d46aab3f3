// Icons take their look from the icon theme around them, which the Material theme provides.
#include <gtest/gtest.h>

#include "toolkit/material/theme.h"
#include "toolkit/rendering/paragraph.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/icon.h"
#include "toolkit/widgets/icon_theme.h"
#include "toolkit/widgets/media_query.h"
#include "toolkit/widgets/tester.h"
#include "toolkit/widgets/text.h"

namespace ui {
namespace {

// Any glyph does for the look: the letter of a text font.
const IconData kGlyph{"M", "Roboto"};

// What is read back from a laid-out icon: its box, and the color and font size of the text that
// draws its glyph.
struct Shown {
  Size box;
  std::optional<Color> color;
  double fontSize = 0;
};

// Lays out either the given tree or, for null, a bare icon made from args; args has no effect when
// a tree is given. That tree must hold the one Icon to measure. The results are copied out before
// the tester goes away.
Shown show(WidgetRef around, Icon::Args args = {}) {
  if (!args.icon) args.icon = kGlyph;
  WidgetTester tester;
  WidgetRef icon = make<Icon>(args);
  // Align lets the icon take its own size and not be stretched to the screen.
  tester.pumpWidget(make<Align>(Alignment::topLeft(), around ? around : icon));
  Shown s;
  s.box = tester.getSize(find::byType<Icon>());
  // The glyph is drawn as a paragraph. The cast to a reference throws if the render object is of
  // another kind.
  auto& text = dynamic_cast<RenderParagraph&>(tester.renderObject(find::byType<RichText>()));
  s.color = text.text()->style()->color;
  s.fontSize = text.text()->style()->fontSize.value_or(0);
  return s;
}

TEST(IconThemeTest, SizeColorAndOpacityComeFromTheNearestThemeUnlessTheIconSaysOtherwise) {
  Shown plain = show(nullptr);
  EXPECT_EQ(plain.box, Size(24, 24));
  EXPECT_EQ(plain.color, Color(0xFF000000u));

  ThemeData dark = ThemeData::dark();
  Shown themed = show(make<Theme>(dark, make<Icon>(Icon::Args{.icon = kGlyph})));
  EXPECT_EQ(themed.color, dark.colorScheme.onSurface());

  IconThemeData look;
  look.size = 30;
  look.color = Color(0xFF0000FFu);
  look.opacity = 0.5;
  Shown local = show(make<IconTheme>(look, make<Icon>(Icon::Args{.icon = kGlyph})));
  EXPECT_EQ(local.box, Size(30, 30));
  EXPECT_EQ(local.fontSize, 30);
  // The theme's color is opaque, so its opacity of 0.5 is what remains in the alpha.
  EXPECT_NEAR(local.color->opacity(), 0.5, 0.01);

  Shown own = show(make<IconTheme>(
      look, make<Icon>(Icon::Args{.icon = kGlyph, .size = 12, .color = Color(0xFF00FF00u)})));
  EXPECT_EQ(own.box, Size(12, 12));
  // Setting the opacity to 1 leaves only the color channels to compare, since the surrounding
  // theme also brings an opacity of 0.5.
  EXPECT_EQ(own.color->withOpacity(1), Color(0xFF00FF00u));

  // Text scaling only where asked for.
  MediaQueryData big;
  // The default size of 24 doubles to 48 when scaling is asked for.
  big.textScaleFactor = 2;
  Shown scaled =
      show(make<MediaQuery>(big, make<Icon>(Icon::Args{.icon = kGlyph, .applyTextScaling = true})));
  EXPECT_EQ(scaled.box, Size(48, 48));
  Shown unscaled = show(make<MediaQuery>(big, make<Icon>(Icon::Args{.icon = kGlyph})));
  EXPECT_EQ(unscaled.box, Size(24, 24));
}

}  // namespace
}  // namespace ui
