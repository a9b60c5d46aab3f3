#pragma once

// The control transforms the common wrapper applies ("offset", "scale", "rotate", "flip",
// "transform") and the matrix recording that "transform" carries.

#include <optional>
#include <string_view>

#include "client/src/models/control.h"
#include "toolkit/foundation/matrix4.h"
#include "toolkit/painting/alignment.h"
#include "toolkit/painting/paint.h"

namespace zorv {

// A translation in fractions of the control's own size.
struct OffsetDetails {
  double x = 0;
  double y = 0;
  bool transformHitTests = true;
  std::optional<ui::FilterQuality> filterQuality;
};

struct ScaleDetails {
  std::optional<double> scale;
  std::optional<double> scaleX;
  std::optional<double> scaleY;
  ui::Alignment alignment = ui::Alignment::center();
  std::optional<ui::Offset> origin;
  bool transformHitTests = true;
  std::optional<ui::FilterQuality> filterQuality;
};

struct RotationDetails {
  double angle = 0;  // radians
  ui::Alignment alignment = ui::Alignment::center();
  std::optional<ui::Offset> origin;
  bool transformHitTests = true;
  std::optional<ui::FilterQuality> filterQuality;
};

struct FlipDetails {
  bool flipX = false;
  bool flipY = false;
  std::optional<ui::Offset> origin;
  bool transformHitTests = true;
  std::optional<ui::FilterQuality> filterQuality;
};

struct TransformDetails {
  ui::Matrix4 matrix;
  std::optional<ui::Offset> origin;
  std::optional<ui::Alignment> alignment;
  bool transformHitTests = true;
  std::optional<ui::FilterQuality> filterQuality;
};

// Replays {"ctor": call, "ops": [call...]}, each call {"name", "args"}. Throws ParseError
// "matrix must be a map", "Unsupported Matrix4 constructor: " or "Unsupported Matrix4
// operation: " followed by the name.
ui::Matrix4 replayMatrix4Recording(const Value& recording);

std::optional<OffsetDetails> parseOffsetDetails(const Value& value);
std::optional<ScaleDetails> parseScale(const Value& value);
std::optional<RotationDetails> parseRotationDetails(const Value& value);
std::optional<FlipDetails> parseFlipDetails(const Value& value);
std::optional<TransformDetails> parseTransformDetails(const Value& value);
std::optional<OffsetDetails> getOffsetDetails(const Control& c, std::string_view name);
std::optional<ScaleDetails> getScale(const Control& c, std::string_view name);
std::optional<RotationDetails> getRotationDetails(const Control& c, std::string_view name);
std::optional<FlipDetails> getFlipDetails(const Control& c, std::string_view name);
std::optional<TransformDetails> getTransformDetails(const Control& c, std::string_view name);

// A rotation by `value` radians about the center of `rect`; absent when no number.
std::optional<ui::Matrix4> parseRotationToMatrix4(const Value& value, const ui::Rect& rect);

}  // namespace zorv
