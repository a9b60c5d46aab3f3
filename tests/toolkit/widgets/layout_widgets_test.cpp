/*
 * Lays out small trees on a surface of known size and compares the resulting rectangles, pixels
 * and taps with values worked out by hand. Boxes carry integer keys, and rectOf turns a key back
 * into a rectangle in surface coordinates. Many trees sit inside an Align or Center, which loosens
 * the surface's tight constraints so that the widget under test can take its own size. Tests that
 * pump a second tree into the same tester also check what happens on an update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "toolkit/painting/box_decoration.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/layout_builder.h"
#include "toolkit/widgets/pointer_listener.h"
#include "toolkit/widgets/stack.h"
#include "toolkit/widgets/tester.h"
#include "toolkit/widgets/wrap.h"

namespace ui {
namespace {

// An empty box of fixed size whose id serves as its key; ids must be unique within a tree for
// rectOf to find the right one.
WidgetRef box(double w, double h, int id) {
  return make<SizedBox>(w, h, nullptr, valueKey(id));
}

// Expands to all the room it is given, so it needs bounded constraints from its parent.
WidgetRef colored(std::uint32_t argb) {
  auto d = std::make_shared<BoxDecoration>();
  d->color = Color::fromARGB32(argb);
  return make<DecoratedBox>(d, SizedBox::expand());
}

Rect rectOf(WidgetTester& t, int id) { return t.getRect(find::byKey(valueKey(id))); }

TEST(LayoutWidgetsTest, RowPlacesChildrenByAlignmentSpacingAndDirection) {
  struct Case {
    const char* name;
    Flex::Args args;
    std::vector<double> lefts;
  };
  // Builds a new list for each case. The widths add up to 60, which leaves 140 free in the 200
  // wide row.
  auto kids = [] { return WidgetList{box(10, 10, 1), box(20, 10, 2), box(30, 10, 3)}; };
  // spaceBetween splits the 140 into two gaps of 70, giving 0, 10 + 70 = 80 and 80 + 20 + 70 =
  // 170. spaceEvenly makes four gaps of 35, giving 35, 80 and 135. Right to left, the first child
  // ends at 200 and so starts at 190.
  std::vector<Case> cases = {
      {"start", {.children = kids()}, {0, 10, 30}},
      {"end", {.mainAxisAlignment = MainAxisAlignment::end, .children = kids()}, {140, 150, 170}},
      {"center", {.mainAxisAlignment = MainAxisAlignment::center, .children = kids()},
       {70, 80, 100}},
      {"spaceBetween",
       {.mainAxisAlignment = MainAxisAlignment::spaceBetween, .children = kids()},
       {0, 80, 170}},
      {"spaceEvenly", {.mainAxisAlignment = MainAxisAlignment::spaceEvenly, .children = kids()},
       {35, 80, 135}},
      {"spacing", {.spacing = 5, .children = kids()}, {0, 15, 40}},
      {"rtl", {.textDirection = TextDirection::rtl, .children = kids()}, {190, 170, 140}},
  };
  for (auto& c : cases) {
    WidgetTester tester(Size(200, 100));
    // Without the Align the row's box would be stretched to the whole 200 by 100 surface.
    tester.pumpWidget(make<Align>(Alignment::topLeft(),
                                  make<SizedBox>(200.0, 50.0, make<Row>(c.args))));
    std::vector<double> lefts;
    for (int id : {1, 2, 3}) lefts.push_back(rectOf(tester, id).left);
    EXPECT_EQ(lefts, c.lefts) << c.name;
  }
}

TEST(LayoutWidgetsTest, ExpandedFillsItsShareAndFlexibleMayBeSmaller) {
  WidgetTester tester(Size(300, 100));
  tester.pumpWidget(make<Row>(Flex::Args{
      .crossAxisAlignment = CrossAxisAlignment::start,
      .children = {box(60, 10, 1), make<Expanded>(box(10, 10, 2), 2),
                   make<Flexible>(box(10, 10, 3), 1), make<Spacer>()},
  }));
  // 240 of free room: 2 shares of 60 for the expanded child; 60 offered to the flexible one.
  EXPECT_EQ(rectOf(tester, 2), Rect::fromLTWH(60, 0, 120, 10));
  // The flexible child starts where the expanded one ends and stays 10 wide; the rest of its share
  // is not handed to the others.
  EXPECT_EQ(rectOf(tester, 3), Rect::fromLTWH(180, 0, 10, 10));
}

TEST(LayoutWidgetsTest, StackPositionsChildrenByEdgesAndFill) {
  WidgetTester tester(Size(200, 200));
  tester.pumpWidget(make<Align>(
      Alignment::topLeft(),
      make<SizedBox>(100.0, 80.0,
                     make<Stack>(Stack::Args{
                         .alignment = Alignment::bottomRight(),
                         .children = {box(20, 20, 1),
                                      make<Positioned>(Positioned::Args{
                                          .top = 10, .right = 5, .width = 30, .child = box(1, 7, 2)}),
                                      Positioned::fill(box(0, 0, 3), 10, 10, 10, 10)},
                     }))));
  // The child without a position follows the stack's alignment: 100 - 20 = 80 and 80 - 20 = 60.
  EXPECT_EQ(rectOf(tester, 1), Rect::fromLTWH(80, 60, 20, 20));
  // Left comes from the other edge, 100 - 5 - 30 = 65. The given width overrides the child's own
  // 1, while the height, left open, stays the child's 7.
  EXPECT_EQ(rectOf(tester, 2), Rect::fromLTWH(65, 10, 30, 7));
  // Four insets of 10 fix the size at 80 by 60, although the child asks for nothing.
  EXPECT_EQ(rectOf(tester, 3), Rect::fromLTWH(10, 10, 80, 60));
}

TEST(LayoutWidgetsTest, WrapStartsANewRunWhenARowIsFull) {
  WidgetTester tester(Size(100, 100));
  tester.pumpWidget(make<Wrap>(Wrap::Args{
      .spacing = 10,
      .runSpacing = 5,
      .children = {box(40, 10, 1), box(40, 20, 2), box(40, 10, 3)},
  }));
  // The second box starts at 40 + 10 and ends at 90. A third would reach 140, past the width of
  // 100, so it opens a new run at 25: the tallest box of the first run, 20, plus the run spacing
  // of 5.
  EXPECT_EQ(rectOf(tester, 2).topLeft(), Offset(50, 0));
  EXPECT_EQ(rectOf(tester, 3).topLeft(), Offset(0, 25));
}

TEST(LayoutWidgetsTest, BoxesConstrainAlignAndPad) {
  WidgetTester tester(Size(400, 300));
  tester.pumpWidget(make<Column>(Flex::Args{
      .crossAxisAlignment = CrossAxisAlignment::start,
      .children = {
          make<Padding>(EdgeInsetsDirectional::only(10, 5), box(20, 20, 1)),
          make<SizedBox>(100.0, 40.0, make<Center>(box(20, 20, 2))),
          make<SizedBox>(100.0, std::nullopt, make<AspectRatio>(2.0, box(0, 0, 3))),
          make<FractionallySizedBox>(0.5, std::nullopt, box(0, 10, 4)),
          make<RotatedBox>(1, box(30, 10, 5)),
      }}));
  EXPECT_EQ(rectOf(tester, 1), Rect::fromLTWH(10, 5, 20, 20));
  // The padded box above is 5 + 20 = 25 high, so the centred one starts at 25 + (40 - 20) / 2 =
  // 35, and at (100 - 20) / 2 = 40 across.
  EXPECT_EQ(rectOf(tester, 2), Rect::fromLTWH(40, 35, 20, 20));
  // With the height left open, the ratio of 2 derives it from the width: 100 / 2 = 50.
  EXPECT_EQ(rectOf(tester, 3).size(), Size(100, 50));
  // Half of the column's 400.
  EXPECT_EQ(rectOf(tester, 4).width(), 200);
  // A quarter turn swaps the box's sides.
  EXPECT_EQ(tester.getSize(find::byType<RotatedBox>()), Size(10, 30));
}

TEST(LayoutWidgetsTest, DirectionalityFlipsDirectionalPaddingAndRebuildsOnChange) {
  WidgetTester tester(Size(100, 100));
  auto tree = [](TextDirection d) {
    return make<Directionality>(
        d, make<Align>(AlignmentDirectional::topStart(),
                       make<Padding>(EdgeInsetsDirectional::only(10), box(20, 20, 1))));
  };
  tester.pumpWidget(tree(TextDirection::ltr));
  EXPECT_EQ(rectOf(tester, 1).left, 10);
  tester.pumpWidget(tree(TextDirection::rtl));
  // The start edge is now on the right: 100 - 10 - 20 = 70. Both the alignment and the padding
  // have to follow the new direction.
  EXPECT_EQ(rectOf(tester, 1).left, 70);
}

TEST(LayoutWidgetsTest, ContainerComposesMarginDecorationPaddingAndSize) {
  WidgetTester tester(Size(200, 200));
  auto deco = std::make_shared<BoxDecoration>();
  deco->color = Color::fromARGB32(0xFF0000FF);
  tester.pumpWidget(make<Align>(
      Alignment::topLeft(),
      make<Container>(Container::Args{.alignment = Alignment::bottomRight(),
                                      .padding = EdgeInsets::all(5),
                                      .decoration = deco,
                                      .width = 100,
                                      .height = 60,
                                      .margin = EdgeInsets::all(10),
                                      .child = box(20, 20, 1)})));
  // Width and height apply inside the margin, which adds 10 on each side: 100 + 20 by 60 + 20.
  EXPECT_EQ(tester.getSize(find::byType<Container>()), Size(120, 80));
  // The decorated box ends at (110, 70) and its padding at (105, 65), so a 20 by 20 child at the
  // bottom right starts at (85, 45).
  EXPECT_EQ(rectOf(tester, 1), Rect::fromLTWH(85, 45, 20, 20));
  // This point is inside the padding, which the decoration covers as well.
  EXPECT_EQ(tester.pixelAt(Offset(12, 12)), Color::fromARGB32(0xFF0000FF));
  EXPECT_EQ(tester.pixelAt(Offset(5, 5)), Color::white()) << "the margin stays unpainted";

  // Without a child the box fills what it is given.
  tester.pumpWidget(make<Center>(make<SizedBox>(50.0, 40.0, make<Container>(Container::Args{}))));
  EXPECT_EQ(tester.getSize(find::byType<Container>()), Size(50, 40));
}

TEST(LayoutWidgetsTest, TransformedChildIsHitWhereItIsPainted) {
  WidgetTester tester(Size(200, 200));
  int taps = 0;
  // The flag changes hit testing alone; the child is painted 100 to the right either way.
  auto tree = [&](bool transformHitTests) {
    return make<Align>(
        Alignment::topLeft(),
        make<Transform>(Transform::Args{
            .transform = Matrix4::translation(100, 0),
            .transformHitTests = transformHitTests,
            .child = make<Listener>(Listener::Args{
                .onPointerUp = [&](const PointerEvent&) { ++taps; },
                .behavior = HitTestBehavior::opaque,
                .child = box(50, 50, 1),
            }),
        }));
  };
  tester.pumpWidget(tree(true));
  // The rectangle includes the transform, although layout placed the child at the origin.
  EXPECT_EQ(rectOf(tester, 1), Rect::fromLTWH(100, 0, 50, 50));
  tester.tapAt(Offset(125, 25));
  EXPECT_EQ(taps, 1);
  tester.tapAt(Offset(25, 25));
  EXPECT_EQ(taps, 1) << "where the child would be without the transform";

  tester.pumpWidget(tree(false));
  tester.tapAt(Offset(25, 25));
  EXPECT_EQ(taps, 2) << "hit tests untransformed when asked";
}

TEST(LayoutWidgetsTest, RotationAboutTheCenterMovesTheHitArea) {
  WidgetTester tester(Size(200, 200));
  Offset local;
  tester.pumpWidget(make<Align>(
      Alignment::topLeft(),
      Transform::rotate(std::numbers::pi / 2,
                        make<Listener>(Listener::Args{
                            .onPointerDown = [&](const PointerEvent& e) { local = e.localPosition; },
                            .behavior = HitTestBehavior::opaque,
                            .child = box(100, 20, 1),
                        }))));
  // Turned a quarter about (50, 10): the bar now stands from y = -40 to 60 at x 40..60.
  Rect r = rectOf(tester, 1);
  EXPECT_NEAR(r.left, 40, 1e-9);
  EXPECT_NEAR(r.top, -40, 1e-9);
  // y = 55 is outside the 20 high box that layout gave the bar, so the hit test must not reject it
  // by the untransformed bounds.
  tester.tapAt(Offset(50, 55));
  // The tap is 45 below the centre (50, 10). Turned back a quarter, that is 45 to its right: 50 +
  // 45 = 95, with y still 10.
  EXPECT_NEAR(local.dx, 95, 1e-9);
  EXPECT_NEAR(local.dy, 10, 1e-9);
}

TEST(LayoutWidgetsTest, LayoutBuilderBuildsFromTheConstraintsItGets) {
  WidgetTester tester(Size(300, 200));
  std::vector<BoxConstraints> seen;
  // Each call makes a new LayoutBuilder, so pumping a tree runs its builder again even where the
  // constraints stay the same.
  auto tree = [&](double width) {
    return make<Center>(make<SizedBox>(
        width, 50.0, make<LayoutBuilder>([&](BuildContext&, const BoxConstraints& c) -> WidgetRef {
          seen.push_back(c);
          return c.maxWidth > 100 ? box(c.maxWidth, 10, 1) : box(5, 5, 2);
        })));
  };
  tester.pumpWidget(tree(150));
  EXPECT_EQ(rectOf(tester, 1).width(), 150);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], BoxConstraints::tight(Size(150, 50)));

  tester.pumpWidget(tree(80));
  // The builder runs during layout, and its new child replaces the old one within the same frame.
  EXPECT_FALSE(tester.any(find::byKey(valueKey(1))));
  EXPECT_TRUE(tester.any(find::byKey(valueKey(2))));

  // Same constraints and the same builder widget: nothing to build again.
  std::size_t builds = seen.size();
  // Forces a layout from the root without new widgets, so a further call of the builder could come
  // only from the layout pass itself.
  tester.binding().renderView().markNeedsLayout();
  tester.pump();
  EXPECT_EQ(seen.size(), builds);
  EXPECT_TRUE(tester.errors().empty());
}

// The offstage box lies on top of the listener and would cover it completely, so the white pixel
// and the tap that gets through both show that it takes no part.
TEST(LayoutWidgetsTest, OffstageChildrenAreKeptButNotPaintedHitOrFound) {
  WidgetTester tester(Size(100, 100));
  int downs = 0;
  tester.pumpWidget(make<Stack>(WidgetList{
      make<Listener>(Listener::Args{.onPointerDown = [&](const PointerEvent&) { ++downs; },
                                    .behavior = HitTestBehavior::opaque,
                                    .child = SizedBox::expand()}),
      make<Offstage>(colored(0xFFFF0000)),
  }));
  EXPECT_EQ(tester.pixelAt(Offset(50, 50)), Color::white());
  tester.tapAt(Offset(50, 50));
  EXPECT_EQ(downs, 1);
  // Finders skip offstage widgets unless told otherwise; the second count proves that the box is
  // still in the tree.
  EXPECT_EQ(tester.count(find::byType<DecoratedBox>()), 0u);
  EXPECT_EQ(tester.count(find::byType<DecoratedBox>().includingOffstage()), 1u);
}

}  // namespace
}  // namespace ui
