/*
 * Turns a button control's properties into an iOS-style button and passes it through
 * layoutControl. createState gives the state object, whose base class supplies the control and the
 * focus node. buildButton reads the properties anew on each build, so nothing has to be copied
 * into fields when one changes. Disabling works through null handlers, and unset properties fall
 * back to defaults given here or by the button itself.
 */
#include "client/src/controls/cupertino_button_control.h"

#include "client/src/utils/button_parsers.h"
#include "client/src/utils/debug_print.h"
#include "client/src/utils/mouse_parsers.h"
#include "client/src/widgets/layout_control.h"
#include "client/src/widgets/property_readers.h"
#include "toolkit/cupertino/button.h"
#include "toolkit/material/theme.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/text.h"

namespace zorv {

namespace {

// Accepts the iOS names and the Material names that an adaptive button keeps. A type named in
// neither test, such as "OutlinedButton", gets the plain look.
ui::CupertinoButtonLook lookOf(const std::string& type) {
  if (type == "CupertinoFilledButton" || type == "FilledButton") {
    return ui::CupertinoButtonLook::filled;
  }
  if (type == "CupertinoTintedButton" || type == "FilledTonalButton") {
    return ui::CupertinoButtonLook::tinted;
  }
  return ui::CupertinoButtonLook::plain;
}

class CupertinoButtonControlState : public FocusableButtonStateOf<CupertinoButtonControl> {
 protected:
  const char* methodPrefix() const override { return "CupertinoButton"; }

  ui::WidgetRef buildButton(ui::BuildContext& context) override {
    const ControlPtr& control = this->control();
    const Control& c = *control;
    debugPrint("CupertinoButton build: " + std::to_string(c.id()));
    const ui::ThemeData& theme = ui::Theme::of(context);

    ui::WidgetRef icon = buttonIcon(c, "icon", parseColor(c.get("icon_color"), &theme));
    ui::WidgetRef content = buttonContent(c);
    ui::WidgetRef child;
    // With both parts, a gap 8 wide separates them, and the row takes its minimum width so that
    // the button can hug its content.
    if (icon && content) {
      child = ui::make<ui::Row>(
          ui::Row::Args{.mainAxisSize = ui::MainAxisSize::min,
                        .children = {icon, ui::make<ui::SizedBox>(8.0, std::nullopt), content}});
    } else {
      child = icon ? icon : content;
    }
    // A control with neither icon nor content still gets a child, an empty text.
    if (!child) child = ui::make<ui::Text>("");

    const bool enabled = !c.disabled();
    ui::CupertinoButton::Args args{
        .look = lookOf(c.type()),
        .size = getCupertinoButtonSize(c),
        .child = child,
        .onPressed = enabled ? pressHandler(control) : nullptr,
        .onLongPress = enabled ? eventHandler(control, "long_press") : nullptr,
        .color = parseColor(c.get("bgcolor"), &theme),
        .foregroundColor = parseColor(c.get("color"), &theme),
        .disabledColor = parseColor(c.get("disabled_bgcolor"), &theme),
        .focusColor = parseColor(c.get("focus_color"), &theme),
        .pressedOpacity = parseDouble(c.get("opacity_on_click"), 0.4).value_or(0.4),
        .borderRadius =
            parseBorderRadius(c.get("border_radius")).value_or(ui::BorderRadius::circular(8)),
        .mouseCursor = getMouseCursor(c),
        .focusNode = focusNode(),
        .autofocus = parseBool(c.get("autofocus"), false).value_or(false),
    };
    // These three are assigned only when they parse, so an unset value keeps the default already
    // in Args.
    if (auto p = parseEdgeInsets(c.get("padding"))) args.padding = ui::EdgeInsetsGeometry(*p);
    if (auto s = parseSize(c.get("min_size"))) args.minSize = *s;
    if (auto a = parseAlignment(c.get("alignment"))) args.alignment = *a;
    return layoutControl(context, control, ui::make<ui::CupertinoButton>(std::move(args)));
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> CupertinoButtonControl::createState() const {
  return std::make_unique<CupertinoButtonControlState>();
}

}  // namespace zorv
