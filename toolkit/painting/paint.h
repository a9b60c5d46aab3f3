#pragma once

#include <memory>
#include <optional>

#include "toolkit/foundation/color.h"
#include "toolkit/painting/blend_mode.h"
#include "toolkit/painting/filters.h"
#include "toolkit/painting/shader.h"

namespace ui {

enum class PaintingStyle { fill, stroke };
enum class StrokeCap { butt, round, square };
enum class StrokeJoin { miter, round, bevel };
// How images are sampled when scaled: none is nearest neighbour.
enum class FilterQuality { none, low, medium, high };

// How to draw: a value type, copied freely.
struct Paint {
  Color color = Color::black();
  PaintingStyle style = PaintingStyle::fill;
  // 0 is a hairline: one device pixel whatever the transform.
  double strokeWidth = 0;
  StrokeCap strokeCap = StrokeCap::butt;
  StrokeJoin strokeJoin = StrokeJoin::miter;
  double strokeMiterLimit = 4;
  bool isAntiAlias = true;
  BlendMode blendMode = BlendMode::srcOver;
  FilterQuality filterQuality = FilterQuality::low;
  std::optional<MaskFilter> maskFilter;
  std::optional<ColorFilter> colorFilter;
  std::shared_ptr<const ImageFilter> imageFilter;
  // Replaces the color (keeping its opacity as a multiplier) when set.
  std::shared_ptr<const Shader> shader;

  Paint() = default;
  explicit Paint(Color c) : color(c) {}
  static Paint stroke(Color c, double width) {
    Paint p(c);
    p.style = PaintingStyle::stroke;
    p.strokeWidth = width;
    return p;
  }
};

}  // namespace ui
