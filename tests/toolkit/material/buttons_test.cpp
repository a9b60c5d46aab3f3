/*
 * Pumps single buttons, floating buttons and bare surfaces onto a white page and checks their
 * size, color, elevation, focus, cursor and callbacks. A shared page helper puts the widget at a
 * fixed corner, which is why many tests can sample pixels at literal coordinates. Animated tests
 * advance the tester's clock by hand, so the order of gesture, pump and check matters: a check
 * made before the pump sees the old state. The expected colors are computed from the color scheme
 * by blending a state layer over the container.
 */
#include <gtest/gtest.h>

#include <functional>

#include "toolkit/material/buttons.h"
#include "toolkit/material/floating_action_button.h"
#include "toolkit/material/floating_action_button_location.h"
#include "toolkit/material/icon_button.h"
#include "toolkit/material/ink_well.h"
#include "toolkit/material/material.h"
#include "toolkit/material/theme.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/focus_manager.h"
#include "toolkit/widgets/tester.h"
#include "toolkit/widgets/text.h"

namespace ui {
namespace {

constexpr Color kPage = Color(0xFFFFFFFFu);

// The child's top left corner lands at (20, 20) and the child keeps its own size. Literal sample
// points in the tests rest on this padding of 20.
WidgetRef page(WidgetRef child, ThemeData theme = ThemeData()) {
  return make<Theme>(
      std::move(theme),
      make<Container>(Container::Args{
          .color = kPage,
          .child = make<Align>(Alignment::topLeft(), make<Padding>(EdgeInsets::all(20), child))}));
}

// Compares red, green and blue but not alpha. The default tolerance of 2 leaves room for rounding
// when layers are blended.
void expectNear(Color a, Color b, int tolerance = 2) {
  EXPECT_NEAR(a.red8(), b.red8(), tolerance) << a << " vs " << b;
  EXPECT_NEAR(a.green8(), b.green8(), tolerance) << a << " vs " << b;
  EXPECT_NEAR(a.blue8(), b.blue8(), tolerance) << a << " vs " << b;
}

Color over(Color top, Color bottom) {
  return Color::alphaBlend(top, bottom);
}

// Reads the label style the button gives its content.
class StyleProbe : public StatelessWidget {
 public:
  // The probe does not own `out`, so the target has to live as long as the tree may rebuild. Each
  // build overwrites it with the latest color.
  explicit StyleProbe(std::optional<Color>* out) : StatelessWidget(nullptr), out_(out) {}
  WidgetRef build(BuildContext& context) const override {
    *out_ = DefaultTextStyle::of(context).style.color;
    return make<SizedBox>(60.0, 20.0);
  }

