/*
 * Reads form-field settings from control values: three enum parsers that match names without
 * regard to case, and one parser for a strut style map. Unknown names and values of the wrong kind
 * do not throw in the enum parsers; they fall back to a fixed member or to the caller's default.
 */
#include "client/src/utils/form_field_parsers.h"

#include <unordered_map>

#include "client/src/widgets/property_readers.h"

namespace zorv {

// The name is lower-cased before the lookup, so the table's keys must be written in lower case:
// "streetAddress" is found as "streetaddress", and a key with a capital would never match. The
// table is built on the first call and kept.
KeyboardType parseKeyboardType(const Value& value) {
  static const std::unordered_map<std::string, KeyboardType> names{
      {"datetime", KeyboardType::datetime},
      {"email", KeyboardType::email},
      {"multiline", KeyboardType::multiline},
      {"name", KeyboardType::name},
      {"none", KeyboardType::none},
      {"number", KeyboardType::number},
      {"phone", KeyboardType::phone},
      {"streetaddress", KeyboardType::streetAddress},
      {"text", KeyboardType::text},
      {"url", KeyboardType::url},
      {"visiblepassword", KeyboardType::visiblePassword},
      {"websearch", KeyboardType::webSearch},
      {"twitter", KeyboardType::twitter},
  };
  if (!value.isString()) return KeyboardType::text;
  auto it = names.find(lowerCase(value.asString()));
  return it == names.end() ? KeyboardType::text : it->second;
}

// Outline is the answer both for a value that is not a string and for an unknown name, so callers
// cannot tell these from an explicit "outline".
FormFieldInputBorder parseFormFieldInputBorder(const Value& value) {
  if (!value.isString()) return FormFieldInputBorder::outline;
  const std::string name = lowerCase(value.asString());
  if (name == "underline") return FormFieldInputBorder::underline;
  if (name == "none") return FormFieldInputBorder::none;
  return FormFieldInputBorder::outline;
}

// There is no built-in fallback here: a non-string and an unknown name both give the caller's
// default.
OverlayVisibilityMode parseOverlayVisibilityMode(const Value& value,
                                                 OverlayVisibilityMode defaultValue) {
  if (!value.isString()) return defaultValue;
  const std::string name = lowerCase(value.asString());
  if (name == "never") return OverlayVisibilityMode::never;
  if (name == "editing") return OverlayVisibilityMode::editing;
  if (name == "notediting") return OverlayVisibilityMode::notEditing;
  if (name == "always") return OverlayVisibilityMode::always;
  return defaultValue;
}

// A value that is not a map gives no strut at all, while an empty map gives one with normal style
// and no forced height. Size, weight, height and leading are passed on as parsed.
std::optional<ui::StrutStyle> parseStrutStyle(const Value& value) {
  if (!value.isMap()) return std::nullopt;
  const MapPtr map = value.asMap();
  ui::StrutStyle s;
  s.fontSize = parseDouble(map->get("size"));
  s.fontWeight = parseFontWeight(map->get("weight"));
  s.fontStyle =
      parseBool(map->get("italic")).value_or(false) ? ui::FontStyle::italic : ui::FontStyle::normal;
  // The family is assigned only from a string; otherwise the strut keeps the family it was
  // constructed with.
  if (Value family = map->get("font_family"); family.isString()) s.fontFamily = family.asString();
  s.height = parseDouble(map->get("height"));
  s.leading = parseDouble(map->get("leading"));
  s.forceStrutHeight = parseBool(map->get("force_strut_height")).value_or(false);
  return s;
}

}  // namespace zorv
