/*
 * Checks how themes reach widgets, by drawing small boxes whose color is read from the context and
 * sampling the rendered pixels. The tests cover lookup of the nearest theme, rebuilding of
 * dependents, the iOS-style theme derived from a Material one, and animated changes. Layout and
 * sample points are tied together: moving or resizing a box means changing the coordinates too.
 */
#include <gtest/gtest.h>

#include <functional>

#include "toolkit/cupertino/theme.h"
#include "toolkit/material/theme.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

// Paints a box in a color it reads from the themes above it, counting its builds.
class ThemedBox : public StatelessWidget {
 public:
  using Pick = std::function<Color(BuildContext&)>;
  // The counter is borrowed, not owned, and may be null when a test does not count. If given, it
  // must outlive every build of the widget.
  ThemedBox(Pick pick, int* builds)
      : StatelessWidget(nullptr), pick_(std::move(pick)), builds_(builds) {}
  // The color is picked during build, with this widget's own context, so that the lookup makes
  // this box depend on the theme.
  WidgetRef build(BuildContext& context) const override {
    if (builds_) ++*builds_;
    return make<Container>(Container::Args{.color = pick_(context), .width = 40, .height = 40});
  }

 private:
  Pick pick_;
  int* builds_;
};

Color primaryOf(BuildContext& c) {
  return Theme::of(c).colorScheme.primary();
}

// The padding puts the 40 by 40 box at 10 to 50 on both axes, so (30, 30) is its center. A page in
// a row is 60 wide, which puts the center of the second box at 60 + 10 + 20 = 90.
WidgetRef page(WidgetRef child) {
  return make<Align>(
      Alignment::topLeft(),
      make<Container>(Container::Args{.padding = EdgeInsets::all(10), .child = std::move(child)}));
}

// Allows one step per channel for rounding in animated blends. Alpha is not compared.
void expectNear(Color a, Color b) {
  EXPECT_NEAR(a.red8(), b.red8(), 1) << a << " vs " << b;
  EXPECT_NEAR(a.green8(), b.green8(), 1) << a << " vs " << b;
  EXPECT_NEAR(a.blue8(), b.blue8(), 1) << a << " vs " << b;
}

ThemeData seeded(std::uint32_t seed, Brightness b = Brightness::light) {
  return ThemeData(ThemeData::Options{.seed = Color(seed), .brightness = b});
}

TEST(Theme, LookupFromADescendantFindsTheNearestThemeOrTheDefault) {
  WidgetTester tester;
  tester.pumpWidget(page(make<ThemedBox>(primaryOf, nullptr)));
  EXPECT_EQ(tester.pixelAt({30, 30}), Color(0xFF36618Eu));  // the Material blue default

  const ThemeData outer = seeded(0xFF4CAF50u), inner = seeded(0xFFF44336u);
  tester.pumpWidget(make<Theme>(
      outer, make<Row>(Flex::Args{.children = {
                                      page(make<ThemedBox>(primaryOf, nullptr)),
                                      make<Theme>(inner, page(make<ThemedBox>(primaryOf, nullptr))),
                                  }})));
  EXPECT_EQ(tester.pixelAt({30, 30}), outer.colorScheme.primary());
  EXPECT_EQ(tester.pixelAt({90, 30}), inner.colorScheme.primary());
}

TEST(Theme, DependentsRebuildOnlyWhenTheThemeChanges) {
  WidgetTester tester;
  int builds = 0;
  // The box is created once so that only the theme can make it rebuild.
  const WidgetRef box = make<ThemedBox>(primaryOf, &builds);
  tester.pumpWidget(make<Theme>(seeded(0xFF4CAF50u), page(box)));
  EXPECT_EQ(builds, 1);
  // The theme is a new object with equal values and the box is the same widget instance, so
  // neither gives a reason to rebuild and the count stays at 1.
  tester.pumpWidget(make<Theme>(seeded(0xFF4CAF50u), page(box)));  // equal, not identical
  EXPECT_EQ(builds, 1);
  const ThemeData red = seeded(0xFFF44336u);
  tester.pumpWidget(make<Theme>(red, page(box)));
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(tester.pixelAt({30, 30}), red.colorScheme.primary());
}

TEST(Theme, IosStyleComponentsSeeTheDerivedTheme) {
  WidgetTester tester;
  const ThemeData dark = seeded(0xFF9C27B0u, Brightness::dark);
  // No CupertinoTheme is placed in the tree; the lookups below have to find the one that Theme
  // provides.
  tester.pumpWidget(make<Theme>(
      dark,
      make<Row>(Flex::Args{
          .children = {
              page(make<ThemedBox>(
                  [](BuildContext& c) { return CupertinoTheme::resolvedOf(c).barBackgroundColor; },
                  nullptr)),
              page(make<ThemedBox>(
                  [](BuildContext& c) { return CupertinoTheme::resolvedOf(c).primaryColor; },
                  nullptr))}})));
  EXPECT_EQ(tester.pixelAt({30, 30}), dark.colorScheme.surface());
  EXPECT_EQ(tester.pixelAt({90, 30}), dark.colorScheme.primary());
}

TEST(AnimatedTheme, ChangesBlendOverTheDurationAlongTheCurve) {
  WidgetTester tester;
  const ThemeData from = seeded(0xFF2196F3u), to = seeded(0xFFF44336u, Brightness::dark);
  auto themed = [](const ThemeData& t, CurvePtr curve) {
    return make<AnimatedTheme>(
        t, page(make<ThemedBox>(primaryOf, nullptr)),
        ImplicitAnimation{.duration = milliseconds(200), .curve = std::move(curve)});
  };
  // The first theme shows at once, since there is no earlier one to blend from. A null curve runs
  // linearly, as the midpoint check below relies on.
  tester.pumpWidget(themed(from, nullptr));
  EXPECT_EQ(tester.pixelAt({30, 30}), from.colorScheme.primary());

  // This starts the change, and the pumps then advance the clock: 100 of 200 ms is half way, and
  // the next 100 reach the end exactly.
  tester.pumpWidget(themed(to, nullptr));
  tester.pump(milliseconds(100));
  expectNear(tester.pixelAt({30, 30}),
             Color::lerp(from.colorScheme.primary(), to.colorScheme.primary(), 0.5));
  tester.pump(milliseconds(100));
  EXPECT_EQ(tester.pixelAt({30, 30}), to.colorScheme.primary());
  tester.pump(seconds(1));
  EXPECT_FALSE(tester.hasScheduledFrame());  // settled

  // Back again along an easing curve: a quarter of the time is not a quarter of the way.
  tester.pumpWidget(themed(from, Curves::easeIn()));
  tester.pump(milliseconds(50));
  // 50 of 200 ms is 0.25 of the time, which the curve maps to the actual blend position. The blend
  // now runs from the red theme back to the blue one, so the arguments swap.
  const double eased = Curves::easeIn()->transform(0.25);
  expectNear(tester.pixelAt({30, 30}),
             Color::lerp(to.colorScheme.primary(), from.colorScheme.primary(), eased));
  tester.pumpAndSettle();
  EXPECT_EQ(tester.pixelAt({30, 30}), from.colorScheme.primary());
}

}  // namespace
}  // namespace ui
