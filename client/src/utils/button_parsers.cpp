/*
 * Converts the property values of buttons into toolkit types: a full button style, the size of a
 * Cupertino button and the place of a floating action button. The style parser reads one map key
 * by key, sending each to the parser for its type, and uses the caller's defaults for some of the
 * fields. Size and location instead always give a usable value, falling back to large and
 * endFloat. The get functions read fixed property names from a control and pass the values on.
 */
#include "client/src/utils/button_parsers.h"

#include "client/src/extensions/literal_parsers.h"
#include "client/src/extensions/time_parsers.h"
#include "client/src/utils/border_parsers.h"
#include "client/src/utils/color_parsers.h"
#include "client/src/utils/geometry_parsers.h"
#include "client/src/utils/mouse_parsers.h"
#include "client/src/utils/text_style_parsers.h"
#include "client/src/utils/theme_parsers.h"
#include "client/src/utils/widget_state_parsers.h"
#include "client/src/widgets/property_readers.h"

namespace zorv {

// A value that is not a map is ignored instead of throwing. The defaults belong to single fields
// and apply only once there is a map: without one the result is absent, and the caller has to deal
// with that.
std::optional<ui::ButtonStyle> parseButtonStyle(const Value& value, const ui::ThemeData& theme,
                                                const ButtonStyleDefaults& d) {
  if (value.isNull() || !value.isMap()) return std::nullopt;
  const ValueMap& m = *value.asMap();
  const ui::ThemeData* t = &theme;
  ui::ButtonStyle s;
  s.foregroundColor = parseWidgetStateColor(m.get("color"), t, d.foregroundColor);
  s.backgroundColor = parseWidgetStateColor(m.get("bgcolor"), t, d.backgroundColor);
  s.overlayColor = parseWidgetStateColor(m.get("overlay_color"), t, d.overlayColor);
  s.shadowColor = parseWidgetStateColor(m.get("shadow_color"), t, d.shadowColor);
  s.elevation = parseWidgetStateDouble(m.get("elevation"), d.elevation);
  s.animationDuration = parseDuration(m.get("animation_duration"));
  // The converter exists to wrap the parsed insets in EdgeInsetsGeometry, passing an empty result
  // through as empty.
  s.padding = getWidgetStateProperty<ui::EdgeInsetsGeometry>(
      m.get("padding"),
      [](const Value& v) -> std::optional<ui::EdgeInsetsGeometry> {
        if (auto e = parseEdgeInsets(v)) return ui::EdgeInsetsGeometry(*e);
        return std::nullopt;
      },
      d.padding);
  // A side without a color takes the scheme's outline color.
  const ui::Color sideColor = theme.colorScheme.outline();
  // The scheme color fills in a side that has no color, while d.borderSide is the default for the
  // property as a whole.
  s.side = getWidgetStateProperty<ui::BorderSide>(
      m.get("side"), [t, sideColor](const Value& v) { return parseBorderSide(v, t, sideColor); },
      d.borderSide);
  s.shape = parseWidgetStateOutlinedBorder(m.get("shape"), t, d.shape);
  // Icons share the default of the text color, so a default foreground colors both unless
  // "icon_color" is given.
  s.iconColor = parseWidgetStateColor(m.get("icon_color"), t, d.foregroundColor);
  if (auto a = parseAlignment(m.get("alignment"))) s.alignment = ui::AlignmentGeometry(*a);
  s.enableFeedback = parseBool(m.get("enable_feedback"));
  if (auto styles = parseWidgetStateTextStyle(m.get("text_style"), t)) {
    // Each style stands alone instead of merging onto the button's own label style.
    auto base = *styles;
    s.textStyle = ui::WidgetStateProperty<ui::TextStyleRef>::resolveWith(
        [base](const ui::WidgetStates& states) -> std::optional<ui::TextStyleRef> {
          // An absent style and a null one are both returned untouched, since there is nothing to
          // copy.
          auto style = base.resolve(states);
          if (!style || !*style) return style;
          // The resolved style is shared, so the flag is changed on a copy, made anew at each
          // resolve.
          auto own = std::make_shared<ui::TextStyle>(**style);
          own->inherit = false;
          return ui::TextStyleRef(std::move(own));
        });
  }
  s.iconSize = parseWidgetStateDouble(m.get("icon_size"));
  s.visualDensity = parseVisualDensity(m.get("visual_density"));
  s.mouseCursor = parseWidgetStateMouseCursor(m.get("mouse_cursor"));
  s.fixedSize = parseWidgetStateSize(m.get("fixed_size"));
  s.maximumSize = parseWidgetStateSize(m.get("maximum_size"));
  s.minimumSize = parseWidgetStateSize(m.get("minimum_size"));
  return s;
}

std::optional<ui::ButtonStyle> getButtonStyle(const Control& c, const ui::ThemeData& theme,
                                              const ButtonStyleDefaults& defaults) {
  return parseButtonStyle(c.get("style"), theme, defaults);
}

// Case is ignored. Null, other kinds and unknown names all give large.
ui::CupertinoButtonSize parseCupertinoButtonSize(const Value& value) {
  if (!value.isString()) return ui::CupertinoButtonSize::large;
  const std::string name = lowerCase(value.asString());
  if (name == "small") return ui::CupertinoButtonSize::small;
  if (name == "medium") return ui::CupertinoButtonSize::medium;
  return ui::CupertinoButtonSize::large;
}

ui::CupertinoButtonSize getCupertinoButtonSize(const Control& c) {
  return parseCupertinoButtonSize(c.get("size"));
}

// A string is looked up by its lower-case name, and a map or list is read as an offset that
// becomes a custom location. An unknown name or an unreadable offset ends at endFloat.
ui::FloatingActionButtonLocation parseFloatingActionButtonLocation(const Value& value) {
  if (value.isString()) {
    if (auto l = ui::standardFabLocationNamed(lowerCase(value.asString()))) return *l;
    return ui::StandardFabLocation::endFloat;
  }
  // Null, numbers and other kinds leave here, so parseOffset sees only maps and lists.
  if (!value.isMap() && !value.ifList()) return ui::StandardFabLocation::endFloat;
  if (auto offset = parseOffset(value)) {
    return ui::CustomFloatingActionButtonLocation{offset->dx, offset->dy};
  }
  return ui::StandardFabLocation::endFloat;
}

ui::FloatingActionButtonLocation getFloatingActionButtonLocation(const Control& c) {
  return parseFloatingActionButtonLocation(c.get("floating_action_button_location"));
}

}  // namespace zorv
