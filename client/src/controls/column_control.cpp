#include "client/src/controls/column_control.h"

#include "client/src/controls/flex_layout.h"
#include "client/src/utils/debug_print.h"
#include "client/src/widgets/layout_control.h"

namespace zorv {

ui::WidgetRef ColumnControl::buildControl(ui::BuildContext& context) const {
  debugPrint("Column build: " + std::to_string(control()->id()));
  return layoutControl(context, control(), buildFlexLayout(*control(), ui::Axis::vertical));
}

}  // namespace zorv
