#pragma once

// The page's current route. Every change reaches the session (the first one registers the
// client), so setting the route it already has must stay silent.

#include <string>

#include "toolkit/foundation/change_notifier.h"

namespace zorv {

class RouteState : public ui::ChangeNotifier {
 public:
  const std::string& route() const { return route_; }
  void setRoute(const std::string& route) {
    if (route == route_) return;
    route_ = route;
    notifyListeners();
  }

 private:
  std::string route_;
};

}  // namespace zorv
