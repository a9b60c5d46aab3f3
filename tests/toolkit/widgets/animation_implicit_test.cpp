/*
 * Runs a table of implicitly animated widgets through the same script: build at the start value,
 * rebuild at the target, pump half the duration twice, and compare what is measured with the
 * expected start, middle and end. A case pairs a builder with a measure, so the loop needs no
 * knowledge of the widget under test. Further tests cover retargeting midway, equal decorations,
 * curves, muted tickers and the animated size box. Time moves through pump(); pumpWidget()
 * rebuilds without moving the animation on. Expected positions rest on the tester's 800 wide view.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/painting/box_decoration.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/implicit_animations.h"
#include "toolkit/widgets/stack.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

constexpr Duration kDuration = milliseconds(300);

// Builder and finder share this one key, so a measure finds the box however many widgets the
// animated one wraps around it.
KeyRef childKey() {
  static const KeyRef key = valueKey(std::string("child"));
  return key;
}

WidgetRef box(double w, double h) { return make<SizedBox>(w, h, nullptr, childKey()); }

// One implicitly animated widget: how to build it at its start or its target value, and
// what to measure of it.
struct ImplicitCase {
  const char* name;
  std::function<WidgetRef(bool atTarget, std::function<void()> onEnd)> build;
  std::function<double(WidgetTester&)> measure;
  // Values at 0, 150 and 300 ms. The middle is given by itself because it need not lie between the
  // ends: the rotation goes 40, 20, 40.
  double start, middle, end;
};

double childLeft(WidgetTester& t) { return t.getRect(find::byKey(childKey())).left; }

// The builders outlive this call, so they hold the helper by copy, and the helper holds the timing
// by copy. No curve is set: the middles rely on the default one being at one half at half time.
std::vector<ImplicitCase> implicitCases() {
  ImplicitAnimation linear{.duration = kDuration};
  auto with = [linear](std::function<void()> onEnd) {
    ImplicitAnimation a = linear;
    a.onEnd = std::move(onEnd);
    return a;
  };
  return {
      {"AnimatedPadding",
       [with](bool target, std::function<void()> onEnd) -> WidgetRef {
         return make<Align>(Alignment::topLeft(),
                            make<AnimatedPadding>(EdgeInsets::all(target ? 40 : 0), box(10, 10),
                                                  with(std::move(onEnd))));
       },
       childLeft, 0, 20, 40},
      {"AnimatedAlign",
       [with](bool target, std::function<void()> onEnd) -> WidgetRef {
         // The box has 800 - 100 = 700 of free width: right-aligned it starts at 700, half-way at
         // 350.
         return make<AnimatedAlign>(target ? Alignment::topRight() : Alignment::topLeft(),
                                    box(100, 100), with(std::move(onEnd)));
       },
       childLeft, 0, 350, 700},
      {"AnimatedPositioned",
       [with](bool target, std::function<void()> onEnd) -> WidgetRef {
         AnimatedPositioned::Placement p{.left = target ? 200.0 : 0.0, .top = 0.0,
                                         .width = 50.0, .height = 50.0};
         return make<Stack>(Stack::Args{
             .fit = StackFit::expand,
             .children = {make<AnimatedPositioned>(p, box(50, 50), with(std::move(onEnd)))}});
       },
       childLeft, 0, 100, 200},
      {"AnimatedSize",
       [with](bool target, std::function<void()> onEnd) -> WidgetRef {
         // Duration and callback are passed directly here, not as an ImplicitAnimation. The
         // measure reads the animated box, since the child inside takes its new width at once.
         return make<Align>(Alignment::topLeft(),
                            make<AnimatedSize>(AnimatedSize::Args{
                                .child = box(target ? 200 : 100, 50),
                                .duration = kDuration,
                                .onEnd = std::move(onEnd)}));
       },
       [](WidgetTester& t) { return t.getSize(find::byType<AnimatedSize>()).width; }, 100, 150,
       200},
      {"AnimatedOpacity",
       [with](bool target, std::function<void()> onEnd) -> WidgetRef {
         // The value is read from the Opacity widget that the animated one builds, not from
         // pixels.
         return make<AnimatedOpacity>(target ? 0.0 : 1.0, box(10, 10), with(std::move(onEnd)));
       },
       [](WidgetTester& t) { return t.widget<Opacity>(find::byType<Opacity>()).opacity(); }, 1.0,
       0.5, 0.0},
      {"AnimatedScale",
       [with](bool target, std::function<void()> onEnd) -> WidgetRef {
         // getRect gives the box as transformed: at scale 1.5 the 40 wide child measures 60,
         // though its layout size stays 40.
         return make<Center>(
             make<AnimatedScale>(target ? 2.0 : 1.0, box(40, 20), with(std::move(onEnd))));
       },
       [](WidgetTester& t) { return t.getRect(find::byKey(childKey())).width(); }, 40, 60, 80},
      {"AnimatedRotation",  // half a turn: upright at both ends, standing on end half-way
       [with](bool target, std::function<void()> onEnd) -> WidgetRef {
         // The value counts turns. Half-way it is a quarter turn, so the 40 x 20 box measures 20
         // wide. The middle is what shows that it turns at all, as both ends measure alike.
         return make<Center>(
             make<AnimatedRotation>(target ? 0.5 : 0.0, box(40, 20), with(std::move(onEnd))));
       },
       [](WidgetTester& t) { return t.getRect(find::byKey(childKey())).width(); }, 40, 20, 40},
      {"AnimatedSlide",
       [with](bool target, std::function<void()> onEnd) -> WidgetRef {
         // The offset is in multiples of the child's own size: 1 moves it by 40. Centred in 800 it
         // starts at 400 - 20 = 380.
         return make<Center>(make<AnimatedSlide>(target ? Offset(1, 0) : Offset(0, 0),
                                                 box(40, 20), with(std::move(onEnd))));
       },
       childLeft, 380, 400, 420},
      {"AnimatedContainer",
       [with](bool target, std::function<void()> onEnd) -> WidgetRef {
         // Half-way the width is 150 and the padding 10, which add up to 160; a part that failed
         // to move would spoil the sum.
         return make<Align>(Alignment::topLeft(),
                            make<AnimatedContainer>(AnimatedContainer::Args{
                                .padding = EdgeInsets::all(target ? 20 : 0),
                                .width = target ? 200.0 : 100.0,
                                .height = 50.0,
                                .child = box(10, 10),
                                .animation = with(std::move(onEnd))}));
       },
       [](WidgetTester& t) {
         // Width and padding move together: report both in one number.
         return t.getSize(find::byType<AnimatedContainer>()).width + childLeft(t);
       },
       100, 160, 220},
  };
}

TEST(AnimationImplicitTest, EachReachesItsTargetExactlyAtItsDurationAndEndsOnce) {
  for (const auto& c : implicitCases()) {
    SCOPED_TRACE(c.name);
    // A fresh tester for each case, so no state or pending frame carries over from the one before.
    WidgetTester tester;
    int ends = 0;
    auto onEnd = [&ends] { ++ends; };
    tester.pumpWidget(c.build(false, onEnd));
    EXPECT_DOUBLE_EQ(c.measure(tester), c.start);  // first display: no animation
    EXPECT_FALSE(tester.hasScheduledFrame());

    tester.pumpWidget(c.build(true, onEnd));
    EXPECT_DOUBLE_EQ(c.measure(tester), c.start);  // the change starts from what is shown
    tester.pump(kDuration / 2);
    EXPECT_NEAR(c.measure(tester), c.middle, 1e-6);
    EXPECT_EQ(ends, 0);
    // The two halves add up to exactly the duration, so this lands on the end and not beyond it.
    // The end value is then held to double precision, while the middle has a tolerance.
    tester.pump(kDuration / 2);
    EXPECT_DOUBLE_EQ(c.measure(tester), c.end);
    EXPECT_EQ(ends, 1);

    tester.pump(seconds(1));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(tester.hasScheduledFrame());  // settled: no more frames
    // Rebuilding with the same target neither restarts nor ends again.
    tester.pumpWidget(c.build(true, onEnd));
    // Long enough for a wrongly restarted run to finish and show up in the count.
    tester.pump(seconds(1));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(tester.errors().empty());
  }
}

TEST(AnimationImplicitTest, AnimatedContainerBlendsItsDecorationAndKeepsAnEqualOne) {
  WidgetTester tester;
  int ends = 0;
  auto build = [&](Color color) {
    // A new object on each build, so equality has to go by content and not by pointer.
    auto decoration = std::make_shared<BoxDecoration>();
    decoration->color = color;
    return make<Align>(Alignment::topLeft(),
                       make<AnimatedContainer>(AnimatedContainer::Args{
                           .decoration = decoration,
                           .width = 40.0,
                           .height = 40.0,
                           .animation = {.duration = kDuration, .onEnd = [&ends] { ++ends; }}}));
  };
  tester.pumpWidget(build(Color(0xFF000000u)));
  tester.pumpWidget(build(Color(0xFFFFFFFFu)));
  tester.pump(kDuration / 2);
  Color mid = tester.pixelAt(Offset(20, 20));
  // The pixel has 8 bits a channel and cannot hold 0.5 exactly: 128 / 255 is 0.502, hence the
  // wider tolerance.
  EXPECT_NEAR(mid.r, 0.5, 0.01);
  EXPECT_NEAR(mid.b, 0.5, 0.01);
  tester.pump(kDuration / 2);
  EXPECT_EQ(tester.pixelAt(Offset(20, 20)).toARGB32(), 0xFFFFFFFFu);
  EXPECT_EQ(ends, 1);
  // A new decoration object that paints the same is not a new target.
  tester.pumpWidget(build(Color(0xFFFFFFFFu)));
  EXPECT_FALSE(tester.hasScheduledFrame());
  tester.pump(kDuration);
  EXPECT_EQ(ends, 1);
}

TEST(AnimationImplicitTest, ANewTargetMidwayContinuesFromTheCurrentValue) {
  WidgetTester tester;
  int ends = 0;
  auto build = [&](double padding) {
    return make<Align>(Alignment::topLeft(),
                       make<AnimatedPadding>(EdgeInsets::all(padding), box(10, 10),
                                             ImplicitAnimation{.duration = kDuration,
                                                               .onEnd = [&ends] { ++ends; }}));
  };
  tester.pumpWidget(build(0));
  tester.pumpWidget(build(40));
  tester.pump(kDuration / 2);
  ASSERT_NEAR(childLeft(tester), 20, 1e-6);
  tester.pumpWidget(build(0));  // back again, from 20
  EXPECT_NEAR(childLeft(tester), 20, 1e-6);
  // The new run takes the whole 300 ms for the remaining 20, so half-way it stands at 10.
  tester.pump(kDuration / 2);
  EXPECT_NEAR(childLeft(tester), 10, 1e-6);
  EXPECT_EQ(ends, 0);  // the interrupted run never ended
  tester.pump(kDuration / 2);
  EXPECT_EQ(childLeft(tester), 0);
  EXPECT_EQ(ends, 1);
}

TEST(AnimationImplicitTest, CurvesShapeTheWayAndOvershootStaysSafe) {
  WidgetTester tester;
  auto build = [&](double padding, CurvePtr curve) {
    return make<Align>(Alignment::topLeft(),
                       make<AnimatedPadding>(EdgeInsets::all(padding), box(10, 10),
                                             ImplicitAnimation{.duration = kDuration,
                                                               .curve = std::move(curve)}));
  };
  tester.pumpWidget(build(0, Curves::easeIn()));
  tester.pumpWidget(build(100, Curves::easeIn()));
  tester.pump(kDuration / 2);
  // The curve bends the time fraction before the values are blended, so half the time gives
  // curve(0.5) of the 100.
  EXPECT_NEAR(childLeft(tester), 100 * Curves::easeIn()->transform(0.5), 1e-6);
  // Finishes the first run, so the way back starts from 100.
  tester.pump(kDuration);
  // An overshooting curve drives the padding below zero on the way back; padding treats
  // negative insets as zero instead of failing.
  tester.pumpWidget(build(0, Curves::easeInBack()));
  tester.pump(kDuration / 4 * 3);
  tester.pump(kDuration / 4);
  EXPECT_EQ(childLeft(tester), 0);
  EXPECT_TRUE(tester.errors().empty());
}

TEST(AnimationImplicitTest, AHiddenSubtreeAsksForNoFramesAndCatchesUpWhenShown) {
  WidgetTester tester;
  auto build = [&](double padding, bool tickersEnabled) {
    return make<TickerMode>(
        tickersEnabled,
        make<Align>(Alignment::topLeft(),
                    make<AnimatedPadding>(EdgeInsets::all(padding), box(10, 10),
                                          ImplicitAnimation{.duration = kDuration})));
  };
  tester.pumpWidget(build(0, false));
  // The target changes while tickers are off: the run starts, but nothing moves it.
  tester.pumpWidget(build(40, false));
  tester.pump(kDuration / 2);
  EXPECT_EQ(childLeft(tester), 0);
  EXPECT_FALSE(tester.hasScheduledFrame());
  tester.pumpWidget(build(40, true));
  // Time counted on while the subtree was muted: 150 ms hidden plus 20 gives 40 * 170 / 300 =
  // 22.67. A run that began only on showing would be at 40 * 20 / 300 = 2.67.
  tester.pump(milliseconds(20));
  // The animation started 170 ms ago in toolkit time; it resumes where that time says.
  EXPECT_NEAR(childLeft(tester), 40 * (150.0 + 20.0) / 300.0, 1e-6);
  tester.pump(kDuration);
  EXPECT_EQ(childLeft(tester), 40);
}

TEST(AnimationImplicitTest, AnimatedSizeClipsTheChildWhileSmallerAndFollowsItBack) {
  WidgetTester tester;
  auto build = [&](double width) {
    return make<Align>(Alignment::topLeft(),
                       make<AnimatedSize>(box(width, 40), kDuration, nullptr,
                                          Alignment::topLeft()));
  };
  tester.pumpWidget(build(200));
  tester.pumpWidget(build(100));
  tester.pump(kDuration / 2);
  EXPECT_NEAR(tester.getSize(find::byType<AnimatedSize>()).width, 150, 1e-6);
  // The child already has its new size; the box around it is still catching up.
  EXPECT_EQ(tester.getSize(find::byKey(childKey())).width, 100);
  tester.pumpWidget(build(300));  // grow again, from 150
  EXPECT_NEAR(tester.getSize(find::byType<AnimatedSize>()).width, 150, 1e-6);
  // From 150 towards 300 over a full new duration: 150 + 75 = 225 half-way.
  tester.pump(kDuration / 2);
  EXPECT_NEAR(tester.getSize(find::byType<AnimatedSize>()).width, 225, 1e-6);
  tester.pump(kDuration / 2);
  EXPECT_EQ(tester.getSize(find::byType<AnimatedSize>()).width, 300);
  // A tight box has nothing to animate: it takes the constraints at once.
  tester.pumpWidget(make<Align>(
      Alignment::topLeft(),
      make<SizedBox>(50.0, 50.0,
                     make<AnimatedSize>(box(300, 40), kDuration, nullptr, Alignment::topLeft()))));
  // Checked with no pump in between: the 50 x 50 parent leaves one possible size, whatever the
  // child asks for.
  EXPECT_EQ(tester.getSize(find::byType<AnimatedSize>()).width, 50);
}

}  // namespace
}  // namespace ui
