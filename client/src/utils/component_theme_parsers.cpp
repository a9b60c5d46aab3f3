/*
 * Reads the maps that describe component themes and lays them over existing theme data. A parser
 * copies its base, wraps the map in a Reader together with the theme and the hooks, and lets a
 * fill lambda write the keys it knows; set skips a field whose key gave nothing, so the base's
 * value shows through. Color tokens are resolved against the theme passed in, so its color scheme
 * must be ready before these parsers run. Hooks, where set, take over the reading of cursors,
 * button styles, menu styles and animation styles. A null map returns the base as it came.
 */
#include "client/src/utils/component_theme_parsers.h"

#include <algorithm>
#include <cctype>

#include "client/src/extensions/literal_parsers.h"
#include "client/src/extensions/misc_parsers.h"
#include "client/src/extensions/parse_enum.h"
#include "client/src/extensions/time_parsers.h"
#include "client/src/utils/border_parsers.h"
#include "client/src/utils/box_parsers.h"
#include "client/src/utils/button_parsers.h"
#include "client/src/utils/color_parsers.h"
#include "client/src/utils/geometry_parsers.h"
#include "client/src/utils/mouse_parsers.h"
#include "client/src/utils/text_style_parsers.h"
#include "client/src/utils/widget_state_parsers.h"

namespace zorv {

namespace {

using ui::Color;
template <class T>
using State = ui::WidgetStateProperty<T>;

// The array sizes in these name tables are written by hand: an entry added without raising the
// number does not compile, and a number too high leaves a blank entry at the end.
constexpr std::array<EnumMember<ui::TabBarIndicatorSize>, 2> kIndicatorSize{
    {{"tab", ui::TabBarIndicatorSize::tab}, {"label", ui::TabBarIndicatorSize::label}}};
constexpr std::array<EnumMember<ui::TabBarIndicatorAnimation>, 2> kIndicatorAnimation{
    {{"linear", ui::TabBarIndicatorAnimation::linear},
     {"elastic", ui::TabBarIndicatorAnimation::elastic}}};
constexpr std::array<EnumMember<ui::SnackBarDismissDirection>, 7> kDismiss{
    {{"vertical", ui::SnackBarDismissDirection::vertical},
     {"horizontal", ui::SnackBarDismissDirection::horizontal},
     {"endToStart", ui::SnackBarDismissDirection::endToStart},
     {"startToEnd", ui::SnackBarDismissDirection::startToEnd},
     {"up", ui::SnackBarDismissDirection::up},
     {"down", ui::SnackBarDismissDirection::down},
     {"none", ui::SnackBarDismissDirection::none}}};
constexpr std::array<EnumMember<ui::TooltipTriggerMode>, 3> kTrigger{
    {{"manual", ui::TooltipTriggerMode::manual},
     {"longPress", ui::TooltipTriggerMode::longPress},
     {"tap", ui::TooltipTriggerMode::tap}}};
constexpr std::array<EnumMember<ui::ProgressIndicatorStrokeCap>, 3> kProgressCap{
    {{"butt", ui::ProgressIndicatorStrokeCap::butt},
     {"round", ui::ProgressIndicatorStrokeCap::round},
     {"square", ui::ProgressIndicatorStrokeCap::square}}};

// Reads the keys of one component-theme map; every reader gives nothing for an absent key.
struct Reader {
  // References, not copies, so a Reader must not outlive the map, theme and hooks it was made
  // from; the parsers keep it on the stack for one call.
  const ValueMap& m;
  const ui::ThemeData& theme;
  const ThemeParseHooks& hooks;

