/*
 * Checks two ways of changing between children by reading opacities, rectangles and presence in
 * the tree at chosen times. The switcher takes one child at a time and keeps a replaced one in the
 * tree until its transition out is over, so its tests ask when a box is gone. The cross fade is
 * given both children on each build and keeps them, so its test watches opacities and the size
 * instead. Names serve as keys, which decide whether a rebuilt box is the same one or another.
 */
#include <gtest/gtest.h>

#include <string>

#include "toolkit/widgets/animated_cross_fade.h"
#include "toolkit/widgets/animated_switcher.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

constexpr Duration kDuration = milliseconds(300);

KeyRef key(const std::string& name) { return valueKey(name); }

WidgetRef box(const std::string& name, double w = 40, double h = 20) {
  return make<SizedBox>(w, h, nullptr, key(name));
}

// The opacity that the nearest Opacity above the keyed box paints it with.
double opacityOf(WidgetTester& t, const std::string& name) {
  // This is that widget's own value: further Opacity widgets above it are not multiplied in.
  return t.widget<Opacity>(find::ancestor(find::byKey(key(name)), find::byType<Opacity>()).first())
      .opacity();
}

// With no transition builder the children fade, and with no reverse duration a leaving child takes
// kDuration as well.
WidgetRef switcher(WidgetRef child, AnimatedSwitcher::TransitionBuilder transition = nullptr,
                   std::optional<Duration> reverse = std::nullopt) {
  return make<AnimatedSwitcher>(AnimatedSwitcher::Args{.child = std::move(child),
                                                       .duration = kDuration,
                                                       .reverseDuration = reverse,
                                                       .transitionBuilder = std::move(transition)});
}

TEST(AnimationSwitcherTest, ANewChildFadesInOverTheOldOneThenTheOldOneGoes) {
  WidgetTester tester;
  tester.pumpWidget(switcher(box("a")));
  EXPECT_DOUBLE_EQ(opacityOf(tester, "a"), 1.0);  // first child: shown at once
  EXPECT_FALSE(tester.hasScheduledFrame());

  tester.pumpWidget(switcher(box("b")));
  tester.pump(kDuration / 2);
  // ASSERT, because opacityOf below needs both boxes to be in the tree.
  ASSERT_TRUE(tester.any(find::byKey(key("a"))));
  ASSERT_TRUE(tester.any(find::byKey(key("b"))));
  EXPECT_NEAR(opacityOf(tester, "a"), 0.5, 1e-9);
  EXPECT_NEAR(opacityOf(tester, "b"), 0.5, 1e-9);
  // Stacked and centred on each other (and in the view).
  EXPECT_EQ(tester.getCenter(find::byKey(key("a"))), Offset(400, 300));
  EXPECT_EQ(tester.getCenter(find::byKey(key("b"))), Offset(400, 300));

  tester.pump(kDuration / 2);
  EXPECT_FALSE(tester.any(find::byKey(key("a"))));
  EXPECT_DOUBLE_EQ(opacityOf(tester, "b"), 1.0);
  tester.pump(kDuration);
  EXPECT_FALSE(tester.hasScheduledFrame());
  EXPECT_TRUE(tester.errors().empty());
}

TEST(AnimationSwitcherTest, TheSameChildUpdatedInPlaceDoesNotSwitch) {
  WidgetTester tester;
  tester.pumpWidget(switcher(box("a", 40, 20)));
  tester.pumpWidget(switcher(box("a", 80, 20)));
  // Type and key match, so the box is updated in place: one copy, already at its new width.
  EXPECT_EQ(tester.count(find::byKey(key("a"))), 1u);
  EXPECT_EQ(tester.getSize(find::byKey(key("a"))).width, 80);
  EXPECT_DOUBLE_EQ(opacityOf(tester, "a"), 1.0);
  tester.pump(kDuration);
  EXPECT_FALSE(tester.hasScheduledFrame());
  // A different type with no key is a new child too.
  tester.pumpWidget(switcher(make<Opacity>(1.0, box("c"))));
  tester.pump(kDuration / 2);
  // Presence is checked and not opacity: the nearest Opacity above "c" is the child's own, fixed
  // at 1.
  EXPECT_TRUE(tester.any(find::byKey(key("a"))));
  EXPECT_TRUE(tester.any(find::byKey(key("c"))));
}

