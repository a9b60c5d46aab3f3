#include "client/src/controls/autofill_group_control.h"

#include "client/src/utils/autofill_parsers.h"
#include "client/src/utils/debug_print.h"
#include "client/src/widgets/error_control.h"

namespace zorv {

ui::WidgetRef AutofillGroupControl::buildControl(ui::BuildContext&) const {
  const Control& c = *control();
  debugPrint("AutofillGroup build: " + std::to_string(c.id()));
  ControlPtr content = c.child("content");
  if (!content) return ui::make<ErrorControl>("AutofillGroup control has no content.");
  (void)AutofillParsers::disposeAction(c);
  // Not wrapped in the common layout wrapper: the group adds no box of its own.
  return ui::make<ControlWidget>(content);
}

}  // namespace zorv
