#pragma once

// Between the router and the page: the route state is the current configuration, a route
// from the platform sets it, the page's navigator is what it builds, and the user's back
// action asks the page first and then the navigator.

#include <functional>
#include <memory>
#include <string>

#include "client/src/routing/route_state.h"
#include "toolkit/foundation/key.h"
#include "toolkit/widgets/framework.h"

namespace zorv {

class SimpleRouterDelegate : public ui::ChangeNotifier {
 public:
  struct Args {
    std::function<ui::WidgetRef(ui::BuildContext&)> navigatorBuilder;
    std::shared_ptr<const ui::GlobalKey> navigatorKey;
    // True when the page handled the back action itself.
    std::function<bool()> systemBack;
  };
  // Takes the route state: it lives and goes with the delegate.
  SimpleRouterDelegate(std::unique_ptr<RouteState> routeState, Args args);
  ~SimpleRouterDelegate() override;

  RouteState& routeState() const { return *routeState_; }
  const std::string& currentConfiguration() const { return routeState_->route(); }
  void setNewRoutePath(const std::string& route) { routeState_->setRoute(route); }
  ui::WidgetRef build(ui::BuildContext& context) const;
  // The navigator was made anew under another key.
  void setNavigatorKey(std::shared_ptr<const ui::GlobalKey> key) {
    args_.navigatorKey = std::move(key);
  }
  // The page's back handler, else the navigator pops its top page (through the view's
  // guard). True when either used the back action.
  bool popRoute();

 private:
  std::unique_ptr<RouteState> routeState_;
  Args args_;
  ui::ListenerRegistration routeListener_;
};

}  // namespace zorv
