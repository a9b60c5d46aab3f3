/*
 * Builds the Material text field from its control's properties, with a state object that owns the
 * editing binding across rebuilds. Each build first lets the binding apply the value, selection
 * and focus tokens, then reads back the focus flag, last value and active handle for the style,
 * decoration and field arguments. User input runs from the field's callbacks into the binding,
 * which updates the control and raises events. A focus change or a press on the reveal icon calls
 * setState, which starts the next build. An exception during a build is shown in place of the
 * field.
 */
#include "client/src/controls/text_field_control.h"

#include "toolkit/material/icon_button.h"

#include "client/src/controls/text_field_common.h"
#include "client/src/controls/text_field_decoration.h"
#include "client/src/utils/debug_print.h"
#include "client/src/utils/form_field_parsers.h"
#include "client/src/utils/icons.h"
#include "client/src/utils/input_formatter_parsers.h"
#include "client/src/widgets/animation_parsers.h"
#include "client/src/widgets/error_control.h"
#include "client/src/widgets/layout_control.h"
#include "client/src/widgets/property_readers.h"
#include "toolkit/material/icon_button.h"
#include "toolkit/material/text_field.h"
#include "toolkit/material/theme.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/editing/text_boundaries.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/icon.h"

namespace zorv {

namespace {

// Wire codes of the Material "visibility" and "visibility_off" icons.
constexpr std::int64_t kVisibilityIcon = (kMaterialIconSet << 16) | 8450;
// The set number sits above the low 16 bits and the icon number within them; 8451 is below 65536,
// so the two parts don't overlap.
constexpr std::int64_t kVisibilityOffIcon = (kMaterialIconSet << 16) | 8451;

// Password wins over multiline, and multiline over the keyboard type: a password field with a
// number keyboard still reports password. Types without a case of their own give normal.
ui::ImeInputPurpose inputPurpose(KeyboardType type, bool multiline, bool password) {
  if (password) return ui::ImeInputPurpose::password;
  if (multiline) return ui::ImeInputPurpose::multiline;
  switch (type) {
    case KeyboardType::number:
      return ui::ImeInputPurpose::number;
    case KeyboardType::phone:
      return ui::ImeInputPurpose::phone;
    case KeyboardType::email:
      return ui::ImeInputPurpose::email;
    case KeyboardType::url:
      return ui::ImeInputPurpose::url;
    case KeyboardType::multiline:
      return ui::ImeInputPurpose::multiline;
    default:
      return ui::ImeInputPurpose::normal;
  }
}

// The binding lives here and not in the widget, because widgets are replaced on updates while the
// caret, focus and reveal flag must last.
class TextFieldControlState : public ui::State<TextFieldControl> {
 public:
  void initState() override { binding_.attach(widget().control()); }
  // The new widget may carry another control; attach then moves the method listener over, and does
  // nothing when the control is the same.
  void didUpdateWidget(const TextFieldControl&) override { binding_.attach(widget().control()); }
  // Ends the listeners while the state still exists, so a later focus or selection notification
  // can't call setState on a disposed state.
  void dispose() override { binding_.dispose(); }

  ui::WidgetRef build(ui::BuildContext& context) override {
    const ControlPtr& control = widget().control();
    try {
      return buildField(context, control);
    } catch (const std::exception& e) {
      // The error takes this field's place, so one bad property doesn't stop the rest of the page
      // from building.
      return errorDisplaying(control->type(), e);
    }
  }

