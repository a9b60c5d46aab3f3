#pragma once

namespace ui {

// What opens a tooltip besides the mouse resting on its child.
enum class TooltipTriggerMode { manual, longPress, tap };

}  // namespace ui
