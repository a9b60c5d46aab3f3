#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "toolkit/painting/path.h"

namespace ui {
namespace {

constexpr double kPi = std::numbers::pi;

::testing::AssertionResult rectNear(const Rect& a, const Rect& b, double tol = 1e-9) {
  if (std::abs(a.left - b.left) <= tol && std::abs(a.top - b.top) <= tol &&
      std::abs(a.right - b.right) <= tol && std::abs(a.bottom - b.bottom) <= tol) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << a << " is not " << b;
}

TEST(PathMetrics, LengthsOfCirclesRectsAndCurves) {
  Path circle;
  circle.addOval(Rect::fromCircle({50, 50}, 40));
  EXPECT_NEAR(PathMetrics(circle).totalLength(), 2 * kPi * 40, 2 * kPi * 40 * 1e-3);

  Path rect;
  rect.addRect(Rect::fromLTWH(0, 0, 30, 40));
  const PathMetrics rm(rect);
  ASSERT_EQ(rm.contours().size(), 1u);
  EXPECT_DOUBLE_EQ(rm.totalLength(), 140);
  EXPECT_TRUE(rm.contours()[0].isClosed());

  // An open polyline measured as closed gains its closing edge.
  Path open;
  open.addPolygon({{0, 0}, {30, 0}, {30, 40}}, false);
  EXPECT_DOUBLE_EQ(PathMetrics(open).totalLength(), 70);
  EXPECT_DOUBLE_EQ(PathMetrics(open, true).totalLength(), 120);

  // A straight cubic measures like its chord; two contours add up.
  Path two;
  two.moveTo(0, 0);
  two.cubicTo(10, 0, 20, 0, 30, 0);
  two.moveTo(0, 10);
  two.lineTo(0, 20);
  const PathMetrics tm(two);
  EXPECT_EQ(tm.contours().size(), 2u);
  EXPECT_NEAR(tm.totalLength(), 40, 1e-6);
}

TEST(PathMetrics, TangentsPointAlongTheContour) {
  Path circle;
  // Starts at angle 0 (rightmost point) and runs clockwise on screen (y down).
  circle.addArc(Rect::fromCircle({0, 0}, 10), 0, 2 * kPi);
  const PathMetrics metrics(circle);
  const ContourMetric& c = metrics.contours().at(0);
  const auto quarter = c.getTangentForOffset(c.length() / 4);
  ASSERT_TRUE(quarter);
  EXPECT_NEAR(quarter->position.dx, 0, 0.05);
  EXPECT_NEAR(quarter->position.dy, 10, 0.05);
  EXPECT_NEAR(quarter->vector.dx, -1, 0.01);
  EXPECT_NEAR(quarter->vector.dy, 0, 0.01);
  EXPECT_FALSE(c.getTangentForOffset(-1));
  EXPECT_FALSE(c.getTangentForOffset(c.length() + 1));
}

TEST(PathMetrics, ExtractPathCutsAcrossSegments) {
  Path rect;
  rect.addRect(Rect::fromLTWH(0, 0, 100, 50));
  const PathMetrics metrics(rect);
  const ContourMetric& c = metrics.contours().at(0);
  // From 20 along the top edge, round the top-right corner, 30 down the right edge.
  const Path piece = c.extractPath(80, 130);
  EXPECT_NEAR(PathMetrics(piece).totalLength(), 50, 1e-9);
  EXPECT_TRUE(rectNear(piece.getBounds(), Rect::fromLTRB(80, 0, 100, 30)));
  EXPECT_TRUE(c.extractPath(60, 60).isEmpty());
  EXPECT_TRUE(c.extractPath(90, 10).isEmpty());
  // Out-of-range distances clamp to the contour.
  EXPECT_NEAR(PathMetrics(c.extractPath(-50, 1000)).totalLength(), 300, 1e-9);
}

TEST(DashPath, AlternatesDrawnAndGapLengths) {
  Path line;
  line.moveTo(0, 0);
  line.lineTo(100, 0);
  const Path dashed = dashPath(line, {10, 5});
  const PathMetrics m(dashed);
  // 0-10, 15-25, ... 90-100: seven dashes of 10.
  ASSERT_EQ(m.contours().size(), 7u);
  for (const auto& c : m.contours()) EXPECT_NEAR(c.length(), 10, 1e-9);
  // A phase shifts the pattern: starting 12 in means a gap of 3 first.
  const Path shifted = dashPath(line, {10, 5}, 12);
  const auto firstDash = PathMetrics(shifted).contours().at(0).getTangentForOffset(0);
  ASSERT_TRUE(firstDash);
  EXPECT_NEAR(firstDash->position.dx, 3, 1e-9);

  Path circle;
  circle.addOval(Rect::fromCircle({0, 0}, 50));
  const double total = PathMetrics(circle).totalLength();
  EXPECT_NEAR(PathMetrics(dashPath(circle, {4, 4})).totalLength(), total / 2, 4.0);
  // The place in the pattern carries over between contours, each of which starts drawing.
  Path two;
  two.moveTo(0, 0);
  two.lineTo(12, 0);
  two.moveTo(0, 10);
  two.lineTo(20, 10);
  const PathMetrics pieces(dashPath(two, {10, 5, 3, 2}));
  ASSERT_EQ(pieces.contours().size(), 3u);
  EXPECT_NEAR(pieces.contours()[0].length(), 10, 1e-9);
  EXPECT_NEAR(pieces.contours()[1].length(), 3, 1e-9);
  EXPECT_NEAR(pieces.contours()[2].getTangentForOffset(0)->position.dx, 5, 1e-9);
  EXPECT_NEAR(pieces.contours()[2].length(), 10, 1e-9);
  // No pattern at all leaves the path whole rather than looping forever.
  EXPECT_NEAR(PathMetrics(dashPath(circle, {0, 0})).totalLength(), total, 1e-9);
}

TEST(Path, SvgArcsLandOnTheirEndPoints) {
  struct Case {
    bool largeArc, clockwise;
    double expectTop, expectBottom;  // vertical extent of the arc
  } cases[] = {
      // From (0,0) to (20,0) with radius 10 every arc is a half circle; the flags pick the
      // side: clockwise on screen goes over the top.
      {false, true, -10, 0},
      {false, false, 0, 10},
      {true, true, -10, 0},
  };
  for (const auto& c : cases) {
    Path p;
    p.moveTo(0, 0);
    p.arcToPoint({20, 0}, Radius::circular(10), 0, c.largeArc, c.clockwise);
    EXPECT_EQ(*p.currentPoint(), Offset(20, 0));
    const Rect b = p.getBounds();
    EXPECT_NEAR(b.top, c.expectTop, 1e-6);
    EXPECT_NEAR(b.bottom, c.expectBottom, 1e-6);
    EXPECT_NEAR(PathMetrics(p).totalLength(), kPi * 10, 0.02);
  }
  // A small radius and a large arc: radius 10 for points 14 apart picks the big side.
  Path big;
  big.moveTo(0, 0);
  big.arcToPoint({14, 0}, Radius::circular(10), 0, true, false);
  EXPECT_GT(PathMetrics(big).totalLength(), kPi * 10);
  // Too-small radii are scaled up to just reach; a zero radius is a straight line.
  Path tiny;
  tiny.moveTo(0, 0);
  tiny.arcToPoint({40, 0}, Radius::circular(1));
  EXPECT_NEAR(tiny.getBounds().height(), 20, 1e-6);
  Path straight;
  straight.moveTo(0, 0);
  straight.arcToPoint({40, 0}, Radius::zero());
  EXPECT_NEAR(PathMetrics(straight).totalLength(), 40, 1e-9);
}

TEST(Path, ArcToConicsAndQuadraticsFollowTheirCurves) {
  // arcTo joins the current point with a line unless asked to move.
  Path p;
  p.moveTo(0, 0);
  p.arcTo(Rect::fromLTWH(10, 0, 20, 20), kPi, kPi / 2, false);
  EXPECT_EQ(p.verbs()[1], Path::Verb::line);
  Path q;
  q.moveTo(0, 0);
  q.arcTo(Rect::fromLTWH(10, 0, 20, 20), kPi, kPi / 2, true);
  EXPECT_NE(q.verbs()[1], Path::Verb::line);

  // A conic with weight cos(45 deg) is an exact quarter circle.
  Path conic;
  conic.moveTo(10, 0);
  conic.conicTo(10, 10, 0, 10, std::sqrt(0.5));
  const PathMetrics metrics(conic);
  const ContourMetric& c = metrics.contours().at(0);
  EXPECT_NEAR(c.length(), kPi * 5, 0.01);
  const auto mid = c.getTangentForOffset(c.length() / 2);
  EXPECT_NEAR(mid->position.distance(), 10, 0.01);

  // Relative verbs move from the current point; bounds are tight around a curve's bulge.
  Path rel;
  rel.moveTo(10, 10);
  rel.relativeQuadraticBezierTo(10, 20, 20, 0);
  EXPECT_EQ(*rel.currentPoint(), Offset(30, 10));
  EXPECT_NEAR(rel.getBounds().bottom, 20, 1e-9);  // control point at 30, curve peaks at 20
}

TEST(Path, ContainsUsesTheFillType) {
  Path ring;
  ring.addOval(Rect::fromCircle({0, 0}, 20));
  ring.addOval(Rect::fromCircle({0, 0}, 10));
  EXPECT_TRUE(ring.contains({0, 0}));  // same winding: nonZero fills the hole
  ring.fillType = PathFillType::evenOdd;
  EXPECT_FALSE(ring.contains({0, 0}));
  EXPECT_TRUE(ring.contains({15, 0}));
  EXPECT_FALSE(ring.contains({25, 0}));
  EXPECT_FALSE(Path().contains({0, 0}));
}

TEST(Path, AddPathTransformAndRRect) {
  Path square;
  square.addRect(Rect::fromLTWH(0, 0, 10, 10));
  Path combined;
  combined.addPath(square, {100, 0});
  combined.addPath(square, {}, Matrix4::scaling(2, 3));
  EXPECT_EQ(combined.getBounds(), Rect::fromLTRB(0, 0, 110, 30));
  EXPECT_EQ(PathMetrics(combined).contours().size(), 2u);
  EXPECT_EQ(square.transform(Matrix4::translation(5, 5)).getBounds(), Rect::fromLTWH(5, 5, 10, 10));

  Path rr;
  rr.addRRect(RRect::fromRectXY(Rect::fromLTWH(0, 0, 100, 50), 10, 10));
  EXPECT_TRUE(rectNear(rr.getBounds(), Rect::fromLTWH(0, 0, 100, 50)));
  // Straight sides plus four quarter circles.
  EXPECT_NEAR(PathMetrics(rr).totalLength(), 2 * (80 + 30) + 2 * kPi * 10, 0.05);
  EXPECT_FALSE(rr.contains({1, 1}));
  EXPECT_TRUE(rr.contains({5, 25}));
}

}  // namespace
}  // namespace ui
