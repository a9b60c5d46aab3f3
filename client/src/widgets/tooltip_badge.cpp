/*
 * Turns the "tooltip" and "badge" values of a control into widgets around its child. Both take the
 * same path: a null value returns the child untouched, a plain value becomes a simple wrapper
 * showing its text, and a structured one (a map for the tooltip, a control for the badge) is read
 * property by property into the toolkit's arguments. Colors and text styles are parsed against the
 * theme.
 */
#include "client/src/widgets/tooltip_badge.h"

#include "client/src/widgets/control_builders.h"
#include "client/src/widgets/property_readers.h"
#include "toolkit/material/badge.h"
#include "toolkit/material/theme.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/widgets/text.h"
#include "toolkit/widgets/tooltip.h"

namespace zorv {

namespace {

// Ignores case, so "longPress" and "longpress" give the same mode. Yields nothing for an unknown
// name or a value that is not a string, and the caller then keeps the toolkit's default mode.
std::optional<ui::TooltipTriggerMode> parseTriggerMode(const Value& value) {
  const std::string* text = value.ifString();
  if (!text) return std::nullopt;
  std::string name = lowerCase(*text);
  if (name == "manual") return ui::TooltipTriggerMode::manual;
  if (name == "longpress") return ui::TooltipTriggerMode::longPress;
  if (name == "tap") return ui::TooltipTriggerMode::tap;
  return std::nullopt;
}

// A box with corners of 4 in "bgcolor" (grey 700 or white at 90 % by brightness), with every
// field that "decoration" gives taking the place of the box's own.
std::shared_ptr<const ui::BoxDecoration> tooltipDecoration(const ValueMap& m,
                                                           const ui::ThemeData& theme) {
  const Value given = m.get("decoration");
  // Null means that the map says nothing about the box; either key alone is enough to build one.
  if (given.isNull() && m.get("bgcolor").isNull()) return nullptr;
  const ui::Color fallback = theme.brightness() == ui::Brightness::dark
                                 ? ui::Color::fromARGB32(0xE6FFFFFF)
                                 : ui::Color::fromARGB32(0xE6616161);
  auto box = std::make_shared<ui::BoxDecoration>();
  box->color = parseColor(m.get("bgcolor"), &theme).value_or(fallback);
  box->borderRadius = ui::BorderRadius::circular(4);
  if (given.isNull()) return box;
  ui::BoxDecorationPtr over = parseBoxDecoration(given, &theme);
  const ValueMap& g = *given.asMap();
  // The tests look at the keys of the given map, not at the parsed result, because a parsed field
  // does not tell a value that was given from a default. With just "border_radius" set, for
  // example, the corners change while the color chosen above stays.
  if (!g.get("bgcolor").isNull()) box->color = over->color;
  // A given "shape" also replaces the radius, so the box's own corners of 4 do not stay on a shape
  // they were not chosen for.
  if (!g.get("border_radius").isNull() || !g.get("shape").isNull()) {
    box->borderRadius = over->borderRadius;
  }
  if (!g.get("shape").isNull()) box->shape = over->shape;
  if (!g.get("border").isNull()) box->border = over->border;
  if (!g.get("shadows").isNull()) box->boxShadow = over->boxShadow;
  if (!g.get("gradient").isNull()) box->gradient = over->gradient;
  if (!g.get("image").isNull()) box->image = over->image;
  if (!g.get("blend_mode").isNull()) box->backgroundBlendMode = over->backgroundBlendMode;
  return box;
}

}  // namespace

ui::WidgetRef parseTooltip(const Value& value, ui::BuildContext& context, ui::WidgetRef child) {
  if (value.isNull()) return child;
  if (!value.isMap()) {
    return ui::make<ui::Tooltip>(
        ui::Tooltip::Args{.message = value.isString() ? value.asString() : value.toString(),
                          .triggerMode = ui::TooltipTriggerMode::longPress,
                          .child = std::move(child)});
  }
  const ui::ThemeData& theme = ui::Theme::of(context);
  const ValueMap& m = *value.asMap();
  ui::Tooltip::Args args;
  const Value message = m.get("message");
  // A missing message becomes an empty text, and a value of another type, such as a number, is
  // shown in its text form.
  args.message = message.isString() ? message.asString()
                 : message.isNull() ? ""
                                    : message.toString();
  args.constraints = parseBoxConstraints(m.get("size_constraints"));
  // Optional settings are assigned just when they parse, so a missing value leaves the default
  // that the toolkit's argument struct holds.
  if (auto padding = parseEdgeInsets(m.get("padding"))) args.padding = *padding;
  if (auto margin = parseEdgeInsets(m.get("margin"))) args.margin = *margin;
  if (auto offset = parseDouble(m.get("vertical_offset"))) args.verticalOffset = *offset;
  if (auto below = parseBool(m.get("prefer_below"))) args.preferBelow = *below;
  if (auto exclude = parseBool(m.get("exclude_from_semantics"))) {
    args.excludeFromSemantics = *exclude;
  }
  args.decoration = tooltipDecoration(m, theme);
  args.textStyle = parseTextStyle(m.get("text_style"), &theme);
  args.textAlign = parseTextAlign(m.get("text_align"));
  if (auto wait = parseDuration(m.get("wait_duration"))) args.waitDuration = *wait;
  if (auto show = parseDuration(m.get("show_duration"))) args.showDuration = *show;
  if (auto exit = parseDuration(m.get("exit_duration"))) args.exitDuration = *exit;
  if (auto mode = parseTriggerMode(m.get("trigger_mode"))) args.triggerMode = *mode;
  // Unlike the settings around it, this one has its default here: tapping dismisses the tooltip
  // unless the map says otherwise.
  args.enableTapToDismiss = parseBool(m.get("tap_to_dismiss"), true).value_or(true);
  if (auto feedback = parseBool(m.get("enable_feedback"))) args.enableFeedback = *feedback;
  args.child = std::move(child);
  return ui::make<ui::Tooltip>(std::move(args));
}

ui::WidgetRef wrapWithBadge(const ControlPtr& control, ui::WidgetRef child,
                            const ui::ThemeData& theme) {
  const Value value = control->get("badge");
  if (value.isNull()) return child;
  if (!value.isControl()) {
    return ui::make<ui::Badge>(ui::Badge::Args{
        .label = ui::make<ui::Text>(value.isString() ? value.asString() : value.toString()),
        .child = std::move(child)});
  }
  ControlPtr badge = value.asControl();
  // The badge control gets no widget of its own here; its properties are read straight into the
  // arguments below. It is therefore marked to notify its parent, whose frame has to be built
  // again to show a change.
  badge->setNotifyParent(true);
  const Control& b = *badge;
  return ui::make<ui::Badge>(
      ui::Badge::Args{.label = buildTextOrWidget(b, "label"),
                      .isLabelVisible = b.get<bool>("label_visible", true),
                      .backgroundColor = parseColor(b.get("bgcolor"), &theme),
                      .textColor = parseColor(b.get("text_color"), &theme),
                      .smallSize = parseDouble(b.get("small_size")),
                      .largeSize = parseDouble(b.get("large_size")),
                      .textStyle = parseTextStyle(b.get("text_style"), &theme),
                      .padding = parseEdgeInsets(b.get("padding")),
                      .alignment = parseAlignment(b.get("alignment")),
                      .offset = parseOffset(b.get("offset")),
                      .child = std::move(child)});
}

}  // namespace zorv
