/*
 * Turns the text form of a color into a ui::Color. Readers of controls and values end in
 * colorFromString, which cuts the text at its commas, sends the first piece to the hex or the
 * named-color reader by its prefix, then writes the second piece over the alpha. A failed match
 * travels back as nullopt, and parseColor is where it becomes the caller's default. Entries of a
 * state map go through the same function, so one syntax holds for single and per-state colors.
 */
#include "client/src/utils/color_parsers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>
#include <vector>

#include "client/src/extensions/literal_parsers.h"
#include "client/src/utils/widget_state_parsers.h"
#include "toolkit/cupertino/colors.h"
#include "toolkit/material/colors.h"

namespace zorv {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The prefix is already cut off. Three or four digits are doubled, so "f80" becomes "ff8800"; six
// get an opaque "ff" in front, giving "ffff8800", while "8f80" ends as "88ff8800". A length other
// than 3, 4, 6 or 8 is no color.
std::optional<ui::Color> fromHex(std::string_view digits) {
  std::string d(digits);
  if (d.size() == 3 || d.size() == 4) {
    std::string doubled;
    for (char c : d) doubled.append(2, c);
    d = doubled;
  }
  if (d.size() == 6) d = "ff" + d;
  if (d.size() != 8) return std::nullopt;
  std::uint32_t argb = 0;
  auto [end, ec] = std::from_chars(d.data(), d.data() + d.size(), argb, 16);
  // from_chars stops at the first character that is no hex digit, so the end test is what rejects
  // "12345g".
  if (ec != std::errc() || end != d.data() + d.size()) return std::nullopt;
  return ui::Color(argb);
}

struct PlainColor {
  std::string_view name;
  ui::Color color;
};

const std::vector<PlainColor>& plainColors() {
  namespace c = ui::colors;
  // Names must stay lower case, since the search compares them with lower-cased text.
  static const std::vector<PlainColor> table = {
      {"white10", c::white10}, {"white12", c::white12},         {"white24", c::white24},
      {"white30", c::white30}, {"white38", c::white38},         {"white54", c::white54},
      {"white60", c::white60}, {"white70", c::white70},         {"white", c::white},
      {"black12", c::black12}, {"black26", c::black26},         {"black38", c::black38},
      {"black45", c::black45}, {"black54", c::black54},         {"black87", c::black87},
      {"black", c::black},     {"transparent", c::transparent},
  };
  return table;
}

// Splits the text into letters and digits and asks the tables in a fixed order; a name found in
// more than one goes to the first. For "Red400" name is "red", whole is "red400" and shade is 400.
std::optional<ui::Color> fromNamedColor(const ui::ThemeData* theme, std::string_view text) {
  // ^([a-zA-Z]+)([0-9]*)$
  std::size_t letters = 0;
  while (letters < text.size() && std::isalpha(static_cast<unsigned char>(text[letters]))) {
    ++letters;
  }
  if (letters == 0) return std::nullopt;
  for (std::size_t i = letters; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  }
  const std::string name = lower(text.substr(0, letters));
  const std::string whole = lower(text);
  int shade = 0;
  if (letters < text.size()) {
    auto digits = text.substr(letters);
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), shade);
    if (ec != std::errc()) shade = -1;  // too many digits: no shade has that number
  }

  if (theme) {
    // Comes before the tables, so a theme role wins over a color of the same name.
    if (auto role = ui::colorRoleFromToken(name)) return theme->colorScheme.role(*role);
  }
  for (const auto& p : plainColors()) {
    // The digits belong to the name here: "white10" is an entry of its own, not a shade of white.
    if (p.name == whole) return p.color;
  }
  for (const auto& swatch : ui::materialPrimarySwatches()) {
    // A shade the swatch does not have falls back to its main value.
    if (swatch.name == name) return swatch.shade(shade).value_or(swatch.value());
  }
  if (const auto* c = ui::cupertinoColorNamed(whole)) return c->color;
  if (const auto* c = ui::cupertinoColorNamed(name)) return c->color;
  for (const auto& swatch : ui::materialAccentSwatches()) {
    if (swatch.name == name) return swatch.shade(shade).value_or(swatch.value());
  }
  return std::nullopt;
}

}  // namespace

std::optional<ui::Color> colorFromString(const ui::ThemeData* theme, std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto comma = text.find(',');
  const std::string_view colorPiece = text.substr(0, comma);
  std::optional<std::string_view> opacityPiece;
  if (comma != std::string_view::npos) {
    std::string_view rest = text.substr(comma + 1);
    // A third piece is ignored: "red,0.5,0.2" gives 0.5.
    opacityPiece = rest.substr(0, rest.find(','));
  }
  std::optional<ui::Color> color;
  if (colorPiece.starts_with('#')) {
    color = fromHex(colorPiece.substr(1));
  } else if (colorPiece.starts_with("0x")) {
    color = fromHex(colorPiece.substr(2));
  } else {
    color = fromNamedColor(theme, colorPiece);
  }
  if (color && opacityPiece) {
    // The default of 1.0 makes the dereference valid. "#80ff0000,0.5" ends with alpha 0.5, not
    // with half of the alpha it had.
    color->a = *parseDouble(Value(std::string(*opacityPiece)), 1.0);
  }
  return color;
}

std::optional<ui::Color> parseColor(std::string_view text, const ui::ThemeData* theme,
                                    std::optional<ui::Color> defaultValue) {
  auto c = colorFromString(theme, text);
  return c ? c : defaultValue;
}

std::optional<ui::Color> parseColor(const Value& value, const ui::ThemeData* theme,
                                    std::optional<ui::Color> defaultValue) {
  if (value.isNull()) return defaultValue;
  return parseColor(value.asString(), theme, defaultValue);
}

std::optional<ui::Color> getColor(const Control& control, std::string_view name,
                                  const ui::ThemeData* theme,
                                  std::optional<ui::Color> defaultValue) {
  const Value v = control.get(name);
  if (v.isNull()) return defaultValue;
  return parseColor(v.isString() ? v.asString() : v.toString(), theme, defaultValue);
}

std::optional<ui::WidgetStateProperty<ui::Color>> parseWidgetStateColor(
    const Value& value, const ui::ThemeData* theme, std::optional<ui::Color> defaultColor) {
  return getWidgetStateProperty<ui::Color>(
      value,
      [theme](const Value& v) -> std::optional<ui::Color> {
        if (v.isNull()) return std::nullopt;
        return colorFromString(theme, v.asString());
      },
      defaultColor);
}

std::optional<ui::WidgetStateProperty<ui::Color>> getWidgetStateColor(const Control& control,
                                                                      std::string_view name,
                                                                      const ui::ThemeData* theme) {
  return parseWidgetStateColor(control.get(name), theme);
}

}  // namespace zorv
