/*
 * Pumps a badge onto a 24-pixel anchor at a fixed place on the page, then checks in page
 * coordinates where the badge is painted and which colors it gets. One helper builds the tree and
 * another finds the painted box, so the cases differ in badge arguments and text direction alone.
 * Each test pumps new trees into one tester, so a reference into a tree has to be used before the
 * next pump.
 */
#include "toolkit/material/badge.h"

#include <gtest/gtest.h>

#include "toolkit/material/theme.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/implicit_animations_transitions.h"
#include "toolkit/widgets/media_query.h"
#include "toolkit/widgets/tester.h"
#include "toolkit/widgets/text.h"

namespace ui {
namespace {

const auto anchorKey = valueKey<std::string>("anchor");
const auto badgeKey = valueKey<std::string>("badge");

// A 24 × 24 anchor at (100, 100) carrying `args` as its badge.
WidgetRef anchored(Badge::Args args, TextDirection direction = TextDirection::ltr) {
  // Replaces any child and key the caller set; `args` is a by-value copy, so the case table is
  // untouched.
  args.child = make<SizedBox>(24, 24, nullptr, anchorKey);
  args.key = badgeKey;
  return make<Directionality>(
      direction, make<Align>(Alignment::topLeft(),
                             make<Padding>(EdgeInsets::only(100, 100, 0, 0), make<Badge>(args))));
}

// The badge's own box, where it is painted.
Rect badgeRect(WidgetTester& t) {
  return t.getRect(
      find::descendant(find::byType<FractionalTranslation>(), find::byType<Container>()).first());
}

TEST(Badge, DotsAndLabelsSitOnTheAnchorsEndCornerAsMaterialPlacesThem) {
  WidgetTester t;
  struct Case {
    const char* name;
    Badge::Args args;
    TextDirection direction;
    Rect expected;
  };
  // The anchor spans 100 to 124 on both axes. The plain dot ends flush with it: 124 - 6 = 118.
  // Bottom left with offset (2, 3) gives 100 + 2 and 124 + 3. The dot of size 10 still starts at
  // 118 and so reaches 128: the default offset does not grow with the size.
  const Case cases[] = {
      {"dot", {}, TextDirection::ltr, Rect::fromLTWH(118, 100, 6, 6)},
      {"dot rtl", {}, TextDirection::rtl, Rect::fromLTWH(100, 100, 6, 6)},
      {"label", {.label = make<Text>("3")}, TextDirection::ltr, Rect::fromLTWH(112, 98, 16, 16)},
      {"own offset and alignment",
       {.alignment = Alignment::bottomLeft(), .offset = Offset(2, 3)},
       TextDirection::ltr,
       Rect::fromLTWH(102, 127, 6, 6)},
      {"own sizes", {.smallSize = 10}, TextDirection::ltr, Rect::fromLTWH(118, 100, 10, 10)},
  };
  for (const Case& c : cases) {
    t.pumpWidget(anchored(c.args, c.direction));
    Rect r = badgeRect(t);
    EXPECT_NEAR(r.left, c.expected.left, 0.01) << c.name;
    EXPECT_NEAR(r.top, c.expected.top, 0.01) << c.name;
    EXPECT_NEAR(r.right, c.expected.right, 0.01) << c.name;
    EXPECT_NEAR(r.bottom, c.expected.bottom, 0.01) << c.name;
    EXPECT_EQ(t.getRect(find::byKey(anchorKey)), Rect::fromLTWH(100, 100, 24, 24)) << c.name;
  }
}

TEST(Badge, ColorsComeFromTheSchemeUnlessGivenAndAHiddenLabelLeavesTheChildAlone) {
  WidgetTester t;
  t.pumpWidget(anchored({}));
  const ThemeData theme = Theme::of(t.element(find::byKey(anchorKey)));
  // The center of the dot, which covers 118 to 124 across and 100 to 106 down.
  EXPECT_EQ(t.pixelAt({121, 103}), theme.colorScheme.error());

  t.pumpWidget(
      anchored({.label = make<Text>("12"), .backgroundColor = Color::fromARGB32(0xFF00FF00)}));
  // One pixel inside the left end at mid height, to hit the background and not the digits.
  EXPECT_EQ(t.pixelAt({113, 106}), Color::fromARGB32(0xFF00FF00));
  EXPECT_GT(badgeRect(t).width(), 16) << "a wider label widens the pill";
  EXPECT_LT(badgeRect(t).width(), 24) << "but the pill does not take the anchor's width";
  const TextStyle& label =
      static_cast<const DefaultTextStyle&>(
          t.element(find::ancestor(find::text("12"), find::byType<DefaultTextStyle>()).first())
              .widget())
          .style();
  EXPECT_EQ(label.color, theme.colorScheme.onError());

  t.pumpWidget(anchored({.label = make<Text>("3"), .isLabelVisible = false}));
  EXPECT_FALSE(t.any(find::text("3")));
  EXPECT_TRUE(t.any(find::byKey(anchorKey)));
}

}  // namespace
}  // namespace ui
