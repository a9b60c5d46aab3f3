#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ui {

// Where failures met while painting or laying out go (a painter that throws, ...). They never
// end the program; the app installs a handler that prints them in debug mode.
using RenderingErrorHandler = std::function<void(std::string_view message)>;
void setRenderingErrorHandler(RenderingErrorHandler handler);
void reportRenderingError(std::string_view message);

}  // namespace ui
