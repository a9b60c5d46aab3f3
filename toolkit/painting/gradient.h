#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "toolkit/foundation/color.h"
#include "toolkit/foundation/matrix4.h"
#include "toolkit/foundation/text_direction.h"
#include "toolkit/painting/alignment.h"
#include "toolkit/painting/filters.h"
#include "toolkit/painting/shader.h"

namespace ui {

// A transform applied to a gradient in the space of the rect it is painted into.
class GradientTransform {
 public:
  virtual ~GradientTransform() = default;
  virtual Matrix4 transform(const Rect& bounds, TextDirection dir) const = 0;
};

// Rotates the gradient about the center of its rect.
class GradientRotation final : public GradientTransform {
 public:
  explicit GradientRotation(double radians) : radians_(radians) {}
  double radians() const { return radians_; }
  Matrix4 transform(const Rect& bounds, TextDirection dir = TextDirection::ltr) const override;

 private:
  double radians_;
};

// Colors at positions 0..1 along a gradient. Without stops, colors are evenly spaced.
class Gradient {
 public:
  enum class Kind { linear, radial, sweep };
  virtual ~Gradient() = default;

  virtual Kind kind() const = 0;
  // A shader that paints this gradient across `rect`.
  virtual std::shared_ptr<const Shader> createShader(
      const Rect& rect, TextDirection dir = TextDirection::ltr) const = 0;
  // The gradient with every color's opacity multiplied by `factor`.
  virtual std::shared_ptr<const Gradient> scale(double factor) const = 0;

  std::vector<Color> colors;
  std::vector<double> stops;  // empty: evenly spaced
  TileMode tileMode = TileMode::clamp;
  std::shared_ptr<const GradientTransform> transform;

  // The stops in use: given ones, or evenly spaced ones.
  std::vector<double> resolvedStops() const;
  // The color at position t along the gradient (0..1, after tiling).
  Color colorAt(double t) const;

  // Like kinds lerp field by field; otherwise the result fades one into the other. Either
  // side may be null (a transparent gradient of the other's shape).
  static std::shared_ptr<const Gradient> lerp(const std::shared_ptr<const Gradient>& a,
                                              const std::shared_ptr<const Gradient>& b, double t);
};

class LinearGradient final : public Gradient {
 public:
  AlignmentGeometry begin = Alignment::centerLeft();
  AlignmentGeometry end = Alignment::centerRight();

  Kind kind() const override { return Kind::linear; }
  std::shared_ptr<const Shader> createShader(const Rect& rect,
                                             TextDirection dir = TextDirection::ltr) const override;
  std::shared_ptr<const Gradient> scale(double factor) const override;
};

// Circles around `center` with `radius` a fraction of the rect's shortest side. A focal
// point makes a two-point conical gradient starting from a circle of `focalRadius`.
class RadialGradient final : public Gradient {
 public:
  AlignmentGeometry center = Alignment::center();
  double radius = 0.5;
  std::optional<AlignmentGeometry> focal;
  double focalRadius = 0;

  Kind kind() const override { return Kind::radial; }
  std::shared_ptr<const Shader> createShader(const Rect& rect,
                                             TextDirection dir = TextDirection::ltr) const override;
  std::shared_ptr<const Gradient> scale(double factor) const override;
};

// Colors swept clockwise around `center` from `startAngle` to `endAngle` (radians, 0 is
// the positive x axis).
class SweepGradient final : public Gradient {
 public:
  AlignmentGeometry center = Alignment::center();
  double startAngle = 0;
  double endAngle = 6.283185307179586;

  Kind kind() const override { return Kind::sweep; }
  std::shared_ptr<const Shader> createShader(const Rect& rect,
                                             TextDirection dir = TextDirection::ltr) const override;
  std::shared_ptr<const Gradient> scale(double factor) const override;
};

// Gradients placed in absolute canvas coordinates (free drawing), with an optional
// transform applied to the gradient. Empty stops mean evenly spaced colors.
std::shared_ptr<const Shader> linearGradientShader(Offset from, Offset to,
                                                   const std::vector<Color>& colors,
                                                   const std::vector<double>& stops = {},
                                                   TileMode tileMode = TileMode::clamp,
                                                   const std::optional<Matrix4>& matrix = {});
std::shared_ptr<const Shader> radialGradientShader(Offset center, double radius,
                                                   const std::vector<Color>& colors,
                                                   const std::vector<double>& stops = {},
                                                   TileMode tileMode = TileMode::clamp,
                                                   const std::optional<Matrix4>& matrix = {},
                                                   std::optional<Offset> focal = {},
                                                   double focalRadius = 0);
// A sweep has to be built out to some distance: `cover` is the area it must fill (the
// canvas, say).
std::shared_ptr<const Shader> sweepGradientShader(
    Offset center, const std::vector<Color>& colors, const std::vector<double>& stops = {},
    TileMode tileMode = TileMode::clamp, double startAngle = 0, double endAngle = 6.283185307179586,
    const std::optional<Matrix4>& matrix = {},
    const Rect& cover = Rect::fromLTWH(0, 0, 2048, 2048));

}  // namespace ui
