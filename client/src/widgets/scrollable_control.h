#pragma once

// Scrolling for the layouts that ask for it: "scroll" puts the content into a scroll view
// with a scrollbar, "auto_scroll" keeps the view at its end, the method "scroll_to" moves it,
// and with "on_scroll" the program hears the scroll notifications (throttled per kind).

#include <memory>

#include "client/src/models/control.h"
#include "toolkit/rendering/axis.h"
#include "toolkit/widgets/framework.h"
#include "toolkit/widgets/scroll_controller.h"

namespace zorv {

// `child` inside a scroll view along `axis` when the control's "scroll" is set (only when
// `wrapIntoScrollableView`; else just the scrollbar over a scrollable child), and inside the
// notification reporter when "on_scroll" is true.
ui::WidgetRef scrollableControl(const std::shared_ptr<Control>& control, ui::WidgetRef child,
                                ui::Axis axis, bool wrapIntoScrollableView = true,
                                std::shared_ptr<ui::ScrollController> controller = nullptr);

}  // namespace zorv
