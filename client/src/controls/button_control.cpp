/*
 * Turns a control into one of five Material button looks. The control's type picks the look, its
 * properties are gathered into a single argument set, and a switch passes that set to the matching
 * widget, in its plain form or its icon-and-label form. The state here supplies just the build
 * step and a method prefix: the base state owns the focus node, sends focus events, answers method
 * calls, and calls buildButton from its own build, where a standard exception becomes an error
 * widget.
 */
#include "client/src/controls/button_control.h"

#include "client/src/utils/button_parsers.h"
#include "client/src/utils/debug_print.h"
#include "client/src/widgets/error_control.h"
#include "client/src/widgets/layout_control.h"
#include "client/src/widgets/property_readers.h"
#include "toolkit/material/buttons.h"
#include "toolkit/material/theme.h"
#include "toolkit/widgets/text.h"

namespace zorv {

namespace {

enum class Look { elevated, filled, tonal, outlined, text };

Look lookOf(const std::string& type) {
  if (type == "FilledButton") return Look::filled;
  if (type == "FilledTonalButton") return Look::tonal;
  if (type == "OutlinedButton") return Look::outlined;
  if (type == "TextButton") return Look::text;
  // Any type not matched above, "Button" included, gets the elevated look.
  return Look::elevated;
}

class ButtonControlState : public FocusableButtonStateOf<ButtonControl> {
 protected:
  const char* methodPrefix() const override { return "Button"; }

  ui::WidgetRef buildButton(ui::BuildContext& context) override {
    const ControlPtr& control = this->control();
    const Control& c = *control;
    debugPrint("Button build: " + std::to_string(c.id()));
    const ui::ThemeData& theme = ui::Theme::of(context);
    const Look look = lookOf(c.type());

    const std::optional<ui::Color> iconColor = parseColor(c.get("icon_color"), &theme);
    const ui::Clip clip =
        parseClip(c.get("clip_behavior"), ui::Clip::none).value_or(ui::Clip::none);
    const bool autofocus = parseBool(c.get("autofocus"), false).value_or(false);
    ui::WidgetRef icon = buttonIcon(c, "icon", iconColor);
    ui::WidgetRef content = buttonContent(c);

    Value styleValue = internalStyle(c);
    // The internal style replaces the public one as a whole; the two are not merged.
    if (styleValue.isNull()) styleValue = c.get("style");
    // The control's own color, bgcolor and elevation feed the defaults handed to the style parser.
    // Where they are absent, theme colors and an elevation of 1 stand in.
    const ButtonStyleDefaults defaults{
        .foregroundColor = parseColor(c.get("color"), &theme).value_or(theme.colorScheme.primary()),
        .backgroundColor =
            parseColor(c.get("bgcolor"), &theme).value_or(theme.colorScheme.surface()),
        .overlayColor = theme.colorScheme.primary().withOpacity(0.08),
        .shadowColor = theme.colorScheme.shadow(),
        .elevation = parseDouble(c.get("elevation"), 1.0),
        .padding = ui::EdgeInsetsGeometry(ui::EdgeInsets::symmetric(8, 0)),
        .borderSide = ui::BorderSide::none(),
        .shape = defaultButtonShape(theme),
    };

    // A disabled button gets no handlers, which is what shows it disabled.
    const bool enabled = !c.disabled();
    // The outlined icon-and-label form takes no hover handler.
    const bool hover = enabled && !(look == Look::outlined && icon);
    ui::ButtonStyleButton::Args args{
        .onPressed = enabled ? pressHandler(control) : nullptr,
        .onLongPress = enabled ? eventHandler(control, "long_press") : nullptr,
        .onHover = hover ? hoverHandler(control) : nullptr,
        .style = parseButtonStyle(styleValue, theme, defaults),
        .focusNode = focusNode(),
        .autofocus = autofocus,
        .clipBehavior = clip,
    };

    ui::WidgetRef button;
    if (!icon) {
      // Without an icon, a text button lacking content gets an empty text as its child, while the
      // other looks receive a null child.
      if (!content && look == Look::text) content = ui::make<ui::Text>("");
      // The child has to be set before the switch, because each branch moves the arguments away.
      args.child = content;
      switch (look) {
        case Look::filled:
          button = ui::make<ui::FilledButton>(std::move(args));
          break;
        case Look::tonal:
          // The extra true is all that separates the tonal button from the filled one.
          button = ui::make<ui::FilledButton>(std::move(args), true);
          break;
        case Look::outlined:
          button = ui::make<ui::OutlinedButton>(std::move(args));
          break;
        case Look::text:
          button = ui::make<ui::TextButton>(std::move(args));
          break;
        case Look::elevated:
          button = ui::make<ui::ElevatedButton>(std::move(args));
          break;
      }
    } else {
      // The icon forms take a label, so missing content puts an error widget in the label's place
      // and the button around it is still built.
      ui::WidgetRef label =
          content ? content
                  : ui::make<ErrorControl>("Error displaying Button",
                                           "\"icon\" must be specified together with \"content\"");
      switch (look) {
        case Look::filled:
          button = ui::FilledButton::icon(std::move(args), icon, label);
          break;
        case Look::tonal:
          button = ui::FilledButton::icon(std::move(args), icon, label, true);
          break;
        case Look::outlined:
          button = ui::OutlinedButton::icon(std::move(args), icon, label);
          break;
        case Look::text:
          button = ui::TextButton::icon(std::move(args), icon, label);
          break;
        case Look::elevated:
          button = ui::ElevatedButton::icon(std::move(args), icon, label);
          break;
      }
    }
    // Both switches cover the five looks, so a button has been assigned on either path.
    return layoutControl(context, control, button);
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> ButtonControl::createState() const {
  return std::make_unique<ButtonControlState>();
}

}  // namespace zorv
