#include <gtest/gtest.h>

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/navigator.h"
#include "toolkit/widgets/stack.h"
#include "toolkit/widgets/tester.h"
#include "toolkit/widgets/tooltip.h"

namespace ui {
namespace {

// A 40x40 target at (x, y) with a tooltip, on a page of a navigator (so the bubble goes in
// the navigator's overlay, above the routes).
WidgetRef app(Tooltip::Args args, double x = 100, double y = 100) {
  args.child = make<SizedBox>(40, 40, nullptr, valueKey(std::string("target")));
  auto page = make<TransitionPage>(TransitionPage::Args{
      .child = make<Stack>(Stack::Args{.children = {make<Positioned>(Positioned::Args{
                                           .left = x, .top = y, .child = make<Tooltip>(args)})}}),
      .key = valueKey(std::string("home"))});
  return make<Navigator>(Navigator::Args{.pages = {page}});
}

Rect bubbleRect(WidgetTester& t, const std::string& message) {
  return t.getRect(find::ancestor(find::text(message), find::byType<DecoratedBox>()).first());
}

const Finder target = find::byKey(valueKey(std::string("target")));

TEST(TooltipTest, HoverShowsTheMessageAfterTheWaitAndLeavingHidesIt) {
  WidgetTester tester;
  tester.pumpWidget(app({.message = "Hi"}));
  EXPECT_TRUE(tester.any(find::byTooltip("Hi")));
  tester.hoverAt(tester.getCenter(target));
  tester.pump(milliseconds(799));
  EXPECT_FALSE(tester.any(find::text("Hi")));
  tester.pump(milliseconds(1));
  ASSERT_TRUE(tester.any(find::text("Hi")));
  tester.pump(Tooltip::fadeInDuration);
  // Below the target: its centre (120) plus the vertical offset, centred horizontally.
  const Rect bubble = bubbleRect(tester, "Hi");
  EXPECT_DOUBLE_EQ(bubble.top, 120 + 24);
  EXPECT_DOUBLE_EQ(bubble.center().dx, 120);
  EXPECT_GE(bubble.height(), 24);
  // Default look: grey 700 at 90 %, rounded.
  const auto& box = tester.widget<DecoratedBox>(
      find::ancestor(find::text("Hi"), find::byType<DecoratedBox>()).first());
  auto* decoration = dynamic_cast<const BoxDecoration*>(box.decoration().get());
  ASSERT_NE(decoration, nullptr);
  EXPECT_EQ(decoration->color, Color::fromARGB32(0xFF616161).withOpacity(0.9));
  EXPECT_EQ(decoration->borderRadius, BorderRadius::circular(4));

  // Staying on the target keeps it; leaving hides it after the exit duration and fade.
  tester.pump(seconds(5));
  EXPECT_TRUE(tester.any(find::text("Hi")));
  tester.moveMouseOut();
  tester.pump(milliseconds(99));
  EXPECT_TRUE(tester.any(find::text("Hi")));
  tester.pump(milliseconds(1));
  tester.pumpAndSettle(milliseconds(10));
  EXPECT_FALSE(tester.any(find::text("Hi")));
  EXPECT_TRUE(tester.errors().empty());
}

TEST(TooltipTest, LeavingBeforeTheWaitShowsNothing) {
  WidgetTester tester;
  tester.pumpWidget(app({.message = "Hi", .waitDuration = milliseconds(300)}));
  tester.hoverAt(tester.getCenter(target));
  tester.pump(milliseconds(200));
  tester.moveMouseOut();
  tester.pump(seconds(1));
  EXPECT_FALSE(tester.any(find::text("Hi")));
}

TEST(TooltipTest, LongPressShowsItForTheShowDurationAndATapHidesIt) {
  WidgetTester tester;
  // A long wait: what shows the bubble here is the long press, not the mouse resting on it.
  tester.pumpWidget(
      app({.message = "Hold", .waitDuration = seconds(60), .showDuration = seconds(2)}));
  tester.longPress(target);
  tester.pump(seconds(1));
  EXPECT_TRUE(tester.any(find::text("Hold")));
  tester.pump(seconds(1));
  tester.pumpAndSettle(milliseconds(10));
  EXPECT_FALSE(tester.any(find::text("Hold")));

  // Shown again, then a tap anywhere puts it away before its time.
  tester.longPress(target);
  tester.pump(milliseconds(200));
  ASSERT_TRUE(tester.any(find::text("Hold")));
  tester.tapAt(Offset(700, 500));
  tester.pumpAndSettle(milliseconds(10));
  EXPECT_FALSE(tester.any(find::text("Hold")));
}

TEST(TooltipTest, TheBubbleGoesAboveWhenAskedOrWhenThereIsNoRoomBelow) {
  struct Case {
    const char* name;
    double y;
    bool preferBelow;
    double verticalOffset;
    bool expectBelow;
  };
  const Case cases[] = {
      {"preferred below, room below", 100, true, 24, true},
      {"preferred above", 300, false, 24, false},
      {"no room below", 560, true, 24, false},
      {"no room above either: the preferred side", 280, true, 300, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetTester tester;
    tester.pumpWidget(app({.message = "Tip",
                           .margin = EdgeInsets::all(2),
                           .verticalOffset = c.verticalOffset,
                           .preferBelow = c.preferBelow,
                           .waitDuration = Duration::zero()},
                          5, c.y));
    tester.hoverAt(tester.getCenter(target));
    tester.pump(Tooltip::fadeInDuration);
    const Rect bubble = bubbleRect(tester, "Tip");
    const double centre = c.y + 20;
    if (c.expectBelow) {
      EXPECT_GE(bubble.top, std::min(centre + c.verticalOffset, 590.0));
    } else {
      EXPECT_LE(bubble.bottom, centre - c.verticalOffset);
    }
    // Kept off the left edge by 10 pixels, plus its own margin.
    EXPECT_DOUBLE_EQ(bubble.left, 12);
  }
}

}  // namespace
}  // namespace ui
