/*
 * Builds color and image filters and runs them in place on the pixels of cairo image surfaces. A
 * ColorFilter takes one of two routes: blend modes work on premultiplied pixels, mostly through
 * cairo operators, while matrix and gamma filters unpremultiply each pixel, compute on straight
 * channels and premultiply again. An ImageFilter dispatches on its kind to a blur, a color filter,
 * a geometric transform or a chain of two filters that share the same surface.
 */
#include "toolkit/painting/filters.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "toolkit/painting/blur.h"
#include "toolkit/painting/cairo_util.h"

namespace ui {

// A radius of 10 gives 6.2735. Zero and negative radii return 0 instead of the 0.5 offset, so no
// radius means no blur.
double convertRadiusToSigma(double radius) {
  return radius > 0 ? radius * 0.57735 + 0.5 : 0;
}

ColorFilter ColorFilter::mode(Color color, BlendMode mode) {
  ColorFilter f;
  f.kind_ = Kind::mode;
  f.color_ = color;
  f.mode_ = mode;
  return f;
}

ColorFilter ColorFilter::matrix(const std::array<double, 20>& m) {
  ColorFilter f;
  f.kind_ = Kind::matrix;
  f.matrix_ = m;
  return f;
}

ColorFilter ColorFilter::linearToSrgbGamma() {
  ColorFilter f;
  f.kind_ = Kind::linearToSrgbGamma;
  return f;
}

ColorFilter ColorFilter::srgbToLinearGamma() {
  ColorFilter f;
  f.kind_ = Kind::srgbToLinearGamma;
  return f;
}

namespace {

double toSrgb(double c) {
  return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}
double toLinear(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Works on straight channels in 0..1. Blend modes pass through unchanged, since both apply
// overloads send them to applyModeToSurface instead.
detail::Rgba filterStraight(const ColorFilter& f, detail::Rgba c) {
  switch (f.kind()) {
    case ColorFilter::Kind::matrix: {
      const auto& m = f.matrixValues();
      const double in[4] = {c.r * 255, c.g * 255, c.b * 255, c.a * 255};
      double out[4];
      for (int row = 0; row < 4; ++row) {
        // The sum starts from the offset column, which is why the inputs are scaled to 0..255. For
        // a row of -1, 0, 0, 0, 255 and a red of 0.2 it is 255 - 51 = 204, which becomes 0.8.
        double v = m[row * 5 + 4];
        for (int k = 0; k < 4; ++k) v += m[row * 5 + k] * in[k];
        out[row] = std::clamp(v / 255.0, 0.0, 1.0);
      }
      return {out[0], out[1], out[2], out[3]};
    }
    case ColorFilter::Kind::linearToSrgbGamma:
      return {toSrgb(c.r), toSrgb(c.g), toSrgb(c.b), c.a};
    case ColorFilter::Kind::srgbToLinearGamma:
      return {toLinear(c.r), toLinear(c.g), toLinear(c.b), c.a};
    case ColorFilter::Kind::mode:
      break;
  }
  return c;
}

void applyModeToSurface(const ColorFilter& f, cairo_surface_t* s) {
  if (f.blendMode() == BlendMode::modulate) {
    // Premultiplied channel-wise product: no cairo operator does this.
    const Color c = f.color();
    // Ordered like the bytes of an ARGB32 word from the lowest up: blue, green, red, alpha. The
    // color factors include c.a because the pixels are premultiplied.
    const double k[4] = {c.b * c.a, c.g * c.a, c.r * c.a, c.a};
    // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards,
    // or cached drawing could get out of step with the memory.
    cairo_surface_flush(s);
    std::uint8_t* data = cairo_image_surface_get_data(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
      for (int x = 0; x < w; ++x) {
        std::uint32_t px = row[x], out = 0;
        for (int ch = 0; ch < 4; ++ch) {
          const double v = ((px >> (ch * 8)) & 0xFF) * k[ch];
          out |= std::uint32_t(std::lround(v)) << (ch * 8);
        }
        row[x] = out;
      }
    }
    cairo_surface_mark_dirty(s);
    return;
  }
  detail::ContextRef cr(s);
  // The filter color is the source and the pixels already on the surface are the destination of
  // the operator.
  cairo_set_operator(cr.get(), detail::toCairoOperator(f.blendMode()));
  const Color c = f.color();
  cairo_set_source_rgba(cr.get(), c.r, c.g, c.b, c.a);
  cairo_paint(cr.get());
  cairo_surface_flush(s);
}

}  // namespace

void ColorFilter::apply(cairo_surface_t* s) const {
  // Other surface types have no pixel memory to reach directly, so they are left unfiltered
  // without an error.
  if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return;
  if (kind_ == Kind::mode) {
    applyModeToSurface(*this, s);
    return;
  }
  cairo_surface_flush(s);
  std::uint8_t* data = cairo_image_surface_get_data(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < w; ++x)
      row[x] = detail::premultiply(filterStraight(*this, detail::unpremultiply(row[x])));
  }
  cairo_surface_mark_dirty(s);
}

Color ColorFilter::apply(Color c) const {
  // Matrix and gamma filters are computed directly in floating point; blend modes go through a
  // real pixel below and so come back rounded to 8 bits per channel.
  if (kind_ != Kind::mode) {
    const detail::Rgba out = filterStraight(*this, {c.r, c.g, c.b, c.a});
    return {out.a, out.r, out.g, out.b};
  }
  // One pixel through the same path as surfaces, so both agree exactly.
  detail::SurfaceRef px(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
  {
    detail::ContextRef cr(px.get());
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr.get(), c.r, c.g, c.b, c.a);
    cairo_paint(cr.get());
  }
  apply(px.get());
  cairo_surface_flush(px.get());
  const auto word = *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(px.get()));
  const detail::Rgba out = detail::unpremultiply(word);
  return {out.a, out.r, out.g, out.b};
}