  const Value& at(std::string_view k) const { return m.get(k); }
  // A token such as "primary" becomes a fixed color here, so a later change of scheme needs the
  // map to be parsed again. Text that is no color gives nothing and the base stays, but a value
  // that is not text, such as a state map, throws.
  std::optional<Color> color(std::string_view k) const { return parseColor(at(k), &theme); }
  // For fields that may differ by state; it accepts a single color as well as a map by state,
  // where the plain color reader would throw on the map.
  std::optional<State<Color>> stateColor(std::string_view k) const {
    return parseWidgetStateColor(at(k), &theme);
  }
  std::optional<double> number(std::string_view k) const { return parseDouble(at(k)); }
  std::optional<State<double>> stateNumber(std::string_view k) const {
    return parseWidgetStateDouble(at(k));
  }
  std::optional<bool> boolean(std::string_view k) const { return parseBool(at(k)); }
  std::optional<State<bool>> stateBool(std::string_view k) const {
    return parseWidgetStateBool(at(k));
  }
  // The parsed style is moved into a shared constant object, because the theme fields hold a
  // reference to a style, not the style itself. No style gives nullopt instead of an empty
  // reference.
  std::optional<ui::TextStyleRef> textStyle(std::string_view k) const {
    auto s = parseTextStyle(at(k), &theme);
    if (!s) return std::nullopt;
    return std::make_shared<const ui::TextStyle>(std::move(*s));
  }
  std::optional<State<ui::TextStyleRef>> stateTextStyle(std::string_view k) const {
    return parseWidgetStateTextStyle(at(k), &theme);
  }
  // The border parser signals no shape with a null pointer. It has to become nullopt, since an
  // optional holding a null pointer counts as a value and set would wipe the base's shape with it.
  std::optional<ui::ShapeBorderPtr> shape(std::string_view k) const {
    ui::ShapeBorderPtr s = parseOutlinedBorder(at(k), &theme);
    if (!s) return std::nullopt;
    return s;
  }
  std::optional<State<ui::ShapeBorderPtr>> stateShape(std::string_view k) const {
    return parseWidgetStateOutlinedBorder(at(k), &theme);
  }
  // Wraps the parsed insets in the more general geometry type of the theme fields, because set
  // needs the same type on both sides. The alignment reader wraps its result for the same reason.
  std::optional<ui::EdgeInsetsGeometry> insets(std::string_view k) const {
    auto e = parseEdgeInsets(at(k));
    if (!e) return std::nullopt;
    return ui::EdgeInsetsGeometry(*e);
  }
  std::optional<State<ui::EdgeInsetsGeometry>> stateInsets(std::string_view k) const {
    return parseWidgetStateEdgeInsets(at(k));
  }
  std::optional<ui::BorderSide> side(std::string_view k) const {
    return parseBorderSide(at(k), &theme);
  }
  std::optional<State<ui::BorderSide>> stateSide(std::string_view k) const {
    return parseWidgetStateBorderSide(at(k), &theme);
  }
  std::optional<ui::BorderRadius> radius(std::string_view k) const {
    return parseBorderRadius(at(k));
  }
  std::optional<ui::AlignmentGeometry> alignment(std::string_view k) const {
    auto a = parseAlignment(at(k));
    if (!a) return std::nullopt;
    return ui::AlignmentGeometry(*a);
  }
  std::optional<ui::BoxConstraints> constraints(std::string_view k) const {
    return parseBoxConstraints(at(k));
  }
  std::optional<ui::Clip> clip(std::string_view k) const { return parseClip(at(k)); }
  std::optional<ui::Duration> duration(std::string_view k) const { return parseDuration(at(k)); }
  std::optional<ui::VisualDensity> density(std::string_view k) const {
    return parseVisualDensity(at(k));
  }
  // Null is answered first, so the hook is not called for an absent key. A hook, when set,
  // replaces the built-in parser completely: if it returns nothing, the parser is not tried and
  // the base's cursor stays.
  std::optional<State<ui::MouseCursorName>> cursor(std::string_view k) const {
    const Value& v = at(k);
    if (v.isNull()) return std::nullopt;
    if (hooks.mouseCursor) return hooks.mouseCursor(v);
    return parseWidgetStateMouseCursor(v);
  }
  // Follows the same order as cursor, but the hook also gets the theme. The built-in parser runs
  // without ButtonStyleDefaults, so aspects missing from the map are left to the button's own
  // defaults.
  std::optional<ui::ButtonStyle> buttonStyle(std::string_view k) const {
    const Value& v = at(k);
    if (v.isNull()) return std::nullopt;
    if (hooks.buttonStyle) return hooks.buttonStyle(v, theme);
    return parseButtonStyle(v, theme);
  }
  std::optional<ui::BoxDecorationPtr> decoration(std::string_view k) const {
    auto d = parseBoxDecoration(at(k), &theme);
    if (!d) return std::nullopt;
    return d;
  }
  template <class E, std::size_t N>
  std::optional<E> oneOf(const EnumMembers<E, N>& members, std::string_view k) const {
    return parseEnum(members, at(k));
  }
};

// Writes a field when the map gave a value for it. With an elevation of 4 in the base, a map value
// of 2 gives 2 and an absent key leaves 4. It follows that a map can replace a value through set
// but cannot return a field to unset. T is deduced from both arguments, so the field and the
// parsed optional must hold exactly the same type.
template <class T>
void set(std::optional<T>& field, std::optional<T> value) {
  if (value) field = std::move(value);
}

// Shared frame of the parsers: copy the base, stop on null, otherwise let fill write into the
// copy. The base itself is not changed, so one base can serve several calls. Fill gets the Reader
// first and the copy second.
template <class T, class F>
T readOver(const Value& value, const ui::ThemeData& theme, const T& base,
           const ThemeParseHooks& hooks, F&& fill) {
  T t = base;
  // Must come before asMap, since null holds no map to read.
  if (value.isNull()) return t;
  const Reader r{*value.asMap(), theme, hooks};
  fill(r, t);
  return t;
}

}  // namespace

// Runs the same steps as readOver, spelled out. The navigation drawer parser also calls it for the
// entries of its icon theme, there with an empty base. The hooks are carried along, but none of
// these keys uses them.
ui::IconThemeData parseIconTheme(const Value& value, const ui::ThemeData& theme,
                                 const ui::IconThemeData& base, const ThemeParseHooks& hooks) {
  using Type = ui::IconThemeData;
  Type t = base;
  if (value.isNull()) return t;
  Reader r{*value.asMap(), theme, hooks};
  set(t.color, r.color("color"));
  set(t.applyTextScaling, r.boolean("apply_text_scaling"));
  set(t.fill, r.number("fill"));
  set(t.opacity, r.number("opacity"));
  set(t.size, r.number("size"));
  set(t.opticalSize, r.number("optical_size"));
  set(t.grade, r.number("grade"));
  set(t.weight, r.number("weight"));
  set(t.shadows, parseBoxShadows(r.at("shadows"), &theme));
  return t;
}

// A map with just "thickness" set to 2 changes that field and leaves color, space and both indents
// as the base has them.
ui::DividerThemeData parseDividerTheme(const Value& v, const ui::ThemeData& theme,
                                       const ui::DividerThemeData& base,
                                       const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.color, r.color("color"));
    set(t.space, r.number("space"));
    set(t.thickness, r.number("thickness"));
    set(t.leadingIndent, r.number("leading_indent"));
    set(t.trailingIndent, r.number("trailing_indent"));
  });
}

// Visibility, colors and thickness may differ by state, while the margins, the minimum length and
// interactivity are single values. The radius goes through parseRadius because the field takes a
// single corner radius; the Reader's radius yields a BorderRadius.
ui::ScrollbarThemeData parseScrollbarTheme(const Value& v, const ui::ThemeData& theme,
                                           const ui::ScrollbarThemeData& base,
                                           const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.trackVisibility, r.stateBool("track_visibility"));
    set(t.trackColor, r.stateColor("track_color"));
    set(t.trackBorderColor, r.stateColor("track_border_color"));
    set(t.thumbVisibility, r.stateBool("thumb_visibility"));
    set(t.thumbColor, r.stateColor("thumb_color"));
    set(t.thickness, r.stateNumber("thickness"));
    set(t.radius, parseRadius(r.at("radius")));
    set(t.crossAxisMargin, r.number("cross_axis_margin"));
    set(t.mainAxisMargin, r.number("main_axis_margin"));
    set(t.minThumbLength, r.number("min_thumb_length"));
    set(t.interactive, r.boolean("interactive"));
  });
}

ui::TabBarThemeData parseTabBarTheme(const Value& v, const ui::ThemeData& theme,
                                     const ui::TabBarThemeData& base,
                                     const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    // Written without set: when the key is absent or no color, the theme's primary color is used
    // and the base's indicator color is dropped.
    t.indicatorColor = r.color("indicator_color").value_or(r.theme.colorScheme.primary());
    set(t.indicatorSize, r.oneOf(kIndicatorSize, "indicator_size"));
    // Anything but a map leaves the base's indicator alone. A map builds a fresh one, so a part
    // missing inside it comes from the defaults below, not from the base's indicator.
    if (const MapPtr* ind = r.at("indicator").ifMap()) {
      const ValueMap& m = **ind;
      ui::UnderlineTabIndicator u;
      // The zero default makes the dereference valid when "insets" is absent.
      u.insets = ui::EdgeInsetsGeometry(*parseEdgeInsets(m.get("insets"), ui::EdgeInsets::zero()));
      // With no "border_side" the line is white and 2 wide; that default also makes the
      // dereference valid. The theme is handed on for color tokens in the side.
      u.borderSide = *parseBorderSide(m.get("border_side"), &r.theme, Color::black(),
                                      ui::BorderSide{.color = Color::white(), .width = 2.0});
      // Assigned directly, so an absent key leaves the radius unset.
      u.borderRadius = parseBorderRadius(m.get("border_radius"));
      t.indicator = u;
    }
    set(t.indicatorAnimation, r.oneOf(kIndicatorAnimation, "indicator_animation"));
    set(t.splashBorderRadius, r.radius("splash_border_radius"));
    set(t.tabAlignment, parseTabAlignment(r.at("tab_alignment")));
    set(t.overlayColor, r.stateColor("overlay_color"));
    set(t.dividerColor, r.color("divider_color"));
    set(t.mouseCursor, r.cursor("mouse_cursor"));
    set(t.dividerHeight, r.number("divider_height"));
    set(t.labelColor, r.color("label_color"));
    set(t.unselectedLabelColor, r.color("unselected_label_color"));
    set(t.labelPadding, r.insets("label_padding"));
    set(t.labelTextStyle, r.textStyle("label_text_style"));
    set(t.unselectedLabelTextStyle, r.textStyle("unselected_label_text_style"));
  });
}

