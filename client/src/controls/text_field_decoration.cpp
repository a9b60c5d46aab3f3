/*
 * Translates a control's properties into the decoration drawn around a text field: borders per
 * state, counter, labels and other attached elements, icons, styles and fill. It keeps no state,
 * so the caller passes in what depends on the moment, namely the focus, the value's length and the
 * reveal icon. Many elements may be either a child control or plain text, and a shared helper
 * sorts them into the matching pair of fields. Properties left unset mostly stay empty in the
 * result, leaving the choice to the toolkit.
 */
#include "client/src/controls/text_field_decoration.h"

#include "client/src/utils/form_field_parsers.h"
#include "client/src/utils/icons.h"
#include "client/src/widgets/control_widget.h"
#include "client/src/widgets/property_readers.h"
#include "toolkit/material/theme.h"
#include "toolkit/widgets/icon.h"

namespace zorv {

namespace {

// A child control as its view; else the property's text.
struct Element {
  // At most one of the two is set; both are empty when the property is null or its child control
  // can't be found.
  ui::WidgetRef widget;
  std::optional<std::string> text;
};

Element element(const Control& c, std::string_view name) {
  const Value v = c.get(name);
  if (v.isNull()) return {};
  if (v.isControl()) {
    ControlPtr child = c.child(name);
    if (!child) return {};
    return {ui::make<ControlWidget>(child), std::nullopt};
  }
  // Values that are not strings are shown in their text form, so a number can serve as a label.
  return {nullptr, v.isString() ? v.asString() : v.toString()};
}

// The search resumes after the inserted text, so a replacement containing `from` isn't expanded
// again. `from` must not be empty, since an empty string matches at every position and the loop
// might not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

ui::WidgetRef controlOrIcon(const Control& c, std::string_view name) {
  const Value v = c.get(name);
  if (v.isNull()) return nullptr;
  if (v.isControl()) {
    ControlPtr child = c.child(name);
    return child ? ui::make<ControlWidget>(child) : nullptr;
  }
  // An integer is taken as an icon code; one with no built-in icon gives null, as does a string.
  // Callers can therefore test the result to see whether there is anything to show.
  if (v.isInt()) {
    if (auto icon = builtInIconData(v.asInt())) {
      return ui::make<ui::Icon>(ui::Icon::Args{.icon = icon});
    }
  }
  return nullptr;
}

ui::InputDecoration buildInputDecoration(ui::BuildContext& context, const Control& c,
                                         ui::WidgetRef revealIcon, bool focused, int valueLength,
                                         std::optional<int> maxLength) {
  const ui::ThemeData& theme = ui::Theme::of(context);
  ui::InputDecoration d;

  // 1-3. Borders.
  const FormFieldInputBorder kind = parseFormFieldInputBorder(c.get("border"));
  const std::optional<ui::Color> borderColor = parseColor(c.get("border_color"), &theme);
  const std::optional<double> borderWidth = parseDouble(c.get("border_width"));
  const std::optional<ui::Color> focusedColor = parseColor(c.get("focused_border_color"), &theme);
  const std::optional<double> focusedWidth = parseDouble(c.get("focused_border_width"));
  ui::InputBorder normal;
  switch (kind) {
    case FormFieldInputBorder::underline:
      normal = ui::InputBorder::underline(
          ui::BorderSide{borderColor.value_or(ui::Color::black()), borderWidth.value_or(1.0)});
      break;
    case FormFieldInputBorder::none:
      normal = ui::InputBorder::none();
      break;
    case FormFieldInputBorder::outline: {
      normal = ui::InputBorder::outline(ui::BorderSide{ui::Color::black(), 1.0});
      if (auto radius = parseBorderRadius(c.get("border_radius"))) normal.borderRadius = *radius;
      if (borderColor || borderWidth) {
        // Zero means no line at all, so the side is removed instead of being drawn with width 0.
        // The radius set above is kept.
        if (borderWidth && *borderWidth == 0) {
          normal.side = ui::BorderSide::none();
        } else {
          // Giving either property replaces the black default as a whole: with just a width of 2,
          // the colour is the scheme's onSurface at alpha 97 of 255, about 38 percent.
          normal.side =
              ui::BorderSide{borderColor.value_or(theme.colorScheme.onSurface().withAlpha(97)),
                             borderWidth.value_or(1.0)};
        }
      }
      break;
    }
  }
  // The outline case handles zero width itself; underline needs the same treatment here.
  if (kind == FormFieldInputBorder::underline && borderWidth && *borderWidth == 0) {
    normal.side = ui::BorderSide::none();
  }
  // The black default stands unless the page's input decoration theme gives a border: then
  // that border's sides apply per state (the theme's outline color while enabled), in the
  // field's own kind and radius when it names a kind. The field's own color or width wins.
  const ui::InputDecorationThemeData& themed = theme.inputDecorationTheme;
  if ((themed.border || themed.enabledBorder) && !borderColor && !borderWidth) {
    // Without a "border" property nothing is set, so the theme's border applies with its own shape
    // as well.
    if (!c.get("border").isNull()) d.border = normal;
  } else {
    d.border = normal;
    d.enabledBorder = normal;
  }
  // Left unset when none of the four is given, so the toolkit or theme decides the focused look.
  if (borderColor || borderWidth || focusedColor || focusedWidth) {
    // Copying the normal border carries its kind and radius over; just the side differs.
    ui::InputBorder focusedBorder = normal;
    if (kind == FormFieldInputBorder::none || (borderWidth && *borderWidth == 0)) {
      focusedBorder.side = ui::BorderSide::none();
    } else {
      // Each part falls back on its own. With a border width of 3 and nothing else, the focused
      // border is 3 wide in the primary colour; with just a focused colour, it is 2 wide in that
      // colour.
      focusedBorder.side =
          ui::BorderSide{focusedColor.value_or(borderColor.value_or(theme.colorScheme.primary())),
                         focusedWidth.value_or(borderWidth.value_or(2.0))};
    }
    d.focusedBorder = focusedBorder;
  }

  // 4. Counter.
  Element counter = element(c, "counter");
  if (counter.widget) {
    d.counter = counter.widget;
  } else if (counter.text) {
    // For "{value_length}/{max_length}" with 5 characters and a limit of 20 the text becomes
    // "5/20", and "{symbols_left}" gives 15. The remainder isn't clamped: 23 characters give -3.
    // Without a limit both limit placeholders read "None".
    std::string text = *counter.text;
    replaceAll(text, "{value_length}", std::to_string(valueLength));
    replaceAll(text, "{max_length}", maxLength ? std::to_string(*maxLength) : "None");
    replaceAll(text, "{symbols_left}",
               maxLength ? std::to_string(*maxLength - valueLength) : "None");
    d.counterText = text;
  }

  // 5. Elements that are a child control or a text.
  Element error = element(c, "error");
  d.error = error.widget;
  d.errorText = error.text;
  Element helper = element(c, "helper");
  d.helper = helper.widget;
  d.helperText = helper.text;
  Element prefix = element(c, "prefix");
  d.prefix = prefix.widget;
  d.prefixText = prefix.text;
  Element suffix = element(c, "suffix");
  d.suffix = suffix.widget;
  d.suffixText = suffix.text;
  Element label = element(c, "label");
  d.label = label.widget;
  d.labelText = label.text;

  d.icon = controlOrIcon(c, "icon");
  d.prefixIcon = controlOrIcon(c, "prefix_icon");
  d.suffixIcon = controlOrIcon(c, "suffix_icon");
  // The program's own suffix icon wins, and the reveal icon is then not shown.
  if (!d.suffixIcon) d.suffixIcon = std::move(revealIcon);
  d.prefixIconConstraints = parseBoxConstraints(c.get("prefix_icon_constraints"));
  d.suffixIconConstraints = parseBoxConstraints(c.get("suffix_icon_constraints"));

  d.labelStyle = parseTextStyle(c.get("label_style"), &theme);
  d.alignLabelWithHint = parseBool(c.get("align_label_with_hint"));
  if (Value hint = c.get("hint_text"); !hint.isNull()) {
    d.hintText = hint.isString() ? hint.asString() : hint.toString();
  }
  d.hintStyle = parseTextStyle(c.get("hint_style"), &theme);
  // The line limits and the fade time are assigned just when they parse, so the decoration's
  // defaults survive otherwise.
  if (auto n = parseInt(c.get("hint_max_lines"))) d.hintMaxLines = static_cast<int>(*n);
  if (auto fade = parseDuration(c.get("hint_fade_duration"))) d.hintFadeDuration = *fade;
  d.helperStyle = parseTextStyle(c.get("helper_style"), &theme);
  if (auto n = parseInt(c.get("helper_max_lines"))) d.helperMaxLines = static_cast<int>(*n);
  d.errorStyle = parseTextStyle(c.get("error_style"), &theme);
  if (auto n = parseInt(c.get("error_max_lines"))) d.errorMaxLines = static_cast<int>(*n);
  d.counterStyle = parseTextStyle(c.get("counter_style"), &theme);
  d.prefixStyle = parseTextStyle(c.get("prefix_style"), &theme);
  d.suffixStyle = parseTextStyle(c.get("suffix_style"), &theme);

  // 6. Fill.
  d.filled = c.get<bool>("filled", false);
  std::optional<ui::Color> fill = parseColor(c.get("fill_color"), &theme);
  // The order is "fill_color", then "focused_bgcolor" while focused, then "bgcolor". A given
  // "fill_color" therefore hides the focused colour, and if none parses the fill stays empty.
  if (!fill && focused) fill = parseColor(c.get("focused_bgcolor"), &theme);
  if (!fill) fill = parseColor(c.get("bgcolor"), &theme);
  d.fillColor = fill;
  d.hoverColor = parseColor(c.get("hover_color"), &theme);
  d.focusColor = parseColor(c.get("focus_color"), &theme);

  d.contentPadding = parsePadding(c.get("content_padding"));
  d.isDense = parseBool(c.get("dense"));
  d.isCollapsed = parseBool(c.get("collapsed"));
  d.constraints = parseBoxConstraints(c.get("size_constraints"));

  // 7.
  d.enabled = !c.disabled();
  return d;
}

}  // namespace zorv