 private:
  ui::WidgetRef buildField(ui::BuildContext& context, const ControlPtr& control) {
    const Control& c = *control;
    debugPrint("TextField build: " + std::to_string(c.id()));
    const ui::ThemeData& theme = ui::Theme::of(context);

    // 1, 2, 7. Value, selection and focus tokens.
    binding_.applyProperties(c);
    // Read after applyProperties, which may change which handle is active. A focus request posted
    // there hasn't run yet, so this is still the state before it.
    const bool focused = binding_.focused();

    // 3. Multiline mode.
    const FieldLines lines = readFieldLines(c);
    const bool multiline = lines.multiline;
    int minLines = lines.minLines;
    std::optional<int> maxLines = lines.maxLines;

    // 4. Text style.
    ui::TextStyle style = parseTextStyle(c.get("text_style"), &theme).value_or(ui::TextStyle{});
    const std::optional<double> textSize = parseDouble(c.get("text_size"));
    const std::optional<ui::Color> color = parseColor(c.get("color"), &theme);
    const std::optional<ui::Color> focusedColor = parseColor(c.get("focused_color"), &theme);
    if (textSize || color || focusedColor) {
      if (textSize) style.fontSize = textSize;
      // The focused colour applies just while focused. If it is the one colour given, an unfocused
      // field keeps the colour of its "text_style".
      if (focused && focusedColor) {
        style.color = focusedColor;
      } else if (color) {
        style.color = color;
      }
    }

    // 5. Formatters.
    ui::TextInputFormatters formatters = InputFormatterParsers::formatters(c);

    // 6. Reveal icon.
    const bool password = c.get<bool>("password", false);
    ui::WidgetRef revealIcon;
    // Without "can_reveal_password" there is no icon and, as nothing else flips the flag, the text
    // stays obscured.
    if (password && c.get<bool>("can_reveal_password", false)) {
      revealIcon = ui::make<ui::IconButton>(ui::IconButton::Args{
          .icon = ui::make<ui::Icon>(ui::Icon::Args{
              .icon = builtInIconData(binding_.revealed() ? kVisibilityOffIcon : kVisibilityIcon)}),
          .onPressed = [this] { binding_.toggleRevealed(); }});
    }
    const bool obscured = password && !binding_.revealed();

    // 8. Filling the parent's height.
    const bool expands = c.get<bool>("fit_parent_size", false);
    // Filling the parent leaves the height to the layout, so a "max_lines" from the program is
    // dropped here.
    if (expands) {
      minLines = 0;
      maxLines = std::nullopt;
    }

    // 9, 10. Decoration and enabled state.
    std::optional<int> maxLength;
    if (auto n = parseInt(c.get("max_length"))) maxLength = static_cast<int>(*n);
    // Counts graphemes, so a letter with a combining accent is 1, not 2. The binding's last value
    // includes what the user has typed, which keeps the counter current.
    const int valueLength = ui::TextBoundaries(binding_.lastValue()).graphemeCount();
    ui::InputDecoration decoration =
        buildInputDecoration(context, c, revealIcon, focused, valueLength, maxLength);
    const bool enabled = !c.disabled();

    // The tap callback is stored in the field and may outlast the control, so it holds it weakly.
    std::weak_ptr<Control> weak = control;
    // The callbacks capture `this` to reach binding_, which is why the binding must stay a member
    // of the state. The controller and focus handle are shared with it, so a rebuild passes the
    // same objects and editing continues.
    ui::TextField::Args args{
        .controller = binding_.controller(),
        .focusNode = binding_.activeFocusNode(),
        .decoration = decoration,
        .style = style,
        .textAlign = parseTextAlign(c.get("text_align")).value_or(ui::TextAlign::start),
        .strutStyle = parseStrutStyle(c.get("strut_style")),
        .textAlignVertical = parseDouble(c.get("text_vertical_align")),
        .readOnly = c.get<bool>("read_only", false),
        .obscureText = obscured,
        .autofocus = c.get<bool>("autofocus", false),
        .minLines = expands ? 1 : std::max(1, minLines),
        .maxLines = maxLines,
        .expands = expands,
        .maxLength = maxLength,
        .inputFormatters = std::move(formatters),
        .enabled = enabled,
        .canRequestFocus = c.get<bool>("can_request_focus", true),
        .showCursor = parseBool(c.get("show_cursor")),
        .enableInteractiveSelection =
            parseBool(c.get("enable_interactive_selection")).value_or(true),
        .cursorColor = parseColor(c.get("cursor_color"), &theme),
        .cursorErrorColor = parseColor(c.get("cursor_error_color"), &theme),
        .cursorWidth = parseDouble(c.get("cursor_width")).value_or(2.0),
        .cursorHeight = parseDouble(c.get("cursor_height")),
        .cursorRadius = parseRadius(c.get("cursor_radius")).value_or(ui::Radius{}).x,
        .selectionColor = parseColor(c.get("selection_color"), &theme),
        .inputPurpose =
            inputPurpose(parseKeyboardType(c.get("keyboard_type")), multiline, password),
        .onChanged = [this](const std::string& text) { binding_.onChanged(text); },
        .onKeyEvent = [this](ui::FocusNode&,
                             const ui::KeyEvent& e) { return binding_.onKeyEvent(e); },
        .onTap =
            [weak] {
              if (auto ctl = weak.lock()) ctl->triggerEvent("click");
            },
        .onTapOutside = tapOutsideHandler(control),
    };
    // An empty string is skipped, leaving the field's own default character in place.
    if (Value ch = c.get("obscuring_character"); ch.isString() && !ch.asString().empty()) {
      args.obscuringCharacter = ch.asString();
    }
    // In a multi-line field Enter breaks the line, so no submit handler is set. With "shift_enter"
    // the binding's key handler raises "submit" instead.
    if (!multiline) {
      args.onSubmitted = [this](const std::string& text) { binding_.onSubmitted(text); };
    }
    ui::WidgetRef field = ui::make<ui::TextField>(std::move(args));
    if (c.get<bool>("ignore_pointers", false)) field = ui::make<ui::IgnorePointer>(field, true);

    // 11. Width rule.
    const std::optional<int> expand = parseExpand(c.get("expand"));
    // A field with neither a width nor an expand factor of at least 1 is made 300 wide. Expand 0
    // without a width still gives 300; expand 2, or a width of 120, leaves the sizing to the
    // layout wrapper.
    if (!(expand && *expand >= 1) && c.get("width").isNull()) {
      field = ui::make<ui::SizedBox>(300.0, std::nullopt, field);
    }
    return layoutControl(context, control, field);
  }

  // The name appears in debug lines, focus node labels and method errors.
  TextFieldBinding binding_{"TextField", [this] { setState(); }};
};

}  // namespace

std::unique_ptr<ui::StateBase> TextFieldControl::createState() const {
  return std::make_unique<TextFieldControlState>();
}

}  // namespace zorv
