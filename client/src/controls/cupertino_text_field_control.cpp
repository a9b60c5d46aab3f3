/*
 * Builds an iOS-style text field from its control's properties. The state object keeps one
 * TextFieldBinding, which supplies the text controller, the focus node and the reveal flag,
 * handles the editing events, and gets a callback that calls setState. Each build first applies
 * the properties to the binding, then works out style, box, suffix and placeholder as locals and
 * hands them to the toolkit field. The binding is attached when the state starts and again on each
 * widget update, and is disposed with the state.
 */
#include "client/src/controls/cupertino_text_field_control.h"

#include "client/src/controls/text_field_common.h"
#include "client/src/controls/text_field_decoration.h"
#include "client/src/utils/debug_print.h"
#include "client/src/utils/form_field_parsers.h"
#include "client/src/utils/icons.h"
#include "client/src/utils/input_formatter_parsers.h"
#include "client/src/widgets/animation_parsers.h"
#include "client/src/widgets/control_widget.h"
#include "client/src/widgets/error_control.h"
#include "client/src/widgets/layout_control.h"
#include "client/src/widgets/property_readers.h"
#include "toolkit/cupertino/text_field.h"
#include "toolkit/material/theme.h"
#include "toolkit/painting/box_border.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/icon.h"
#include "toolkit/widgets/text.h"

namespace zorv {

namespace {

// Wire codes of the iOS-style "eye" and "eye_slash" icons.
constexpr std::int64_t kEyeIcon = (kCupertinoIconSet << 16) | 522;
// The icon set sits above the low 16 bits and the icon's index inside them, so an index must stay
// below 65536 or it would change the set.
constexpr std::int64_t kEyeSlashIcon = (kCupertinoIconSet << 16) | 524;

// There is no default case, so a compiler can warn about an enumerator left out. The last return
// serves only a value outside the enumeration.
ui::OverlayVisibilityMode toolkitMode(OverlayVisibilityMode m) {
  switch (m) {
    case OverlayVisibilityMode::never:
      return ui::OverlayVisibilityMode::never;
    case OverlayVisibilityMode::editing:
      return ui::OverlayVisibilityMode::editing;
    case OverlayVisibilityMode::notEditing:
      return ui::OverlayVisibilityMode::notEditing;
    case OverlayVisibilityMode::always:
      return ui::OverlayVisibilityMode::always;
  }
  return ui::OverlayVisibilityMode::always;
}

// Lets a property hold either a control or plain text. Null gives no widget, and so does a control
// value for which no child is found; any other value, such as a number, is shown in its text form.
ui::WidgetRef childOrText(const Control& c, std::string_view name) {
  const Value v = c.get(name);
  if (v.isNull()) return nullptr;
  if (v.isControl()) {
    ControlPtr child = c.child(name);
    return child ? ui::make<ControlWidget>(child) : nullptr;
  }
  return ui::make<ui::Text>(v.isString() ? v.asString() : v.toString());
}

class CupertinoTextFieldControlState : public ui::State<CupertinoTextFieldControl> {
 public:
  void initState() override { binding_.attach(widget().control()); }
  // The new widget may carry another control. Without this call the binding would go on serving
  // the old one.
  void didUpdateWidget(const CupertinoTextFieldControl&) override {
    binding_.attach(widget().control());
  }
  void dispose() override { binding_.dispose(); }

  ui::WidgetRef build(ui::BuildContext& context) override {
    const ControlPtr& control = widget().control();
    // A standard exception thrown while properties are read shows an error in the field's place
    // instead of leaving build.
    try {
      return buildField(context, control);
    } catch (const std::exception& e) {
      return errorDisplaying(control->type(), e);
    }
  }

