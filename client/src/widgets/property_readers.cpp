#include "client/src/widgets/property_readers.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "toolkit/material/color_scheme.h"
#include "toolkit/material/colors.h"

namespace zorv {

std::string lowerCase(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::optional<double> readDouble(const Value& value) {
  if (value.isNumber()) return value.asDouble();
  if (const std::string* text = value.ifString()) {
    char* end = nullptr;
    double d = std::strtod(text->c_str(), &end);
    if (!text->empty() && end && *end == '\0') return d;
  }
  return std::nullopt;
}

namespace {

std::optional<ui::Color> hexColor(std::string hex) {
  if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
  if (hex.size() == 6) hex = "ff" + hex;
  if (hex.size() != 8 || !std::all_of(hex.begin(), hex.end(), ::isxdigit)) return std::nullopt;
  return ui::Color(static_cast<std::uint32_t>(std::strtoul(hex.c_str(), nullptr, 16)));
}

std::optional<ui::Color> namedColor(const std::string& name, const ui::ThemeData& theme) {
  static const std::pair<const char*, std::uint32_t> kPlain[] = {
      {"transparent", 0x00000000u}, {"black", 0xFF000000u},   {"white", 0xFFFFFFFFu},
      {"black12", 0x1F000000u},     {"black26", 0x42000000u}, {"black38", 0x61000000u},
      {"black45", 0x73000000u},     {"black54", 0x8A000000u}, {"black87", 0xDD000000u},
      {"white10", 0x1AFFFFFFu},     {"white12", 0x1FFFFFFFu}, {"white24", 0x3DFFFFFFu},
      {"white30", 0x4DFFFFFFu},     {"white38", 0x62FFFFFFu}, {"white54", 0x8AFFFFFFu},
      {"white60", 0x99FFFFFFu},     {"white70", 0xB3FFFFFFu}};
  for (const auto& [plain, argb] : kPlain) {
    if (name == plain) return ui::Color(argb);
  }
  if (auto role = ui::colorRoleFromToken(name)) return theme.colorScheme.role(*role);
  // A swatch name, optionally followed by a shade ("amber100").
  std::size_t digits = name.find_first_of("0123456789");
  std::string swatchName = name.substr(0, digits);
  if (const ui::ColorSwatch* swatch = ui::materialSwatch(swatchName)) {
    if (digits == std::string::npos) return swatch->value();
    return swatch->shade(std::atoi(name.c_str() + digits));
  }
  return std::nullopt;
}

}  // namespace

std::optional<ui::Color> parseColor(const Value& value, const ui::ThemeData& theme) {
  const std::string* text = value.ifString();
  if (!text || text->empty()) return std::nullopt;
  std::string name = *text;
  std::optional<double> opacity;
  if (auto comma = name.find(','); comma != std::string::npos) {
    opacity = readDouble(Value(name.substr(comma + 1)));
    name = name.substr(0, comma);
  }
  std::optional<ui::Color> color =
      name[0] == '#' ? hexColor(name.substr(1)) : namedColor(lowerCase(name), theme);
  if (color && opacity) color = color->withOpacity(std::clamp(*opacity, 0.0, 1.0));
  return color;
}

std::optional<ui::EdgeInsets> parseEdgeInsets(const Value& value) {
  if (auto all = readDouble(value)) return ui::EdgeInsets::all(*all);
  if (!value.isMap()) return std::nullopt;
  const ValueMap& m = *value.asMap();
  auto side = [&](const char* name) { return readDouble(m.get(name)).value_or(0); };
  return ui::EdgeInsets::fromLTRB(side("left"), side("top"), side("right"), side("bottom"));
}

std::optional<ui::Alignment> parseAlignment(const Value& value) {
  if (value.isNull()) return std::nullopt;
  if (!value.isMap()) throw std::runtime_error("Alignment must be a map with x and y");
  const ValueMap& m = *value.asMap();
  return ui::Alignment{readDouble(m.get("x")).value_or(0), readDouble(m.get("y")).value_or(0)};
}

std::optional<ui::BorderRadius> parseBorderRadius(const Value& value) {
  if (auto all = readDouble(value)) return ui::BorderRadius::circular(*all);
  if (!value.isMap()) return std::nullopt;
  const ValueMap& m = *value.asMap();
  auto corner = [&](const char* name) {
    return ui::Radius::circular(readDouble(m.get(name)).value_or(0));
  };
  return ui::BorderRadius::only(corner("top_left"), corner("top_right"), corner("bottom_left"),
                                corner("bottom_right"));
}

ui::MainAxisAlignment parseMainAxisAlignment(const Value& value, ui::MainAxisAlignment fallback) {
  const std::string* text = value.ifString();
  if (!text) return fallback;
  std::string name = lowerCase(*text);
  if (name == "start") return ui::MainAxisAlignment::start;
  if (name == "end") return ui::MainAxisAlignment::end;
  if (name == "center") return ui::MainAxisAlignment::center;
  if (name == "spacebetween") return ui::MainAxisAlignment::spaceBetween;
  if (name == "spacearound") return ui::MainAxisAlignment::spaceAround;
  if (name == "spaceevenly") return ui::MainAxisAlignment::spaceEvenly;
  return fallback;
}

ui::CrossAxisAlignment parseCrossAxisAlignment(const Value& value,
                                               ui::CrossAxisAlignment fallback) {
  const std::string* text = value.ifString();
  if (!text) return fallback;
  std::string name = lowerCase(*text);
  if (name == "start") return ui::CrossAxisAlignment::start;
  if (name == "end") return ui::CrossAxisAlignment::end;
  if (name == "center") return ui::CrossAxisAlignment::center;
  if (name == "stretch") return ui::CrossAxisAlignment::stretch;
  if (name == "baseline") return ui::CrossAxisAlignment::baseline;
  return fallback;
}

std::optional<int> parseFontWeight(const Value& value) {
  const std::string* text = value.ifString();
  if (!text) return std::nullopt;
  std::string name = lowerCase(*text);
  if (name == "normal") return 400;
  if (name == "bold") return 700;
  if (name.size() == 4 && name[0] == 'w') {
    int weight = std::atoi(name.c_str() + 1);
    if (weight >= 100 && weight <= 900 && weight % 100 == 0) return weight;
  }
  return std::nullopt;
}

std::optional<ui::TextStyle> parseTextStyle(const Value& value, const ui::ThemeData& theme) {
  if (!value.isMap()) return std::nullopt;
  const ValueMap& m = *value.asMap();
  ui::TextStyle style;
  style.fontSize = readDouble(m.get("size"));
  style.fontWeight = parseFontWeight(m.get("weight"));
  if (m.get("italic").isBool() && m.get("italic").asBool()) style.fontStyle = ui::FontStyle::italic;
  if (const std::string* family = m.get("font_family").ifString()) style.fontFamily = *family;
  style.color = parseColor(m.get("color"), theme);
  style.backgroundColor = parseColor(m.get("bgcolor"), theme);
  return style;
}

ui::ThemeData parseTheme(const Value& value, ui::Brightness brightness,
                         const ui::ThemeData* parent) {
  ui::ThemeData::Options options{.brightness = brightness};
  if (parent) options.fontFamily = parent->fontFamily;
  if (value.isMap()) {
    const ValueMap& m = *value.asMap();
    ui::ThemeData base = ui::ThemeData(options);
    if (auto seed = parseColor(m.get("color_scheme_seed"), base)) options.seed = *seed;
    if (const std::string* family = m.get("font_family").ifString()) options.fontFamily = *family;
  }
  return ui::ThemeData(options);
}

}  // namespace zorv
