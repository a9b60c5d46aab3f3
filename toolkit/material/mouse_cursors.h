#pragma once

#include <string>
#include <string_view>

namespace ui {

// The system cursor names components use ("click", "basic", "resizeleftright", ...; compared
// without regard to case) as the CSS names the platform shows ("pointer", "default",
// "ew-resize"). An unknown name gives the empty name: the cursor of what lies below.
std::string cssCursorName(std::string_view systemName);

}  // namespace ui
