#include "client/src/controls/row_control.h"

#include "client/src/controls/flex_layout.h"
#include "client/src/utils/debug_print.h"
#include "client/src/widgets/layout_control.h"

namespace zorv {

ui::WidgetRef RowControl::buildControl(ui::BuildContext& context) const {
  debugPrint("Row build: " + std::to_string(control()->id()));
  return layoutControl(context, control(), buildFlexLayout(*control(), ui::Axis::horizontal));
}

}  // namespace zorv
