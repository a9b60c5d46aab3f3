#pragma once

// The "tooltip" and "badge" wrappers of the control frame.

#include "client/src/models/control.h"
#include "toolkit/material/theme_data.h"
#include "toolkit/widgets/framework.h"

namespace zorv {

// A tooltip around `child`: absent, none; a text, that message after 800 ms of hovering; a
// map, the message with its look and timing.
ui::WidgetRef parseTooltip(const Value& value, ui::BuildContext& context, ui::WidgetRef child);

// The control's "badge" on `child`: a "Badge" control (label, colors, sizes, placement) or
// any other value shown as its text.
ui::WidgetRef wrapWithBadge(const ControlPtr& control, ui::WidgetRef child,
                            const ui::ThemeData& theme);

}  // namespace zorv
