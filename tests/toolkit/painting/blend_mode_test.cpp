// Every blend mode against the compositing formulas, worked out here independently of cairo.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "support/test_surface.h"

namespace ui {
namespace {

using Rgb = std::array<double, 3>;

// The weights sum to 1, so adding one amount to every channel moves the result by exactly that
// amount. setLum relies on this.
double lum(const Rgb& c) {
  return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2];
}

// Pulls out-of-range channels toward the color's own luminosity, which leaves that luminosity
// unchanged. l, n and x are read first because the loop overwrites c. For (0.81, -0.19, -0.19), l
// is 0.11 and n is -0.19, so red becomes 0.11 + 0.7 * 0.11 / 0.3 = 0.367 and the other two become
// 0.
Rgb clipColor(Rgb c) {
  const double l = lum(c);
  const double n = std::min({c[0], c[1], c[2]}), x = std::max({c[0], c[1], c[2]});
  for (double& v : c) {
    if (n < 0) v = l + (v - l) * l / (l - n);
    if (x > 1) v = l + (v - l) * (1 - l) / (x - l);
  }
  return c;
}

Rgb setLum(Rgb c, double l) {
  const double d = l - lum(c);
  for (double& v : c) v += d;
  return clipColor(c);
}

double sat(const Rgb& c) {
  return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
}

// Sorting indices instead of values lets each channel stay in its place while the references name
// the smallest, middle and largest. With s = 0.4, (0.2, 0.6, 1.0) becomes (0, 0.2, 0.4).
Rgb setSat(Rgb c, double s) {
  int idx[3] = {0, 1, 2};
  std::sort(idx, idx + 3, [&](int a, int b) { return c[a] < c[b]; });
  double& mn = c[idx[0]];
  double& mid = c[idx[1]];
  double& mx = c[idx[2]];
  // A grey has no spread to divide by, so it becomes all zeros. Otherwise mid comes first, as it
  // needs the old mn and mx.
  if (mx > mn) {
    mid = (mid - mn) * s / (mx - mn);
    mx = s;
  } else {
    mid = mx = 0;
  }
  mn = 0;
  return c;
}

// Works on one channel of straight, not premultiplied, color in 0..1. Backdrop comes before
// source, and the order matters: overlay is hardLight with the two swapped.
double separable(BlendMode m, double cb, double cs) {
  switch (m) {
    case BlendMode::multiply:
      return cb * cs;
    case BlendMode::screen:
      return cb + cs - cb * cs;
    case BlendMode::overlay:
      return separable(BlendMode::hardLight, cs, cb);
    case BlendMode::darken:
      return std::min(cb, cs);
    case BlendMode::lighten:
      return std::max(cb, cs);
    case BlendMode::colorDodge:
      // The zero backdrop is tested before the full source, so cb = 0 with cs = 1 gives 0 and not
      // 1. colorBurn mirrors this: cb = 1 with cs = 0 gives 1.
      if (cb == 0) return 0;
      if (cs >= 1) return 1;
      return std::min(1.0, cb / (1 - cs));
    case BlendMode::colorBurn:
      if (cb >= 1) return 1;
      if (cs <= 0) return 0;
      return 1 - std::min(1.0, (1 - cb) / cs);
    case BlendMode::hardLight:
      return cs <= 0.5 ? cb * 2 * cs : separable(BlendMode::screen, cb, 2 * cs - 1);
    case BlendMode::softLight: {
      if (cs <= 0.5) return cb - (1 - 2 * cs) * cb * (1 - cb);
      // The two curves meet at cb = 0.25, where both give 0.5.
      const double d = cb <= 0.25 ? ((16 * cb - 12) * cb + 4) * cb : std::sqrt(cb);
      return cb + (2 * cs - 1) * (d - cb);
    }
    case BlendMode::difference:
      return std::abs(cb - cs);
    case BlendMode::exclusion:
      return cb + cs - 2 * cb * cs;
    default:
      return cs;
  }
}

// Premultiplied result (r, g, b, a) of `src` over `dst` with `mode`.
std::array<double, 4> reference(BlendMode mode, Color src, Color dst) {
  const double as = src.a, ab = dst.a;
  const Rgb cs = {src.r, src.g, src.b}, cb = {dst.r, dst.g, dst.b};
  // fa and fb are the fractions of source and backdrop that survive. Colors are weighted by their
  // alpha here, so the result is premultiplied.
  auto porterDuff = [&](double fa, double fb) {
    std::array<double, 4> o;
    for (int i = 0; i < 3; ++i) o[i] = as * fa * cs[i] + ab * fb * cb[i];
    o[3] = as * fa + ab * fb;
    return o;
  };
  switch (mode) {
    case BlendMode::clear:
      return porterDuff(0, 0);
    case BlendMode::src:
      return porterDuff(1, 0);
    case BlendMode::dst:
      return porterDuff(0, 1);
    case BlendMode::srcOver:
      return porterDuff(1, 1 - as);
    case BlendMode::dstOver:
      return porterDuff(1 - ab, 1);
    case BlendMode::srcIn:
      return porterDuff(ab, 0);
    case BlendMode::dstIn:
      return porterDuff(0, as);
    case BlendMode::srcOut:
      return porterDuff(1 - ab, 0);
    case BlendMode::dstOut:
      return porterDuff(0, 1 - as);
    case BlendMode::srcATop:
      return porterDuff(ab, 1 - as);
    case BlendMode::dstATop:
      return porterDuff(1 - ab, as);
    case BlendMode::xor_:
      return porterDuff(1 - ab, 1 - as);
    case BlendMode::plus: {
      auto o = porterDuff(1, 1);
      // Two opaque colors add up to an alpha of 2, so every channel is capped at 1.
      for (double& v : o) v = std::min(1.0, v);
      return o;
    }
    // Multiplies the premultiplied values, alpha included, so nothing remains where either side is
    // clear. multiply instead goes through the general formula below and keeps the parts that do
    // not overlap.
    case BlendMode::modulate: {
      std::array<double, 4> o;
      for (int i = 0; i < 3; ++i) o[i] = as * cs[i] * ab * cb[i];
      o[3] = as * ab;
      return o;
    }
    default:
      break;
  }
  Rgb b;
  switch (mode) {
    case BlendMode::hue:
      b = setLum(setSat(cs, sat(cb)), lum(cb));
      break;
    case BlendMode::saturation:
      b = setLum(setSat(cb, sat(cs)), lum(cb));
      break;
    case BlendMode::color:
      b = setLum(cs, lum(cb));
      break;
    case BlendMode::luminosity:
      b = setLum(cb, lum(cs));
      break;
    default:
      for (int i = 0; i < 3; ++i) b[i] = separable(mode, cb[i], cs[i]);
  }
  std::array<double, 4> o;
  // The three terms are the area with source alone, with both, and with backdrop alone. For alphas
  // 0.6 and 0.7 they weigh 0.18, 0.42 and 0.28, which sum to 0.88, the same as as + ab - as * ab.
  for (int i = 0; i < 3; ++i) o[i] = as * (1 - ab) * cs[i] + as * ab * b[i] + (1 - as) * ab * cb[i];
  o[3] = as + ab - as * ab;
  return o;
}

std::array<int, 4> premultiplied(Color c) {
  return {int(std::lround(c.r * c.a * 255)), int(std::lround(c.g * c.a * 255)),
          int(std::lround(c.b * c.a * 255)), int(std::lround(c.a * 255))};
}

struct Pair {
  Color src, dst;
};

TEST(BlendMode, EveryModeMatchesTheCompositingFormulasInsideAndLeavesTheOutsideAlone) {
  // The opaque pair also reaches the special cases in separable: source red is 1, which ends
  // colorDodge early, and source blue is 0, which ends colorBurn early.
  const Pair pairs[] = {
      {Color(0xFFFF8000u), Color(0xFF2060C0u)},  // opaque on opaque
      {Color(0x99E04080u), Color(0xB3306090u)},  // translucent on translucent
  };
  // Casting the counter relies on the enumerators running from 0 without gaps.
  for (int m = 0; m < kBlendModeCount; ++m) {
    const auto mode = static_cast<BlendMode>(m);
    for (const Pair& pair : pairs) {
      testing::TestSurface s(30, 10, pair.dst);
      Paint p(pair.src);
      p.blendMode = mode;
      s.canvas().drawRect(Rect::fromLTWH(10, 0, 10, 10), p);
      const auto want = reference(mode, pair.src, pair.dst);
      const auto got = premultiplied(s.pixel(15, 5));
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i], want[i] * 255, 3.0) << blendModeName(mode) << " channel " << i
                                                << " src " << pair.src << " dst " << pair.dst;
      }
      // Outside the drawn rect nothing changes, whatever the mode.
      EXPECT_TRUE(testing::colorNear(s.pixel(3, 5), pair.dst, 1)) << blendModeName(mode);
      EXPECT_TRUE(testing::colorNear(s.pixel(26, 5), pair.dst, 1)) << blendModeName(mode);
    }
  }
}

