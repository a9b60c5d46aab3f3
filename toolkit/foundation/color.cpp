/*
 * Converts colors between double channels and 8-bit values, and mixes them. All 8-bit output goes
 * through one clamping and rounding helper, so the packed form, the channel getters, the text form
 * and equality agree with each other.
 */
#include "toolkit/foundation/color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace ui {

namespace {

// Halves round away from zero: 0.5 becomes 127.5 and then 128.
int to8(double v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// Undoes the sRGB transfer curve, with a straight segment near black, because the luminance
// weights apply to linear light.
double linearize(double c) {
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

std::uint32_t Color::toARGB32() const {
  return (std::uint32_t(to8(a)) << 24) | (std::uint32_t(to8(r)) << 16) |
         (std::uint32_t(to8(g)) << 8) | std::uint32_t(to8(b));
}

int Color::alpha8() const {
  return to8(a);
}
int Color::red8() const {
  return to8(r);
}
int Color::green8() const {
  return to8(g);
}
int Color::blue8() const {
  return to8(b);
}

Color Color::withOpacity(double opacity) const {
  return {std::clamp(opacity, 0.0, 1.0), r, g, b};
}
Color Color::withAlpha(int v) const {
  return {std::clamp(v, 0, 255) / 255.0, r, g, b};
}
Color Color::withRed(int v) const {
  return {a, std::clamp(v, 0, 255) / 255.0, g, b};
}
Color Color::withGreen(int v) const {
  return {a, r, std::clamp(v, 0, 255) / 255.0, b};
}
Color Color::withBlue(int v) const {
  return {a, r, g, std::clamp(v, 0, 255) / 255.0};
}

double Color::computeLuminance() const {
  return 0.2126 * linearize(r) + 0.7152 * linearize(g) + 0.0722 * linearize(b);
}

// Each channel is mixed on its own without premultiplying. A t outside 0..1 extrapolates, and the
// result is then clamped.
Color Color::lerp(const Color& from, const Color& to, double t) {
  auto l = [t](double x, double y) { return std::clamp(x + (y - x) * t, 0.0, 1.0); };
  return {l(from.a, to.a), l(from.r, to.r), l(from.g, to.g), l(from.b, to.b)};
}

Color Color::alphaBlend(const Color& fg, const Color& bg) {
  const double fa = std::clamp(fg.a, 0.0, 1.0);
  if (fa <= 0) return bg;
  if (fa >= 1) return fg;
  const double ba = std::clamp(bg.a, 0.0, 1.0);
  // Dividing by the resulting alpha returns the channels to straight form. With both alphas 0.5,
  // outA is 0.75, and a channel of 1 over 0 gives 0.5 / 0.75, about 0.67.
  const double outA = fa + ba * (1 - fa);
  if (outA <= 0) return transparent();
  auto ch = [&](double f, double b) { return (f * fa + b * ba * (1 - fa)) / outA; };
  return {outA, ch(fg.r, bg.r), ch(fg.g, bg.g), ch(fg.b, bg.b)};
}

std::string Color::toString() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Color(0x%08X)", toARGB32());
  return buf;
}

std::ostream& operator<<(std::ostream& os, const Color& c) {
  return os << c.toString();
}

std::optional<Color> lerpOptionalColor(const std::optional<Color>& a, const std::optional<Color>& b,
                                       double t) {
  if (!a && !b) return std::nullopt;
  // The missing end acts as the same color at zero alpha, so the hue stays put: alpha 0.8 at t =
  // 0.25 gives 0.2.
  if (!a) return b->withOpacity(b->a * t);
  if (!b) return a->withOpacity(a->a * (1.0 - t));
  return Color::lerp(*a, *b, t);
}

}  // namespace ui
