/*
 * Renders an icon button in one of two ways. The renderer itself keeps nothing: on each build it
 * picks the iOS-style widget or the private Material one and hands over the same control. The
 * Material widget has a state object, whose base class supplies the focus node, and that state
 * reads the properties and builds the toolkit button.
 */
#include "client/src/controls/icon_button_control.h"

#include "client/src/controls/adaptive_button_control.h"
#include "client/src/controls/cupertino_button_control.h"
#include "client/src/utils/button_parsers.h"
#include "client/src/utils/debug_print.h"
#include "client/src/utils/mouse_parsers.h"
#include "client/src/widgets/control_builders.h"
#include "client/src/widgets/error_control.h"
#include "client/src/widgets/layout_control.h"
#include "client/src/widgets/property_readers.h"
#include "toolkit/material/icon_button.h"
#include "toolkit/material/theme.h"

namespace zorv {

namespace {

// The plain "IconButton" and any type not listed share the standard variant.
ui::IconButtonVariant variantOf(const std::string& type) {
  if (type == "FilledIconButton") return ui::IconButtonVariant::filled;
  if (type == "FilledTonalIconButton") return ui::IconButtonVariant::filledTonal;
  if (type == "OutlinedIconButton") return ui::IconButtonVariant::outlined;
  return ui::IconButtonVariant::standard;
}

// The Material rendering, with the focus handle the renderer keeps.
class MaterialIconButton : public ButtonRendererWidget {
 public:
  using ButtonRendererWidget::ButtonRendererWidget;
  // Only declared here, since its definition needs the complete state class, which in turn names
  // this widget as its template argument.
  std::unique_ptr<ui::StateBase> createState() const override;
};

class MaterialIconButtonState : public FocusableButtonStateOf<MaterialIconButton> {
 protected:
  const char* methodPrefix() const override { return "IconButton"; }

  ui::WidgetRef buildButton(ui::BuildContext& context) override {
    const ControlPtr& control = this->control();
    const Control& c = *control;
    debugPrint("IconButton build: " + std::to_string(c.id()));
    const ui::ThemeData& theme = ui::Theme::of(context);
    auto color = [&](const char* key) { return parseColor(c.get(key), &theme); };

    // The icon has priority: "content" is built only when there is no icon, and the two are never
    // shown together.
    ui::WidgetRef icon = buttonIcon(c, "icon", color("icon_color"));
    if (!icon) icon = buildWidget(c, "content");
    // Returns before layoutControl, so the error stands without the control's layout properties.
    if (!icon) {
      return ui::make<ErrorControl>(
          "IconButton must have either icon or a visible content specified.");
    }
    ui::WidgetRef selectedIcon = buttonIcon(c, "selected_icon", color("selected_icon_color"));

    // These go to parseButtonStyle together with the control's internal style. The primary colour
    // is for the foreground, while background, overlay and shadow are transparent and the
    // elevation is 0, so these defaults add no visible surface behind the icon.
    const ButtonStyleDefaults defaults{
        .foregroundColor = theme.colorScheme.primary(),
        .backgroundColor = ui::Color::transparent(),
        .overlayColor = ui::Color::transparent(),
        .shadowColor = ui::Color::transparent(),
        .elevation = 0.0,
        .padding = ui::EdgeInsetsGeometry(ui::EdgeInsets::all(8)),
        .borderSide = ui::BorderSide::none(),
        .shape = defaultButtonShape(theme),
    };
    const bool enabled = !c.disabled();
    // "selected" is parsed without a default because unset and false differ: false is a toggle
    // that is off, unset is no toggle. A disabled control gets null press, long-press and hover
    // handlers. The icon colours are given to the button as well as to the icons built above.
    ui::IconButton::Args args{
        .variant = variantOf(c.type()),
        .icon = icon,
        .selectedIcon = selectedIcon,
        .isSelected = parseBool(c.get("selected")),
        .onPressed = enabled ? pressHandler(control) : nullptr,
        .onLongPress = enabled ? eventHandler(control, "long_press") : nullptr,
        .onHover = enabled ? hoverHandler(control) : nullptr,
        .focusNode = focusNode(),
        .autofocus = parseBool(c.get("autofocus"), false).value_or(false),
        .iconSize = parseDouble(c.get("icon_size")),
        .constraints = parseBoxConstraints(c.get("size_constraints")),
        .color = color("icon_color"),
        .selectedColor = color("selected_icon_color"),
        .disabledColor = color("disabled_color"),
        .hoverColor = color("hover_color"),
        .focusColor = color("focus_color"),
        .highlightColor = color("highlight_color"),
        .splashColor = color("splash_color"),
        .enableFeedback = parseBool(c.get("enable_feedback"), true),
        .mouseCursor = getMouseCursor(c),
        .style = parseButtonStyle(internalStyle(c), theme, defaults),
    };
    // Assigned only when they parse, so that unset values leave the button's own padding and
    // alignment in place.
    if (auto p = parseEdgeInsets(c.get("padding"))) args.padding = ui::EdgeInsetsGeometry(*p);
    if (auto a = parseAlignment(c.get("alignment"))) args.alignment = ui::AlignmentGeometry(*a);
    return layoutControl(context, control, ui::make<ui::IconButton>(std::move(args)));
  }
};

std::unique_ptr<ui::StateBase> MaterialIconButton::createState() const {
  return std::make_unique<MaterialIconButtonState>();
}

}  // namespace

ui::WidgetRef IconButtonControl::buildControl(ui::BuildContext& context) const {
  // Decided on each build, so a change of look swaps the widget type and with it the state. lookOf
  // matches none of the icon button type names, so they get the plain look there.
  if (usesCupertinoLook(context, *control())) {
    return ui::make<CupertinoButtonControl>(control(), nullptr);
  }
  return ui::make<MaterialIconButton>(control(), nullptr);
}

}  // namespace zorv