// Fields are replaced whole, not merged: a "title_text_style" that gives just a size takes the
// place of the base's title style, and a weight or color set there is gone. The same holds for the
// paddings and the shape.
ui::DialogThemeData parseDialogTheme(const Value& v, const ui::ThemeData& theme,
                                     const ui::DialogThemeData& base,
                                     const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.backgroundColor, r.color("bgcolor"));
    set(t.shadowColor, r.color("shadow_color"));
    set(t.iconColor, r.color("icon_color"));
    set(t.elevation, r.number("elevation"));
    set(t.shape, r.shape("shape"));
    set(t.titleTextStyle, r.textStyle("title_text_style"));
    set(t.contentTextStyle, r.textStyle("content_text_style"));
    set(t.alignment, r.alignment("alignment"));
    set(t.actionsPadding, r.insets("actions_padding"));
    set(t.clipBehavior, r.clip("clip_behavior"));
    set(t.barrierColor, r.color("barrier_color"));
    set(t.insetPadding, r.insets("inset_padding"));
  });
}

// The "size_constraints" value replaces the base's constraints as one unit, so a map that gives
// just a maximum width does not keep the base's minimum.
ui::BottomSheetThemeData parseBottomSheetTheme(const Value& v, const ui::ThemeData& theme,
                                               const ui::BottomSheetThemeData& base,
                                               const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.backgroundColor, r.color("bgcolor"));
    set(t.shape, r.shape("shape"));
    set(t.showDragHandle, r.boolean("show_drag_handle"));
    set(t.clipBehavior, r.clip("clip_behavior"));
    set(t.sizeConstraints, r.constraints("size_constraints"));
    set(t.barrierColor, r.color("barrier_color"));
    set(t.shadowColor, r.color("shadow_color"));
    set(t.dragHandleColor, r.color("drag_handle_color"));
    set(t.elevation, r.number("elevation"));
  });
}

// The card's color is read from "color", while the dialog and sheet parsers read "bgcolor". Keys a
// parser does not ask for are passed over without an error, so a "bgcolor" in a card map has no
// effect.
ui::CardThemeData parseCardTheme(const Value& v, const ui::ThemeData& theme,
                                 const ui::CardThemeData& base, const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.color, r.color("color"));
    set(t.shadowColor, r.color("shadow_color"));
    set(t.elevation, r.number("elevation"));
    set(t.shape, r.shape("shape"));
    set(t.clipBehavior, r.clip("clip_behavior"));
    set(t.margin, r.insets("margin"));
  });
}

// "color" may be a state map and "bgcolor" is a single color; they fill separate fields and
// neither is derived from the other here. The selected and disabled colors are also single values,
// so a state map given for one of them throws.
ui::ChipThemeData parseChipTheme(const Value& v, const ui::ThemeData& theme,
                                 const ui::ChipThemeData& base, const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.color, r.stateColor("color"));
    set(t.backgroundColor, r.color("bgcolor"));
    set(t.shadowColor, r.color("shadow_color"));
    set(t.elevation, r.number("elevation"));
    set(t.shape, r.shape("shape"));
    set(t.padding, r.insets("padding"));
    set(t.labelPadding, r.insets("label_padding"));
    set(t.labelTextStyle, r.textStyle("label_text_style"));
    set(t.disabledColor, r.color("disabled_color"));
    set(t.selectedColor, r.color("selected_color"));
    set(t.checkColor, r.color("check_color"));
    set(t.deleteIconColor, r.color("delete_icon_color"));
    set(t.borderSide, r.side("border_side"));
    set(t.brightness, parseBrightness(r.at("brightness")));
    set(t.selectedShadowColor, r.color("selected_shadow_color"));
    set(t.showCheckmark, r.boolean("show_checkmark"));
    set(t.elevationOnClick, r.number("elevation_on_click"));
    set(t.leadingSizeConstraints, r.constraints("leading_size_constraints"));
    set(t.deleteIconSizeConstraints, r.constraints("delete_icon_size_constraints"));
  });
}

// The five elevations are independent numbers, not a state map. Raising "elevation" from 6 to 8
// leaves the focus, hover, highlight and disabled values where the base has them. The extended
// button likewise has its own constraints key beside "size_constraints".
ui::FloatingActionButtonThemeData parseFloatingActionButtonTheme(
    const Value& v, const ui::ThemeData& theme, const ui::FloatingActionButtonThemeData& base,
    const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.backgroundColor, r.color("bgcolor"));
    set(t.hoverColor, r.color("hover_color"));
    set(t.focusColor, r.color("focus_color"));
    set(t.foregroundColor, r.color("foreground_color"));
    set(t.splashColor, r.color("splash_color"));
    set(t.elevation, r.number("elevation"));
    set(t.focusElevation, r.number("focus_elevation"));
    set(t.hoverElevation, r.number("hover_elevation"));
    set(t.highlightElevation, r.number("highlight_elevation"));
    set(t.disabledElevation, r.number("disabled_elevation"));
    set(t.shape, r.shape("shape"));
    set(t.enableFeedback, r.boolean("enable_feedback"));
    set(t.extendedPadding, r.insets("extended_padding"));
    set(t.textStyle, r.textStyle("text_style"));
    set(t.iconLabelSpacing, r.number("icon_label_spacing"));
    set(t.mouseCursor, r.cursor("mouse_cursor"));
    set(t.iconSize, r.number("icon_size"));
    set(t.extendedSizeConstraints, r.constraints("extended_size_constraints"));
    set(t.sizeConstraints, r.constraints("size_constraints"));
  });
}

// The shape goes through parseNotchedShape instead of the Reader's shape, as the field takes a
// notched shape rather than an outlined border.
ui::BottomAppBarThemeData parseBottomAppBarTheme(const Value& v, const ui::ThemeData& theme,
                                                 const ui::BottomAppBarThemeData& base,
                                                 const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.color, r.color("color"));
    set(t.shadowColor, r.color("shadow_color"));
    set(t.elevation, r.number("elevation"));
    set(t.height, r.number("height"));
    set(t.padding, r.insets("padding"));
    set(t.shape, parseNotchedShape(r.at("shape"), &r.theme));
  });
}

