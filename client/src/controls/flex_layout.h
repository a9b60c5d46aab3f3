#pragma once

// What "Column", "Row" and "ResponsiveRow" share: the children in a flex line or, with
// "wrap", in runs.

#include "client/src/models/control.h"
#include "toolkit/rendering/axis.h"
#include "toolkit/rendering/wrap.h"
#include "toolkit/widgets/framework.h"

namespace zorv {

// A column (vertical) or row (horizontal) of the control's "controls".
ui::WidgetRef buildFlexLayout(const Control& control, ui::Axis axis);

}  // namespace zorv
