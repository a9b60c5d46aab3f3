/*
 * Paints box and shape decorations onto a test surface and checks that fills, borders and shadows
 * land on exact pixels. Where a decoration also answers questions about itself, such as its
 * padding or whether a point hits it, those answers are compared with the same geometry.
 * Interpolation is checked on the resulting objects, whose lerp functions return base class
 * pointers that have to be cast back first. Most boxes sit at whole coordinates, so a straight
 * edge falls between two pixels and alpha is either 0 or 255.
 */
#include <gtest/gtest.h>

#include "support/test_surface.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/painting/shape_borders.h"

namespace ui {
namespace {

using testing::colorNear;
using testing::TestSurface;

const Color kRed(0xFFFF0000u), kBlue(0xFF0000FFu);

TEST(BoxDecoration, EachCornerHasItsOwnRadius) {
  TestSurface s(100, 100);
  BoxDecoration d;
  d.color = kRed;
  d.borderRadius = BorderRadius::only(Radius::circular(40), Radius::zero(), Radius::zero(),
                                      Radius::circular(20));
  d.paint(s.canvas(), Rect::fromLTWH(0, 0, 100, 100));
  EXPECT_EQ(s.alpha(3, 3), 0);     // top-left: rounded
  EXPECT_EQ(s.alpha(98, 1), 255);  // top-right: square
  EXPECT_EQ(s.alpha(1, 98), 255);  // bottom-left: square
  EXPECT_EQ(s.alpha(97, 97), 0);   // bottom-right: rounded
  // For the radius of 40 this pixel lies about 38.9 from the corner's center at (40, 40), just
  // inside the curve, while (3, 3) is about 51.6 away.
  EXPECT_EQ(s.alpha(12, 12), 255);
  EXPECT_TRUE(d.hitTest({100, 100}, {98, 1}));
  // The hit test takes the box's size and a local position, and must follow the rounded outline
  // and not the plain rect.
  EXPECT_FALSE(d.hitTest({100, 100}, {3, 3}));
}

TEST(BoxDecoration, CircleShapeIgnoresTheBorderRadius) {
  TestSurface s(100, 60);
  BoxDecoration d;
  d.color = kRed;
  d.shape = BoxShape::circle;
  d.borderRadius = BorderRadius::circular(5);
  d.paint(s.canvas(), Rect::fromLTWH(0, 0, 100, 60));
  // A circle of radius 30 in the middle: a rounded rect would have filled the sides.
  EXPECT_EQ(s.alpha(50, 2), 255);
  // The shorter side sets the radius, so the circle spans x 20 to 80. Pixel 22 is inside and pixel
  // 15 is outside.
  EXPECT_EQ(s.alpha(22, 30), 255);
  EXPECT_EQ(s.alpha(15, 30), 0);
  EXPECT_EQ(s.alpha(2, 2), 0);
  EXPECT_TRUE(d.hitTest({100, 60}, {50, 1}));
  EXPECT_FALSE(d.hitTest({100, 60}, {15, 30}));
}

// The box's left edge lies between columns 19 and 20. A width of 6 therefore covers 20..25 when
// inside, 17..22 when centered and 14..19 when outside. Only the part within the box counts as
// padding, giving 6, 3 and 0.
TEST(BoxDecoration, BorderStrokeAlignmentLandsOnTheRightPixels) {
  struct Case {
    double align;
    int firstRed, lastRed;  // the red columns left of the box's left edge at x = 20
    double padding;
  } cases[] = {
      {kStrokeAlignInside, 20, 25, 6},
      {kStrokeAlignCenter, 17, 22, 3},
      {kStrokeAlignOutside, 14, 19, 0},
  };
  for (const auto& k : cases) {
    for (bool rounded : {false, true}) {
      TestSurface s(100, 100);
      BoxDecoration d;
      d.border = std::make_shared<Border>(Border::all(kRed, 6, BorderStyle::solid, k.align));
      // Rounding the corners must not move the straight part of the border, so row 50 gives the
      // same columns either way.
      if (rounded) d.borderRadius = BorderRadius::circular(8);
      d.paint(s.canvas(), Rect::fromLTWH(20, 20, 60, 60));
      const int y = 50;
      EXPECT_EQ(s.alpha(k.firstRed, y), 255) << k.align;
      EXPECT_EQ(s.alpha(k.lastRed, y), 255) << k.align;
      // Checking the neighbor on each side pins the width as well as the position.
      EXPECT_EQ(s.alpha(k.firstRed - 1, y), 0) << k.align;
      EXPECT_EQ(s.alpha(k.lastRed + 1, y), 0) << k.align;
      EXPECT_EQ(d.padding(TextDirection::ltr), EdgeInsets::all(k.padding));
    }
  }
}

TEST(BoxDecoration, SidesThatDifferPaintSeparately) {
  TestSurface s(100, 100);
  BoxDecoration d;
  d.border = std::make_shared<Border>(BorderSide{kRed, 10}, BorderSide::none(),
                                      BorderSide{kBlue, 4}, BorderSide::none());
  d.borderRadius = BorderRadius::circular(20);  // not uniform: corners stay square
  d.paint(s.canvas(), Rect::fromLTWH(0, 0, 100, 100));
  EXPECT_TRUE(colorNear(s.pixel(50, 5), kRed));
  // With a radius of 20 applied, this corner pixel would be empty.
  EXPECT_TRUE(colorNear(s.pixel(0, 0), kRed));
  EXPECT_TRUE(colorNear(s.pixel(50, 97), kBlue));
  EXPECT_EQ(s.alpha(2, 50), 0);
  EXPECT_EQ(s.alpha(50, 50), 0);
  EXPECT_EQ(d.padding(TextDirection::ltr), EdgeInsets::fromLTRB(0, 10, 0, 4));
  // Directional sides swap with the reading direction.
  BorderDirectional bd(BorderSide::none(), BorderSide{kRed, 3}, BorderSide::none(),
                       BorderSide::none());
  // The 3-wide side is the start side, which is the right one when text runs from right to left.
  EXPECT_EQ(bd.dimensions(TextDirection::rtl), EdgeInsets::fromLTRB(0, 0, 3, 0));
}

TEST(BoxShadow, SpreadAndBlurReachBeyondTheBox) {
  // Paints only a shadow, with no fill, so the alpha read back along the middle row belongs to the
  // shadow alone. The box's left edge is at x = 40.
  auto shadowAlpha = [](double spread, double blur, int x) {
    TestSurface s(100, 100);
    BoxDecoration d;
    d.boxShadow = {BoxShadow{Color::black(), Offset(), blur, spread}};
    d.paint(s.canvas(), Rect::fromLTWH(40, 40, 20, 20));
    return s.alpha(x, 50);
  };
  // No blur: a hard edge exactly `spread` outside the box.
  EXPECT_EQ(shadowAlpha(5, 0, 35), 255);
  EXPECT_EQ(shadowAlpha(5, 0, 34), 0);
  // Blur: visible half a blur radius past the spread, gone well beyond it.
  EXPECT_GT(shadowAlpha(5, 10, 30), 20);
  EXPECT_EQ(shadowAlpha(5, 10, 5), 0);
  EXPECT_GT(shadowAlpha(5, 10, 33), shadowAlpha(0, 10, 33));
  // The shadow sits behind the box, not on top: an opaque box hides it.
  TestSurface s(100, 100);
  BoxDecoration d;
  d.color = Color::white();
  // The offset moves the shadow to x 50..70. Pixel 55 lies under both the box and the shadow,
  // pixel 65 under the shadow only.
  d.boxShadow = {BoxShadow{kRed, Offset(10, 0), 4, 0}};
  d.paint(s.canvas(), Rect::fromLTWH(40, 40, 20, 20));
  EXPECT_TRUE(colorNear(s.pixel(55, 50), Color::white()));
  EXPECT_GT(s.pixel(65, 50).red8(), 200);
}

TEST(BoxDecoration, LerpInterpolatesEveryField) {
  auto a = std::make_shared<BoxDecoration>();
  a->color = kRed;
  a->border = std::make_shared<Border>(Border::all(kRed, 2));
  a->boxShadow = {BoxShadow{Color::black(), Offset(0, 2), 4}};
  auto b = std::make_shared<BoxDecoration>();
  b->color = kBlue;
  b->borderRadius = BorderRadius::circular(20);
  b->border = std::make_shared<Border>(Border::all(kBlue, 6));
  auto mid = std::dynamic_pointer_cast<const BoxDecoration>(Decoration::lerp(a, b, 0.5));
  // Stops the test here if the cast failed, since the lines below go through the pointer.
  ASSERT_TRUE(mid);
  EXPECT_TRUE(colorNear(*mid->color, Color::lerp(kRed, kBlue, 0.5)));
  // The first decoration has no radius, which counts as zero, so half way to 20 is 10.
  EXPECT_EQ(mid->borderRadius->topLeft, Radius::circular(10));
  EXPECT_DOUBLE_EQ(mid->border->topSide().width, 4);
  // Only the first decoration has a shadow. It stays in the list and shrinks toward nothing, its
  // blur going from 4 to 2.
  ASSERT_EQ(mid->boxShadow.size(), 1u);
  EXPECT_DOUBLE_EQ(mid->boxShadow[0].blurRadius, 2);  // fading out
  // From nothing: the color fades in from transparent.
  auto in = std::dynamic_pointer_cast<const BoxDecoration>(Decoration::lerp(nullptr, b, 0.25));
  ASSERT_TRUE(in);
  EXPECT_NEAR(in->color->a, 0.25, 1e-9);
  // Only the alpha may change: fading in from transparent black channel by channel would darken
  // the blue.
  EXPECT_TRUE(colorNear(in->color->withOpacity(1), kBlue));
}

TEST(OutlinedBorders, PathsPaddingAndHitTests) {
  const Rect r = Rect::fromLTWH(0, 0, 100, 40);
  const BorderSide side{kRed, 4};

  StadiumBorder stadium(side);
  EXPECT_TRUE(stadium.getOuterPath(r).contains({50, 20}));
  EXPECT_FALSE(stadium.getOuterPath(r).contains({2, 2}));
  EXPECT_EQ(stadium.dimensions(), EdgeInsets::all(4));

  // Eccentricity 0 is a circle on the short side; 1 fills the rect as an oval.
  EXPECT_EQ(CircleBorder(side, 0).shapeRect(r), Rect::fromLTWH(30, 0, 40, 40));
  EXPECT_EQ(CircleBorder(side, 1).shapeRect(r), r);
  EXPECT_EQ(CircleBorder(side, 0.5).shapeRect(r), Rect::fromLTWH(15, 0, 70, 40));

  BeveledRectangleBorder bevel(side, BorderRadius::circular(10));
  const Path cut = bevel.getOuterPath(r);
  // The bevel cuts along the line x + y = 10, so (3, 3) falls outside and (6, 6) inside.
  EXPECT_FALSE(cut.contains({3, 3}));
  EXPECT_TRUE(cut.contains({6, 6}));
  // The inner path is set in by the border's width of 4, so x = 2 lies in the border itself.
  EXPECT_FALSE(bevel.getInnerPath(r).contains({2, 20}));

  ContinuousRectangleBorder smooth(side, BorderRadius::circular(16));
  EXPECT_FALSE(smooth.getOuterPath(r).contains({1, 1}));
  EXPECT_TRUE(smooth.getOuterPath(r).contains({8, 8}));

  ShapeDecoration deco;
  deco.color = kBlue;
  deco.shape = std::make_shared<StadiumBorder>(side);
  // The decoration hands the question to its shape: the corner misses the stadium, while the
  // middle of the top edge hits it.
  EXPECT_FALSE(deco.hitTest(r.size(), {2, 2}));
  EXPECT_TRUE(deco.hitTest(r.size(), {50, 2}));
  EXPECT_EQ(deco.padding(TextDirection::ltr), EdgeInsets::all(4));
}

TEST(OutlinedBorders, PaintBandsFollowTheStrokeAlignment) {
  for (double align : {kStrokeAlignInside, kStrokeAlignOutside}) {
    TestSurface s(100, 100);
    RoundedRectangleBorder(BorderSide{kRed, 4, BorderStyle::solid, align},
                           BorderRadius::circular(10))
        .paint(s.canvas(), Rect::fromLTWH(20, 20, 60, 60));
    // The inside alignment is the negative one. The 4-wide band covers columns 20..23 inside and
    // 16..19 outside, so 21 and 18 tell them apart.
    const bool inside = align < 0;
    EXPECT_EQ(s.alpha(inside ? 21 : 18, 50), 255) << align;
    EXPECT_EQ(s.alpha(inside ? 18 : 21, 50), 0) << align;
  }
  // Shape decorations paint shadow, fill and outline in that order.
  TestSurface s(100, 100);
  ShapeDecoration d;
  d.color = kBlue;
  d.shape = std::make_shared<CircleBorder>(BorderSide{kRed, 4});
  // No blur and a spread of 6 grow the circle's radius from 30 to 36, so the shadow starts at x =
  // 14: pixel 16 is black and pixel 12 is clear.
  d.shadows = {BoxShadow{Color::black(), Offset(), 0, 6}};
  d.paint(s.canvas(), Rect::fromLTWH(20, 20, 60, 60));
  EXPECT_TRUE(colorNear(s.pixel(50, 50), kBlue));
  EXPECT_TRUE(colorNear(s.pixel(21, 50), kRed));
  EXPECT_TRUE(colorNear(s.pixel(16, 50), Color::black()));
  EXPECT_EQ(s.alpha(12, 50), 0);
  // Unlike kinds switch half way; like kinds lerp.
  auto a = std::make_shared<StadiumBorder>(BorderSide{kRed, 2});
  auto b = std::make_shared<CircleBorder>(BorderSide{kRed, 2});
  // A stadium and a circle have no shape in between, so below one half the result is still the
  // first kind and above it the second.
  EXPECT_TRUE(dynamic_cast<const StadiumBorder*>(ShapeBorder::lerp(a, b, 0.4).get()));
  EXPECT_TRUE(dynamic_cast<const CircleBorder*>(ShapeBorder::lerp(a, b, 0.6).get()));
  auto c = std::make_shared<CircleBorder>(BorderSide{kRed, 6}, 1);
  auto l = std::dynamic_pointer_cast<const CircleBorder>(ShapeBorder::lerp(b, c, 0.5));
  ASSERT_TRUE(l);
  // Both ends are circles, so the fields blend: widths 2 and 6 give 4, and eccentricity reaches
  // 0.5 because b keeps the default of 0.
  EXPECT_DOUBLE_EQ(l->side().width, 4);
  EXPECT_DOUBLE_EQ(l->eccentricity(), 0.5);
}

}  // namespace
}  // namespace ui