// Fill, check and overlay colors can vary by state; the border side and the shape go through the
// plain readers and are single values.
ui::CheckboxThemeData parseCheckboxTheme(const Value& v, const ui::ThemeData& theme,
                                         const ui::CheckboxThemeData& base,
                                         const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.fillColor, r.stateColor("fill_color"));
    set(t.splashRadius, r.number("splash_radius"));
    set(t.overlayColor, r.stateColor("overlay_color"));
    set(t.visualDensity, r.density("visual_density"));
    set(t.checkColor, r.stateColor("check_color"));
    set(t.borderSide, r.side("border_side"));
    set(t.shape, r.shape("shape"));
    set(t.mouseCursor, r.cursor("mouse_cursor"));
  });
}

// Reads the keys a radio button shares with the checkbox; "shape", "border_side" and "check_color"
// are not looked up, so they have no effect in this map.
ui::RadioThemeData parseRadioTheme(const Value& v, const ui::ThemeData& theme,
                                   const ui::RadioThemeData& base, const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.fillColor, r.stateColor("fill_color"));
    set(t.splashRadius, r.number("splash_radius"));
    set(t.overlayColor, r.stateColor("overlay_color"));
    set(t.visualDensity, r.density("visual_density"));
    set(t.mouseCursor, r.cursor("mouse_cursor"));
  });
}

// The two sizes are separate keys: setting "large_size" to 20 does not scale "small_size". The
// offset comes straight from parseOffset, as the Reader has no method for it.
ui::BadgeThemeData parseBadgeTheme(const Value& v, const ui::ThemeData& theme,
                                   const ui::BadgeThemeData& base, const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.backgroundColor, r.color("bgcolor"));
    set(t.textStyle, r.textStyle("text_style"));
    set(t.padding, r.insets("padding"));
    set(t.alignment, r.alignment("alignment"));
    set(t.textColor, r.color("text_color"));
    set(t.offset, parseOffset(r.at("offset")));
    set(t.smallSize, r.number("small_size"));
    set(t.largeSize, r.number("large_size"));
  });
}

// Thumb, track, overlay and outline can differ by state, and so can the icon on the thumb, for
// which the state parser is called here with a converter of its own.
ui::SwitchThemeData parseSwitchTheme(const Value& v, const ui::ThemeData& theme,
                                     const ui::SwitchThemeData& base,
                                     const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.thumbColor, r.stateColor("thumb_color"));
    set(t.trackColor, r.stateColor("track_color"));
    set(t.overlayColor, r.stateColor("overlay_color"));
    set(t.splashRadius, r.number("splash_radius"));
    set(t.thumbIcon, getWidgetStateProperty<ui::IconCode>(
                         r.at("thumb_icon"), [](const Value& e) -> std::optional<ui::IconCode> {
                           // A null entry means no icon for that state, not icon code 0.
                           if (e.isNull()) return std::nullopt;
                           // Icons travel as integers and are cast to the code type as they are,
                           // without a look-up by name.
                           return static_cast<ui::IconCode>(e.asInt());
                         }));
    set(t.trackOutlineColor, r.stateColor("track_outline_color"));
    set(t.trackOutlineWidth, r.stateNumber("track_outline_width"));
    set(t.mouseCursor, r.cursor("mouse_cursor"));
    set(t.padding, r.insets("padding"));
  });
}

// The action and its disabled form have separate color keys, and neither pair fills in for the
// other here. "behavior" uses a shared parser, while "dismiss_direction" is looked up in kDismiss
// above, so a new direction has to be added to that table.
ui::SnackBarThemeData parseSnackBarTheme(const Value& v, const ui::ThemeData& theme,
                                         const ui::SnackBarThemeData& base,
                                         const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.backgroundColor, r.color("bgcolor"));
    set(t.actionTextColor, r.color("action_text_color"));
    set(t.actionBackgroundColor, r.color("action_bgcolor"));
    set(t.closeIconColor, r.color("close_icon_color"));
    set(t.disabledActionTextColor, r.color("disabled_action_text_color"));
    set(t.disabledActionBackgroundColor, r.color("disabled_action_bgcolor"));
    set(t.elevation, r.number("elevation"));
    set(t.shape, r.shape("shape"));
    set(t.behavior, parseSnackBarBehavior(r.at("behavior")));
    set(t.contentTextStyle, r.textStyle("content_text_style"));
    set(t.width, r.number("width"));
    set(t.insetPadding, r.insets("inset_padding"));
    set(t.dismissDirection, r.oneOf(kDismiss, "dismiss_direction"));
    set(t.showCloseIcon, r.boolean("show_close_icon"));
    set(t.actionOverflowThreshold, r.number("action_overflow_threshold"));
  });
}

// "padding" and "leading_padding" are separate fields, so changing the first leaves the space
// around the leading part as the base has it. The colors are single values, and a state map for
// one of them throws.
ui::BannerThemeData parseBannerTheme(const Value& v, const ui::ThemeData& theme,
                                     const ui::BannerThemeData& base,
                                     const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.backgroundColor, r.color("bgcolor"));
    set(t.elevation, r.number("elevation"));
    set(t.dividerColor, r.color("divider_color"));
    set(t.padding, r.insets("padding"));
    set(t.leadingPadding, r.insets("leading_padding"));
    set(t.shadowColor, r.color("shadow_color"));
    set(t.contentTextStyle, r.textStyle("content_text_style"));
  });
}

