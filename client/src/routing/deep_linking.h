#pragma once

// A link the application is opened with can arrive before any page exists to route it. The
// launcher installs this capture first thing; the first link with a URI is kept until the
// page takes it as its first route, and the page's router takes over the platform's routes
// from then on.

#include <optional>

#include "toolkit/platform/route_information.h"

namespace zorv {

class ZorvDeepLinkingBootstrap {
 public:
  // Starts listening to the platform's pushed routes (once; needs the toolkit's binding).
  static void install();
  // The router listens now: the capture stops.
  static void markRouterReady();
  static bool installed();
  // The captured route, cleared as it is taken.
  static std::optional<ui::RouteInformation> takeCapturedRoute();
};

}  // namespace zorv
