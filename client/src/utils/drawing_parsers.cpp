/*
 * Turns the property values that describe a canvas paint into toolkit paints and shaders.
 * parsePaint reads one map key by key and hands its gradient entry to parsePaintGradient, which
 * builds a linear, radial or sweep shader. The dash pattern sits in the same map but is not part
 * of the paint that parsePaint returns, so a caller that wants dashes reads it with a second call.
 * A ParseError from a gradient is not caught here and passes through parsePaint to its caller.
 */
#include "client/src/utils/drawing_parsers.h"

#include "client/src/extensions/literal_parsers.h"
#include "client/src/extensions/misc_parsers.h"
#include "client/src/extensions/parse_enum.h"
#include "client/src/utils/box_parsers.h"
#include "client/src/utils/color_parsers.h"
#include "client/src/utils/geometry_parsers.h"
#include "client/src/utils/parse_error.h"
#include "toolkit/painting/gradient.h"

namespace zorv {

namespace {

// Only a null entry counts as missing. A map without x and y still reads as (0, 0), and a list of
// fewer than two entries throws inside parseOffset before the check here.
ui::Offset requiredOffset(const ValueMap& m, std::string_view key) {
  auto o = parseOffset(m.get(key));
  if (!o) throw ParseError("A paint gradient needs \"" + std::string(key) + "\"");
  return *o;
}

}  // namespace

ui::PaintingStyle parsePaintingStyle(const Value& value) {
  return value.isString() && equalsIgnoreCase(value.asString(), "stroke")
             ? ui::PaintingStyle::stroke
             : ui::PaintingStyle::fill;
}

std::shared_ptr<const ui::Shader> parsePaintGradient(const Value& value,
                                                     const ui::ThemeData* theme) {
  if (value.isNull()) return nullptr;
  const ValueMap& m = *value.asMap();
  const Value& type = m.get("_type");
  const Value& colorsValue = m.get("colors");
  // Colors are checked before the type is looked at, so a map without them throws even when its
  // type is none of the three below.
  if (colorsValue.isNull()) throw ParseError("A paint gradient needs \"colors\"");
  const auto colors = parseColors(colorsValue, theme);
  const auto stops = parseGradientStops(m.get("color_stops"));
  const auto tile = parseTileMode(m.get("tile_mode"));
  if (type == Value("linear")) {
    return ui::linearGradientShader(requiredOffset(m, "begin"), requiredOffset(m, "end"), colors,
                                    stops, tile);
  }
  if (type == Value("radial")) {
    return ui::radialGradientShader(requiredOffset(m, "center"), *parseDouble(m.get("radius"), 0.0),
                                    colors, stops, tile, {}, parseOffset(m.get("focal")),
                                    *parseDouble(m.get("focal_radius"), 0.0));
  }
  if (type == Value("sweep")) {
    const ui::Offset center = requiredOffset(m, "center");
    std::optional<ui::Matrix4> matrix;
    // The matrix turns the sweep about its own center: a point is moved so that the center is the
    // origin, rotated, then moved back. With center (50, 50) and a quarter turn, (60, 50) becomes
    // (10, 0), then (0, 10), then (50, 60). Without a rotation the matrix stays empty.
    if (auto rotation = parseDouble(m.get("rotation"))) {
      ui::Matrix4 r = ui::Matrix4::translation(center.dx, center.dy);
      r.rotateZ(*rotation);
      r.translate(-center.dx, -center.dy);
      matrix = r;
    }
    return ui::sweepGradientShader(center, colors, stops, tile,
                                   *parseDouble(m.get("start_angle"), 0.0),
                                   *parseDouble(m.get("end_angle"), 6.283185307179586), matrix);
  }
  return nullptr;
}

// The default replaces the paint as a whole and is used for null only. It is not merged into a
// map: one that gives just a color gets the fixed fallbacks below for the rest, such as a miter
// limit of 4. The dereferences rely on those fallbacks being passed.
std::optional<ui::Paint> parsePaint(const Value& value, const ui::ThemeData* theme,
                                    std::optional<ui::Paint> defaultValue) {
  if (value.isNull()) return defaultValue;
  const ValueMap& m = *value.asMap();
  ui::Paint p;
  p.color = *parseColor(m.get("color"), theme, ui::Color::black());
  p.blendMode = *parseBlendMode(m.get("blend_mode"), ui::BlendMode::srcOver);
  p.isAntiAlias = *parseBool(m.get("anti_alias"), true);
  p.imageFilter = parseBlur(m.get("blur_image"));
  p.shader = parsePaintGradient(m.get("gradient"), theme);
  p.strokeMiterLimit = *parseDouble(m.get("stroke_miter_limit"), 4.0);
  p.strokeWidth = *parseDouble(m.get("stroke_width"), 0.0);
  p.strokeCap = *parseStrokeCap(m.get("stroke_cap"), ui::StrokeCap::butt);
  p.strokeJoin = parseStrokeJoin(m.get("stroke_join"));
  p.style = parsePaintingStyle(m.get("style"));
  return p;
}
std::optional<ui::Paint> getPaint(const Control& c, std::string_view name,
                                  const ui::ThemeData* theme, std::optional<ui::Paint> d) {
  return parsePaint(c.get(name), theme, d);
}

// Anything but a map holding a list gives no pattern and does not throw, unlike parsePaint.
// Entries that are not numbers are skipped, so [4, null, 2] gives {4, 2}, and an empty list gives
// an empty pattern, not an absent one.
std::optional<std::vector<double>> parsePaintStrokeDashPattern(const Value& paint) {
  const MapPtr* m = paint.ifMap();
  if (!m) return std::nullopt;
  const ListPtr* list = (*m)->get("stroke_dash_pattern").ifList();
  if (!list) return std::nullopt;
  std::vector<double> out;
  for (const Value& v : **list) {
    if (auto d = parseDouble(v)) out.push_back(*d);
  }
  return out;
}
std::optional<std::vector<double>> getPaintStrokeDashPattern(const Control& c,
                                                             std::string_view name) {
  return parsePaintStrokeDashPattern(c.get(name));
}

}  // namespace zorv