// Day, year and today colors can vary by state, while the header and the range picker frame take
// single colors; handing a state map to one of the latter throws. The "range_picker_" keys do not
// fall back to their plain counterparts here: a map with just "bgcolor" leaves
// rangePickerBackgroundColor as the base has it. The two button styles go through the button style
// hook when one is set, and "day_shape" is the one shape that may differ by state.
ui::DatePickerThemeData parseDatePickerTheme(const Value& v, const ui::ThemeData& theme,
                                             const ui::DatePickerThemeData& base,
                                             const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.backgroundColor, r.color("bgcolor"));
    set(t.elevation, r.number("elevation"));
    set(t.dividerColor, r.color("divider_color"));
    set(t.shadowColor, r.color("shadow_color"));
    set(t.cancelButtonStyle, r.buttonStyle("cancel_button_style"));
    set(t.confirmButtonStyle, r.buttonStyle("confirm_button_style"));
    set(t.dayBackgroundColor, r.stateColor("day_bgcolor"));
    set(t.yearTextStyle, r.textStyle("year_text_style"));
    set(t.dayTextStyle, r.textStyle("day_text_style"));
    set(t.shape, r.shape("shape"));
    set(t.dayOverlayColor, r.stateColor("day_overlay_color"));
    set(t.headerBackgroundColor, r.color("header_bgcolor"));
    set(t.dayForegroundColor, r.stateColor("day_foreground_color"));
    set(t.rangePickerElevation, r.number("range_picker_elevation"));
    set(t.todayBackgroundColor, r.stateColor("today_bgcolor"));
    set(t.headerForegroundColor, r.color("header_foreground_color"));
    set(t.headerHeadlineTextStyle, r.textStyle("header_headline_text_style"));
    set(t.headerHelpTextStyle, r.textStyle("header_help_text_style"));
    set(t.rangePickerBackgroundColor, r.color("range_picker_bgcolor"));
    set(t.rangePickerHeaderBackgroundColor, r.color("range_picker_header_bgcolor"));
    set(t.rangePickerHeaderForegroundColor, r.color("range_picker_header_foreground_color"));
    set(t.rangePickerShadowColor, r.color("range_picker_shadow_color"));
    set(t.todayForegroundColor, r.stateColor("today_foreground_color"));
    set(t.rangePickerShape, r.shape("range_picker_shape"));
    set(t.rangePickerHeaderHelpTextStyle, r.textStyle("range_picker_header_help_text_style"));
    set(t.rangePickerHeaderHeadlineTextStyle,
        r.textStyle("range_picker_header_headline_text_style"));
    set(t.rangeSelectionBackgroundColor, r.color("range_selection_bgcolor"));
    set(t.rangeSelectionOverlayColor, r.stateColor("range_selection_overlay_color"));
    set(t.todayBorderSide, r.side("today_border_side"));
    set(t.yearBackgroundColor, r.stateColor("year_bgcolor"));
    set(t.yearForegroundColor, r.stateColor("year_foreground_color"));
    set(t.yearOverlayColor, r.stateColor("year_overlay_color"));
    set(t.weekdayTextStyle, r.textStyle("weekday_text_style"));
    set(t.dayShape, r.stateShape("day_shape"));
  });
}

// Selected and unselected labels have a text style key each, unlike the navigation bar and drawer,
// which read one "label_text_style" by state. Giving one of the two leaves the other at the base's
// value.
ui::NavigationRailThemeData parseNavigationRailTheme(const Value& v, const ui::ThemeData& theme,
                                                     const ui::NavigationRailThemeData& base,
                                                     const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.backgroundColor, r.color("bgcolor"));
    set(t.elevation, r.number("elevation"));
    set(t.indicatorColor, r.color("indicator_color"));
    set(t.unselectedLabelTextStyle, r.textStyle("unselected_label_text_style"));
    set(t.selectedLabelTextStyle, r.textStyle("selected_label_text_style"));
    set(t.minWidth, r.number("min_width"));
    set(t.labelType, parseNavigationRailLabelType(r.at("label_type")));
    set(t.groupAlignment, r.number("group_alignment"));
    set(t.indicatorShape, r.shape("indicator_shape"));
    set(t.minExtendedWidth, r.number("min_extended_width"));
    set(t.useIndicator, r.boolean("use_indicator"));
  });
}

// "bgcolor" and "color" fill two different fields, and no order between them is settled here.
// "elevation_on_scroll" is separate too, so raising "elevation" alone does not move the scrolled
// value.
ui::AppBarThemeData parseAppBarTheme(const Value& v, const ui::ThemeData& theme,
                                     const ui::AppBarThemeData& base,
                                     const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.backgroundColor, r.color("bgcolor"));
    set(t.shadowColor, r.color("shadow_color"));
    set(t.color, r.color("color"));
    set(t.titleTextStyle, r.textStyle("title_text_style"));
    set(t.toolbarTextStyle, r.textStyle("toolbar_text_style"));
    set(t.shape, r.shape("shape"));
    set(t.elevation, r.number("elevation"));
    set(t.centerTitle, r.boolean("center_title"));
    set(t.titleSpacing, r.number("title_spacing"));
    set(t.elevationOnScroll, r.number("elevation_on_scroll"));
    set(t.toolbarHeight, r.number("toolbar_height"));
    set(t.actionsPadding, r.insets("actions_padding"));
  });
}

// The menu style has no built-in parser here: without the menuStyle hook the key is passed over
// and the base's style stays, even when the map carries one.
ui::DropdownMenuThemeData parseDropdownMenuTheme(const Value& v, const ui::ThemeData& theme,
                                                 const ui::DropdownMenuThemeData& base,
                                                 const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    // The null test keeps the hook from being called for an absent key.
    if (!r.at("menu_style").isNull() && r.hooks.menuStyle) {
      set(t.menuStyle, r.hooks.menuStyle(r.at("menu_style"), r.theme));
    }
    set(t.textStyle, r.textStyle("text_style"));
  });
}

// Affinity, style and title alignment are enums without a Reader method, so at() hands their raw
// values to shared parsers. The sizes are independent numbers: "min_height" set to 56 leaves
// "min_vertical_padding" at the base's value, and "dense" changes no number here.
ui::ListTileThemeData parseListTileTheme(const Value& v, const ui::ThemeData& theme,
                                         const ui::ListTileThemeData& base,
                                         const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.iconColor, r.color("icon_color"));
    set(t.textColor, r.color("text_color"));
    set(t.backgroundColor, r.color("bgcolor"));
    set(t.shape, r.shape("shape"));
    set(t.contentPadding, r.insets("content_padding"));
    set(t.selectedColor, r.color("selected_color"));
    set(t.selectedTileColor, r.color("selected_tile_color"));
    set(t.isThreeLine, r.boolean("is_three_line"));
    set(t.visualDensity, r.density("visual_density"));
    set(t.titleTextStyle, r.textStyle("title_text_style"));
    set(t.subtitleTextStyle, r.textStyle("subtitle_text_style"));
    set(t.minVerticalPadding, r.number("min_vertical_padding"));
    set(t.enableFeedback, r.boolean("enable_feedback"));
    set(t.dense, r.boolean("dense"));
    set(t.horizontalSpacing, r.number("horizontal_spacing"));
    set(t.minLeadingWidth, r.number("min_leading_width"));
    set(t.leadingAndTrailingTextStyle, r.textStyle("leading_and_trailing_text_style"));
    set(t.mouseCursor, r.cursor("mouse_cursor"));
    set(t.minHeight, r.number("min_height"));
    set(t.affinity, parseListTileControlAffinity(r.at("affinity")));
    set(t.style, parseListTileStyle(r.at("style")));
    set(t.titleAlignment, parseListTileTitleAlignment(r.at("title_alignment")));
  });
}

