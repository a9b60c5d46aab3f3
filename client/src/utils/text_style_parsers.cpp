/*
 * Converts loosely typed property values into the toolkit's text types: styles, alignments,
 * decorations, capitalization and selections. The enumerations go through small name tables, and a
 * style map is read key by key with the number, color and enumeration parsers. The get functions
 * pick a property off a control and pass it to the matching parse function. Colors are resolved
 * with the theme passed in, and what a map leaves out mostly stays unset in the resulting style.
 * Selections also travel the other way, back into a map.
 */
#include "client/src/utils/text_style_parsers.h"

#include <algorithm>
#include <charconv>

#include "client/src/extensions/literal_parsers.h"
#include "client/src/extensions/parse_enum.h"
#include "client/src/utils/box_parsers.h"
#include "client/src/utils/color_parsers.h"
#include "client/src/utils/drawing_parsers.h"
#include "client/src/utils/widget_state_parsers.h"

namespace zorv {

namespace {

constexpr std::array<EnumMember<ui::TextAlign>, 6> kAlign{{{"left", ui::TextAlign::left},
                                                           {"right", ui::TextAlign::right},
                                                           {"center", ui::TextAlign::center},
                                                           {"justify", ui::TextAlign::justify},
                                                           {"start", ui::TextAlign::start},
                                                           {"end", ui::TextAlign::end}}};
constexpr std::array<EnumMember<ui::TextOverflow>, 4> kOverflow{
    {{"clip", ui::TextOverflow::clip},
     {"fade", ui::TextOverflow::fade},
     {"ellipsis", ui::TextOverflow::ellipsis},
     {"visible", ui::TextOverflow::visible}}};
constexpr std::array<EnumMember<ui::TextBaseline>, 2> kBaseline{
    {{"alphabetic", ui::TextBaseline::alphabetic}, {"ideographic", ui::TextBaseline::ideographic}}};
constexpr std::array<EnumMember<ui::TextDecorationStyle>, 5> kDecorationStyle{
    {{"solid", ui::TextDecorationStyle::solid},
     {"double", ui::TextDecorationStyle::double_},
     {"dotted", ui::TextDecorationStyle::dotted},
     {"dashed", ui::TextDecorationStyle::dashed},
     {"wavy", ui::TextDecorationStyle::wavy}}};
constexpr std::array<EnumMember<ui::TextCapitalization>, 4> kCapitalization{
    {{"words", ui::TextCapitalization::words},
     {"sentences", ui::TextCapitalization::sentences},
     {"characters", ui::TextCapitalization::characters},
     {"none", ui::TextCapitalization::none}}};
// Used in both directions: to read an affinity and to name it again in textSelectionToMap.
constexpr std::array<EnumMember<ui::TextAffinity>, 2> kAffinity{
    {{"upstream", ui::TextAffinity::upstream}, {"downstream", ui::TextAffinity::downstream}}};

std::string text(const Value& v) {
  return v.isString() ? v.asString() : v.toString();
}

}  // namespace

std::optional<int> parseFontWeight(const Value& value) {
  if (value.isNull()) return std::nullopt;
  std::string t = text(value);
  std::transform(t.begin(), t.end(), t.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (t == "normal") return 400;
  if (t == "bold") return 700;
  // The last two digits must be zeros: "w500" gives 5 * 100 = 500, while "w650", "w1000" and a
  // bare "500" are unset.
  if (t.size() == 4 && t[0] == 'w' && t[1] >= '1' && t[1] <= '9' && t.substr(2) == "00") {
    return (t[1] - '0') * 100;
  }
  return std::nullopt;
}

std::optional<std::vector<ui::FontVariation>> parseFontVariations(const Value& value) {
  if (!value.isString()) return std::nullopt;
  const std::string& t = value.asString();
  // This looks at the text as sent, unlike parseFontWeight, which lower-cases it first. So "W600"
  // gives a weight of 600 but no axis, and "w650" gives no weight but sets the axis to 650.
  if (!t.starts_with('w')) return std::nullopt;
  const double weight = *parseDouble(Value(t.substr(1)), 0.0);
  return std::vector<ui::FontVariation>{{"wght", weight}};
}

std::optional<ui::TextDecoration> parseTextDecorations(const Value& value) {
  const auto bits = parseInt(value, 0);
  ui::TextDecoration d;
  // Only the three known bits are kept: 5 is underline plus line through (1 + 4), and 8 leaves an
  // empty mask, which is returned as unset.
  d.mask = static_cast<std::uint8_t>(*bits & 7);
  if (d.isNone()) return std::nullopt;
  return d;
}

std::optional<ui::TextStyle> parseTextStyle(const Value& value, const ui::ThemeData* theme,
                                            std::optional<ui::TextStyle> defaultValue) {
  // The default stands in only for a null value. Once there is a map, the default is ignored and
  // not merged with it, so keys the map lacks do not fall back to the default's fields.
  if (value.isNull()) return defaultValue;
  const ValueMap& m = *value.asMap();
  ui::TextStyle s;
  // The one "weight" key feeds two fields, the weight and the variable font axis, and each parser
  // applies its own rules to it.
  const Value& weight = m.get("weight");
  s.fontWeight = parseFontWeight(weight);
  s.fontVariations = parseFontVariations(weight);
  s.decoration = parseTextDecorations(m.get("decoration"));
  s.fontSize = parseDouble(m.get("size"));
  // A false "italic" is treated like an absent one: the font style is left alone, not set to
  // upright.
  if (*parseBool(m.get("italic"), false)) s.fontStyle = ui::FontStyle::italic;
  if (const Value& family = m.get("font_family"); !family.isNull()) s.fontFamily = text(family);
  s.fontFamilyFallback = parseList<std::string>(m.get("font_family_fallback"), &text);
  s.height = parseDouble(m.get("height"));
  s.decorationStyle = parseTextDecorationStyle(m.get("decoration_style"));
  s.decorationColor = parseColor(m.get("decoration_color"), theme);
  s.decorationThickness = parseDouble(m.get("decoration_thickness"));
  s.color = parseColor(m.get("color"), theme);
  s.backgroundColor = parseColor(m.get("bgcolor"), theme);
  s.shadows = parseBoxShadows(m.get("shadow"), theme);
  s.foreground = parsePaint(m.get("foreground"), theme);
  s.letterSpacing = parseDouble(m.get("letter_spacing"));
  s.overflow = parseTextOverflow(m.get("overflow"));
  s.wordSpacing = parseDouble(m.get("word_spacing"));
  s.textBaseline = parseTextBaseline(m.get("text_baseline"));
  return s;
}

std::optional<ui::TextStyle> getTextStyle(const Control& c, std::string_view name,
                                          const ui::ThemeData* theme,
                                          std::optional<ui::TextStyle> defaultValue) {
  return parseTextStyle(c.get(name), theme, std::move(defaultValue));
}

std::optional<ui::WidgetStateProperty<ui::TextStyleRef>> parseWidgetStateTextStyle(
    const Value& value, const ui::ThemeData* theme, ui::TextStyleRef defaultTextStyle) {
  std::optional<ui::TextStyleRef> d;
  // A null default stays an empty optional. Wrapping it would give an optional that holds a null
  // pointer, which looks like a real default.
  if (defaultTextStyle) d = defaultTextStyle;
  return getWidgetStateProperty<ui::TextStyleRef>(
      value,
      [theme](const Value& v) -> std::optional<ui::TextStyleRef> {
        auto s = parseTextStyle(v, theme);
        // A null value yields no style at all, so it stays distinct from an empty map, which
        // yields a style with nothing set in it.
        if (!s) return std::nullopt;
        return std::make_shared<const ui::TextStyle>(std::move(*s));
      },
      d);
}
std::optional<ui::WidgetStateProperty<ui::TextStyleRef>> getWidgetStateTextStyle(
    const Control& c, std::string_view name, const ui::ThemeData* theme) {
  return parseWidgetStateTextStyle(c.get(name), theme);
}

// The style is returned as a copy, so the caller does not hold a pointer into the theme.
std::optional<ui::TextStyle> parseTextThemeStyle(const Value& name, const ui::ThemeData* theme) {
  if (name.isNull() || !theme) return std::nullopt;
  const ui::TextStyle* s = theme->textTheme.styleNamed(text(name));
  if (!s) return std::nullopt;
  return *s;
}

std::optional<ui::TextAlign> parseTextAlign(const Value& v, std::optional<ui::TextAlign> d) {
  return parseEnum(kAlign, v, d);
}
ui::TextAlign getTextAlign(const Control& c) {
  // The result can be dereferenced because a default is passed in; the same holds for the other
  // getters here that return a plain enumeration.
  return *parseTextAlign(c.get("text_align"), ui::TextAlign::start);
}
std::optional<ui::TextOverflow> parseTextOverflow(const Value& v) {
  return parseEnum(kOverflow, v);
}
std::optional<ui::TextOverflow> getTextOverflow(const Control& c) {
  return parseTextOverflow(c.get("overflow"));
}
std::optional<ui::TextBaseline> parseTextBaseline(const Value& v) {
  return parseEnum(kBaseline, v);
}
std::optional<ui::TextDecorationStyle> parseTextDecorationStyle(const Value& v) {
  return parseEnum(kDecorationStyle, v);
}
std::optional<ui::TextCapitalization> parseTextCapitalization(
    const Value& v, std::optional<ui::TextCapitalization> d) {
  return parseEnum(kCapitalization, v, d);
}
ui::TextCapitalization getTextCapitalization(const Control& c) {
  return *parseTextCapitalization(c.get("capitalization"), ui::TextCapitalization::none);
}
ui::TextAffinity parseTextAffinity(const Value& v) {
  return *parseEnum(kAffinity, v, std::optional(ui::TextAffinity::downstream));
}

// Offsets are limited to the range from 0 to textLength: for a text of length 5, a base of 9
// becomes 5 and an extent of -2 becomes 0. The two are not put in order, so a selection whose base
// lies after its extent keeps its direction.
std::optional<ui::TextSelection> parseTextSelection(const Value& value, int textLength) {
  if (value.isNull()) return std::nullopt;
  const ValueMap& m = *value.asMap();
  auto offset = [&](std::string_view key) {
    const auto v = *parseInt(m.get(key), 0);
    // The clamp runs on the 64-bit value, before the narrowing to int, so a huge offset ends at
    // the text's end instead of wrapping. The max turns a negative length into 0, since std::clamp
    // requires that its lower bound not exceed its upper one.
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, std::max(0, textLength)));
  };
  ui::TextSelection s;
  s.baseOffset = offset("base_offset");
  s.extentOffset = offset("extent_offset");
  s.affinity = parseTextAffinity(m.get("affinity"));
  s.isDirectional = *parseBool(m.get("directional"), false);
  return s;
}
std::optional<ui::TextSelection> getTextSelection(const Control& c, int textLength) {
  return parseTextSelection(c.get("selection"), textLength);
}

// The keys and affinity names are those parseTextSelection reads, so a reported selection can be
// sent back as a property. Keep the two in step.
Value textSelectionToMap(const ui::TextSelection& s) {
  return Value::map({{"base_offset", s.baseOffset},
                     {"extent_offset", s.extentOffset},
                     {"affinity", std::string(enumName(kAffinity, s.affinity))},
                     {"directional", s.isDirectional}});
}

}  // namespace zorv
