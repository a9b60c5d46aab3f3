/*
 * Builds a floating action button from its control's properties. It first settles which of icon
 * and content exist, since that decides between an error, a single child and the extended form. It
 * then fills in the button's arguments and passes the button through layoutControl. Nothing is
 * kept between builds.
 */
#include "client/src/controls/floating_action_button_control.h"

#include "client/src/controls/button_control_support.h"
#include "client/src/utils/debug_print.h"
#include "client/src/utils/mouse_parsers.h"
#include "client/src/widgets/error_control.h"
#include "client/src/widgets/layout_control.h"
#include "client/src/widgets/property_readers.h"
#include "toolkit/material/floating_action_button.h"
#include "toolkit/material/theme.h"

namespace zorv {

ui::WidgetRef FloatingActionButtonControl::buildControl(ui::BuildContext& context) const {
  const ControlPtr& control = this->control();
  const Control& c = *control;
  debugPrint("FloatingActionButtonControl build: " + std::to_string(c.id()));
  const ui::ThemeData& theme = ui::Theme::of(context);
  // Both helpers return an empty optional for an unset property, which leaves the choice of that
  // colour or elevation to the button.
  auto color = [&](const char* key) { return parseColor(c.get(key), &theme); };
  auto number = [&](const char* key) { return parseDouble(c.get(key)); };

  ui::WidgetRef content = buttonContent(c);
  ui::WidgetRef icon = buttonIcon(c, "icon", std::nullopt);
  // Checked before anything else is worked out, because the code below relies on at least one of
  // the two being present.
  if (!content && !icon) {
    return ui::make<ErrorControl>(
        "FloatingActionButton has nothing to display. Provide at minimum one of these: icon, "
        "content");
  }
  const bool mini = parseBool(c.get("mini"), false).value_or(false);
  ui::FloatingActionButtonSize size =
      mini ? ui::FloatingActionButtonSize::small : ui::FloatingActionButtonSize::regular;
  // Content alone takes the child place, just as an icon alone does. With both, the icon stays the
  // child and the content becomes the label.
  ui::WidgetRef child = icon ? icon : content;
  ui::WidgetRef label;
  // With both, the extended form at full size: "mini" does not apply.
  if (icon && content) {
    size = ui::FloatingActionButtonSize::extended;
    label = content;
  }
  // A disabled control gets a null press handler. The hero tag is built from the id, so buttons
  // with different ids get different tags.
  ui::FloatingActionButton::Args args{
      .size = size,
      .child = child,
      .label = label,
      .onPressed = c.disabled() ? nullptr : pressHandler(control),
      .backgroundColor = color("bgcolor"),
      .foregroundColor = color("foreground_color"),
      .focusColor = color("focus_color"),
      .hoverColor = color("hover_color"),
      .splashColor = color("splash_color"),
      .elevation = number("elevation"),
      .focusElevation = number("focus_elevation"),
      .hoverElevation = number("hover_elevation"),
      .highlightElevation = number("highlight_elevation"),
      .disabledElevation = number("disabled_elevation"),
      .shape = parseShape(c.get("shape"), &theme),
      .clipBehavior = parseClip(c.get("clip_behavior"), ui::Clip::none).value_or(ui::Clip::none),
      .autofocus = parseBool(c.get("autofocus"), false).value_or(false),
      .enableFeedback = parseBool(c.get("enable_feedback")),
      .mouseCursor = getMouseCursor(c),
      .heroTag = std::to_string(c.id()),
  };
  return layoutControl(context, control, ui::make<ui::FloatingActionButton>(std::move(args)));
}

}  // namespace zorv