// "wait_duration" and "show_duration" are independent, so a map may set one and inherit the other.
// The decoration replaces the base's as a whole: one that gives just a color does not keep the
// base's border or radius.
ui::TooltipThemeData parseTooltipTheme(const Value& v, const ui::ThemeData& theme,
                                       const ui::TooltipThemeData& base,
                                       const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.enableFeedback, r.boolean("enable_feedback"));
    set(t.sizeConstraints, r.constraints("size_constraints"));
    set(t.excludeFromSemantics, r.boolean("exclude_from_semantics"));
    set(t.textStyle, r.textStyle("text_style"));
    set(t.preferBelow, r.boolean("prefer_below"));
    set(t.verticalOffset, r.number("vertical_offset"));
    set(t.padding, r.insets("padding"));
    set(t.waitDuration, r.duration("wait_duration"));
    set(t.showDuration, r.duration("show_duration"));
    set(t.margin, r.insets("margin"));
    set(t.textAlign, parseTextAlign(r.at("text_align")));
    set(t.triggerMode, r.oneOf(kTrigger, "trigger_mode"));
    set(t.decoration, r.decoration("decoration"));
  });
}

// The expanded and collapsed looks have separate keys: "bgcolor", "icon_color", "text_color" and
// "shape" do not carry over to their "collapsed_" counterparts. The animation style is a nested
// value with two ways to read it, a hook or the short form below.
ui::ExpansionTileThemeData parseExpansionTileTheme(const Value& v, const ui::ThemeData& theme,
                                                   const ui::ExpansionTileThemeData& base,
                                                   const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.backgroundColor, r.color("bgcolor"));
    set(t.iconColor, r.color("icon_color"));
    set(t.textColor, r.color("text_color"));
    set(t.collapsedBackgroundColor, r.color("collapsed_bgcolor"));
    set(t.collapsedIconColor, r.color("collapsed_icon_color"));
    set(t.clipBehavior, r.clip("clip_behavior"));
    set(t.collapsedTextColor, r.color("collapsed_text_color"));
    set(t.tilePadding, r.insets("tile_padding"));
    set(t.expandedAlignment, r.alignment("expanded_alignment"));
    set(t.controlsPadding, r.insets("controls_padding"));
    set(t.shape, r.shape("shape"));
    set(t.collapsedShape, r.shape("collapsed_shape"));
    const Value& anim = r.at("expansion_animation_style");
    // Without this test an absent key would reach the hook or asMap as null.
    if (!anim.isNull()) {
      // The hook's result goes through set, so when it returns nothing the base's animation stays.
      if (r.hooks.animationStyle) {
        set(t.expansionAnimationStyle, r.hooks.animationStyle(anim));
      } else {
        // Without a hook two durations are read, and other keys of the map are ignored.
        const ValueMap& m = *anim.asMap();
        ui::AnimationStyle a;
        a.duration = parseDuration(m.get("duration"));
        a.reverseDuration = parseDuration(m.get("reverse_duration"));
        // Assigned as a whole, so a map with just "duration" ends with no reverse duration, even
        // if the base had one.
        t.expansionAnimationStyle = a;
      }
    }
  });
}

// Disabled looks have keys of their own here, and "overlay_color" is a single color, unlike the
// state map that the checkbox and switch parsers accept. "thumb_size" and "mouse_cursor" can still
// vary by state. "year_2023" goes through set, so an absent key keeps the base's choice, in
// contrast to the progress indicator.
ui::SliderThemeData parseSliderTheme(const Value& v, const ui::ThemeData& theme,
                                     const ui::SliderThemeData& base,
                                     const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.activeTrackColor, r.color("active_track_color"));
    set(t.inactiveTrackColor, r.color("inactive_track_color"));
    set(t.thumbColor, r.color("thumb_color"));
    set(t.overlayColor, r.color("overlay_color"));
    set(t.valueIndicatorColor, r.color("value_indicator_color"));
    set(t.disabledThumbColor, r.color("disabled_thumb_color"));
    set(t.valueIndicatorTextStyle, r.textStyle("value_indicator_text_style"));
    set(t.mouseCursor, r.cursor("mouse_cursor"));
    set(t.activeTickMarkColor, r.color("active_tick_mark_color"));
    set(t.disabledActiveTickMarkColor, r.color("disabled_active_tick_mark_color"));
    set(t.disabledActiveTrackColor, r.color("disabled_active_track_color"));
    set(t.disabledInactiveTickMarkColor, r.color("disabled_inactive_tick_mark_color"));
    set(t.disabledInactiveTrackColor, r.color("disabled_inactive_track_color"));
    set(t.disabledSecondaryActiveTrackColor, r.color("disabled_secondary_active_track_color"));
    set(t.inactiveTickMarkColor, r.color("inactive_tick_mark_color"));
    set(t.overlappingShapeStrokeColor, r.color("overlapping_shape_stroke_color"));
    set(t.minThumbSeparation, r.number("min_thumb_separation"));
    set(t.secondaryActiveTrackColor, r.color("secondary_active_track_color"));
    set(t.trackHeight, r.number("track_height"));
    set(t.valueIndicatorStrokeColor, r.color("value_indicator_stroke_color"));
    set(t.interaction, parseSliderInteraction(r.at("interaction")));
    set(t.padding, r.insets("padding"));
    set(t.trackGap, r.number("track_gap"));
    set(t.thumbSize, parseWidgetStateSize(r.at("thumb_size")));
    set(t.year2023, r.boolean("year_2023"));
  });
}

// The year2023 flag is written for each non-null map, even an empty one: a base with true comes
// back false unless the map repeats it. A null map returns before that and keeps the base's flag.
// The circular and linear tracks have a color key each, and "color" sets neither.
ui::ProgressIndicatorThemeData parseProgressIndicatorTheme(
    const Value& v, const ui::ThemeData& theme, const ui::ProgressIndicatorThemeData& base,
    const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.color, r.color("color"));
    set(t.circularTrackColor, r.color("circular_track_color"));
    set(t.linearTrackColor, r.color("linear_track_color"));
    set(t.refreshBackgroundColor, r.color("refresh_bgcolor"));
    set(t.linearMinHeight, r.number("linear_min_height"));
    set(t.borderRadius, r.radius("border_radius"));
    set(t.trackGap, r.number("track_gap"));
    set(t.circularTrackPadding, r.insets("circular_track_padding"));
    set(t.sizeConstraints, r.constraints("size_constraints"));
    set(t.stopIndicatorColor, r.color("stop_indicator_color"));
    set(t.stopIndicatorRadius, r.number("stop_indicator_radius"));
    set(t.strokeAlign, r.number("stroke_align"));
    set(t.strokeCap, r.oneOf(kProgressCap, "stroke_cap"));
    set(t.strokeWidth, r.number("stroke_width"));
    // A themed indicator takes the current look unless the map asks for the 2023 one.
    t.year2023 = *parseBool(r.at("year_2023"), false);
  });
}

