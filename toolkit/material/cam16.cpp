/*
 * Converts between packed ARGB colors, linear RGB, CIE luminance Y and lightness L*, and measures
 * a color's hue, chroma and lightness in CAM16. Linear RGB and Y run on a 0 to 100 scale
 * throughout, so the steps can be chained without rescaling. Cam16::fromArgb linearizes the
 * channels, turns them into XYZ and then cone responses, and scales those by constants that
 * ViewingConditions::standard computes once and shares. The alpha of an input color is ignored,
 * and colors built here are opaque.
 */
#include "toolkit/material/cam16.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui::material {
namespace color_math {

namespace {

constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

// Cube root with a straight line near zero, where the cube root is too steep. Both branches meet
// at kEpsilon: there kKappa * t is 8, and (8 + 16) / 116 is 6/29, the cube root of kEpsilon.
double labF(double t) {
  return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

// Inverse of labF. It tests the cube rather than ft because kEpsilon is a bound on the t side.
double labInvf(double ft) {
  const double ft3 = ft * ft * ft;
  return ft3 > kEpsilon ? ft3 : (116.0 * ft - 16.0) / kKappa;
}

}  // namespace

// Each channel is masked, not clamped, so 256 would wrap to 0; the callers in this file pass
// values that toByte has already limited.
std::uint32_t argbFromRgb(int red, int green, int blue) {
  return 0xFF000000u | (static_cast<std::uint32_t>(red & 0xFF) << 16) |
         (static_cast<std::uint32_t>(green & 0xFF) << 8) | static_cast<std::uint32_t>(blue & 0xFF);
}

double linearized(int rgbComponent) {
  const double normalized = rgbComponent / 255.0;
  if (normalized <= 0.040449936) return normalized / 12.92 * 100.0;
  return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

double delinearized(double rgbComponent) {
  const double normalized = rgbComponent / 100.0;
  const double d = normalized <= 0.0031308 ? normalized * 12.92
                                           : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
  return d * 255.0;
}

// Clamps after rounding, because a linear color outside the sRGB range gives values below 0 or
// above 255. 127.5 gives 128 and -3.2 gives 0.
static int toByte(double delinearizedValue) {
  // Half-way values round up, as the reference's schemes do.
  return std::clamp(static_cast<int>(std::floor(delinearizedValue + 0.5)), 0, 255);
}

std::uint32_t argbFromLinrgb(const Vec3& linrgb) {
  return argbFromRgb(toByte(delinearized(linrgb[0])), toByte(delinearized(linrgb[1])),
                     toByte(delinearized(linrgb[2])));
}

// L* 50 gives ((50 + 16) / 116) cubed, about 0.184, so Y is about 18.4.
double yFromLstar(double lstar) {
  return 100.0 * labInvf((lstar + 16.0) / 116.0);
}

double lstarFromY(double y) {
  return labF(y / 100.0) * 116.0 - 16.0;
}

std::uint32_t argbFromLstar(double lstar) {
  const int component = toByte(delinearized(yFromLstar(lstar)));
  return argbFromRgb(component, component, component);
}

double lstarFromArgb(std::uint32_t argb) {
  const double r = linearized((argb >> 16) & 0xFF);
  const double g = linearized((argb >> 8) & 0xFF);
  const double b = linearized(argb & 0xFF);
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  return 116.0 * labF(y / 100.0) - 16.0;
}

// fmod keeps the sign of its input, so negative angles need one more turn: -30 becomes 330, and
// 725 becomes 5.
double sanitizeDegrees(double degrees) {
  degrees = std::fmod(degrees, 360.0);
  if (degrees < 0) degrees += 360.0;
  return degrees;
}

}  // namespace color_math

const ViewingConditions& ViewingConditions::standard() {
  static const ViewingConditions vc = [] {
    constexpr double kWhite[3] = {95.047, 100.0, 108.883};
    const double adaptingLuminance =
        (200.0 / std::numbers::pi) * color_math::yFromLstar(50.0) / 100.0;
    const double backgroundLstar = 50.0;
    const double surround = 2.0;

    const double rW = kWhite[0] * 0.401288 + kWhite[1] * 0.650173 + kWhite[2] * -0.051461;
    const double gW = kWhite[0] * -0.250268 + kWhite[1] * 1.204414 + kWhite[2] * 0.045854;
    const double bW = kWhite[0] * -0.002079 + kWhite[1] * 0.048952 + kWhite[2] * 0.953127;
    const double f = 0.8 + surround / 10.0;
    // With surround at 2.0, f is 1.0 and c comes to 0.69, the top of the upper range.
    const double c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0)
                              : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
    double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
    d = std::clamp(d, 0.0, 1.0);
    const std::array<double, 3> rgbD = {d * (100.0 / rW) + 1.0 - d, d * (100.0 / gW) + 1.0 - d,
                                        d * (100.0 / bW) + 1.0 - d};
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    const double fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
    const double n = color_math::yFromLstar(backgroundLstar) / kWhite[1];
    const double z = 1.48 + std::sqrt(n);
    const double nbb = 0.725 / std::pow(n, 0.2);
    const double rgbW[3] = {rW, gW, bW};
    double rgbA[3];
    for (int i = 0; i < 3; ++i) {
      const double factor = std::pow(fl * rgbD[i] * rgbW[i] / 100.0, 0.42);
      rgbA[i] = 400.0 * factor / (factor + 27.13);
    }
    const double aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * nbb;
    // Positional, in the order the struct declares its fields. nbb is passed twice because ncb has
    // the same value, and f fills nc. Nearly all are doubles, so a swapped pair would still
    // compile.
    return ViewingConditions{n, aw, nbb, nbb, c, f, rgbD, fl, std::pow(fl, 0.25), z};
  }();
  return vc;
}

Cam16 Cam16::fromArgb(std::uint32_t argb) {
  const ViewingConditions& vc = ViewingConditions::standard();
  const double redL = color_math::linearized((argb >> 16) & 0xFF);
  const double greenL = color_math::linearized((argb >> 8) & 0xFF);
  const double blueL = color_math::linearized(argb & 0xFF);
  const double x = 0.41233895 * redL + 0.35762064 * greenL + 0.18051042 * blueL;
  const double y = 0.2126 * redL + 0.7152 * greenL + 0.0722 * blueL;
  const double z = 0.01932141 * redL + 0.11916382 * greenL + 0.95034478 * blueL;

  const double cone[3] = {0.401288 * x + 0.650173 * y - 0.051461 * z,
                          -0.250268 * x + 1.204414 * y + 0.045854 * z,
                          -0.002079 * x + 0.048952 * y + 0.953127 * z};
  double adapted[3];
  for (int i = 0; i < 3; ++i) {
    const double d = vc.rgbD[i] * cone[i];
    // The power is taken of the magnitude, since a negative base with a fractional exponent gives
    // NaN; the sign goes back on in the next line.
    const double af = std::pow(vc.fl * std::abs(d) / 100.0, 0.42);
    adapted[i] = (d < 0 ? -1.0 : d > 0 ? 1.0 : 0.0) * 400.0 * af / (af + 27.13);
  }
  const double rA = adapted[0], gA = adapted[1], bA = adapted[2];
  const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
  const double b = (rA + gA - 2.0 * bA) / 9.0;
  const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
  const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;

  const double atanDegrees = std::atan2(b, a) * 180.0 / std::numbers::pi;
  const double hue = atanDegrees < 0      ? atanDegrees + 360.0
                     : atanDegrees >= 360 ? atanDegrees - 360.0
                                          : atanDegrees;
  const double ac = p2 * vc.nbb;
  const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
  const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
  const double eHue = 0.25 * (std::cos(huePrime * std::numbers::pi / 180.0 + 2.0) + 3.8);
  const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
  // The 0.305 keeps the divisor above zero for black, where a, b and u are all 0, so chroma comes
  // out as 0.
  const double t = p1 * std::sqrt(a * a + b * b) / (u + 0.305);
  const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
  return Cam16{hue, alpha * std::sqrt(j / 100.0), j};
}

}  // namespace ui::material
