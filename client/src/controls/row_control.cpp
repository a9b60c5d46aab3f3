/*
 * Builds a horizontal flex layout from the control's children, makes it scrollable, and wraps it
 * with the common layout handling.
 */
#include "client/src/controls/row_control.h"

#include "client/src/controls/flex_layout.h"
#include "client/src/utils/debug_print.h"
#include "client/src/widgets/layout_control.h"
#include "client/src/widgets/scrollable_control.h"

namespace zorv {

ui::WidgetRef RowControl::buildControl(ui::BuildContext& context) const {
  debugPrint("Row build: " + std::to_string(control()->id()));
  // Runs stack downwards when wrapped, so overflow then scrolls vertically, not along the row.
  const ui::Axis scroll =
      control()->get<bool>("wrap", false) ? ui::Axis::vertical : ui::Axis::horizontal;
  return layoutControl(
      context, control(),
      scrollableControl(control(), buildFlexLayout(*control(), ui::Axis::horizontal), scroll));
}

}  // namespace zorv
