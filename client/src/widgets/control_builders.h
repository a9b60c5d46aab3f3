#pragma once

// Child controls turned into views: one `ControlWidget` per visible child, components
// unwrapped on the way.

#include <optional>
#include <string_view>

#include "client/src/models/control.h"
#include "toolkit/widgets/framework.h"

namespace zorv {

// The view of the child control in `name`, or null when there is none (or it is hidden).
ui::WidgetRef buildWidget(const Control& control, std::string_view name);
// The views of the visible child controls in `name`, in order.
ui::WidgetList buildWidgets(const Control& control, std::string_view name);
// A text property shown as text, or a child control shown as its view; null when absent.
ui::WidgetRef buildTextOrWidget(const Control& control, std::string_view name);
// An icon property, or a child control; an unusable value shows the error box.
ui::WidgetRef buildIconOrWidget(const Control& control, std::string_view name);

}  // namespace zorv
