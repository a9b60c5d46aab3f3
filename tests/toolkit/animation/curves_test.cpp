/*
 * Checks easing curves at known points, at and beyond both ends of the 0 to 1 range, and when one
 * curve is built from another. The first two tests fetch curves through curveByName and assert
 * that the result is not null before using it. Values a curve must hit exactly are compared with
 * EXPECT_EQ, while computed values get a tolerance that fits the way they are obtained.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "toolkit/animation/curves.h"

namespace ui {
namespace {

struct CurvePoint {
  const char* name;
  double t;
  double expected;
};

// Expected values computed independently from the published definitions (cubic Béziers
// solved by bisection to 1e-12, the bounce and elastic formulas evaluated directly).
const CurvePoint kCurvePoints[] = {
    {"fastOutSlowIn", 0.25, 0.23658736},  {"fastOutSlowIn", 0.5, 0.775561311},
    {"fastOutSlowIn", 0.75, 0.959367737}, {"easeInOut", 0.25, 0.129161931},
    {"easeInOut", 0.5, 0.5},              {"easeInOut", 0.75, 0.870838069},
    {"ease", 0.5, 0.802403388},           {"easeInBack", 0.25, -0.086946418},
    {"easeOutBack", 0.5, 1.067552685},    {"slowMiddle", 0.25, 0.428190624},
    {"bounceOut", 0.25, 0.47265625},      {"bounceOut", 0.5, 0.765625},
    {"bounceOut", 0.75, 0.97265625},      {"bounceIn", 0.5, 0.234375},
    {"bounceIn", 0.75, 0.52734375},       {"bounceInOut", 0.3, 0.045},
    {"bounceInOut", 0.6, 0.65125},        {"elasticOut", 0.25, 1.125},
    {"elasticOut", 0.75, 0.99609375},     {"elasticIn", 0.25, 0.00390625},
    {"elasticIn", 0.75, -0.125},          {"elasticInOut", 0.5, 0.5},
    {"decelerate", 0.5, 0.75},            {"fastEaseInToSlowEaseOut", 0.1, 0.238292780},
    {"fastEaseInToSlowEaseOut", 0.198, 0.541},
    {"fastEaseInToSlowEaseOut", 0.5, 0.942153202},
};

TEST(CurvesTest, StandardCurvesMatchTheirDefinitionsAtKnownPoints) {
  for (const auto& p : kCurvePoints) {
    CurvePtr curve = curveByName(p.name);
    ASSERT_NE(curve, nullptr) << p.name;
    // For example, bounceOut at 0.25 still lies on its first parabola, so it gives 7.5625 * 0.25 *
    // 0.25 = 0.47265625.
    EXPECT_NEAR(curve->transform(p.t), p.expected, 1e-6) << p.name << " at " << p.t;
  }
}

TEST(CurvesTest, EveryWireNameResolvesAndEndsExactlyAtZeroAndOne) {
  const std::vector<std::string> names = {
      "bouncein",        "bounceinout",       "bounceout",       "decelerate",
      "ease",            "easein",            "easeinback",      "easeincirc",
      "easeincubic",     "easeinexpo",        "easeinout",       "easeinoutback",
      "easeinoutcirc",   "easeinoutcubic",    "easeinoutcubicemphasized",
      "easeinoutexpo",   "easeinoutquad",     "easeinoutquart",  "easeinoutquint",
      "easeinoutsine",   "easeinquad",        "easeinquart",     "easeinquint",
      "easeinsine",      "easeintolinear",    "easeout",         "easeoutback",
      "easeoutcirc",     "easeoutcubic",      "easeoutexpo",     "easeoutquad",
      "easeoutquart",    "easeoutquint",      "easeoutsine",     "elasticin",
      "elasticinout",    "elasticout",        "fastlineartosloweasein",
      "fastoutslowin",   "lineartoeaseout",   "slowmiddle"};
  // Guards the list itself: a name dropped by accident would otherwise just go untested.
  ASSERT_EQ(names.size(), 41u);
  for (const auto& name : names) {
    CurvePtr curve = curveByName(name);
    ASSERT_NE(curve, nullptr) << name;
    // Exact equality is intended at both ends, so a curve whose solver lands merely close to 0 or
    // 1 fails here.
    EXPECT_EQ(curve->transform(0.0), 0.0) << name;
    EXPECT_EQ(curve->transform(1.0), 1.0) << name;
    // Out-of-range progress clamps instead of extrapolating.
    EXPECT_EQ(curve->transform(-0.5), 0.0) << name;
    EXPECT_EQ(curve->transform(1.5), 1.0) << name;
    // NaN compares false with both bounds, so a clamp made only of less-than and greater-than
    // tests would let it through. The required result is the start value.
    EXPECT_EQ(curve->transform(std::nan("")), 0.0) << name;
    // The band is wider than 0 to 1 because some curves overshoot: easeOutBack is already at about
    // 1.068 halfway.
    double mid = curve->transform(0.5);
    EXPECT_TRUE(std::isfinite(mid) && mid > -0.5 && mid < 1.5) << name << " " << mid;
  }
}

TEST(CurvesTest, NamesMatchWithoutRegardToCaseAndUnknownNamesGiveNothing) {
  // These compare the returned handles, not sampled values, so a lookup by name has to yield the
  // same curve as the accessor.
  EXPECT_EQ(curveByName("easeInOut"), Curves::easeInOut());
  EXPECT_EQ(curveByName("FASTOUTSLOWIN"), Curves::fastOutSlowIn());
  EXPECT_EQ(curveByName("linear"), Curves::linear());
  // Only case is ignored. An underscore is not skipped, so this does not find easeIn.
  EXPECT_EQ(curveByName("ease_in"), nullptr);
  EXPECT_EQ(curveByName(""), nullptr);
}

TEST(CurvesTest, CubicPassesThroughItsOwnParametricPoints) {
  // For any parameter s the Bézier point (x(s), y(s)) must lie on the curve; this checks the
  // solver where the curve is steep or flat, not just at a few tabulated points.
  struct Control {
    // a and c are the x coordinates of the two control points, b and d their y coordinates.
    double a, b, c, d;
  } controls[] = {{0.4, 0.0, 0.2, 1.0}, {0.95, 0.05, 0.795, 0.035}, {1.0, 0.0, 0.0, 1.0},
                  {0.68, -0.55, 0.265, 1.55}, {0.18, 1.0, 0.04, 1.0}};
  // One coordinate of a Bézier from 0 to 1, so the first end point adds no term. For the first
  // control set at s = 0.5, x is 0.15 + 0.075 + 0.125 = 0.35 and y is 0.5.
  auto bez = [](double p1, double p2, double s) {
    double u = 1 - s;
    return 3 * p1 * u * u * s + 3 * p2 * u * s * s + s * s * s;
  };
  for (const auto& k : controls) {
    Cubic cubic(k.a, k.b, k.c, k.d);
    for (double s = 0.05; s < 1.0; s += 0.05) {
      double x = bez(k.a, k.c, s);
      // The tolerance is looser than in the table test because a tiny error in x grows where the
      // curve is steep. With controls 1, 0, 0, 1 the tangent is vertical at s = 0.5.
      EXPECT_NEAR(cubic.transform(x), bez(k.b, k.d, s), 2e-4)
          << k.a << "," << k.b << "," << k.c << "," << k.d << " s=" << s;
    }
  }
}

TEST(CurvesTest, CompositeCurves) {
  // Progress is rescaled to (t - 0.25) / 0.5 before easeIn sees it, so 0.5 maps to 0.5, and times
  // outside the interval stick to 0 or 1.
  auto interval = makeCurve<Interval>(0.25, 0.75, Curves::easeIn());
  EXPECT_EQ(interval->transform(0.2), 0.0);
  EXPECT_NEAR(interval->transform(0.5), Curves::easeIn()->transform(0.5), 1e-12);
  EXPECT_EQ(interval->transform(0.8), 1.0);

  auto threshold = makeCurve<Threshold>(0.4);
  EXPECT_EQ(threshold->transform(0.39), 0.0);
  // The threshold is inclusive: the jump has already happened at 0.4 itself.
  EXPECT_EQ(threshold->transform(0.4), 1.0);

  auto flippedIn = flipped(Curves::easeIn());
  for (double t : {0.1, 0.3, 0.6, 0.9}) {
    EXPECT_NEAR(flippedIn->transform(t), 1.0 - Curves::easeIn()->transform(1.0 - t), 1e-12);
  }

  // The output is the fractional part of 4t: 0.375 gives 1.5 and so 0.5, and 0.3 gives 1.2 and so
  // 0.2. At t = 1 that fraction would be 0, yet the end must still be 1.
  auto saw = makeCurve<SawTooth>(4);
  EXPECT_NEAR(saw->transform(0.125), 0.5, 1e-12);
  EXPECT_NEAR(saw->transform(0.375), 0.5, 1e-12);
  EXPECT_NEAR(saw->transform(0.3), 0.2, 1e-12);
  EXPECT_EQ(saw->transform(1.0), 1.0);

  // A degenerate interval behaves like a step instead of dividing by zero.
  auto step = makeCurve<Interval>(0.5, 0.5);
  EXPECT_EQ(step->transform(0.4), 0.0);
  EXPECT_EQ(step->transform(0.6), 1.0);
}

}  // namespace
}  // namespace ui