// Times from the first switch: at 50 ms "b" has reached 50 / 300 = 1/6 and "c" replaces it; at 100
// ms "a" is gone. From 1/6, "b" loses 1/100 per ms and so lasts 16.7 ms: still there after 10,
// gone after 20.
TEST(AnimationSwitcherTest, RapidSwitchesStackEveryLeavingChildAndTheOutCurveUsesItsOwnDuration) {
  WidgetTester tester;
  tester.pumpWidget(switcher(box("a"), nullptr, milliseconds(100)));
  tester.pumpWidget(switcher(box("b"), nullptr, milliseconds(100)));
  tester.pump(milliseconds(50));
  EXPECT_NEAR(opacityOf(tester, "a"), 0.5, 1e-9);  // leaving over 100 ms
  // "b" came in a sixth of the way: it leaves over a sixth of the leaving time.
  tester.pumpWidget(switcher(box("c"), nullptr, milliseconds(100)));
  tester.pump(milliseconds(10));
  EXPECT_TRUE(tester.any(find::byKey(key("a"))));
  EXPECT_TRUE(tester.any(find::byKey(key("b"))));
  EXPECT_TRUE(tester.any(find::byKey(key("c"))));
  EXPECT_NEAR(opacityOf(tester, "b"), 50.0 / 300.0 - 10.0 / 100.0, 1e-4);  // us rounding
  tester.pump(milliseconds(10));
  EXPECT_FALSE(tester.any(find::byKey(key("b"))));
  EXPECT_TRUE(tester.any(find::byKey(key("a"))));
  // 50 + 10 + 10 + 30 = 100 ms since "a" started leaving; the second switch did not restart it.
  tester.pump(milliseconds(30));
  EXPECT_FALSE(tester.any(find::byKey(key("a"))));  // 100 ms after it started leaving
  tester.pump(kDuration);
  EXPECT_DOUBLE_EQ(opacityOf(tester, "c"), 1.0);

  // No child at all: the last one leaves and nothing is left.
  tester.pumpWidget(switcher(nullptr, nullptr, milliseconds(100)));
  // "c" had fully arrived, so it needs the whole 100 ms to leave.
  tester.pump(milliseconds(100));
  EXPECT_FALSE(tester.any(find::byKey(key("c"))));
  EXPECT_TRUE(tester.errors().empty());
}

TEST(AnimationSwitcherTest, ScaleAndRotationTransitions) {
  WidgetTester tester;
  tester.pumpWidget(switcher(box("a"), &AnimatedSwitcher::scaleTransition));
  tester.pumpWidget(switcher(box("b"), &AnimatedSwitcher::scaleTransition));
  tester.pump(kDuration / 2);
  // getRect includes the transition's scale: half of 40 x 20, about the centre.
  Rect half = tester.getRect(find::byKey(key("b")));
  EXPECT_NEAR(half.width(), 20, 1e-9);
  EXPECT_NEAR(half.height(), 10, 1e-9);
  EXPECT_EQ(half.center(), Offset(400, 300));
  // Lets "b" finish, so the next switch starts from a settled state.
  tester.pump(kDuration / 2);

  // A full turn over the animation: a quarter of the way in, a 40 x 20 box stands upright.
  tester.pumpWidget(switcher(box("c"), &AnimatedSwitcher::rotationTransition));
  tester.pump(kDuration / 4);
  Rect turned = tester.getRect(find::byKey(key("c")));
  EXPECT_NEAR(turned.width(), 20, 1e-9);
  EXPECT_NEAR(turned.height(), 40, 1e-9);
  // After 75 + 300 ms the turn is complete and the box has its laid-out width again.
  tester.pump(kDuration);
  Rect upright = tester.getRect(find::byKey(key("c")));
  EXPECT_NEAR(upright.width(), 40, 1e-9);
}

TEST(AnimationCrossFadeTest, FadesBetweenTheChildrenWhileTheSizeFollows) {
  WidgetTester tester;
  auto build = [&](CrossFadeState state) {
    return make<Align>(
        Alignment::topLeft(),
        make<AnimatedCrossFade>(AnimatedCrossFade::Args{.firstChild = box("first", 100, 50),
                                                        .secondChild = box("second", 200, 100),
                                                        .crossFadeState = state,
                                                        .duration = kDuration}));
  };
  tester.pumpWidget(build(CrossFadeState::showFirst));
  EXPECT_EQ(tester.getSize(find::byType<AnimatedCrossFade>()), Size(100, 50));
  EXPECT_DOUBLE_EQ(opacityOf(tester, "first"), 1.0);
  // The hidden child stays in the tree at opacity 0; otherwise there would be nothing to find
  // here.
  EXPECT_DOUBLE_EQ(opacityOf(tester, "second"), 0.0);
  EXPECT_FALSE(tester.hasScheduledFrame());  // the hidden child costs no frames

  tester.pumpWidget(build(CrossFadeState::showSecond));
  tester.pump(kDuration / 2);
  EXPECT_NEAR(opacityOf(tester, "first"), 0.5, 1e-9);
  EXPECT_NEAR(opacityOf(tester, "second"), 0.5, 1e-9);
  // Both axes grow together, from 100 x 50 to 200 x 100, so half-way is 150 x 75.
  Size mid = tester.getSize(find::byType<AnimatedCrossFade>());
  EXPECT_NEAR(mid.width, 150, 1e-6);
  EXPECT_NEAR(mid.height, 75, 1e-6);

  tester.pump(kDuration / 2);
  EXPECT_EQ(tester.getSize(find::byType<AnimatedCrossFade>()), Size(200, 100));
  EXPECT_DOUBLE_EQ(opacityOf(tester, "first"), 0.0);
  EXPECT_DOUBLE_EQ(opacityOf(tester, "second"), 1.0);

  // And back, over the same time.
  tester.pumpWidget(build(CrossFadeState::showFirst));
  tester.pump(kDuration);
  EXPECT_EQ(tester.getSize(find::byType<AnimatedCrossFade>()), Size(100, 50));
  EXPECT_DOUBLE_EQ(opacityOf(tester, "first"), 1.0);
  // One more pump past the end, after which nothing may ask for frames.
  tester.pump(kDuration);
  EXPECT_FALSE(tester.hasScheduledFrame());
  EXPECT_TRUE(tester.errors().empty());
}

}  // namespace
}  // namespace ui
