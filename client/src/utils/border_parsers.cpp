/*
 * Turns loosely typed property values into radii, border sides, borders, outlined shapes and
 * notches. The parsers build on one another: a border runs the side parser four times, an outlined
 * shape combines side and corner radii, and notches are made of outlined shapes. The get functions
 * only fetch a property from a control and pass it to the matching parser. Inner calls supply a
 * default of their own, which is what lets their optional results be dereferenced without a check.
 * Nothing is kept between calls.
 */
#include "client/src/utils/border_parsers.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "client/src/extensions/literal_parsers.h"
#include "client/src/extensions/parse_enum.h"
#include "client/src/utils/color_parsers.h"
#include "client/src/utils/widget_state_parsers.h"
#include "toolkit/painting/shape_borders.h"

namespace zorv {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF, and a plain char holding a non-ASCII byte can be negative.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

// The result is certain to hold a value only if `d` does: 8 gives circular(8), but null, a map or
// the string "8" hands back `d` as it came, empty or not.
std::optional<ui::Radius> parseRadius(const Value& value, std::optional<ui::Radius> d) {
  if (!value.isNumber()) return d;
  return ui::Radius::circular(value.asDouble());
}
std::optional<ui::Radius> getRadius(const Control& c, std::string_view name,
                                    std::optional<ui::Radius> d) {
  return parseRadius(c.get(name), d);
}

// The default stands in only for null. Once a map is given, corners it leaves out are zero rather
// than taken from `d`, so {"top_left": 8} rounds one corner by 8 and leaves three square.
std::optional<ui::BorderRadius> parseBorderRadius(const Value& value,
                                                  std::optional<ui::BorderRadius> d) {
  if (value.isNull()) return d;
  if (value.isNumber()) return ui::BorderRadius::circular(value.asDouble());
  const ValueMap& m = *value.asMap();
  auto corner = [&](std::string_view key) { return *parseRadius(m.get(key), ui::Radius::zero()); };
  return ui::BorderRadius::only(corner("top_left"), corner("top_right"), corner("bottom_left"),
                                corner("bottom_right"));
}
std::optional<ui::BorderRadius> getBorderRadius(const Control& c, std::string_view name,
                                                std::optional<ui::BorderRadius> d) {
  return parseBorderRadius(c.get(name), d);
}

// Null and values that are not strings fall through to solid, so a side map without "style" is
// drawn. The comparison ignores case.
ui::BorderStyle parseBorderStyle(const Value& value) {
  return value.isString() && equalsIgnoreCase(value.asString(), "none") ? ui::BorderStyle::none
                                                                        : ui::BorderStyle::solid;
}

// Two defaults act at different levels: `defaultValue` replaces the whole side when the value is
// null, while `defaultSideColor` only fills in the color of a map that is present. An empty map is
// therefore a real side, solid and 1.0 wide, aligned inside, in the default color.
std::optional<ui::BorderSide> parseBorderSide(const Value& value, const ui::ThemeData* theme,
                                              ui::Color defaultSideColor,
                                              std::optional<ui::BorderSide> defaultValue) {
  if (value.isNull()) return defaultValue;
  const ValueMap& m = *value.asMap();
  ui::BorderSide side;
  side.color = *parseColor(m.get("color"), theme, defaultSideColor);
  side.width = *parseDouble(m.get("width"), 1.0);
  side.strokeAlign = *parseDouble(m.get("stroke_align"), ui::kStrokeAlignInside);
  side.style = parseBorderStyle(m.get("style"));
  return side;
}
std::optional<ui::BorderSide> getBorderSide(const Control& c, std::string_view name,
                                            const ui::ThemeData* theme) {
  return parseBorderSide(c.get(name), theme);
}

// Null gives no border at all, whereas an empty map gives a border object whose four sides are
// BorderSide::none().
std::shared_ptr<const ui::Border> parseBorder(const Value& value, const ui::ThemeData* theme) {
  if (value.isNull()) return nullptr;
  const ValueMap& m = *value.asMap();
  auto side = [&](std::string_view key) {
    // The BorderSide::none() default keeps the dereference valid for a missing key. Without it the
    // result would be empty.
    return *parseBorderSide(m.get(key), theme, ui::Color::black(), ui::BorderSide::none());
  };
  return std::make_shared<ui::Border>(side("top"), side("right"), side("bottom"), side("left"));
}
std::shared_ptr<const ui::Border> getBorder(const Control& c, std::string_view name,
                                            const ui::ThemeData* theme) {
  return parseBorder(c.get(name), theme);
}

// Unlike parseBorder, a value that is not a map is tolerated here and gives the default, as does a
// map without "_type".
std::shared_ptr<const ui::OutlinedBorder> parseOutlinedBorder(
    const Value& value, const ui::ThemeData* theme,
    std::shared_ptr<const ui::OutlinedBorder> defaultValue) {
  const MapPtr* mp = value.ifMap();
  if (!mp) return defaultValue;
  const ValueMap& m = **mp;
  const Value& typeValue = m.get("_type");
  if (typeValue.isNull()) return defaultValue;
  // Lowering the type makes the match ignore case, so the literals below must be all lower case:
  // "roundedRectangle" arrives as "roundedrectangle".
  const std::string type = lower(typeValue.toString());
  // Both helpers are lambdas so that a key is read only in a branch that needs it. A stadium or
  // circle, for instance, never looks at "radius".
  auto side = [&] {
    return *parseBorderSide(m.get("side"), theme, ui::Color::black(), ui::BorderSide::none());
  };
  auto radius = [&] { return *parseBorderRadius(m.get("radius"), ui::BorderRadius::zero()); };
  if (type == "roundedrectangle") {
    return std::make_shared<ui::RoundedRectangleBorder>(side(), radius());
  }
  if (type == "stadium") return std::make_shared<ui::StadiumBorder>(side());
  if (type == "circle") {
    return std::make_shared<ui::CircleBorder>(side(), *parseDouble(m.get("eccentricity"), 0.0));
  }
  if (type == "beveledrectangle") {
    return std::make_shared<ui::BeveledRectangleBorder>(side(), radius());
  }
  if (type == "continuousrectangle") {
    return std::make_shared<ui::ContinuousRectangleBorder>(side(), radius());
  }
  return defaultValue;
}
std::shared_ptr<const ui::OutlinedBorder> getOutlinedBorder(const Control& c, std::string_view name,
                                                            const ui::ThemeData* theme) {
  return parseOutlinedBorder(c.get(name), theme);
}

// Each state's value goes through parseOutlinedBorder.
std::optional<ui::WidgetStateProperty<ui::ShapeBorderPtr>> parseWidgetStateOutlinedBorder(
    const Value& value, const ui::ThemeData* theme, ui::ShapeBorderPtr defaultOutlinedBorder) {
  std::optional<ui::ShapeBorderPtr> d;
  // A null pointer is left out of the optional, so that "no default" is not passed on as a default
  // that holds a null shape.
  if (defaultOutlinedBorder) d = defaultOutlinedBorder;
  return getWidgetStateProperty<ui::ShapeBorderPtr>(
      value,
      [theme](const Value& v) -> std::optional<ui::ShapeBorderPtr> {
        ui::ShapeBorderPtr s = parseOutlinedBorder(v, theme);
        if (!s) return std::nullopt;
        return s;
      },
      d);
}

// States are resolved later, each time the property is asked, against a table built once here. For
// {"hovered": A, "default": B}, a current hovered state gives A and no match gives B.
std::optional<ui::WidgetStateProperty<ui::BorderSide>> parseWidgetStateBorderSide(
    const Value& value, const ui::ThemeData* theme) {
  if (value.isNull()) return std::nullopt;
  const ValueMap& m = *value.asMap();
  if (m.contains("width") || m.contains("color")) {
    // The value is known not to be null here, so parseBorderSide returns a side and the
    // dereference holds.
    return ui::WidgetStateProperty<ui::BorderSide>::all(*parseBorderSide(value, theme));
  }
  // The two vectors run in parallel: the side at an index belongs to the key at the same index, so
  // they must be filled together.
  struct Table {
    std::vector<std::string> keys;
    std::vector<std::optional<ui::BorderSide>> sides;
  };
  // Shared ownership lets the resolver below keep the table after this function has returned.
  auto table = std::make_shared<Table>();
  for (const auto& [key, v] : m) {
    std::string k = key;
    // Trims both ends. A key of blanks only is emptied by the first erase, since npos removes
    // everything; npos + 1 then wraps to 0, which keeps the second erase valid on the empty
    // string.
    k.erase(0, k.find_first_not_of(" \t\r\n"));
    k.erase(k.find_last_not_of(" \t\r\n") + 1);
    table->keys.push_back(lower(k));
    table->sides.push_back(parseBorderSide(v, theme));
  }
  return ui::WidgetStateProperty<ui::BorderSide>::resolveWith(
      [table](const ui::WidgetStates& states) -> std::optional<ui::BorderSide> {
        const int hit = resolveWidgetStateKey(table->keys, states);
        if (hit >= 0) return table->sides[static_cast<std::size_t>(hit)];
        // Reached only when no listed key matched. A "default" entry whose side was null is passed
        // over, leaving no side.
        for (std::size_t i = 0; i < table->keys.size(); ++i) {
          if (table->keys[i] == "default" && table->sides[i]) return table->sides[i];
        }
        return ui::BorderSide::none();
      });
}

// The type is compared as it stands, without the lowering that parseOutlinedBorder applies to its
// own types.
std::optional<ui::NotchShape> parseNotchedShape(const Value& value, const ui::ThemeData* theme) {
  if (value.isNull()) return std::nullopt;
  const ValueMap& m = *value.asMap();
  const Value& type = m.get("_type");
  if (type == Value("circular")) {
    ui::NotchShape n;
    n.kind = ui::NotchShape::Kind::circular;
    n.inverted = *parseBool(m.get("inverted"), false);
    return n;
  }
  if (type == Value("auto")) {
    ui::NotchShape n;
    n.kind = ui::NotchShape::Kind::automatic;
    // The host falls back to a plain continuous rectangle, while the guest may stay null.
    n.host = parseOutlinedBorder(m.get("host"), theme,
                                 std::make_shared<ui::ContinuousRectangleBorder>());
    n.guest = parseOutlinedBorder(m.get("guest"), theme);
    return n;
  }
  return std::nullopt;
}
std::optional<ui::NotchShape> getNotchedShape(const Control& c, const ui::ThemeData* theme) {
  return parseNotchedShape(c.get("shape"), theme);
}

}  // namespace zorv
