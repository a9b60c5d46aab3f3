/*
 * Lays out a control's children along one axis, either in a single flex line or in wrapping runs,
 * and can then size the result to its content across that axis. Both forms read the same alignment
 * and spacing properties but parse them into different toolkit types.
 */
#include "client/src/controls/flex_layout.h"

#include "client/src/widgets/control_builders.h"
#include "client/src/widgets/property_readers.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/wrap.h"

namespace zorv {

ui::WidgetRef buildFlexLayout(const Control& control, ui::Axis axis) {
  bool vertical = axis == ui::Axis::vertical;
  // Only a missing or unreadable value becomes 10; an explicit 0 is kept.
  double spacing = parseDouble(control.get("spacing")).value_or(10.0);
  Value alignment = control.get("alignment");
  // The cross axis is perpendicular to the layout, so a column reads the horizontal property and a
  // row the vertical one.
  Value cross = control.get(vertical ? "horizontal_alignment" : "vertical_alignment");
  ui::WidgetList children = buildWidgets(control, "controls");
  ui::WidgetRef layout;
  // "tight" has no effect here, and the two run properties have none in the other branch.
  if (control.get<bool>("wrap", false)) {
    layout = ui::make<ui::Wrap>(ui::Wrap::Args{
        .direction = axis,
        .alignment = parseWrapAlignment(alignment),
        .spacing = spacing,
        .runAlignment = parseWrapAlignment(control.get("run_alignment")),
        .runSpacing = parseDouble(control.get("run_spacing")).value_or(10.0),
        .crossAxisAlignment = parseWrapCrossAlignment(cross).value_or(
            vertical ? ui::WrapCrossAlignment::start : ui::WrapCrossAlignment::center),
        .children = std::move(children)});
  } else {
    layout = ui::make<ui::Flex>(ui::Flex::Args{
        .direction = axis,
        .mainAxisAlignment =
            parseMainAxisAlignment(alignment).value_or(ui::MainAxisAlignment::start),
        .mainAxisSize =
            control.get<bool>("tight", false) ? ui::MainAxisSize::min : ui::MainAxisSize::max,
        .crossAxisAlignment = parseCrossAxisAlignment(cross).value_or(
            vertical ? ui::CrossAxisAlignment::start : ui::CrossAxisAlignment::center),
        .spacing = spacing,
        .children = std::move(children)});
  }
  // Only the cross-axis property counts: a row ignores "intrinsic_width".
  if (vertical && control.get<bool>("intrinsic_width", false)) {
    layout = ui::make<ui::IntrinsicWidth>(layout);
  } else if (!vertical && control.get<bool>("intrinsic_height", false)) {
    layout = ui::make<ui::IntrinsicHeight>(layout);
  }
  return layout;
}

}  // namespace zorv
