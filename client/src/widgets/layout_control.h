#pragma once

// The two wrapper chains every renderer puts around what it draws, so that the cross-cutting
// properties (opacity, direction, size, transforms, alignment, margin, absolute position,
// size reports, flex share) mean the same on every control type.

#include "client/src/models/control.h"
#include "toolkit/widgets/framework.h"

namespace zorv {

// opacity, tooltip, text direction, size, rotation, scale, offset, aspect ratio, alignment,
// margin, absolute position, badge, size-change reporting, flex expansion (outermost).
ui::WidgetRef layoutControl(ui::BuildContext& context, const ControlPtr& control,
                            ui::WidgetRef child);
// opacity, tooltip, text direction, flex expansion.
ui::WidgetRef baseControl(ui::BuildContext& context, const ControlPtr& control,
                          ui::WidgetRef child);

// Whether the parent of `control` (the nearest one that is not a component) has the internal
// hint `name` ("host_positioned", "host_expanded").
bool parentHosts(const Control& control, const char* name);

}  // namespace zorv
