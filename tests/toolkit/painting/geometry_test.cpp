/*
 * Checks the value types that painting builds on against numbers worked out by hand: rects and
 * rounded rects, matrices, colors, insets, alignments and box fitting. Each test makes its own
 * values and shares nothing but kPi, so they can run in any order. Results that pass through
 * trigonometry are compared with a tolerance, while simple integer geometry is compared exactly.
 * Two conventions run through the cases: far edges lie outside a shape, and sizes that would go
 * negative collapse to zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "toolkit/foundation/color.h"
#include "toolkit/foundation/geometry.h"
#include "toolkit/foundation/matrix4.h"
#include "toolkit/painting/alignment.h"
#include "toolkit/painting/box_fit.h"
#include "toolkit/painting/edge_insets.h"

namespace ui {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(Rect, SetOperationsAndContainment) {
  const Rect a = Rect::fromLTWH(0, 0, 10, 10);
  const Rect b = Rect::fromLTWH(5, 5, 10, 10);
  EXPECT_EQ(a.intersect(b), Rect::fromLTRB(5, 5, 10, 10));
  EXPECT_EQ(a.expandToInclude(b), Rect::fromLTRB(0, 0, 15, 15));
  EXPECT_TRUE(a.overlaps(b));
  // Touching edges do not overlap, and the far edges are outside.
  EXPECT_FALSE(a.overlaps(Rect::fromLTWH(10, 0, 5, 5)));
  // The larger left edge is 20 and the smaller right edge is 10, so disjoint rects must come out
  // as empty and not as a rect with negative extent.
  EXPECT_TRUE(a.intersect(Rect::fromLTWH(20, 20, 1, 1)).isEmpty());
  EXPECT_TRUE(a.contains({0, 0}));
  EXPECT_FALSE(a.contains({10, 5}));
  EXPECT_FALSE(a.contains({5, 10}));
  EXPECT_EQ(Rect::fromCircle({5, 5}, 2), Rect::fromLTRB(3, 3, 7, 7));
  EXPECT_EQ(a.inflate(2).deflate(2), a);
  EXPECT_EQ(Rect::lerp(a, a.shift({10, 0}), 0.5), a.shift({5, 0}));
  // A plain division would be 0 / 0 and give NaN.
  EXPECT_EQ(Size(0, 0).aspectRatio(), 0);
}

TEST(RRect, RadiiScaleDownWhenTheyWouldOverlap) {
  // Two 80-wide corners on a 100-wide edge: every radius shrinks by 100/160.
  const RRect r =
      RRect::fromRectAndCorners(Rect::fromLTWH(0, 0, 100, 200), Radius::circular(80),
                                Radius::circular(80), Radius::circular(10), Radius::circular(10));
  const RRect s = r.scaleRadii();
  EXPECT_DOUBLE_EQ(s.tlRadius.x, 50);
  EXPECT_DOUBLE_EQ(s.trRadius.y, 50);
  // The bottom corners would fit on their own, but one factor applies to all four: 10 * 0.625 =
  // 6.25.
  EXPECT_DOUBLE_EQ(s.brRadius.x, 6.25);
  // Radii that fit are kept as they are.
  const RRect fits = RRect::fromRectXY(Rect::fromLTWH(0, 0, 100, 100), 10, 20);
  EXPECT_EQ(fits.scaleRadii(), fits);
  // Negative radii make no shape.
  EXPECT_TRUE(RRect::fromRectXY(Rect::fromLTWH(0, 0, 10, 10), -3, -3).isRect());
}

TEST(RRect, ContainsFollowsEachCornerCurve) {
  const RRect r =
      RRect::fromRectAndCorners(Rect::fromLTWH(0, 0, 100, 100), Radius::circular(40),
                                Radius::zero(), Radius::elliptical(40, 10), Radius::zero());
  // The bottom-right ellipse is centered on (60, 90). For (97, 98) the sum (37/40)^2 + (8/10)^2 is
  // about 1.5, so the point is outside; for (70, 98) it is about 0.7, so it is inside.
  struct Case {
    Offset p;
    bool inside;
  } cases[] = {
      {{2, 2}, false},    // cut off by the top-left curve
      {{20, 20}, true},   // inside that curve
      {{99, 1}, true},    // square top-right corner
      {{97, 98}, false},  // beyond the flat bottom-right ellipse
      {{70, 98}, true},  {{50, 50}, true}, {{100, 50}, false},  // right edge is outside
  };
  for (const auto& c : cases) EXPECT_EQ(r.contains(c.p), c.inside) << c.p;
}

TEST(RRect, InflateKeepsSquareCornersSquare) {
  const RRect r = RRect::fromRectAndCorners(Rect::fromLTWH(10, 10, 50, 50), Radius::circular(5));
  const RRect grown = r.inflate(3);
  EXPECT_EQ(grown.outerRect(), Rect::fromLTWH(7, 7, 56, 56));
  // A rounded corner grows with the rect, 5 + 3 = 8, but a zero radius must not turn into 3.
  // Deflating by 10 would give -5, which becomes zero.
  EXPECT_EQ(grown.tlRadius, Radius::circular(8));
  EXPECT_TRUE(grown.trRadius.isZero());
  EXPECT_TRUE(r.deflate(10).tlRadius.isZero());
}

TEST(Matrix4, InverseUndoesTheTransform) {
  Matrix4 m = Matrix4::translation(30, -12);
  m.rotateZ(0.7);
  m.scale(2, 0.5);
  m.multiply(Matrix4::skewX(0.3));
  const auto inv = m.inverted();
  ASSERT_TRUE(inv);
  for (Offset p : {Offset(0, 0), Offset(13, -4), Offset(-100, 250)}) {
    const Offset back = inv->transformPoint(m.transformPoint(p));
    EXPECT_NEAR(back.dx, p.dx, 1e-9);
    EXPECT_NEAR(back.dy, p.dy, 1e-9);
  }
  // Rounding can leave tiny residues that an exact identity test may reject, so the fallback
  // accepts each entry within 1e-12.
  EXPECT_TRUE((m * *inv).isIdentity() || [&] {
    const Matrix4 id = m * *inv;
    for (int i = 0; i < 16; ++i)
      if (std::abs(id[i] - Matrix4()[i]) > 1e-12) return false;
    return true;
  }());
  EXPECT_FALSE(Matrix4::scaling(0, 1).inverted());
  // A plane turned edge-on looks flat in 2D, but the 3D rotation still has a determinant of about
  // 1. The check only forbids a contradiction: an inverse together with a zero determinant.
  EXPECT_FALSE(Matrix4::rotationX(kPi / 2).inverted().has_value() &&
               Matrix4::rotationX(kPi / 2).determinant() == 0);
}

TEST(Matrix4, PointsAndRectsMapThroughRotationAndPerspective) {
  // Column-major storage: the translation lives in the last column.
  const Matrix4 t = Matrix4::translation(5, 7);
  // Index 12 is column 3, row 0. The entry call takes the row first, so (1, 3) is index 13.
  EXPECT_EQ(t[12], 5);
  EXPECT_EQ(t.entry(1, 3), 7);
  const Offset p = Matrix4::rotationZ(kPi / 2).transformPoint({10, 0});
  EXPECT_NEAR(p.dx, 0, 1e-12);
  EXPECT_NEAR(p.dy, 10, 1e-12);
  // The result is the box around the four turned corners, which is why a 10 px square becomes
  // about 14.14 wide.
  const Rect r = Matrix4::rotationZ(kPi / 4).transformRect(Rect::fromLTWH(0, 0, 10, 10));
  EXPECT_NEAR(r.width(), 10 * std::sqrt(2.0), 1e-9);
  // A perspective entry divides by w: points farther along x shrink toward the origin.
  Matrix4 persp;
  persp.setEntry(3, 0, 0.01);
  // Here w is 1 + 0.01 * 100 = 2, which halves both coordinates.
  const Offset q = persp.transformPoint({100, 50});
  EXPECT_DOUBLE_EQ(q.dx, 50);
  EXPECT_DOUBLE_EQ(q.dy, 25);
  EXPECT_FALSE(persp.isAffine2D());
  EXPECT_TRUE(Matrix4::skew(0.2, 0.1).isAffine2D());
  EXPECT_DOUBLE_EQ(Matrix4::scaling(3, 2).getMaxScaleOnAxis(), 3);
}

TEST(Color, ChannelsBlendingAndLuminance) {
  const Color c(0x802196F3u);
  EXPECT_EQ(c.toARGB32(), 0x802196F3u);
  EXPECT_EQ(c.alpha8(), 0x80);
  EXPECT_EQ(c.withOpacity(1).toARGB32(), 0xFF2196F3u);
  EXPECT_EQ(c.withAlpha(0x10).alpha8(), 0x10);
  // The exact middle is 127.5, which rounds up.
  EXPECT_EQ(Color::lerp(Color(0xFF000000u), Color(0xFFFFFFFFu), 0.5).red8(), 128);
  // Half-transparent red over opaque blue.
  EXPECT_EQ(Color::alphaBlend(Color(0x80FF0000u), Color(0xFF0000FFu)).toARGB32(), 0xFF80007Fu);
  // Blending onto transparent keeps the foreground's own color.
  EXPECT_EQ(Color::alphaBlend(Color(0x80FF0000u), Color()).toARGB32(), 0x80FF0000u);
  EXPECT_DOUBLE_EQ(Color::white().computeLuminance(), 1.0);
  EXPECT_DOUBLE_EQ(Color::black().computeLuminance(), 0.0);
  // Luminance is computed on linear light: 128 / 255 is about 0.502 as stored but only about 0.216
  // once the sRGB curve is undone.
  EXPECT_NEAR(Color(0xFF808080u).computeLuminance(), 0.2158605, 1e-6);
  EXPECT_EQ(Color(0xFF123456u).toString(), "Color(0xFF123456)");
}

TEST(EdgeInsetsAndAlignment, ResolveByDirectionAndPlaceChildren) {
  const auto d = EdgeInsetsDirectional::fromSTEB(1, 2, 3, 4);
  EXPECT_EQ(d.resolve(TextDirection::ltr), EdgeInsets::fromLTRB(1, 2, 3, 4));
  EXPECT_EQ(d.resolve(TextDirection::rtl), EdgeInsets::fromLTRB(3, 2, 1, 4));
  EXPECT_EQ(EdgeInsetsGeometry(d).resolve(TextDirection::rtl), EdgeInsets::fromLTRB(3, 2, 1, 4));
  // Insets larger than the rect leave an empty rect, never an inverted one.
  const Rect squeezed = EdgeInsets::all(30).deflateRect(Rect::fromLTWH(0, 0, 40, 100));
  EXPECT_EQ(squeezed.width(), 0);
  // The width would be 40 - 60 = -20 and stops at zero, while the height keeps 100 - 60 = 40.
  EXPECT_EQ(EdgeInsets::all(30).deflateSize({40, 100}), Size(0, 40));

  const Rect box = Rect::fromLTWH(10, 20, 100, 50);
  // An alignment shares out the free space, here 80 by 40. Bottom right takes all of it, giving
  // (90, 60), and center takes half, giving (50, 40).
  EXPECT_EQ(Alignment::bottomRight().inscribe({20, 10}, box), Rect::fromLTWH(90, 60, 20, 10));
  EXPECT_EQ(Alignment::center().inscribe({20, 10}, box), Rect::fromLTWH(50, 40, 20, 10));
  EXPECT_EQ(Alignment::topLeft().withinRect(box), Offset(10, 20));
  EXPECT_EQ(Alignment(0.5, 0).alongSize({100, 50}), Offset(75, 25));
  EXPECT_EQ(AlignmentDirectional::centerStart().resolve(TextDirection::rtl),
            Alignment::centerRight());
}

TEST(BoxFit, SourceAndDestinationSizes) {
  const Size image(200, 100), box(100, 100);
  // The source is the part of the image that is used and the destination is the area it covers.
  // Cover crops the 200 wide image to 100 to fill the box, while contain keeps it whole and halves
  // it to 100 by 50.
  struct Case {
    BoxFit fit;
    Size source, destination;
  } cases[] = {
      {BoxFit::fill, {200, 100}, {100, 100}},      {BoxFit::contain, {200, 100}, {100, 50}},
      {BoxFit::cover, {100, 100}, {100, 100}},     {BoxFit::fitWidth, {200, 100}, {100, 50}},
      {BoxFit::fitHeight, {100, 100}, {100, 100}}, {BoxFit::none, {100, 100}, {100, 100}},
      {BoxFit::scaleDown, {200, 100}, {100, 50}},
  };
  for (const auto& c : cases) {
    const FittedSizes f = applyBoxFit(c.fit, image, box);
    EXPECT_EQ(f.source, c.source) << int(c.fit);
    EXPECT_EQ(f.destination, c.destination) << int(c.fit);
  }
  // scaleDown never enlarges.
  EXPECT_EQ(applyBoxFit(BoxFit::scaleDown, {20, 10}, box).destination, Size(20, 10));
  // An image without width has no usable scale, so the result is an empty size and not a division
  // by zero.
  EXPECT_EQ(applyBoxFit(BoxFit::contain, {0, 10}, box).destination, Size());
}

}  // namespace
}  // namespace ui