// The label style can differ by state, so a disabled item can have its own; the colors, the
// elevation and the icon size are single values.
ui::PopupMenuThemeData parsePopupMenuTheme(const Value& v, const ui::ThemeData& theme,
                                           const ui::PopupMenuThemeData& base,
                                           const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.color, r.color("color"));
    set(t.shadowColor, r.color("shadow_color"));
    set(t.iconColor, r.color("icon_color"));
    set(t.labelTextStyle, r.stateTextStyle("label_text_style"));
    set(t.enableFeedback, r.boolean("enable_feedback"));
    set(t.elevation, r.number("elevation"));
    set(t.iconSize, r.number("icon_size"));
    set(t.menuPosition, parsePopupMenuPosition(r.at("menu_position")));
    set(t.mouseCursor, r.cursor("mouse_cursor"));
    set(t.shape, r.shape("shape"));
    set(t.menuPadding, r.insets("menu_padding"));
  });
}

// Nearly all values may differ by state, including elevation, padding and border side, which the
// other parsers here read as single values. "size_constraints" and "text_capitalization" are the
// exceptions.
ui::SearchBarThemeData parseSearchBarTheme(const Value& v, const ui::ThemeData& theme,
                                           const ui::SearchBarThemeData& base,
                                           const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.shadowColor, r.stateColor("shadow_color"));
    set(t.elevation, r.stateNumber("elevation"));
    set(t.backgroundColor, r.stateColor("bgcolor"));
    set(t.overlayColor, r.stateColor("overlay_color"));
    set(t.textStyle, r.stateTextStyle("text_style"));
    set(t.hintStyle, r.stateTextStyle("hint_style"));
    set(t.shape, r.stateShape("shape"));
    set(t.textCapitalization, parseTextCapitalization(r.at("text_capitalization")));
    set(t.padding, r.stateInsets("padding"));
    set(t.sizeConstraints, r.constraints("size_constraints"));
    set(t.borderSide, r.stateSide("border_side"));
  });
}

// Shares key names with the search bar but reads them as single values, so a per-state color that
// works for "bgcolor" there throws here. "padding" and "bar_padding" fill separate fields, as do
// the header's text and hint styles.
ui::SearchViewThemeData parseSearchViewTheme(const Value& v, const ui::ThemeData& theme,
                                             const ui::SearchViewThemeData& base,
                                             const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.backgroundColor, r.color("bgcolor"));
    set(t.dividerColor, r.color("divider_color"));
    set(t.elevation, r.number("elevation"));
    set(t.headerHintTextStyle, r.textStyle("header_hint_text_style"));
    set(t.headerTextStyle, r.textStyle("header_text_style"));
    set(t.shape, r.shape("shape"));
    set(t.borderSide, r.side("border_side"));
    set(t.sizeConstraints, r.constraints("size_constraints"));
    set(t.headerHeight, r.number("header_height"));
    set(t.padding, r.insets("padding"));
    set(t.barPadding, r.insets("bar_padding"));
    set(t.shrinkWrap, r.boolean("shrink_wrap"));
  });
}

// "icon_theme" goes through the state parser with parseIconTheme as the converter, so an entry
// uses the same keys as a stand-alone icon theme. The label style is read by state as well, while
// the indicator's size and shape are single values.
ui::NavigationDrawerThemeData parseNavigationDrawerTheme(const Value& v, const ui::ThemeData& theme,
                                                         const ui::NavigationDrawerThemeData& base,
                                                         const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.backgroundColor, r.color("bgcolor"));
    set(t.shadowColor, r.color("shadow_color"));
    set(t.indicatorColor, r.color("indicator_color"));
    set(t.elevation, r.number("elevation"));
    set(t.indicatorSize, parseSize(r.at("indicator_size")));
    set(t.tileHeight, r.number("tile_height"));
    set(t.labelTextStyle, r.stateTextStyle("label_text_style"));
    set(t.indicatorShape, r.shape("indicator_shape"));
    // Names the theme so that the inner lambda can capture it; the outer lambda has no captures
    // and reaches the theme through the Reader.
    const ui::ThemeData& th = r.theme;
    set(t.iconTheme,
        getWidgetStateProperty<ui::IconThemeData>(
            r.at("icon_theme"), [&th](const Value& e) -> std::optional<ui::IconThemeData> {
              if (e.isNull()) return std::nullopt;
              // Each entry starts from a default icon theme, not from the base's, so one that
              // gives just a color brings no size or opacity over from the base.
              return parseIconTheme(e, th, ui::IconThemeData{});
            }));
  });
}

// The overlay color and the label style may vary by state; the background and the indicator take
// single colors. "label_padding" replaces the base's padding as a whole, so a side left out is not
// filled from the base.
ui::NavigationBarThemeData parseNavigationBarTheme(const Value& v, const ui::ThemeData& theme,
                                                   const ui::NavigationBarThemeData& base,
                                                   const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.backgroundColor, r.color("bgcolor"));
    set(t.shadowColor, r.color("shadow_color"));
    set(t.indicatorColor, r.color("indicator_color"));
    set(t.overlayColor, r.stateColor("overlay_color"));
    set(t.elevation, r.number("elevation"));
    set(t.height, r.number("height"));
    set(t.labelTextStyle, r.stateTextStyle("label_text_style"));
    set(t.indicatorShape, r.shape("indicator_shape"));
    set(t.labelBehavior, parseNavigationDestinationLabelBehavior(r.at("label_behavior")));
    set(t.labelPadding, r.insets("label_padding"));
  });
}

// The two row height bounds are separate keys, so a map that raises the minimum alone keeps the
// base's maximum. Row colors may vary by state, as may the two cursors, which go to the mouse
// cursor hook if one is set.
ui::DataTableThemeData parseDataTableTheme(const Value& v, const ui::ThemeData& theme,
                                           const ui::DataTableThemeData& base,
                                           const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.checkboxHorizontalMargin, r.number("checkbox_horizontal_margin"));
    set(t.columnSpacing, r.number("column_spacing"));
    set(t.dataRowMaxHeight, r.number("data_row_max_height"));
    set(t.dataRowMinHeight, r.number("data_row_min_height"));
    set(t.dataRowColor, r.stateColor("data_row_color"));
    set(t.dataTextStyle, r.textStyle("data_text_style"));
    set(t.dividerThickness, r.number("divider_thickness"));
    set(t.horizontalMargin, r.number("horizontal_margin"));
    set(t.headingTextStyle, r.textStyle("heading_text_style"));
    set(t.headingRowColor, r.stateColor("heading_row_color"));
    set(t.headingRowHeight, r.number("heading_row_height"));
    set(t.dataRowCursor, r.cursor("data_row_cursor"));
    set(t.decoration, r.decoration("decoration"));
    set(t.headingRowAlignment, parseMainAxisAlignment(r.at("heading_row_alignment")));
    set(t.headingCellCursor, r.cursor("heading_cell_cursor"));
  });
}