 private:
  std::optional<Color>* out_;
};

TEST(Buttons, CommonButtonsAreFortyHighStadiumsInTheirContainerColors) {
  const ThemeData theme;
  const ColorScheme& cs = theme.colorScheme;
  struct Case {
    const char* name;
    std::function<WidgetRef(ButtonStyleButton::Args)> make;
    Color container;
    bool outlined;
  };
  // Outlined and text buttons have no fill of their own, so the page color is expected inside
  // them.
  const Case cases[] = {
      {"elevated", [](auto a) { return make<ElevatedButton>(std::move(a)); },
       cs.surfaceContainerLow(), false},
      {"filled", [](auto a) { return make<FilledButton>(std::move(a)); }, cs.primary(), false},
      {"tonal", [](auto a) { return make<FilledButton>(std::move(a), true); },
       cs.secondaryContainer(), false},
      {"outlined", [](auto a) { return make<OutlinedButton>(std::move(a)); }, kPage, true},
      {"text", [](auto a) { return make<TextButton>(std::move(a)); }, kPage, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetTester tester;
    tester.pumpWidget(page(c.make({.onPressed = [] {}, .child = make<SizedBox>(10.0, 10.0)})));
    const Rect r = tester.getRect(find::byType<Material>());
    EXPECT_DOUBLE_EQ(r.height(), 40);
    EXPECT_DOUBLE_EQ(r.width(), 64);  // the minimum width
    // Inside the pill: the container; in the corner outside the round end: the page.
    expectNear(tester.pixelAt({r.left + 20, r.top + 4}), c.container);
    // The round end has radius 20 and its center 20 pixels in from both edges. This point is 19
    // away from it on each axis, about 26.9 in all, so it lies outside the curve.
    expectNear(tester.pixelAt({r.left + 1, r.top + 1}), kPage);
    // Half a pixel below the top edge lies on the border line. The tolerance is 30 here because
    // the line may be blended with its surroundings.
    if (c.outlined) expectNear(tester.pixelAt({r.center().dx, r.top + 0.5}), cs.outline(), 30);
  }
}

TEST(Buttons, HoverShowsTheStateLayerAndDisabledButtonsShowTheDisabledLook) {
  const ThemeData theme;
  const ColorScheme& cs = theme.colorScheme;
  WidgetTester tester;
  int presses = 0;
  tester.pumpWidget(page(make<Column>(Column::Args{
      .mainAxisSize = MainAxisSize::min,
      .children = {
          make<FilledButton>(ButtonStyleButton::Args{.onPressed = [&] { ++presses; },
                                                     .child = make<SizedBox>(10.0, 10.0)}),
          make<SizedBox>(std::nullopt, 20.0),
          make<FilledButton>(ButtonStyleButton::Args{.child = make<SizedBox>(10.0, 10.0)})}})));
  // The first button covers 20 to 60 down the page; after the 20-pixel gap the second covers 80 to
  // 120. Both points are 4 pixels below a top edge, clear of the child and of the round ends.
  const Offset enabled{40, 24};
  const Offset disabled{40, 84};
  expectNear(tester.pixelAt(enabled), cs.primary());
  tester.hoverAt(enabled);
  // Pumps for the whole fade, since the hover layer has its full 8% opacity only at the end.
  tester.pump(InkResponse::kHighlightFade);
  expectNear(tester.pixelAt(enabled), over(cs.onPrimary().withOpacity(0.08), cs.primary()));

  expectNear(tester.pixelAt(disabled), over(cs.onSurface().withOpacity(0.12), kPage));
  // The same color is expected before and after hovering: a disabled button shows no state layer.
  tester.hoverAt(disabled);
  tester.pump(InkResponse::kHighlightFade);
  expectNear(tester.pixelAt(disabled), over(cs.onSurface().withOpacity(0.12), kPage));
  // The disabled button is tapped first, while the count is still 0, so a press that got through
  // could not be mistaken for the enabled button's.
  tester.tapAt(disabled);
  EXPECT_EQ(presses, 0);
  tester.tapAt(enabled);
  EXPECT_EQ(presses, 1);
}

TEST(Buttons, SplashStartsAtThePressPointStaysInsideTheShapeAndFadesAfterRelease) {
  const ThemeData theme;
  const ColorScheme& cs = theme.colorScheme;
  WidgetTester tester;
  // The wide child sets the two sample points far apart, so that a growing splash reaches one well
  // before the other.
  tester.pumpWidget(page(make<FilledButton>(
      ButtonStyleButton::Args{.onPressed = [] {}, .child = make<SizedBox>(300.0, 10.0)})));
  const Rect r = tester.getRect(find::byType<Material>());
  const Offset press{r.left + 30, r.center().dy};
  const Offset far{r.right - 30, r.center().dy};
  TestGesture g = tester.startGesture(press);
  // Early in the growth: the press point has already changed color while the far end still matches
  // the plain container exactly.
  tester.pump(std::chrono::milliseconds(50));
  const Color pressedNear = tester.pixelAt(press);
  EXPECT_NE(pressedNear, cs.primary());
  expectNear(tester.pixelAt(far), cs.primary(), 0);  // the splash has not got there yet
  // Together with the 50 ms above this passes the full growth time, so the whole pill carries the
  // 10% pressed layer.
  tester.pump(InkResponse::kSplashGrow);
  expectNear(tester.pixelAt(press), over(cs.onPrimary().withOpacity(0.10), cs.primary()));
  expectNear(tester.pixelAt(far), over(cs.onPrimary().withOpacity(0.10), cs.primary()));
  // Clipped to the pill: the page around the round ends stays untouched.
  expectNear(tester.pixelAt({r.left + 1, r.top + 1}), kPage, 0);
  g.up();
  tester.pump(InkResponse::kSplashFadeOut);
  // One more frame after the fade, so the ended splash can be dropped. The check for a scheduled
  // frame then proves that no animation keeps running.
  tester.pump(std::chrono::milliseconds(16));
  expectNear(tester.pixelAt(press), cs.primary(), 0);
  EXPECT_FALSE(tester.hasScheduledFrame());
}

TEST(Buttons, ElevationAnimatesBetweenStatesOnTheToolkitClock) {
  WidgetTester tester;
  tester.pumpWidget(page(make<ElevatedButton>(
      ButtonStyleButton::Args{.onPressed = [] {}, .child = make<SizedBox>(10.0, 10.0)})));
  // Looks the widget up on each call, because a rebuild replaces the `Material` and a kept
  // reference would show an old elevation.
  auto elevation = [&] {
    return tester.widget<Material>(find::byType<Material>()).args().elevation;
  };
  EXPECT_DOUBLE_EQ(elevation(), 1);
  tester.hoverAt(tester.getCenter(find::byType<Material>()));
  // At 100 ms the value is strictly between 1 and 3, so the change is animated and not a jump. At
  // 250 ms in total it has arrived, which bounds the duration.
  tester.pump(std::chrono::milliseconds(100));
  EXPECT_GT(elevation(), 1);
  EXPECT_LT(elevation(), 3);
  tester.pump(std::chrono::milliseconds(150));
  EXPECT_DOUBLE_EQ(elevation(), 3);
  tester.moveMouseOut();
  tester.pumpAndSettle();
  EXPECT_DOUBLE_EQ(elevation(), 1);
}

TEST(Buttons, EnterAndSpaceActivateTheFocusedButtonAndDisabledOnesTakeNoFocus) {
  WidgetTester tester;
  int first = 0, second = 0;
  std::vector<bool> focusChanges;
  tester.pumpWidget(page(make<Row>(
      Row::Args{.children = {
                    make<TextButton>(ButtonStyleButton::Args{.child = make<SizedBox>(10.0, 10.0)}),
                    make<TextButton>(ButtonStyleButton::Args{
                        .onPressed = [&] { ++first; },
                        .onFocusChange = [&](bool f) { focusChanges.push_back(f); },
                        .child = make<SizedBox>(10.0, 10.0)}),
                    make<TextButton>(ButtonStyleButton::Args{.onPressed = [&] { ++second; },
                                                             .child = make<SizedBox>(10.0, 10.0)}),
                }})));
  tester.pressTab();  // skips the disabled button
  tester.pump();
  tester.pressKey("Enter");
  tester.pressKey(" ", 0, " ");
  tester.pumpAndSettle();
  // One press from Enter and one from the space key.
  EXPECT_EQ(first, 2);
  tester.pressTab();
  tester.pressKey("Enter");
  tester.pumpAndSettle();
  EXPECT_EQ(second, 1);
  // The first Tab gives this button focus and the second takes it away, and neither key press adds
  // a change.
  EXPECT_EQ(focusChanges, (std::vector<bool>{true, false}));
}

TEST(Buttons, LongPressCallsItsHandlerInsteadOfThePress) {
  WidgetTester tester;
  int presses = 0, longPresses = 0;
  tester.pumpWidget(
      page(make<OutlinedButton>(ButtonStyleButton::Args{.onPressed = [&] { ++presses; },
                                                        .onLongPress = [&] { ++longPresses; },
                                                        .child = make<SizedBox>(10.0, 10.0)})));
  // Both handlers are set, so the test also shows that the release at the end of a long press does
  // not count as a press.
  tester.longPress(find::byType<Material>());
  tester.pumpAndSettle();
  EXPECT_EQ(longPresses, 1);
  EXPECT_EQ(presses, 0);
}

// The widget's own style sets a foreground for hover alone, and the theme sets both colors. At
// rest the label is therefore blue from the theme, and on hover it turns red.
TEST(Buttons, StyleResolvesWidgetThenComponentThemeThenDefaultsPerState) {
  ThemeData theme;
  const Color red(0xFFFF0000u), green(0xFF00FF00u), blue(0xFF0000FFu);
  ButtonStyle themed;
  themed.backgroundColor = green;
  themed.foregroundColor = blue;
  theme.filledButtonTheme.style = themed;
  ButtonStyle own;
  // Only the hovered state: every other state falls through to the theme.
  own.foregroundColor =
      WidgetStateProperty<Color>::resolveWith([red](const WidgetStates& s) -> std::optional<Color> {
        if (s.contains(WidgetState::hovered)) return red;
        // An empty result means "not set here" and passes the question on to the next style;
        // returning a color would hide the theme's value.
        return std::nullopt;
      });
  std::optional<Color> label;
  WidgetTester tester;
  tester.pumpWidget(page(make<FilledButton>(ButtonStyleButton::Args{
                             .onPressed = [] {}, .style = own, .child = make<StyleProbe>(&label)}),
                         theme));
  EXPECT_EQ(label, blue);
  // The round end's center is (40, 40) with radius 20. This point is about 18.9 away from it, just
  // inside the fill and left of the content.
  expectNear(tester.pixelAt({30, 24}), green);
  tester.hoverAt(tester.getCenter(find::byType<Material>()));
  tester.pump();
  EXPECT_EQ(label, red);
}

TEST(Buttons, IconButtonTogglesItsSelectedIconAndLook) {
  const ThemeData theme;
  const ColorScheme& cs = theme.colorScheme;
  WidgetTester tester;
  // Pumps into the same tester, so the second call toggles the button already on the page.
  auto build = [&](bool selected) {
    tester.pumpWidget(page(make<IconButton>(IconButton::Args{
        .variant = IconButtonVariant::filled,
        .icon = make<SizedBox>(24.0, 24.0, nullptr, valueKey<std::string>("off")),
        .selectedIcon = make<SizedBox>(24.0, 24.0, nullptr, valueKey<std::string>("on")),
        .isSelected = selected,
        .onPressed = [] {}})));
  };
  build(false);
  EXPECT_EQ(tester.getSize(find::byType<Material>()), (Size{40, 40}));
  EXPECT_TRUE(tester.any(find::byKey(valueKey<std::string>("off"))));
  // The button covers 20 to 60 and its 24-pixel icon 28 to 52, so x = 24 at mid height hits the
  // container beside the icon.
  expectNear(tester.pixelAt({24, 40}), cs.surfaceContainerHighest());
  build(true);
  EXPECT_TRUE(tester.any(find::byKey(valueKey<std::string>("on"))));
  expectNear(tester.pixelAt({24, 40}), cs.primary());
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST(FloatingActionButtons, SizesFollowTheKind) {
  struct Case {
    FloatingActionButtonSize size;
    WidgetRef label;
    Size expected;
  };
  // With a label 4 wide the parts add up to 76 and the minimum lifts that to 80; with 50 they give
  // 16 + 24 + 12 + 50 + 20 = 122.
  const Case cases[] = {
      {FloatingActionButtonSize::regular, nullptr, {56, 56}},
      {FloatingActionButtonSize::small, nullptr, {40, 40}},
      {FloatingActionButtonSize::large, nullptr, {96, 96}},
      // Padding 16 + icon 24 + gap 12 + label + padding 20: at least the 80 minimum.
      {FloatingActionButtonSize::extended, make<SizedBox>(4.0, 10.0), {80, 56}},
      {FloatingActionButtonSize::extended, make<SizedBox>(50.0, 10.0), {122, 56}},
  };
  for (const Case& c : cases) {
    WidgetTester tester;
    tester.pumpWidget(page(make<FloatingActionButton>(FloatingActionButton::Args{
        .size = c.size, .child = make<SizedBox>(24.0, 24.0), .label = c.label, .onPressed = [] {
        }})));
    EXPECT_EQ(tester.getSize(find::byType<Material>()), c.expected);
  }
}

TEST(FloatingActionButtons, LocationsPlaceTheButtonInThePage) {
  // With a 16-pixel margin, the end float position is 800 - 16 - 56 = 728 across and 600 - 16 - 56
  // = 528 down. Centered, it is (800 - 56) / 2 = 372 across.
  const FabPlacement plain{
      .page = {800, 600}, .button = {56, 56}, .contentTop = 0, .contentBottom = 600};
  // The content now runs from 64 to 520. A docked button is centered on its lower edge, 520 - 28 =
  // 492, and a top one on its upper edge, 64 - 28 = 36. A contained button is centered in the
  // 80-pixel bar: 560 - 28 = 532.
  FabPlacement bars = plain;
  bars.contentTop = 64;
  bars.contentBottom = 520;
  bars.hasBottomBar = true;
  // Right to left, the start side is the right one, so x is 728 again; y is 520 - 16 - 56 = 448.
  FabPlacement rtl = bars;
  rtl.direction = TextDirection::rtl;
  struct Case {
    FloatingActionButtonLocation location;
    FabPlacement placement;
    Offset expected;
  };
  const Case cases[] = {
      {StandardFabLocation::endFloat, plain, {728, 528}},
      {StandardFabLocation::centerFloat, plain, {372, 528}},
      {StandardFabLocation::startFloat, rtl, {728, 448}},
      {StandardFabLocation::centerDocked, bars, {372, 492}},
      {StandardFabLocation::endContained, bars, {728, 532}},
      {StandardFabLocation::endTop, bars, {728, 36}},
      {CustomFloatingActionButtonLocation{100, 50}, plain, {700, 550}},
  };
  // A custom location counts from the page's right and bottom edges to the button's top left
  // corner, without the button's size: 800 - 100 = 700 and 600 - 50 = 550.
  for (const Case& c : cases) EXPECT_EQ(fabOffset(c.location, c.placement), c.expected);
  // The name is given in lower case yet finds the camel-case value; an unknown name gives an empty
  // optional.
  EXPECT_EQ(standardFabLocationNamed("miniendtop"), StandardFabLocation::miniEndTop);
  EXPECT_EQ(standardFabLocationNamed("nowhere"), std::nullopt);
  EXPECT_EQ((CustomFloatingActionButtonLocation{100, 50.5}).toString(),
            "CustomFloatingActionButtonLocation(dx: 100.0, dy: 50.5)");
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST(MaterialSurface, ElevationCastsAShadowBelowTheShape) {
  WidgetTester tester;
  // The surface is as white as the page, so a darker pixel below it can come only from the shadow.
  tester.pumpWidget(page(make<Material>(Material::Args{.elevation = 6,
                                                       .color = Color(0xFFFFFFFFu),
                                                       .borderRadius = BorderRadius::circular(16),
                                                       .child = make<SizedBox>(56.0, 56.0)})));
  const Rect r = tester.getRect(find::byType<Material>());
  const Color below = tester.pixelAt({r.center().dx, r.bottom + 3});
  // Far enough down to be out of the shadow's reach, which gives the plain page color to compare
  // with.
  const Color far = tester.pixelAt({r.center().dx, r.bottom + 30});
  EXPECT_LT(below.red8(), far.red8() - 10) << below << " vs " << far;
  expectNear(far, kPage, 1);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST(Buttons, SizesDensityAndCursorFollowTheStyle) {
  struct Case {
    const char* name;
    std::function<void(ButtonStyle&)> set;
    Size expected;
  };
  // By default the content's 10 plus 48 of padding makes 58, which the minimum lifts to 64.
  // Compact lowers that minimum to 56, so the 58 stands, and the height falls from 40 to 32.
  const Case cases[] = {
      {"defaults", [](ButtonStyle&) {}, {64, 40}},
      {"fixed",
       [](ButtonStyle& s) {
         s.fixedSize = Size{100, 50};
       },
       {100, 50}},
      {"minimum",
       [](ButtonStyle& s) {
         s.minimumSize = Size{120, 48};
       },
       {120, 48}},
      // Content 10 + padding 48 wide: capped at 30; 10 high: above the minimum.
      {"maximum",
       [](ButtonStyle& s) {
         s.minimumSize = Size{10, 10};
         s.maximumSize = Size{30, 30};
       },
       {30, 10}},
      // Compact: 8 pixels off the minimum sizes; the horizontal padding never shrinks, so the
      // width is the content's 10 and the padding's 48.
      {"compact", [](ButtonStyle& s) { s.visualDensity = VisualDensity::compact(); }, {58, 32}},
  };
  // A new tester for each case, so the button is laid out at once in its final style and does not
  // animate from the previous one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonStyle style;
    c.set(style);
    WidgetTester tester;
    tester.pumpWidget(page(make<FilledButton>(ButtonStyleButton::Args{
        .onPressed = [] {}, .style = style, .child = make<SizedBox>(10.0, 10.0)})));
    EXPECT_EQ(tester.getSize(find::byType<Material>()), c.expected);
  }

  ButtonStyle cursors;
  cursors.mouseCursor = WidgetStateProperty<MouseCursorName>::resolveWith(
      [](const WidgetStates& s) -> std::optional<MouseCursorName> {
        // The answer depends on the state, so the check below also proves that the cursor is
        // resolved with hover already set: otherwise it would be "help".
        return s.contains(WidgetState::hovered) ? "resizeleftright" : "help";
      });
  WidgetTester tester;
  tester.pumpWidget(page(make<Column>(Column::Args{
      .mainAxisSize = MainAxisSize::min,
      .children = {
          make<TextButton>(ButtonStyleButton::Args{
              .onPressed = [] {}, .style = cursors, .child = make<SizedBox>(10.0, 10.0)}),
          make<TextButton>(ButtonStyleButton::Args{.child = make<SizedBox>(10.0, 10.0)})}})));
  // Two 40-pixel buttons are stacked from y = 20, so 40 and 80 are their middles.
  tester.hoverAt({40, 40});
  tester.pump();
  EXPECT_EQ(tester.platform().cursor(), "ew-resize");
  tester.hoverAt({40, 80});
  tester.pump();
  EXPECT_EQ(tester.platform().cursor(), "default");  // disabled: the basic cursor
}

}  // namespace
}  // namespace ui
