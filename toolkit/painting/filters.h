#pragma once

#include <array>
#include <memory>
#include <vector>

#include "toolkit/foundation/color.h"
#include "toolkit/foundation/matrix4.h"
#include "toolkit/painting/blend_mode.h"

using cairo_surface_t = struct _cairo_surface;

namespace ui {

// What a gradient or image filter shows outside its own extent.
enum class TileMode { clamp, repeated, mirror, decal };

// How a mask blur treats the inside and the outside of the shape.
enum class BlurStyle {
  normal,  // blur inside and outside
  solid,   // solid inside, blurred outside
  outer,   // nothing inside, blurred outside
  inner,   // blurred inside, nothing outside
};

// The standard deviation equivalent to a blur "radius" as designers give it.
double convertRadiusToSigma(double radius);

// A blur of the coverage of what a paint draws (soft shapes, shadows).
struct MaskFilter {
  BlurStyle style = BlurStyle::normal;
  double sigma = 0;

  static MaskFilter blur(BlurStyle style, double sigma) { return {style, sigma}; }
  bool operator==(const MaskFilter&) const = default;
};

// A per-pixel color transform.
class ColorFilter {
 public:
  enum class Kind { mode, matrix, linearToSrgbGamma, srgbToLinearGamma };

  // Blends `color` (as source) onto each pixel (as destination) with `mode`.
  static ColorFilter mode(Color color, BlendMode mode);
  // A 5x4 row-major matrix over straight RGBA with channels in 0..255 for the offsets
  // column, as color matrices are usually written: R' = m0*R + m1*G + m2*B + m3*A + m4.
  static ColorFilter matrix(const std::array<double, 20>& m);
  static ColorFilter linearToSrgbGamma();
  static ColorFilter srgbToLinearGamma();

  Kind kind() const { return kind_; }
  Color color() const { return color_; }
  BlendMode blendMode() const { return mode_; }
  const std::array<double, 20>& matrixValues() const { return matrix_; }

  // Filters a premultiplied ARGB32 image surface in place.
  void apply(cairo_surface_t* surface) const;
  // The filtered form of one straight color (for solid paints).
  Color apply(Color c) const;

  bool operator==(const ColorFilter&) const = default;

 private:
  Kind kind_ = Kind::matrix;
  Color color_;
  BlendMode mode_ = BlendMode::srcOver;
  std::array<double, 20> matrix_{};
};

// A filter over a whole rendered image: layers, backdrops.
class ImageFilter {
 public:
  enum class Kind { blur, matrix, colorFilter, compose };

  static std::shared_ptr<const ImageFilter> blur(double sigmaX, double sigmaY,
                                                 TileMode tileMode = TileMode::clamp);
  static std::shared_ptr<const ImageFilter> matrix(const Matrix4& m);
  static std::shared_ptr<const ImageFilter> colorFilter(const ColorFilter& f);
  // `inner` applies first, then `outer`.
  static std::shared_ptr<const ImageFilter> compose(std::shared_ptr<const ImageFilter> outer,
                                                    std::shared_ptr<const ImageFilter> inner);

  Kind kind() const { return kind_; }
  double sigmaX() const { return sigmaX_; }
  double sigmaY() const { return sigmaY_; }
  TileMode tileMode() const { return tileMode_; }
  const Matrix4& transform() const { return matrix_; }
  const ColorFilter& colorFilterValue() const { return colorFilter_; }
  const std::shared_ptr<const ImageFilter>& outer() const { return outer_; }
  const std::shared_ptr<const ImageFilter>& inner() const { return inner_; }

  // How far the output can reach beyond the input's extent (blur spread), in pixels of the
  // surface it is applied to.
  double outset() const;
  // Filters a premultiplied ARGB32 image surface in place (its size is kept; a blur reads
  // beyond the edges according to the tile mode). `scale` converts the filter's logical
  // sigmas into the surface's pixels.
  void apply(cairo_surface_t* surface, double scale = 1.0) const;

 private:
  Kind kind_ = Kind::blur;
  double sigmaX_ = 0;
  double sigmaY_ = 0;
  TileMode tileMode_ = TileMode::clamp;
  Matrix4 matrix_;
  ColorFilter colorFilter_;
  std::shared_ptr<const ImageFilter> outer_;
  std::shared_ptr<const ImageFilter> inner_;
};

}  // namespace ui