// The five button themes differ in type and name alone, so one macro writes their parsers. Name is
// pasted after "parse", which makes parseTextButtonTheme from TextButtonTheme. The "style" map,
// read through the hook if there is one, replaces the base's style as a whole: a map with just a
// background color does not keep the base's padding.
#define AMBREL_BUTTON_THEME_PARSER(Type, Name)                                               \
  ui::Type parse##Name(const Value& v, const ui::ThemeData& theme, const ui::Type& base,     \
                       const ThemeParseHooks& hooks) {                                       \
    return readOver(v, theme, base, hooks,                                                   \
                    [](const Reader& r, auto& t) { set(t.style, r.buttonStyle("style")); }); \
  }
// A line expands to a complete function definition, so it takes no semicolon. A type added here
// needs a style field that holds an optional ButtonStyle.
AMBREL_BUTTON_THEME_PARSER(ElevatedButtonThemeData, ElevatedButtonTheme)
AMBREL_BUTTON_THEME_PARSER(OutlinedButtonThemeData, OutlinedButtonTheme)
AMBREL_BUTTON_THEME_PARSER(TextButtonThemeData, TextButtonTheme)
AMBREL_BUTTON_THEME_PARSER(FilledButtonThemeData, FilledButtonTheme)
AMBREL_BUTTON_THEME_PARSER(IconButtonThemeData, IconButtonTheme)
#undef AMBREL_BUTTON_THEME_PARSER

ui::SegmentedButtonThemeData parseSegmentedButtonTheme(const Value& v, const ui::ThemeData& theme,
                                                       const ui::SegmentedButtonThemeData& base,
                                                       const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    // ifInt lets a missing or non-integer value pass without an error, and the base's icon stays.
    if (const auto* code = r.at("selected_icon").ifInt()) {
      t.selectedIcon = static_cast<ui::IconCode>(*code);
    }
    set(t.style, r.buttonStyle("style"));
  });
}

// The hour and minute fields, the dial and the day period have their own key groups, and none is
// filled from another here. The separator's color and text style are the two values read by state;
// a state map for one of the other colors throws. Cancel and confirm styles go through the button
// style hook when one is set.
ui::TimePickerThemeData parseTimePickerTheme(const Value& v, const ui::ThemeData& theme,
                                             const ui::TimePickerThemeData& base,
                                             const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.backgroundColor, r.color("bgcolor"));
    set(t.elevation, r.number("elevation"));
    set(t.padding, r.insets("padding"));
    set(t.shape, r.shape("shape"));
    set(t.dayPeriodBorderSide, r.side("day_period_border_side"));
    set(t.dayPeriodColor, r.color("day_period_color"));
    set(t.dayPeriodShape, r.shape("day_period_shape"));
    set(t.dayPeriodTextColor, r.color("day_period_text_color"));
    set(t.dayPeriodTextStyle, r.textStyle("day_period_text_style"));
    set(t.dialBackgroundColor, r.color("dial_bgcolor"));
    set(t.dialHandColor, r.color("dial_hand_color"));
    set(t.dialTextColor, r.color("dial_text_color"));
    set(t.dialTextStyle, r.textStyle("dial_text_style"));
    set(t.entryModeIconColor, r.color("entry_mode_icon_color"));
    set(t.helpTextStyle, r.textStyle("help_text_style"));
    set(t.hourMinuteColor, r.color("hour_minute_color"));
    set(t.hourMinuteTextColor, r.color("hour_minute_text_color"));
    set(t.hourMinuteTextStyle, r.textStyle("hour_minute_text_style"));
    set(t.hourMinuteShape, r.shape("hour_minute_shape"));
    set(t.cancelButtonStyle, r.buttonStyle("cancel_button_style"));
    set(t.confirmButtonStyle, r.buttonStyle("confirm_button_style"));
    set(t.timeSelectorSeparatorColor, r.stateColor("time_selector_separator_color"));
    set(t.timeSelectorSeparatorTextStyle, r.stateTextStyle("time_selector_separator_text_style"));
  });
}

// The text styles are independent, so "label_style" does not carry over to "floating_label_style".
// "content_padding" skips the Reader's insets, as this field holds the type parseEdgeInsets
// returns and set accepts no other. The line limits and the border are written without set.
ui::InputDecorationThemeData parseInputDecorationTheme(const Value& v, const ui::ThemeData& theme,
                                                       const ui::InputDecorationThemeData& base,
                                                       const ThemeParseHooks& hooks) {
  return readOver(v, theme, base, hooks, [](const Reader& r, auto& t) {
    set(t.labelStyle, r.textStyle("label_style"));
    set(t.floatingLabelStyle, r.textStyle("floating_label_style"));
    set(t.helperStyle, r.textStyle("helper_style"));
    set(t.hintStyle, r.textStyle("hint_style"));
    set(t.errorStyle, r.textStyle("error_style"));
    set(t.counterStyle, r.textStyle("counter_style"));
    set(t.prefixStyle, r.textStyle("prefix_style"));
    set(t.suffixStyle, r.textStyle("suffix_style"));
    // The number is cast to int before it is stored, as set does no conversion between types; an
    // absent key leaves the base's limit.
    if (auto n = parseInt(r.at("helper_max_lines"))) t.helperMaxLines = static_cast<int>(*n);
    if (auto n = parseInt(r.at("error_max_lines"))) t.errorMaxLines = static_cast<int>(*n);
    set(t.isDense, r.boolean("dense"));
    set(t.contentPadding, parseEdgeInsets(r.at("content_padding")));
    set(t.isCollapsed, r.boolean("collapsed"));
    set(t.filled, r.boolean("filled"));
    set(t.fillColor, r.color("fill_color"));
    set(t.focusColor, r.color("focus_color"));
    set(t.hoverColor, r.color("hover_color"));
    set(t.iconColor, r.color("icon_color"));
    set(t.prefixIconColor, r.color("prefix_icon_color"));
    set(t.suffixIconColor, r.color("suffix_icon_color"));
    set(t.alignLabelWithHint, r.boolean("align_label_with_hint"));
    set(t.constraints, r.constraints("constraints"));
    // A border kind name; the sides per state stay the theme's.
    if (const Value& b = r.at("border"); b.isString()) {
      std::string kind = b.asString();
      // Makes "Outline" and "OUTLINE" match too. The cast to unsigned char keeps std::tolower
      // defined for bytes above 127.
      std::transform(kind.begin(), kind.end(), kind.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      // A name that is none of the three changes nothing, so the base's border stays; "none" is a
      // choice of its own that replaces it.
      if (kind == "outline") t.border = ui::InputBorder::outline();
      if (kind == "underline") t.border = ui::InputBorder::underline();
      if (kind == "none") t.border = ui::InputBorder::none();
    }
  });
}

}  // namespace zorv
