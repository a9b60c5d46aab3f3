/*
 * Bridges the toolkit's blend modes, matrices and pixels to cairo's. Matrices are reduced to the
 * six affine numbers cairo accepts, and pixel helpers convert between straight channels and packed
 * premultiplied words.
 */
#include "toolkit/painting/cairo_util.h"

#include <algorithm>
#include <cmath>

namespace ui::detail {

cairo_operator_t toCairoOperator(BlendMode mode) {
  switch (mode) {
    case BlendMode::clear:
      return CAIRO_OPERATOR_CLEAR;
    case BlendMode::src:
      return CAIRO_OPERATOR_SOURCE;
    case BlendMode::dst:
      return CAIRO_OPERATOR_DEST;
    case BlendMode::srcOver:
      return CAIRO_OPERATOR_OVER;
    case BlendMode::dstOver:
      return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::srcIn:
      return CAIRO_OPERATOR_IN;
    case BlendMode::dstIn:
      return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::srcOut:
      return CAIRO_OPERATOR_OUT;
    case BlendMode::dstOut:
      return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::srcATop:
      return CAIRO_OPERATOR_ATOP;
    case BlendMode::dstATop:
      return CAIRO_OPERATOR_DEST_ATOP;
    case BlendMode::xor_:
      return CAIRO_OPERATOR_XOR;
    case BlendMode::plus:
      return CAIRO_OPERATOR_ADD;
    // The case exists to complete the switch. Callers test needsCoverageComposite first, and
    // modulate is then worked out pixel by pixel in canvas.cpp.
    case BlendMode::modulate:
      return CAIRO_OPERATOR_MULTIPLY;  // never used directly
    case BlendMode::screen:
      return CAIRO_OPERATOR_SCREEN;
    case BlendMode::overlay:
      return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::darken:
      return CAIRO_OPERATOR_DARKEN;
    case BlendMode::lighten:
      return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::colorDodge:
      return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::colorBurn:
      return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::hardLight:
      return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::softLight:
      return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::difference:
      return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::exclusion:
      return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::multiply:
      return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::hue:
      return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::saturation:
      return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::color:
      return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::luminosity:
      return CAIRO_OPERATOR_HSL_LUMINOSITY;
  }
  // Reached just for a value outside the enumerators; it then acts as ordinary source-over.
  return CAIRO_OPERATOR_OVER;
}

bool needsCoverageComposite(BlendMode mode) {
  switch (mode) {
    case BlendMode::srcIn:
    case BlendMode::dstIn:
    case BlendMode::srcOut:
    case BlendMode::dstATop:
    case BlendMode::modulate:
      return true;
    default:
      return false;
  }
}

cairo_matrix_t toCairoMatrix(const Matrix4& m, Offset at) {
  cairo_matrix_t c;
  // The third row and column are left out because drawing happens at z = 0; what remains is a 3 by
  // 3 projective map.
  const double a = m.entry(0, 0), b = m.entry(0, 1), tx = m.entry(0, 3);
  const double d = m.entry(1, 0), e = m.entry(1, 1), ty = m.entry(1, 3);
  const double g = m.entry(3, 0), h = m.entry(3, 1), i = m.entry(3, 3);
  if (g == 0 && h == 0) {
    // Without perspective the bottom-right entry is a common divisor: with 2 there, a horizontal
    // entry of 4 is a scale of 2. Zero is treated as 1 to avoid dividing by it.
    const double w = i == 0 ? 1 : i;
    cairo_matrix_init(&c, a / w, d / w, b / w, e / w, tx / w, ty / w);
    return c;
  }
  const double X = a * at.dx + b * at.dy + tx;
  const double Y = d * at.dx + e * at.dy + ty;
  const double W = g * at.dx + h * at.dy + i;
  // Written as a negated comparison so that a NaN takes this branch too.
  if (!(W > 0)) {
    // The point is behind the viewer: nothing there is visible.
    cairo_matrix_init(&c, 0, 0, 0, 0, 0, 0);
    return c;
  }
  const double u = X / W, v = Y / W, w2 = W * W;
  // Quotient rule: the slope of X/W along x is (a·W − X·g)/W², and the other three follow the same
  // pattern.
  const double xx = (a * W - X * g) / w2, xy = (b * W - X * h) / w2;
  const double yx = (d * W - Y * g) / w2, yy = (e * W - Y * h) / w2;
  // The translation is chosen so that `at` lands exactly on its projected point (u, v).
  cairo_matrix_init(&c, xx, yx, xy, yy, u - xx * at.dx - xy * at.dy, v - yx * at.dx - yy * at.dy);
  return c;
}

Matrix4 fromCairoMatrix(const cairo_matrix_t& m) {
  return Matrix4::affine(m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
}

Rgba unpremultiply(std::uint32_t px) {
  const double a = ((px >> 24) & 0xFF) / 255.0;
  // Fully transparent pixels carry no recoverable color, and dividing by zero alpha must be
  // avoided.
  if (a <= 0) return {0, 0, 0, 0};
  // The word 0x80400000 has alpha 128 and red 64, which gives straight red 0.5. Rounding can make
  // a channel exceed its alpha, hence the cap at 1.
  return {std::min(1.0, ((px >> 16) & 0xFF) / 255.0 / a),
          std::min(1.0, ((px >> 8) & 0xFF) / 255.0 / a), std::min(1.0, (px & 0xFF) / 255.0 / a), a};
}

std::uint32_t premultiply(const Rgba& c) {
  const double a = std::clamp(c.a, 0.0, 1.0);
  auto ch = [a](double v) {
    // Straight red 0.5 at alpha 128/255 packs back to 64. Clamping first keeps each value within
    // its eight bits, so the shifts cannot spill into a neighbour.
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * a * 255.0));
  };
  return (static_cast<std::uint32_t>(std::lround(a * 255.0)) << 24) | (ch(c.r) << 16) |
         (ch(c.g) << 8) | ch(c.b);
}

}  // namespace ui::detail
