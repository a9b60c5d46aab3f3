/*
 * Converts control values into the toolkit's layout types: insets, alignments, offsets, sizes and
 * constraints. The parse functions do the work on a value, and the get functions fetch a named
 * property from a control and pass it to the matching parser. Null generally gives the caller's
 * default or nothing, while a map that is present fills its own missing keys, mostly with 0. Enum
 * names are looked up through constant tables shared by one parseEnum helper. Sizes, constraints
 * and offset lists are the tolerant readers, where a value of another kind gives nothing.
 */
#include "client/src/utils/geometry_parsers.h"

#include <limits>

#include "client/src/extensions/literal_parsers.h"
#include "client/src/extensions/parse_enum.h"
#include "client/src/utils/parse_error.h"
#include "client/src/utils/widget_state_parsers.h"

namespace zorv {

namespace {

// Reads one key of a map with a fallback. The dereference relies on parseDouble returning a value
// whenever it is given a default.
double number(const ValueMap& m, std::string_view key, double defaultValue) {
  return *parseDouble(m.get(key), defaultValue);
}

using ui::CrossAxisAlignment;
using ui::MainAxisAlignment;
// Each table pairs the name used in control properties with its toolkit member. The array length
// is part of the type: when a member is added the count must grow with it, and a count that is too
// large leaves value-initialized entries at the end.
constexpr std::array<EnumMember<MainAxisAlignment>, 6> kMainAxis{
    {{"start", MainAxisAlignment::start},
     {"end", MainAxisAlignment::end},
     {"center", MainAxisAlignment::center},
     {"spaceBetween", MainAxisAlignment::spaceBetween},
     {"spaceAround", MainAxisAlignment::spaceAround},
     {"spaceEvenly", MainAxisAlignment::spaceEvenly}}};
constexpr std::array<EnumMember<CrossAxisAlignment>, 5> kCrossAxis{
    {{"start", CrossAxisAlignment::start},
     {"end", CrossAxisAlignment::end},
     {"center", CrossAxisAlignment::center},
     {"stretch", CrossAxisAlignment::stretch},
     {"baseline", CrossAxisAlignment::baseline}}};
constexpr std::array<EnumMember<ui::WrapAlignment>, 6> kWrap{
    {{"start", ui::WrapAlignment::start},
     {"end", ui::WrapAlignment::end},
     {"center", ui::WrapAlignment::center},
     {"spaceBetween", ui::WrapAlignment::spaceBetween},
     {"spaceAround", ui::WrapAlignment::spaceAround},
     {"spaceEvenly", ui::WrapAlignment::spaceEvenly}}};
// Wrap's cross axis has a table of its own with three names; "stretch" and "baseline" belong to
// kCrossAxis only.
constexpr std::array<EnumMember<ui::WrapCrossAlignment>, 3> kWrapCross{
    {{"start", ui::WrapCrossAlignment::start},
     {"end", ui::WrapCrossAlignment::end},
     {"center", ui::WrapCrossAlignment::center}}};
constexpr std::array<EnumMember<ui::TabAlignment>, 4> kTab{
    {{"start", ui::TabAlignment::start},
     {"startOffset", ui::TabAlignment::startOffset},
     {"fill", ui::TabAlignment::fill},
     {"center", ui::TabAlignment::center}}};

}  // namespace

// The default stands in for null only. A map is never combined with it: {"left": 8} gives 8, 0, 0,
// 0 whatever the default holds.
std::optional<ui::EdgeInsets> parseEdgeInsets(const Value& value,
                                              std::optional<ui::EdgeInsets> defaultValue) {
  if (value.isNull()) return defaultValue;
  if (value.isNumber()) return ui::EdgeInsets::all(value.asDouble());
  const ValueMap& m = *value.asMap();
  return ui::EdgeInsets::fromLTRB(number(m, "left", 0), number(m, "top", 0), number(m, "right", 0),
                                  number(m, "bottom", 0));
}

std::optional<ui::EdgeInsetsDirectional> parseEdgeInsetsDirectional(const Value& value) {
  if (value.isNull()) return std::nullopt;
  if (value.isNumber()) return ui::EdgeInsetsDirectional::all(value.asDouble());
  const ValueMap& m = *value.asMap();
  // The arguments run start, top, end, bottom, so "left" lands on the start side, which is the
  // right-hand side in a right-to-left layout.
  return ui::EdgeInsetsDirectional::fromSTEB(number(m, "left", 0), number(m, "top", 0),
                                             number(m, "right", 0), number(m, "bottom", 0));
}

std::optional<ui::WidgetStateProperty<ui::EdgeInsetsGeometry>> parseWidgetStateEdgeInsets(
    const Value& value, std::optional<ui::EdgeInsetsGeometry> defaultValue) {
  // The converter reads a value with parseEdgeInsets and wraps the result in the more general
  // geometry type. It passes no default of its own, so a null value stays absent there and the
  // default is left to getWidgetStateProperty.
  return getWidgetStateProperty<ui::EdgeInsetsGeometry>(
      value,
      [](const Value& v) -> std::optional<ui::EdgeInsetsGeometry> {
        auto e = parseEdgeInsets(v);
        if (!e) return std::nullopt;
        return ui::EdgeInsetsGeometry(*e);
      },
      defaultValue);
}

std::optional<ui::EdgeInsets> getEdgeInsets(const Control& c, std::string_view name,
                                            std::optional<ui::EdgeInsets> defaultValue) {
  return parseEdgeInsets(c.get(name), defaultValue);
}
std::optional<ui::EdgeInsetsDirectional> getEdgeInsetsDirectional(const Control& c,
                                                                  std::string_view name) {
  return parseEdgeInsetsDirectional(c.get(name));
}
// Goes through the padding alias in the header, without a default.
std::optional<ui::WidgetStateProperty<ui::EdgeInsetsGeometry>> getWidgetStatePadding(
    const Control& c, std::string_view name) {
  return parseWidgetStatePadding(c.get(name));
}

// An empty map is not the same as null: it gives (0, 0), while null gives the default.
std::optional<ui::Alignment> parseAlignment(const Value& value,
                                            std::optional<ui::Alignment> defaultValue) {
  if (value.isNull()) return defaultValue;
  const ValueMap& m = *value.asMap();
  return ui::Alignment(number(m, "x", 0), number(m, "y", 0));
}
std::optional<ui::Alignment> getAlignment(const Control& c, std::string_view name,
                                          std::optional<ui::Alignment> defaultValue) {
  return parseAlignment(c.get(name), defaultValue);
}

std::optional<MainAxisAlignment> parseMainAxisAlignment(const Value& v,
                                                        std::optional<MainAxisAlignment> d) {
  return parseEnum(kMainAxis, v, d);
}
std::optional<CrossAxisAlignment> parseCrossAxisAlignment(const Value& v,
                                                          std::optional<CrossAxisAlignment> d) {
  return parseEnum(kCrossAxis, v, d);
}
// The one alignment parser here that returns a plain value. It can dereference because it always
// supplies start as the default, so callers have no absent case to handle.
ui::WrapAlignment parseWrapAlignment(const Value& v) {
  return *parseEnum(kWrap, v, std::optional(ui::WrapAlignment::start));
}
std::optional<ui::WrapCrossAlignment> parseWrapCrossAlignment(
    const Value& v, std::optional<ui::WrapCrossAlignment> d) {
  return parseEnum(kWrapCross, v, d);
}
std::optional<ui::TabAlignment> parseTabAlignment(const Value& v,
                                                  std::optional<ui::TabAlignment> d) {
  return parseEnum(kTab, v, d);
}
std::optional<MainAxisAlignment> getMainAxisAlignment(const Control& c, std::string_view name,
                                                      std::optional<MainAxisAlignment> d) {
  return parseMainAxisAlignment(c.get(name), d);
}
std::optional<CrossAxisAlignment> getCrossAxisAlignment(const Control& c, std::string_view name,
                                                        std::optional<CrossAxisAlignment> d) {
  return parseCrossAxisAlignment(c.get(name), d);
}
ui::WrapAlignment getWrapAlignment(const Control& c, std::string_view name) {
  return parseWrapAlignment(c.get(name));
}
std::optional<ui::WrapCrossAlignment> getWrapCrossAlignment(
    const Control& c, std::string_view name, std::optional<ui::WrapCrossAlignment> d) {
  return parseWrapCrossAlignment(c.get(name), d);
}
std::optional<ui::TabAlignment> getTabAlignment(const Control& c, std::string_view name,
                                                std::optional<ui::TabAlignment> d) {
  return parseTabAlignment(c.get(name), d);
}

// Accepts a list or a map. In a list the first two entries are used and the rest ignored, so [3,
// 4, 5] gives (3, 4). A value that is neither null, list nor map fails in asMap.
std::optional<ui::Offset> parseOffset(const Value& value, std::optional<ui::Offset> defaultValue) {
  if (value.isNull()) return defaultValue;
  if (const ListPtr* list = value.ifList()) {
    // The length must be checked before the two entries are indexed below.
    if ((*list)->size() < 2) {
      throw ParseError("An offset list needs two numbers, got " + value.toString());
    }
    return ui::Offset(*parseDouble((**list)[0], 0.0), *parseDouble((**list)[1], 0.0));
  }
  const ValueMap& m = *value.asMap();
  return ui::Offset(number(m, "x", 0), number(m, "y", 0));
}
std::optional<ui::Offset> getOffset(const Control& c, std::string_view name) {
  return parseOffset(c.get(name));
}

// Null entries vanish, so [[1, 2], null, [3, 4]] gives two offsets and positions may shift against
// the input. An entry of the wrong shape is not dropped: parseOffset throws and the whole list
// fails.
std::optional<std::vector<ui::Offset>> parseOffsetList(const Value& value) {
  const ListPtr* list = value.ifList();
  if (!list) return std::nullopt;
  std::vector<ui::Offset> out;
  for (const Value& v : **list) {
    if (auto o = parseOffset(v)) out.push_back(*o);
  }
  return out;
}

// Both sides are needed. Unlike the insets and offsets above, a missing side is not read as 0:
// {"width": 10} gives no size.
std::optional<ui::Size> parseSize(const Value& value) {
  const MapPtr* m = value.ifMap();
  if (!m) return std::nullopt;
  auto w = parseDouble((*m)->get("width"));
  auto h = parseDouble((*m)->get("height"));
  if (!w || !h) return std::nullopt;
  return ui::Size(*w, *h);
}
std::optional<ui::Size> getSize(const Control& c, std::string_view name) {
  return parseSize(c.get(name));
}
// Each value handed to the converter follows the parseSize rules, so an incomplete map counts as
// absent.
std::optional<ui::WidgetStateProperty<ui::Size>> parseWidgetStateSize(const Value& value) {
  return getWidgetStateProperty<ui::Size>(value, [](const Value& v) { return parseSize(v); });
}

// A missing minimum is 0 and a missing maximum is infinity, meaning unbounded. {"min_width": 100}
// thus allows widths from 100 up and any height. The constructor takes minimum and maximum width
// first, then the two heights.
std::optional<ui::BoxConstraints> parseBoxConstraints(const Value& value) {
  const MapPtr* m = value.ifMap();
  if (!m) return std::nullopt;
  const double inf = std::numeric_limits<double>::infinity();
  return ui::BoxConstraints(number(**m, "min_width", 0), number(**m, "max_width", inf),
                            number(**m, "min_height", 0), number(**m, "max_height", inf));
}
std::optional<ui::BoxConstraints> getBoxConstraints(const Control& c, std::string_view name) {
  return parseBoxConstraints(c.get(name));
}

}  // namespace zorv
