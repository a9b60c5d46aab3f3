/*
 * Builds what a box is painted with from property values: shadows, gradients, blend modes, color
 * and image filters, background images and the whole decoration. Small parsers read single values
 * or enum names, and larger ones call them for each key of a map. parseBoxDecoration stands at the
 * top: it parses every part, then leaves boxDecorationFromDetails to settle which parts may be
 * combined. Null usually gives an absent result or the caller's default. Gradient colors are
 * stricter, since a missing list or a bad entry throws ParseError.
 */
#include "client/src/utils/box_parsers.h"

#include "client/src/extensions/literal_parsers.h"
#include "client/src/extensions/misc_parsers.h"
#include "client/src/extensions/parse_enum.h"
#include "client/src/utils/border_parsers.h"
#include "client/src/utils/color_parsers.h"
#include "client/src/utils/geometry_parsers.h"
#include "client/src/utils/parse_error.h"
#include "toolkit/painting/image.h"

namespace zorv {

namespace {

// These tables pair the names used in property values with toolkit enum members. The array size
// has to grow with the entries: too small a size does not compile, and too large a one leaves
// value-initialized entries at the end.
constexpr std::array<EnumMember<ui::TileMode>, 4> kTileMode{{{"clamp", ui::TileMode::clamp},
                                                             {"repeated", ui::TileMode::repeated},
                                                             {"mirror", ui::TileMode::mirror},
                                                             {"decal", ui::TileMode::decal}}};
constexpr std::array<EnumMember<ui::BoxFit>, 7> kBoxFit{{{"fill", ui::BoxFit::fill},
                                                         {"contain", ui::BoxFit::contain},
                                                         {"cover", ui::BoxFit::cover},
                                                         {"fitWidth", ui::BoxFit::fitWidth},
                                                         {"fitHeight", ui::BoxFit::fitHeight},
                                                         {"none", ui::BoxFit::none},
                                                         {"scaleDown", ui::BoxFit::scaleDown}}};
constexpr std::array<EnumMember<ui::ImageRepeat>, 4> kRepeat{
    {{"repeat", ui::ImageRepeat::repeat},
     {"repeatX", ui::ImageRepeat::repeatX},
     {"repeatY", ui::ImageRepeat::repeatY},
     {"noRepeat", ui::ImageRepeat::noRepeat}}};
constexpr std::array<EnumMember<ui::FilterQuality>, 4> kQuality{
    {{"none", ui::FilterQuality::none},
     {"low", ui::FilterQuality::low},
     {"medium", ui::FilterQuality::medium},
     {"high", ui::FilterQuality::high}}};

}  // namespace

// Only null gives no shadow. An empty map gives a black one with zero offset, blur radius and
// spread, because every missing key has a fallback.
std::optional<ui::BoxShadow> parseBoxShadow(const Value& value, const ui::ThemeData* theme) {
  if (value.isNull()) return std::nullopt;
  const ValueMap& m = *value.asMap();
  ui::BoxShadow s;
  s.color = *parseColor(m.get("color"), theme, ui::Color::black());
  s.offset = *parseOffset(m.get("offset"), ui::Offset());
  s.blurStyle = parseBlurStyle(m.get("blur_style"));
  s.blurRadius = *parseDouble(m.get("blur_radius"), 0.0);
  s.spreadRadius = *parseDouble(m.get("spread_radius"), 0.0);
  return s;
}

// An empty list gives an empty vector, which is distinct from the absent result for null.
std::optional<std::vector<ui::BoxShadow>> parseBoxShadows(const Value& value,
                                                          const ui::ThemeData* theme) {
  if (value.isNull()) return std::nullopt;
  std::vector<ui::BoxShadow> out;
  if (const ListPtr* list = value.ifList()) {
    for (const Value& v : **list) {
      // Null entries are skipped, so [null, {...}] gives one shadow.
      if (auto s = parseBoxShadow(v, theme)) out.push_back(*s);
    }
  } else {
    // Null was handled at the top, so a single map always yields a shadow here and the dereference
    // holds.
    out.push_back(*parseBoxShadow(value, theme));
  }
  return out;
}
std::optional<std::vector<ui::BoxShadow>> getBoxShadows(const Control& c, std::string_view name,
                                                        const ui::ThemeData* theme) {
  return parseBoxShadows(c.get(name), theme);
}

// Order is kept. No default is passed to parseColor, so that an entry it can't read shows up as
// empty and stops the whole list, instead of being replaced by some other color.
std::vector<ui::Color> parseColors(const Value& list, const ui::ThemeData* theme) {
  std::vector<ui::Color> out;
  for (const Value& v : *list.asList()) {
    auto c = parseColor(v, theme);
    if (!c) throw ParseError("Invalid gradient color: " + v.toString());
    out.push_back(*c);
  }
  return out;
}

// A value that is not a list, null included, gives an empty vector instead of throwing.
std::vector<double> parseGradientStops(const Value& list) {
  std::vector<double> out;
  const ListPtr* l = list.ifList();
  if (!l) return out;
  for (const Value& v : **l) {
    if (auto d = parseDouble(v)) out.push_back(*d);
  }
  return out;
}

std::optional<double> parseRotation(const Value& value) {
  return parseDouble(value);
}

// The default is wrapped in an optional that always holds a value, which the dereference relies
// on.
ui::TileMode parseTileMode(const Value& value, ui::TileMode defaultValue) {
  return *parseEnum(kTileMode, value, std::optional(defaultValue));
}

// Colors are checked before the type is looked at, so a map without "colors" throws even if its
// type would have given no gradient. The parts common to the three kinds are parsed first, the
// type's branch fills its own geometry, and the common parts are then stored through the base
// pointer.
std::shared_ptr<const ui::Gradient> parseGradient(const Value& value, const ui::ThemeData* theme) {
  if (value.isNull()) return nullptr;
  const ValueMap& m = *value.asMap();
  const Value& type = m.get("_type");
  const Value& colorsValue = m.get("colors");
  if (colorsValue.isNull()) throw ParseError("A gradient needs \"colors\"");
  std::vector<ui::Color> colors = parseColors(colorsValue, theme);
  std::vector<double> stops = parseGradientStops(m.get("stops"));
  const auto rotation = parseRotation(m.get("rotation"));

  // Held as non-const so that the shared fields can be set after the branches; the return converts
  // it to a pointer to const.
  std::shared_ptr<ui::Gradient> g;
  if (type == Value("linear")) {
    auto linear = std::make_shared<ui::LinearGradient>();
    // Without "begin" and "end" the gradient runs from the left center to the right center.
    linear->begin = *parseAlignment(m.get("begin"), ui::Alignment::centerLeft());
    linear->end = *parseAlignment(m.get("end"), ui::Alignment::centerRight());
    g = linear;
  } else if (type == Value("radial")) {
    auto radial = std::make_shared<ui::RadialGradient>();
    radial->center = *parseAlignment(m.get("center"), ui::Alignment::center());
    radial->radius = *parseDouble(m.get("radius"), 0.5);
    // The focal point has no default: without one the gradient's own initial value stays in place.
    if (auto focal = parseAlignment(m.get("focal"))) radial->focal = *focal;
    radial->focalRadius = *parseDouble(m.get("focal_radius"), 0.0);
    g = radial;
  } else if (type == Value("sweep")) {
    auto sweep = std::make_shared<ui::SweepGradient>();
    sweep->center = *parseAlignment(m.get("center"), ui::Alignment::center());
    sweep->startAngle = *parseDouble(m.get("start_angle"), 0.0);
    sweep->endAngle = *parseDouble(m.get("end_angle"), 6.283185307179586);
    g = sweep;
  } else {
    return nullptr;
  }
  // The moves are sound only because neither vector is used again afterwards.
  g->colors = std::move(colors);
  g->stops = std::move(stops);
  g->tileMode = parseTileMode(m.get("tile_mode"));
  // No transform object is made without a rotation, so the field stays as the gradient initialized
  // it.
  if (rotation) g->transform = std::make_shared<ui::GradientRotation>(*rotation);
  return g;
}
std::shared_ptr<const ui::Gradient> getGradient(const Control& c, std::string_view name,
                                                const ui::ThemeData* theme) {
  return parseGradient(c.get(name), theme);
}

// Searches the toolkit's own names instead of a table like those above, so a mode added there is
// found here as long as the count covers it. An unknown name gives the default, just as null does.
std::optional<ui::BlendMode> parseBlendMode(const Value& value,
                                            std::optional<ui::BlendMode> defaultValue) {
  if (value.isNull()) return defaultValue;
  const std::string text = value.isString() ? value.asString() : value.toString();
  // The cast relies on the modes being numbered from 0 without gaps up to kBlendModeCount - 1.
  for (int i = 0; i < ui::kBlendModeCount; ++i) {
    const auto mode = static_cast<ui::BlendMode>(i);
    if (equalsIgnoreCase(ui::blendModeName(mode), text)) return mode;
  }
  return defaultValue;
}
std::optional<ui::BlendMode> getBlendMode(const Control& c, std::string_view name,
                                          std::optional<ui::BlendMode> defaultValue) {
  return parseBlendMode(c.get(name), defaultValue);
}

// Neither half gets a default, so a map with a color but no blend mode gives no filter.
std::optional<ui::ColorFilter> parseColorFilter(const Value& value, const ui::ThemeData* theme) {
  if (value.isNull()) return std::nullopt;
  const ValueMap& m = *value.asMap();
  auto color = parseColor(m.get("color"), theme);
  auto mode = parseBlendMode(m.get("blend_mode"));
  if (!color || !mode) return std::nullopt;
  return ui::ColorFilter::mode(*color, *mode);
}
std::optional<ui::ColorFilter> getColorFilter(const Control& c, std::string_view name,
                                              const ui::ThemeData* theme) {
  return parseColorFilter(c.get(name), theme);
}

// Null gives no filter object, while an unsupported kind gives a real filter with both sigmas 0. A
// caller that tests the pointer sees these two differently.
std::shared_ptr<const ui::ImageFilter> parseBlur(const Value& value) {
  if (value.isNull()) return nullptr;
  if (value.isNumber()) return ui::ImageFilter::blur(value.asDouble(), value.asDouble());
  if (const ListPtr* list = value.ifList()) {
    const auto& l = **list;
    if (l.empty()) return ui::ImageFilter::blur(0, 0);
    const double x = *parseDouble(l[0], 0.0);
    // A single entry serves both axes: [4] blurs by 4 and 4, [4, 2] by 4 and 2. Entries after the
    // second are ignored.
    const double y = l.size() > 1 ? *parseDouble(l[1], 0.0) : x;
    return ui::ImageFilter::blur(x, y);
  }
  if (const MapPtr* map = value.ifMap()) {
    const ValueMap& m = **map;
    // In a map each sigma stands alone: {"sigma_x": 4} blurs by 4 and 0, unlike the list [4].
    return ui::ImageFilter::blur(*parseDouble(m.get("sigma_x"), 0.0),
                                 *parseDouble(m.get("sigma_y"), 0.0),
                                 parseTileMode(m.get("tile_mode"), ui::TileMode::clamp));
  }
  return ui::ImageFilter::blur(0, 0);
}
std::shared_ptr<const ui::ImageFilter> getBlur(const Control& c, std::string_view name) {
  return parseBlur(c.get(name));
}

// The default may itself be empty, so the optional is returned as it is, unlike in the two parsers
// below.
std::optional<ui::BoxFit> parseBoxFit(const Value& value, std::optional<ui::BoxFit> d) {
  return parseEnum(kBoxFit, value, d);
}
ui::ImageRepeat parseImageRepeat(const Value& value) {
  return *parseEnum(kRepeat, value, std::optional(ui::ImageRepeat::noRepeat));
}
ui::FilterQuality parseFilterQuality(const Value& value, ui::FilterQuality defaultValue) {
  return *parseEnum(kQuality, value, std::optional(defaultValue));
}

// The result depends first on getting an image: if there is none, the value counts as absent and
// the other keys are never read.
std::optional<ui::DecorationImage> parseDecorationImage(const Value& value,
                                                        const ui::ThemeData* theme,
                                                        const ImageSourceLoader& loader) {
  if (value.isNull()) return std::nullopt;
  const ValueMap& m = *value.asMap();
  const Value& src = m.get("src");
  std::shared_ptr<const ui::Image> image;
  // A given loader takes over every kind of source, bytes included, and its null is final. Without
  // a loader only raw bytes can give an image, so a text source yields none.
  if (loader) {
    image = loader(src);
  } else if (const Bytes* bytes = src.ifBytes()) {
    auto decoded = ui::Image::decode(bytes->span());
    if (decoded) image = decoded.image();
  }
  if (!image) return std::nullopt;
  ui::DecorationImage out;
  out.image = image;
  auto& o = out.options;
  o.colorFilter = parseColorFilter(m.get("color_filter"), theme);
  // The fit stays empty when not given, whereas the settings around it fall back to fixed values
  // such as a scale of 1.0.
  o.fit = parseBoxFit(m.get("fit"));
  o.alignment = *parseAlignment(m.get("alignment"), ui::Alignment::center());
  o.repeat = parseImageRepeat(m.get("repeat"));
  o.scale = *parseDouble(m.get("scale"), 1.0);
  o.opacity = *parseDouble(m.get("opacity"), 1.0);
  o.filterQuality = parseFilterQuality(m.get("filter_quality"));
  o.invertColors = *parseBool(m.get("invert_colors"), false);
  // "match_text_direction" and "anti_alias" have no counterpart in the toolkit's image
  // options: decoration images are not mirrored, and scaled edges are always smoothed.
  return out;
}
std::optional<ui::DecorationImage> getDecorationImage(const Control& c, std::string_view name,
                                                      const ui::ThemeData* theme,
                                                      const ImageSourceLoader& loader) {
  return parseDecorationImage(c.get(name), theme, loader);
}

// The rules between the parts are applied here, so code that already holds parsed parts gets the
// same result as parseBoxDecoration.
ui::BoxDecorationPtr boxDecorationFromDetails(
    std::optional<ui::BlendMode> blendMode, std::shared_ptr<const ui::BoxBorder> border,
    std::optional<ui::BorderRadius> borderRadius, std::vector<ui::BoxShadow> shadows,
    std::optional<ui::Color> color, std::shared_ptr<const ui::Gradient> gradient,
    std::optional<ui::DecorationImage> image, ui::BoxShape shape) {
  auto d = std::make_shared<ui::BoxDecoration>();
  d->color = color;
  d->image = std::move(image);
  d->border = std::move(border);
  if (shape != ui::BoxShape::circle) d->borderRadius = borderRadius;
  d->boxShadow = std::move(shadows);
  // This test must come before the gradient is moved on the next line. A moved-from shared_ptr is
  // null, and a box with only a gradient would then lose its blend mode.
  if (color || gradient) d->backgroundBlendMode = blendMode;
  d->gradient = std::move(gradient);
  d->shape = shape;
  return d;
}

// The default is used whole and only for null. It is never merged with a map, so keys missing from
// the map do not take its parts.
ui::BoxDecorationPtr parseBoxDecoration(const Value& value, const ui::ThemeData* theme,
                                        ui::BoxDecorationPtr defaultValue,
                                        const ImageSourceLoader& loader) {
  if (value.isNull()) return defaultValue;
  const ValueMap& m = *value.asMap();
  const ui::BoxShape shape = parseBoxShape(m.get("shape"));
  auto radius = parseBorderRadius(m.get("border_radius"));
  // No default color is passed, so an absent color stays empty. That matters for the blend mode,
  // which is kept only if there is a color or a gradient.
  auto color = parseColor(m.get("bgcolor"), theme);
  auto gradient = parseGradient(m.get("gradient"), theme);
  auto blend = parseBlendMode(m.get("blend_mode"));
  auto border = parseBorder(m.get("border"), theme);
  auto shadows = parseBoxShadows(m.get("shadows"), theme);
  auto image = parseDecorationImage(m.get("image"), theme, loader);
  // The decoration stores a plain vector, so absent shadows and an empty list end up the same
  // here.
  return boxDecorationFromDetails(blend, std::move(border), radius,
                                  shadows ? std::move(*shadows) : std::vector<ui::BoxShadow>{},
                                  color, std::move(gradient), std::move(image), shape);
}
// Passing nullptr as the default means that a control without the property gets a null decoration.
ui::BoxDecorationPtr getBoxDecoration(const Control& c, std::string_view name,
                                      const ui::ThemeData* theme, const ImageSourceLoader& loader) {
  return parseBoxDecoration(c.get(name), theme, nullptr, loader);
}

}  // namespace zorv
