#pragma once

namespace ambrel {

// Whether the window gets a client-side header bar: everywhere except under an X11 window
// manager other than GNOME Shell, which draws its own title bar.
bool useHeaderBar(bool isX11Screen, const char* windowManagerName);

}  // namespace ambrel