 private:
  ui::WidgetRef buildField(ui::BuildContext& context, const ControlPtr& control) {
    const Control& c = *control;
    debugPrint("CupertinoTextField build: " + std::to_string(c.id()));
    const ui::ThemeData& theme = ui::Theme::of(context);
    // Comes before focused() and the controller are read, so the rest of the build sees the
    // binding with the current properties applied.
    binding_.applyProperties(c);
    const bool focused = binding_.focused();

    const FieldLines lines = readFieldLines(c);
    const bool multiline = lines.multiline;
    int minLines = lines.minLines;
    std::optional<int> maxLines = lines.maxLines;
    const bool expands = c.get<bool>("fit_parent_size", false);
    // A field that fills its parent drops its line limits, whatever readFieldLines gave.
    // "multiline" keeps its earlier value, so the choice of a submit handler further down is not
    // affected.
    if (expands) {
      minLines = 1;
      maxLines = std::nullopt;
    }

    // 2. Text style: only the overrides when no style is given.
    std::optional<ui::TextStyle> style = parseTextStyle(c.get("text_style"), &theme);
    const std::optional<double> textSize = parseDouble(c.get("text_size"));
    const std::optional<ui::Color> color = parseColor(c.get("color"), &theme);
    const std::optional<ui::Color> focusedColor = parseColor(c.get("focused_color"), &theme);
    // Single properties win over "text_style": a style of size 14 with a "text_size" of 18 gives
    // 18. With none of the three set, the style stays as parsed, possibly empty.
    if (textSize || color || focusedColor) {
      if (!style) style = ui::TextStyle{};
      if (textSize) style->fontSize = textSize;
      // Needs a build after each focus change to take effect. Without focus, "color" applies, or
      // else the colour already in the style.
      if (focused && focusedColor) {
        style->color = focusedColor;
      } else if (color) {
        style->color = color;
      }
    }

    // 3, 4. The box: the standard one with each given part replacing its own.
    const bool dark = theme.brightness() == ui::Brightness::dark;
    // The default decoration is copied because the lines below write into the box.
    auto box =
        std::make_shared<ui::BoxDecoration>(*ui::CupertinoTextField::defaultDecoration(dark));
    const std::optional<ui::Color> bgcolor = parseColor(c.get("bgcolor"), &theme);
    if (bgcolor) box->color = bgcolor;
    if (auto gradient = parseGradient(c.get("gradient"), &theme)) box->gradient = gradient;
    // The blend mode is taken only when "bgcolor" is given or the box has a gradient, so that
    // there is a fill to blend.
    if ((bgcolor || box->gradient) && !c.get("blend_mode").isNull()) {
      box->backgroundBlendMode = parseBlendMode(c.get("blend_mode"));
    }
    if (auto image = parseDecorationImage(c.get("image"), &theme)) box->image = image;
    if (auto radius = parseBorderRadius(c.get("border_radius"))) box->borderRadius = radius;
    if (auto shadows = parseBoxShadows(c.get("shadows"), &theme)) box->boxShadow = *shadows;
    const Value border = c.get("border");
    // A map describes a whole border, while a string names a kind that is drawn with
    // "border_color" and "border_width". A map that does not parse leaves the default border.
    if (border.isMap()) {
      if (auto b = parseBorder(border, &theme)) box->border = b;
    } else if (border.isString()) {
      const ui::Color borderColor =
          parseColor(c.get("border_color"), &theme).value_or(ui::Color::black());
      const double borderWidth = parseDouble(c.get("border_width")).value_or(1.0);
      switch (parseFormFieldInputBorder(border)) {
        case FormFieldInputBorder::outline:
          box->border = std::make_shared<ui::Border>(ui::Border::all(borderColor, borderWidth));
          break;
        case FormFieldInputBorder::underline:
          box->border = std::make_shared<ui::Border>(
              ui::Border(ui::BorderSide::none(), ui::BorderSide::none(),
                         ui::BorderSide{borderColor, borderWidth}, ui::BorderSide::none()));
          // Overrides any "border_radius" set above, so the underline variant has square corners.
          box->borderRadius = ui::BorderRadius::zero();
          break;
        case FormFieldInputBorder::none:
          break;
      }
    }

    // 5. Reveal icon, 15 from the right edge; it is the suffix when shown.
    const bool password = c.get<bool>("password", false);
    ui::WidgetRef suffix;
    // The reveal icon takes the suffix place, so a given "suffix" is not built while the icon is
    // in use.
    if (password && c.get<bool>("can_reveal_password", false)) {
      suffix = ui::make<ui::Padding>(ui::EdgeInsets::fromLTRB(0, 0, 15, 0),
                                     tappableIcon(binding_.revealed() ? kEyeSlashIcon : kEyeIcon,
                                                  [this] { binding_.toggleRevealed(); }));
    } else {
      suffix = childOrText(c, "suffix");
    }

    // 7. Placeholder.
    std::optional<std::string> placeholder;
    if (Value p = c.get("placeholder_text"); !p.isNull()) {
      placeholder = p.isString() ? p.asString() : p.toString();
    } else if (Value label = c.get("label"); label.isString()) {
      placeholder = label.asString();
    }
    std::optional<ui::TextStyle> placeholderStyle =
        parseTextStyle(c.get("placeholder_style"), &theme);
    // Chosen apart from the text: a "placeholder_text" with only "label_style" set is drawn in
    // that label style.
    if (!placeholderStyle) placeholderStyle = parseTextStyle(c.get("label_style"), &theme);

    std::optional<int> maxLength;
    if (auto n = parseInt(c.get("max_length"))) maxLength = static_cast<int>(*n);
    const bool readOnly = c.get<bool>("read_only", false);
    const bool obscured = password && !binding_.revealed();

    // The tap handler holds the control weakly, so it does not keep the control alive, and a tap
    // after the control is gone sends nothing.
    std::weak_ptr<Control> weak = control;
    // Selection is on by default except in a read-only field whose text is obscured;
    // "enable_interactive_selection" overrides that. The line minimum is raised to at least 1, and
    // only the horizontal part of "cursor_radius" is used. The handlers that capture this reach
    // binding_, so they depend on the state being alive.
    ui::CupertinoTextField::Args args{
        .controller = binding_.controller(),
        .focusNode = binding_.activeFocusNode(),
        .decoration = box,
        .padding = parsePadding(c.get("padding")).value_or(ui::EdgeInsets::all(7)),
        .placeholder = placeholder,
        .placeholderStyle = placeholderStyle.value_or(ui::TextStyle{}),
        .prefix = childOrText(c, "prefix"),
        .prefixMode = toolkitMode(parseOverlayVisibilityMode(c.get("prefix_visibility_mode"),
                                                             OverlayVisibilityMode::always)),
        .suffix = suffix,
        .suffixMode = toolkitMode(parseOverlayVisibilityMode(c.get("suffix_visibility_mode"),
                                                             OverlayVisibilityMode::always)),
        .clearButtonMode = toolkitMode(parseOverlayVisibilityMode(
            c.get("clear_button_visibility_mode"), OverlayVisibilityMode::never)),
        .style = style.value_or(ui::TextStyle{}),
        .textAlign = parseTextAlign(c.get("text_align")).value_or(ui::TextAlign::start),
        .strutStyle = parseStrutStyle(c.get("strut_style")),
        .readOnly = readOnly,
        .obscureText = obscured,
        .autofocus = c.get<bool>("autofocus", false),
        .minLines = std::max(1, minLines),
        .maxLines = maxLines,
        .expands = expands,
        .maxLength = maxLength,
        .inputFormatters = InputFormatterParsers::formatters(c),
        .enabled = !c.disabled(),
        .showCursor = parseBool(c.get("show_cursor")),
        .enableInteractiveSelection =
            parseBool(c.get("enable_interactive_selection")).value_or(readOnly ? !obscured : true),
        .cursorColor = parseColor(c.get("cursor_color"), &theme),
        .cursorWidth = parseDouble(c.get("cursor_width")).value_or(2.0),
        .cursorHeight = parseDouble(c.get("cursor_height")),
        .cursorRadius = parseRadius(c.get("cursor_radius")).value_or(ui::Radius::circular(2)).x,
        .selectionColor = parseColor(c.get("selection_color"), &theme),
        .onChanged = [this](const std::string& text) { binding_.onChanged(text); },
        .onKeyEvent = [this](ui::FocusNode&,
                             const ui::KeyEvent& e) { return binding_.onKeyEvent(e); },
        .onTap =
            [weak] {
              if (auto ctl = weak.lock()) ctl->triggerEvent("click");
            },
        .onTapOutside = tapOutsideHandler(control),
    };
    if (Value label = c.get("clear_button_semantics_label"); label.isString()) {
      args.clearButtonSemanticLabel = label.asString();
    }
    if (c.get<bool>("rtl", false)) args.textDirection = ui::TextDirection::rtl;
    if (Value ch = c.get("obscuring_character"); ch.isString() && !ch.asString().empty()) {
      args.obscuringCharacter = ch.asString();
    }
    // A multi-line field gets no submit handler here; its key events still reach the binding
    // through onKeyEvent.
    if (!multiline) {
      args.onSubmitted = [this](const std::string& text) { binding_.onSubmitted(text); };
    }
    ui::WidgetRef field = ui::make<ui::CupertinoTextField>(std::move(args));

    // 10. Width rule.
    const std::optional<int> expand = parseExpand(c.get("expand"));
    // A field with neither a width nor an expand factor of at least 1 is made 300 wide. An
    // "expand" of 0 therefore still gives 300, while 1 leaves the width to the layout around it.
    if (!(expand && *expand >= 1) && c.get("width").isNull()) {
      field = ui::make<ui::SizedBox>(300.0, std::nullopt, field);
    }
    return layoutControl(context, control, field);
  }

  TextFieldBinding binding_{"CupertinoTextField", [this] { setState(); }};
};

}  // namespace

std::unique_ptr<ui::StateBase> CupertinoTextFieldControl::createState() const {
  return std::make_unique<CupertinoTextFieldControlState>();
}

}  // namespace zorv
