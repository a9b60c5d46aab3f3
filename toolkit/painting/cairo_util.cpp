#include "toolkit/painting/cairo_util.h"

#include <algorithm>
#include <cmath>

namespace ui::detail {

cairo_operator_t toCairoOperator(BlendMode mode) {
  switch (mode) {
    case BlendMode::clear: return CAIRO_OPERATOR_CLEAR;
    case BlendMode::src: return CAIRO_OPERATOR_SOURCE;
    case BlendMode::dst: return CAIRO_OPERATOR_DEST;
    case BlendMode::srcOver: return CAIRO_OPERATOR_OVER;
    case BlendMode::dstOver: return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::srcIn: return CAIRO_OPERATOR_IN;
    case BlendMode::dstIn: return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::srcOut: return CAIRO_OPERATOR_OUT;
    case BlendMode::dstOut: return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::srcATop: return CAIRO_OPERATOR_ATOP;
    case BlendMode::dstATop: return CAIRO_OPERATOR_DEST_ATOP;
    case BlendMode::xor_: return CAIRO_OPERATOR_XOR;
    case BlendMode::plus: return CAIRO_OPERATOR_ADD;
    case BlendMode::modulate: return CAIRO_OPERATOR_MULTIPLY;  // never used directly
    case BlendMode::screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::overlay: return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::darken: return CAIRO_OPERATOR_DARKEN;
    case BlendMode::lighten: return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::colorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::colorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::hardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::softLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::difference: return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::hue: return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::saturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::color: return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
  }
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

cairo_matrix_t toCairoMatrix(const Matrix4& m) {
  cairo_matrix_t c;
  // Perspective cannot be expressed; keep the affine part (x/y rows, x/y/translate columns).
  double w = m.entry(3, 3);
  if (w == 0) w = 1;
  cairo_matrix_init(&c, m.entry(0, 0) / w, m.entry(1, 0) / w, m.entry(0, 1) / w,
                    m.entry(1, 1) / w, m.entry(0, 3) / w, m.entry(1, 3) / w);
  return c;
}

Matrix4 fromCairoMatrix(const cairo_matrix_t& m) {
  return Matrix4::affine(m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
}

Rgba unpremultiply(std::uint32_t px) {
  const double a = ((px >> 24) & 0xFF) / 255.0;
  if (a <= 0) return {0, 0, 0, 0};
  return {std::min(1.0, ((px >> 16) & 0xFF) / 255.0 / a),
          std::min(1.0, ((px >> 8) & 0xFF) / 255.0 / a), std::min(1.0, (px & 0xFF) / 255.0 / a),
          a};
}

std::uint32_t premultiply(const Rgba& c) {
  const double a = std::clamp(c.a, 0.0, 1.0);
  auto ch = [a](double v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * a * 255.0));
  };
  return (static_cast<std::uint32_t>(std::lround(a * 255.0)) << 24) | (ch(c.r) << 16) |
         (ch(c.g) << 8) | ch(c.b);
}

}  // namespace ui::detail
