/*
 * Passes each change of the route state on to the delegate's own listeners, builds through the
 * page's callback, and offers the back action to the page before the navigator.
 */
#include "client/src/routing/router_delegate.h"

#include "toolkit/widgets/navigator.h"

namespace zorv {

SimpleRouterDelegate::SimpleRouterDelegate(std::unique_ptr<RouteState> routeState, Args args)
    : routeState_(std::move(routeState)), args_(std::move(args)) {
  routeListener_ = ui::ListenerRegistration(routeState_.get(), [this] { notifyListeners(); });
}

SimpleRouterDelegate::~SimpleRouterDelegate() {
  // The listener is attached to the route state, so it goes before the state is disposed.
  routeListener_.reset();
  routeState_->dispose();
}

ui::WidgetRef SimpleRouterDelegate::build(ui::BuildContext& context) const {
  return args_.navigatorBuilder ? args_.navigatorBuilder(context) : nullptr;
}

bool SimpleRouterDelegate::popRoute() {
  if (args_.systemBack && args_.systemBack()) return true;
  auto* navigator =
      args_.navigatorKey ? args_.navigatorKey->currentStateAs<ui::NavigatorState>() : nullptr;
  return navigator && navigator->maybePop();
}

}  // namespace zorv
