/*
 * Turns property values into transform detail structs and rebuilds matrices from recorded calls. A
 * parse function returns nothing for null and otherwise fills one struct, sharing the readers for
 * hit testing and filter quality; the get functions look the property up on the control and pass
 * it on. A matrix recording is replayed in order: construct makes the starting matrix, then apply
 * changes it in place for one operation after another, going back to the replay when an operation
 * carries a nested recording.
 */
#include "client/src/utils/transform_parsers.h"

#include <string>

#include "client/src/extensions/literal_parsers.h"
#include "client/src/utils/box_parsers.h"
#include "client/src/utils/geometry_parsers.h"
#include "client/src/utils/parse_error.h"

namespace zorv {

namespace {

struct Call {
  std::string name;
  ValueList args;
  // A missing argument takes the default given by the caller. The dereference relies on
  // parseDouble returning a value whenever it is handed a default.
  double arg(std::size_t i, double defaultValue) const {
    return i < args.size() ? *parseDouble(args[i], defaultValue) : defaultValue;
  }
};

Call readCall(const ValueMap& m) {
  Call c;
  c.name = m.get("name").toString();
  // When "args" is not a list the call keeps an empty argument list, so its arguments fall back to
  // their defaults.
  if (const ListPtr* args = m.get("args").ifList()) c.args = **args;
  return c;
}

// Defaults are neutral for the kind of matrix: 0 for offsets and angles, 1 for factors. So
// diagonal3_values with the single argument 2 scales by 2, 1, 1.
ui::Matrix4 construct(const Call& c) {
  if (c.name == "identity") return ui::Matrix4::identity();
  if (c.name == "translation_values") {
    return ui::Matrix4::translation(c.arg(0, 0), c.arg(1, 0), c.arg(2, 0));
  }
  if (c.name == "diagonal3_values") {
    return ui::Matrix4::scaling(c.arg(0, 1), c.arg(1, 1), c.arg(2, 1));
  }
  if (c.name == "rotation_z") return ui::Matrix4::rotationZ(c.arg(0, 0));
  if (c.name == "skew_x") return ui::Matrix4::skewX(c.arg(0, 0));
  if (c.name == "skew_y") return ui::Matrix4::skewY(c.arg(0, 0));
  throw ParseError("Unsupported Matrix4 constructor: " + c.name);
}

// Changes `m` in place, so the result depends on the order of the calls. An unknown name throws
// instead of being skipped, since a dropped step would yield a different matrix.
void apply(ui::Matrix4& m, const Call& c) {
  if (c.name == "translate") {
    m.translate(c.arg(0, 0), c.arg(1, 0), c.arg(2, 0));
  } else if (c.name == "scale") {
    // The argument count picks the meaning: [2] scales all three axes by 2, while [2, 3] scales x
    // by 2 and y by 3 and keeps z at 1. No argument gives the factor 1.
    if (c.args.size() <= 1) {
      const double s = c.arg(0, 1);
      m.scale(s, s, s);
    } else if (c.args.size() == 2) {
      m.scale(c.arg(0, 1), c.arg(1, 1), 1);
    } else {
      m.scale(c.arg(0, 1), c.arg(1, 1), c.arg(2, 1));
    }
  } else if (c.name == "rotate_x") {
    m.multiply(ui::Matrix4::rotationX(c.arg(0, 0)));
  } else if (c.name == "rotate_y") {
    m.multiply(ui::Matrix4::rotationY(c.arg(0, 0)));
  } else if (c.name == "rotate_z") {
    m.multiply(ui::Matrix4::rotationZ(c.arg(0, 0)));
  } else if (c.name == "set_entry") {
    const auto row = c.args.size() > 0 ? *parseInt(c.args[0], 0) : 0;
    const auto col = c.args.size() > 1 ? *parseInt(c.args[1], 0) : 0;
    // Checked before the casts to int, so setEntry only gets indices from 0 to 3. A row of 4 with
    // column 0 throws with "4, 0" in the message.
    if (row < 0 || row > 3 || col < 0 || col > 3) {
      throw ParseError("Matrix4 entry out of range: " + std::to_string(row) + ", " +
                       std::to_string(col));
    }
    m.setEntry(static_cast<int>(row), static_cast<int>(col), c.arg(2, 0));
  } else if (c.name == "multiply") {
    // The argument is itself a recording and is replayed to a full matrix first. Without an
    // argument the replay gets a value that is not a map and throws.
    m.multiply(replayMatrix4Recording(c.args.empty() ? Value() : c.args[0]));
  } else {
    throw ParseError("Unsupported Matrix4 operation: " + c.name);
  }
}

// Null stays unset, so the user of the struct can tell "not given" from a chosen quality.
std::optional<ui::FilterQuality> quality(const ValueMap& m) {
  const Value& v = m.get("filter_quality");
  if (v.isNull()) return std::nullopt;
  return parseFilterQuality(v);
}

// Defaults to true, matching the initial value in the detail structs.
bool hitTests(const ValueMap& m) {
  return *parseBool(m.get("transform_hit_tests"), true);
}

}  // namespace

ui::Matrix4 replayMatrix4Recording(const Value& recording) {
  const MapPtr* map = recording.ifMap();
  if (!map) throw ParseError("matrix must be a map");
  const ValueMap& m = **map;
  ui::Matrix4 out;
  // Without a "ctor" map the operations start from the default-constructed matrix.
  if (const MapPtr* ctor = m.get("ctor").ifMap()) out = construct(readCall(**ctor));
  if (const ListPtr* ops = m.get("ops").ifList()) {
    for (const Value& op : **ops) {
      // Entries that are not maps are skipped silently; only a map with an unknown name makes
      // apply throw.
      if (const MapPtr* call = op.ifMap()) apply(out, readCall(**call));
    }
  }
  return out;
}

std::optional<OffsetDetails> parseOffsetDetails(const Value& value) {
  if (value.isNull()) return std::nullopt;
  const ui::Offset o = *parseOffset(value);
  OffsetDetails d;
  d.x = o.dx;
  d.y = o.dy;
  // parseOffset has read the position from the whole value; the two extra settings exist only in
  // the map form, and other forms keep the struct's defaults.
  if (const MapPtr* m = value.ifMap()) {
    d.transformHitTests = hitTests(**m);
    d.filterQuality = quality(**m);
  }
  return d;
}

std::optional<ScaleDetails> parseScale(const Value& value) {
  if (value.isNull()) return std::nullopt;
  ScaleDetails d;
  // A bare number such as 1.5 sets only the uniform scale and leaves scaleX and scaleY unset, with
  // the center alignment from the struct. Any other value is read as a map.
  if (value.isNumber()) {
    d.scale = value.asDouble();
    return d;
  }
  const ValueMap& m = *value.asMap();
  d.scale = parseDouble(m.get("scale"));
  d.scaleX = parseDouble(m.get("scale_x"));
  d.scaleY = parseDouble(m.get("scale_y"));
  d.alignment = *parseAlignment(m.get("alignment"), ui::Alignment::center());
  d.origin = parseOffset(m.get("origin"));
  d.transformHitTests = hitTests(m);
  d.filterQuality = quality(m);
  return d;
}

std::optional<RotationDetails> parseRotationDetails(const Value& value) {
  if (value.isNull()) return std::nullopt;
  RotationDetails d;
  // The short form: a bare number is the angle, and the other fields keep their defaults.
  if (value.isNumber()) {
    d.angle = value.asDouble();
    return d;
  }
  const ValueMap& m = *value.asMap();
  d.angle = *parseDouble(m.get("angle"), 0.0);
  d.alignment = *parseAlignment(m.get("alignment"), ui::Alignment::center());
  d.origin = parseOffset(m.get("origin"));
  d.transformHitTests = hitTests(m);
  d.filterQuality = quality(m);
  return d;
}

// Unlike scale and rotation there is no number form; a value that is not null is read as a map,
// where a missing axis means no flip.
std::optional<FlipDetails> parseFlipDetails(const Value& value) {
  if (value.isNull()) return std::nullopt;
  const ValueMap& m = *value.asMap();
  FlipDetails d;
  d.flipX = *parseBool(m.get("flip_x"), false);
  d.flipY = *parseBool(m.get("flip_y"), false);
  d.origin = parseOffset(m.get("origin"));
  d.transformHitTests = hitTests(m);
  d.filterQuality = quality(m);
  return d;
}

std::optional<TransformDetails> parseTransformDetails(const Value& value) {
  if (value.isNull()) return std::nullopt;
  const ValueMap& m = *value.asMap();
  TransformDetails d;
  // "matrix" is required: when it is missing the replay throws, and no details are returned.
  d.matrix = replayMatrix4Recording(m.get("matrix"));
  d.origin = parseOffset(m.get("origin"));
  // Left unset when absent, whereas scale and rotation fall back to the center.
  d.alignment = parseAlignment(m.get("alignment"));
  d.transformHitTests = hitTests(m);
  d.filterQuality = quality(m);
  return d;
}

std::optional<OffsetDetails> getOffsetDetails(const Control& c, std::string_view name) {
  return parseOffsetDetails(c.get(name));
}
std::optional<ScaleDetails> getScale(const Control& c, std::string_view name) {
  return parseScale(c.get(name));
}
std::optional<RotationDetails> getRotationDetails(const Control& c, std::string_view name) {
  return parseRotationDetails(c.get(name));
}
std::optional<FlipDetails> getFlipDetails(const Control& c, std::string_view name) {
  return parseFlipDetails(c.get(name));
}
std::optional<TransformDetails> getTransformDetails(const Control& c, std::string_view name) {
  return parseTransformDetails(c.get(name));
}

std::optional<ui::Matrix4> parseRotationToMatrix4(const Value& value, const ui::Rect& rect) {
  auto angle = parseDouble(value);
  if (!angle) return std::nullopt;
  const ui::Offset c = rect.center();
  // Moves the center to the origin, rotates, then moves it back; the calls stand in reverse of the
  // order in which they act on a point. For a 100 by 50 rect at the origin, the center (50, 25)
  // goes to (0, 0), is unmoved by the rotation and returns to (50, 25).
  ui::Matrix4 m = ui::Matrix4::translation(c.dx, c.dy);
  m.rotateZ(*angle);
  m.translate(-c.dx, -c.dy);
  return m;
}

}  // namespace zorv
