/*
 * Stacks a column from the inside out: the flex layout, a scrollable around it, then the common
 * layout wrapper.
 */
#include "client/src/controls/column_control.h"

#include "client/src/controls/flex_layout.h"
#include "client/src/utils/debug_print.h"
#include "client/src/widgets/layout_control.h"
#include "client/src/widgets/scrollable_control.h"

namespace zorv {

ui::WidgetRef ColumnControl::buildControl(ui::BuildContext& context) const {
  debugPrint("Column build: " + std::to_string(control()->id()));
  // A wrapping column runs its lines across and scrolls sideways.
  const ui::Axis scroll =
      control()->get<bool>("wrap", false) ? ui::Axis::horizontal : ui::Axis::vertical;
  // Wrapping changes the scroll axis alone; the flex layout is given the vertical axis in both
  // cases.
  return layoutControl(
      context, control(),
      scrollableControl(control(), buildFlexLayout(*control(), ui::Axis::vertical), scroll));
}

}  // namespace zorv