TEST(BlendMode, CoverageModesBlendEdgePixelsByCoverage) {
  // Half a pixel of coverage with srcIn mixes source-in and the old destination half/half.
  testing::TestSurface s(20, 10, Color(0xFF0000FFu));
  Paint p(Color(0xFFFF0000u));
  p.blendMode = BlendMode::srcIn;
  // The left edge at 5.5 covers half of pixel 5. Both colors are opaque, so the mix must keep
  // alpha at 255 while red and blue each drop to about 128.
  s.canvas().drawRect(Rect::fromLTRB(5.5, 0, 15, 10), p);
  const Color edge = s.pixel(5, 5);
  EXPECT_EQ(edge.alpha8(), 255);
  EXPECT_NEAR(edge.red8(), 128, 3);
  EXPECT_NEAR(edge.blue8(), 128, 3);
}

TEST(BlendMode, CoverageModesLineUpInsideOffsetLayers) {
  // A layer whose bounds start away from the origin has its own pixel grid; reading the
  // destination back must line up with it.
  for (BlendMode mode : {BlendMode::srcIn, BlendMode::modulate, BlendMode::dstATop}) {
    testing::TestSurface s(40, 40);
    Canvas& c = s.canvas();
    c.saveLayer(Rect::fromLTWH(13, 7, 20, 25), Paint());
    c.drawRect(Rect::fromLTWH(13, 7, 10, 25), Paint(Color(0xFF0000FFu)));
    Paint p(Color(0xFFFF0000u));
    p.blendMode = mode;
    c.drawRect(Rect::fromLTWH(13, 7, 20, 25), p);
    c.restore();
    // Sampled where the layer already holds blue. The three modes must give red, black and blue
    // here.
    const auto left = premultiplied(s.pixel(16, 20));
    const auto want = reference(mode, Color(0xFFFF0000u), Color(0xFF0000FFu));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(left[i], want[i] * 255, 3) << blendModeName(mode);
    // Sampled where the layer is still empty. srcIn and modulate leave it clear, while dstATop
    // paints opaque red, so a shifted readback would show up in at least one mode.
    const auto right = premultiplied(s.pixel(28, 20));
    const auto wantRight = reference(mode, Color(0xFFFF0000u), Color::transparent());
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(right[i], wantRight[i] * 255, 3) << blendModeName(mode);
    EXPECT_EQ(s.alpha(5, 5), 0);
  }
}

TEST(BlendMode, NamesAreTheOnesWrittenInCode) {
  EXPECT_EQ(blendModeName(BlendMode::srcOver), "srcOver");
  // xor is a reserved word in C++, so the enumerator needs the underscore that the printed name
  // drops.
  EXPECT_EQ(blendModeName(BlendMode::xor_), "xor");
  EXPECT_EQ(blendModeName(BlendMode::luminosity), "luminosity");
}

}  // namespace
}  // namespace ui
