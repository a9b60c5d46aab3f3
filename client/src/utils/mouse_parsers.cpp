/*
 * Checks cursor names against a fixed list and hands them on in lower case, either as one cursor
 * or as one per widget state. The state version runs the single-name parser on the values it is
 * given, so both accept the same names.
 */
#include "client/src/utils/mouse_parsers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "client/src/utils/widget_state_parsers.h"

namespace zorv {

namespace {

// Entries must be lower case, because the lookup compares them with a lower-cased name. The array
// size must also match the list: spare places would hold empty names, and an empty string would
// then pass as a cursor.
constexpr std::array<std::string_view, 36> kCursorNames{
    "alias",
    "allscroll",
    "basic",
    "cell",
    "click",
    "contextmenu",
    "copy",
    "disappearing",
    "forbidden",
    "grab",
    "grabbing",
    "help",
    "move",
    "nodrop",
    "none",
    "precise",
    "progress",
    "resizecolumn",
    "resizedown",
    "resizedownleft",
    "resizedownright",
    "resizeleft",
    "resizeleftright",
    "resizeright",
    "resizerow",
    "resizeup",
    "resizeupdown",
    "resizeupleft",
    "resizeupleftdownright",
    "resizeupright",
    "resizeuprightdownleft",
    "text",
    "verticaltext",
    "wait",
    "zoomin",
    "zoomout",
};

}  // namespace

std::optional<ui::MouseCursorName> parseMouseCursor(const Value& value,
                                                    std::optional<ui::MouseCursorName> d) {
  if (!value.isString()) return d;
  std::string name = value.asString();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  // The result is the lower-cased name, not the spelling that was sent: "allScroll" comes back as
  // "allscroll".
  if (std::find(kCursorNames.begin(), kCursorNames.end(), name) == kCursorNames.end()) return d;
  return name;
}

std::optional<ui::MouseCursorName> getMouseCursor(const Control& c) {
  return parseMouseCursor(c.get("mouse_cursor"));
}

std::optional<ui::WidgetStateProperty<ui::MouseCursorName>> parseWidgetStateMouseCursor(
    const Value& value, std::optional<ui::MouseCursorName> defaultValue) {
  return getWidgetStateProperty<ui::MouseCursorName>(
      value, [](const Value& v) { return parseMouseCursor(v); }, std::move(defaultValue));
}

std::optional<ui::WidgetStateProperty<ui::MouseCursorName>> getWidgetStateMouseCursor(
    const Control& c) {
  return parseWidgetStateMouseCursor(c.get("mouse_cursor"));
}

}  // namespace zorv
