/*
 * Turns a field's "input_filter" map and its capitalization setting into the list of formatters
 * that its edits go through. The map is first read into a plain settings struct, which the
 * filtering formatter compiles into a pattern once, when it is built, and then keeps. A field with
 * neither setting gets an empty list.
 */
#include "client/src/utils/input_formatter_parsers.h"

#include "client/src/utils/form_field_parsers.h"
#include "client/src/widgets/property_readers.h"

namespace zorv {

std::optional<InputFilter> parseInputFilter(const Value& value) {
  if (!value.isMap()) return std::nullopt;
  const MapPtr map = value.asMap();
  const Value regex = map->get("regex_string");
  // Without an expression there is no filter at all, whatever the other keys say.
  if (regex.isNull()) return std::nullopt;
  InputFilter f;
  f.regexString = regex.isString() ? regex.asString() : regex.toString();
  // These fallbacks repeat the defaults declared in InputFilter, so a change to one has to be made
  // in both.
  f.multiline = parseBool(map->get("multiline")).value_or(false);
  f.caseSensitive = parseBool(map->get("case_sensitive")).value_or(true);
  f.unicode = parseBool(map->get("unicode")).value_or(false);
  f.dotAll = parseBool(map->get("dot_all")).value_or(false);
  f.allow = parseBool(map->get("allow")).value_or(true);
  if (Value r = map->get("replacement_string"); r.isString()) f.replacementString = r.asString();
  return f;
}

namespace {

std::shared_ptr<const ui::TextPattern> compile(const InputFilter& f) {
  // The text is always matched as UTF-8, so "unicode" needs nothing more.
  return std::make_shared<const ui::TextPattern>(
      f.regexString,
      ui::RegexOptions{
          .multiline = f.multiline, .caseSensitive = f.caseSensitive, .dotAll = f.dotAll});
}

}  // namespace

// The base class is built before the members, so compile reads the filter before it is moved into
// filter_.
CustomFilteringTextInputFormatter::CustomFilteringTextInputFormatter(InputFilter filter)
    : ui::MatchingTextInputFormatter(compile(filter)), filter_(std::move(filter)) {}

ui::TextInputFormatters InputFormatterParsers::formatters(const Control& c) {
  ui::TextInputFormatters out;
  if (auto filter = parseInputFilter(c.get("input_filter"))) {
    out.push_back(std::make_shared<CustomFilteringTextInputFormatter>(std::move(*filter)));
  }
  const ui::TextCapitalization caps = getTextCapitalization(c);
  if (caps != ui::TextCapitalization::none) {
    out.push_back(std::make_shared<TextCapitalizationFormatter>(caps));
  }
  return out;
}

}  // namespace zorv
