/*
 * Chooses between a client-side header bar and the window manager's own title bar.
 */
#include "host/title_bar.h"

#include <cstring>

namespace ambrel {

bool useHeaderBar(bool isX11Screen, const char* windowManagerName) {
  if (!isX11Screen) return true;
  // A null name counts as "not GNOME Shell", so no header bar is used.
  return windowManagerName && std::strcmp(windowManagerName, "GNOME Shell") == 0;
}

}  // namespace ambrel
