#pragma once

#include <array>
#include <cstdint>

namespace ui::material {

// Perceptual color math behind the generated color schemes: sRGB <-> CIE XYZ / L*, and the
// CAM16 appearance model under the standard viewing conditions (D65 white, a background of
// L* 50, average surround). Colors are 0xAARRGGBB integers, as the algorithms exchange them.
namespace color_math {

using Vec3 = std::array<double, 3>;

std::uint32_t argbFromRgb(int red, int green, int blue);
// Linear RGB in 0..100 per channel; channels round and clamp to 8 bits.
std::uint32_t argbFromLinrgb(const Vec3& linrgb);
std::uint32_t argbFromLstar(double lstar);
double lstarFromArgb(std::uint32_t argb);
double yFromLstar(double lstar);
double lstarFromY(double y);
// 8-bit component -> linear 0..100, and back (unrounded).
double linearized(int rgbComponent);
double delinearized(double rgbComponent);
double sanitizeDegrees(double degrees);

}  // namespace color_math

struct ViewingConditions {
  double n, aw, nbb, ncb, c, nc;
  std::array<double, 3> rgbD;
  double fl, fLRoot, z;

  // Standard conditions: D65 white, adapting luminance 200/pi * Y(L* 50) / 100, background
  // L* 50, average surround, no discounting.
  static const ViewingConditions& standard();
};

// A color in CAM16 under the standard viewing conditions; only what the schemes need.
struct Cam16 {
  double hue = 0;  // degrees 0..360
  double chroma = 0;
  double j = 0;  // lightness

  static Cam16 fromArgb(std::uint32_t argb);
};

}  // namespace ui::material
