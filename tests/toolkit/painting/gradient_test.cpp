#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/test_surface.h"
#include "toolkit/painting/gradient.h"

namespace ui {
namespace {

using testing::colorNear;
using testing::TestSurface;
constexpr double kPi = std::numbers::pi;

const Color kRed(0xFFFF0000u), kGreen(0xFF00FF00u), kBlue(0xFF0000FFu);

// Paints `g` across `rect` on a surface of `size` and returns it.
std::unique_ptr<TestSurface> paintGradient(const Gradient& g, const Rect& rect, int w, int h,
                                           TextDirection dir = TextDirection::ltr) {
  auto s = std::make_unique<TestSurface>(w, h);
  Paint p;
  p.shader = g.createShader(rect, dir);
  s->canvas().drawRect(Rect::fromLTWH(0, 0, w, h), p);
  return s;
}

TEST(LinearGradient, StopsPlaceColorsAlongTheLine) {
  LinearGradient g;
  g.colors = {kRed, kGreen, kBlue};
  g.stops = {0.0, 0.25, 1.0};
  auto s = paintGradient(g, Rect::fromLTWH(0, 0, 101, 4), 101, 4);
  // Pixels sample at their centers: pixel 0 is 0.5% along, a touch past pure red.
  EXPECT_TRUE(colorNear(s->pixel(0, 2), kRed, 6));
  EXPECT_TRUE(colorNear(s->pixel(25, 2), kGreen, 6));
  EXPECT_TRUE(colorNear(s->pixel(100, 2), kBlue, 6));
  // Half way between the green and blue stops.
  const Color mid = s->pixel(62, 2);
  EXPECT_NEAR(mid.green8(), 128, 6);
  EXPECT_NEAR(mid.blue8(), 128, 6);
  EXPECT_EQ(mid.red8(), 0);
  // The model agrees with the pixels.
  EXPECT_TRUE(colorNear(g.colorAt(0.625), mid, 4));
}

TEST(LinearGradient, TileModesBeyondTheEnds) {
  struct Case {
    TileMode mode;
    Color at125;  // a quarter of the way past the end
  } cases[] = {
      {TileMode::clamp, kBlue},
      {TileMode::repeated, Color(0xFFBF0040u)},
      {TileMode::mirror, Color(0xFF4000BFu)},
      {TileMode::decal, Color::transparent()},
  };
  for (const auto& k : cases) {
    LinearGradient g;
    g.colors = {kRed, kBlue};
    g.tileMode = k.mode;
    // The gradient spans x 0..40; the surface runs on to 80.
    auto s = paintGradient(g, Rect::fromLTWH(0, 0, 40, 4), 80, 4);
    EXPECT_TRUE(colorNear(s->pixel(50, 2), k.at125, 8)) << int(k.mode);
  }
}

TEST(LinearGradient, DirectionalEndsAndRotation) {
  LinearGradient g;
  g.colors = {kRed, kBlue};
  g.begin = AlignmentDirectional::centerStart();
  g.end = AlignmentDirectional::centerEnd();
  auto rtl = paintGradient(g, Rect::fromLTWH(0, 0, 100, 4), 100, 4, TextDirection::rtl);
  EXPECT_TRUE(colorNear(rtl->pixel(99, 2), kRed, 6));
  EXPECT_TRUE(colorNear(rtl->pixel(0, 2), kBlue, 6));

  // A quarter turn makes a left-to-right gradient run top to bottom.
  LinearGradient r;
  r.colors = {kRed, kBlue};
  r.transform = std::make_shared<GradientRotation>(kPi / 2);
  auto s = paintGradient(r, Rect::fromLTWH(0, 0, 100, 100), 100, 100);
  EXPECT_TRUE(colorNear(s->pixel(50, 1), kRed, 8));
  EXPECT_TRUE(colorNear(s->pixel(50, 98), kBlue, 8));
  EXPECT_TRUE(colorNear(s->pixel(1, 50), s->pixel(98, 50), 2));
}

TEST(RadialGradient, CenterRadiusAndFocalPoint) {
  RadialGradient g;
  g.colors = {kRed, kBlue};
  g.radius = 0.5;  // of the shortest side: 50 px
  auto s = paintGradient(g, Rect::fromLTWH(0, 0, 100, 100), 100, 100);
  EXPECT_TRUE(colorNear(s->pixel(50, 50), kRed, 8));
  EXPECT_TRUE(colorNear(s->pixel(50, 25), Color::lerp(kRed, kBlue, 0.5), 8));
  EXPECT_TRUE(colorNear(s->pixel(2, 2), kBlue));  // clamped beyond the radius

  // With a focal point the first color sits there instead of the center.
  RadialGradient f = g;
  f.focal = Alignment(-0.5, 0);
  auto t = paintGradient(f, Rect::fromLTWH(0, 0, 100, 100), 100, 100);
  EXPECT_TRUE(colorNear(t->pixel(25, 50), kRed, 12));
  EXPECT_GT(t->pixel(75, 50).blue8(), t->pixel(25, 50).blue8() + 100);
}

TEST(SweepGradient, ColorsFollowTheAngle) {
  SweepGradient g;
  g.colors = {kRed, kGreen, kBlue, kRed};
  auto s = paintGradient(g, Rect::fromLTWH(0, 0, 100, 100), 100, 100);
  // Angles grow clockwise on screen from the positive x axis.
  struct Probe {
    int x, y;
    Color want;
  } probes[] = {
      {90, 52, kRed},                             // just past 0
      {20, 52, Color::lerp(kGreen, kBlue, 0.5)},  // ~180 deg
      {50, 10, Color::lerp(kBlue, kRed, 0.25)},   // 270 deg: a quarter from blue to red
  };
  for (const auto& p : probes)
    EXPECT_TRUE(colorNear(s->pixel(p.x, p.y), p.want, 18)) << p.x << "," << p.y;
  // Smooth: neighbours one degree apart differ by little.
  const Color a = s->pixel(95, 60), b = s->pixel(95, 61);
  EXPECT_LE(std::abs(a.green8() - b.green8()), 8);
}

TEST(SweepGradient, PartialSweepClampsOrLeavesTransparent) {
  for (TileMode mode : {TileMode::clamp, TileMode::decal}) {
    SweepGradient g;
    g.colors = {kRed, kBlue};
    g.startAngle = 0;
    g.endAngle = kPi / 2;
    g.tileMode = mode;
    auto s = paintGradient(g, Rect::fromLTWH(0, 0, 100, 100), 100, 100);
    // Inside the sweep: 45 degrees is half way.
    EXPECT_TRUE(colorNear(s->pixel(80, 80), Color::lerp(kRed, kBlue, 0.5), 12));
    // Outside it (upper left, 225 degrees).
    const Color outside = s->pixel(20, 20);
    if (mode == TileMode::clamp) {
      EXPECT_TRUE(colorNear(outside, kBlue, 4));
    } else {
      EXPECT_EQ(outside.alpha8(), 0);
    }
  }
}

TEST(Gradient, LerpBlendsLikeKindsAndFadesBetweenKinds) {
  auto a = std::make_shared<LinearGradient>();
  a->colors = {kRed, kRed};
  auto b = std::make_shared<LinearGradient>();
  b->colors = {kBlue, kGreen, kBlue};
  auto mid = Gradient::lerp(a, b, 0.5);
  ASSERT_EQ(mid->kind(), Gradient::Kind::linear);
  EXPECT_TRUE(colorNear(mid->colorAt(0.5), Color::lerp(kRed, kGreen, 0.5)));
  EXPECT_TRUE(colorNear(mid->colorAt(0), Color::lerp(kRed, kBlue, 0.5)));

  auto radial = std::make_shared<RadialGradient>();
  radial->colors = {kGreen, kGreen};
  auto early = Gradient::lerp(a, radial, 0.25);
  EXPECT_EQ(early->kind(), Gradient::Kind::linear);
  EXPECT_NEAR(early->colorAt(0).a, 0.5, 1e-9);
  EXPECT_EQ(Gradient::lerp(a, radial, 0.75)->kind(), Gradient::Kind::radial);
  EXPECT_NEAR(Gradient::lerp(nullptr, b, 0.25)->colorAt(0).a, 0.25, 1e-9);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST(AbsoluteGradients, PlacedInCanvasCoordinates) {
  auto paintWith = [](std::shared_ptr<const Shader> shader) {
    auto s = std::make_unique<TestSurface>(100, 100);
    Paint p;
    p.shader = std::move(shader);
    s->canvas().drawPaint(p);
    return s;
  };
  auto lin = paintWith(linearGradientShader({20, 0}, {80, 0}, {kRed, kBlue}));
  EXPECT_TRUE(colorNear(lin->pixel(5, 50), kRed));  // clamped before the start
  EXPECT_TRUE(colorNear(lin->pixel(50, 50), Color::lerp(kRed, kBlue, 0.5), 6));
  EXPECT_TRUE(colorNear(lin->pixel(95, 50), kBlue));

  auto rad = paintWith(radialGradientShader({30, 30}, 20, {kRed, kBlue}, {}, TileMode::decal));
  EXPECT_TRUE(colorNear(rad->pixel(30, 30), kRed, 12));
  EXPECT_EQ(rad->alpha(80, 80), 0);

  // A quarter turn about the center moves the sweep's start from 3 o'clock to 6 o'clock.
  Matrix4 turn = Matrix4::translation(50, 50);
  turn.rotateZ(kPi / 2);
  turn.translate(-50, -50);
  auto sweep = paintWith(sweepGradientShader({50, 50}, {kRed, kBlue}, {}, TileMode::clamp, 0,
                                             kPi / 2, turn, Rect::fromLTWH(0, 0, 100, 100)));
  EXPECT_TRUE(colorNear(sweep->pixel(45, 90), kRed, 30));   // just past 90 degrees
  EXPECT_TRUE(colorNear(sweep->pixel(10, 55), kBlue, 30));  // just before 180 degrees
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST(Gradient, DegenerateGradientsPaintSomethingSensibleOrNothing) {
  LinearGradient single;
  single.colors = {kRed};
  auto s = paintGradient(single, Rect::fromLTWH(0, 0, 20, 20), 20, 20);
  EXPECT_TRUE(colorNear(s->pixel(10, 10), kRed));

  LinearGradient none;
  auto t = paintGradient(none, Rect::fromLTWH(0, 0, 20, 20), 20, 20);
  EXPECT_EQ(t->alpha(10, 10), 0);

  // Mismatched stops are ignored in favour of even spacing.
  LinearGradient odd;
  odd.colors = {kRed, kBlue};
  odd.stops = {0.5};
  EXPECT_EQ(odd.resolvedStops(), (std::vector<double>{0, 1}));

  // Begin and end on the same point, a zero radius, an empty sweep: no crash, and the
  // canvas stays usable.
  LinearGradient flat;
  flat.colors = {kRed, kBlue};
  flat.begin = Alignment::center();
  flat.end = Alignment::center();
  RadialGradient dot;
  dot.colors = {kRed, kBlue};
  dot.radius = 0;
  SweepGradient nothing;
  nothing.colors = {kRed, kBlue};
  nothing.startAngle = nothing.endAngle = 1;
  for (const Gradient* g : std::initializer_list<const Gradient*>{&flat, &dot, &nothing}) {
    auto u = paintGradient(*g, Rect::fromLTWH(0, 0, 20, 20), 20, 20);
    EXPECT_EQ(cairo_status(u->cairo()), CAIRO_STATUS_SUCCESS);
    u->canvas().drawRect(Rect::fromLTWH(0, 0, 5, 5), Paint(kGreen));
    EXPECT_TRUE(colorNear(u->pixel(2, 2), kGreen));
  }
}

}  // namespace
}  // namespace ui
