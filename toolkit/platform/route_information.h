#pragma once

#include <any>
#include <string>

namespace ui {

// A place in the application as the platform names it: the URI text ("/settings?tab=2") and
// whatever state the platform keeps with it (a history entry's data), opaque to the toolkit.
struct RouteInformation {
  std::string uri;
  std::any state = {};
};

}  // namespace ui
