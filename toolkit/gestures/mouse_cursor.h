#pragma once

// The application's cursor names ("click", "basic", "text", "resizeLeftRight", ...) and the
// CSS cursor names the platform shows.

#include <string>
#include <string_view>

namespace ui {

// The CSS name for an application cursor name, matched without regard to case, underscores
// or hyphens ("allScroll", "allscroll" and "all_scroll" are one cursor). Empty for an unknown
// name: the caller then leaves the cursor to what lies beneath.
std::string cssCursorName(std::string_view name);

}  // namespace ui