std::shared_ptr<const ImageFilter> ImageFilter::blur(double sigmaX, double sigmaY,
                                                     TileMode tileMode) {
  auto f = std::shared_ptr<ImageFilter>(new ImageFilter());
  f->kind_ = Kind::blur;
  // Negative sigmas are stored as 0, so the blur code and outset do not see them.
  f->sigmaX_ = std::max(0.0, sigmaX);
  f->sigmaY_ = std::max(0.0, sigmaY);
  f->tileMode_ = tileMode;
  return f;
}

std::shared_ptr<const ImageFilter> ImageFilter::matrix(const Matrix4& m) {
  auto f = std::shared_ptr<ImageFilter>(new ImageFilter());
  f->kind_ = Kind::matrix;
  f->matrix_ = m;
  return f;
}

std::shared_ptr<const ImageFilter> ImageFilter::colorFilter(const ColorFilter& c) {
  auto f = std::shared_ptr<ImageFilter>(new ImageFilter());
  f->kind_ = Kind::colorFilter;
  f->colorFilter_ = c;
  return f;
}

// Either side may be null; outset and apply then treat it as a filter that does nothing.
std::shared_ptr<const ImageFilter> ImageFilter::compose(std::shared_ptr<const ImageFilter> outer,
                                                        std::shared_ptr<const ImageFilter> inner) {
  auto f = std::shared_ptr<ImageFilter>(new ImageFilter());
  f->kind_ = Kind::compose;
  f->outer_ = std::move(outer);
  f->inner_ = std::move(inner);
  return f;
}

double ImageFilter::outset() const {
  switch (kind_) {
    case Kind::blur:
      return blurExtent(std::max(sigmaX_, sigmaY_));
    case Kind::compose:
      // The outer filter spreads what the inner one has already spread, so the reaches add up.
      return (outer_ ? outer_->outset() : 0) + (inner_ ? inner_->outset() : 0);
    default:
      return 0;
  }
}

void ImageFilter::apply(cairo_surface_t* s, double scale) const {
  if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return;
  switch (kind_) {
    case Kind::blur:
      gaussianBlur(s, sigmaX_ * scale, sigmaY_ * scale, tileMode_);
      return;
    case Kind::colorFilter:
      colorFilter_.apply(s);
      return;
    case Kind::compose:
      if (inner_) inner_->apply(s, scale);
      if (outer_) outer_->apply(s, scale);
      return;
    case Kind::matrix: {
      const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
      // The transform reads from a copy, because drawing a surface onto itself would mix source
      // pixels with ones already overwritten.
      detail::SurfaceRef copy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
      {
        detail::ContextRef c(copy.get());
        cairo_set_source_surface(c.get(), s, 0, 0);
        cairo_set_operator(c.get(), CAIRO_OPERATOR_SOURCE);
        cairo_paint(c.get());
      }
      detail::ContextRef cr(s);
      cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
      // Wraps the matrix in a change of units: pixels to logical, transform, back to pixels. At
      // scale 2 a translation by 10 moves the image by 20 pixels.
      cairo_scale(cr.get(), scale, scale);
      cairo_matrix_t m = detail::toCairoMatrix(matrix_);
      cairo_transform(cr.get(), &m);
      cairo_scale(cr.get(), 1 / scale, 1 / scale);
      cairo_set_source_surface(cr.get(), copy.get(), 0, 0);
      // Areas the moved image no longer covers read as transparent, and the SOURCE operator writes
      // that over the old pixels.
      cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_NONE);
      // Cairo fixes a source to the matrix in force when it is set, so resetting the matrix here
      // does not undo the transform.
      cairo_identity_matrix(cr.get());
      cairo_paint(cr.get());
      cairo_surface_flush(s);
      return;
    }
  }
}

}  // namespace ui
