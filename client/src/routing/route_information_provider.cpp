/*
 * Routes move both ways here: platform pushes are normalised, stored and announced to listeners,
 * while router reports are stored as given and passed on to the platform.
 */
#include "client/src/routing/route_information_provider.h"

#include "client/src/routing/route_parser.h"
#include "client/src/utils/debug_print.h"

namespace zorv {

ZorvRouteInformationProvider::ZorvRouteInformationProvider(const ui::RouteInformation& initial)
    : value_(normalize(initial)), binding_(ui::WidgetsBinding::instance()) {
  // With no binding the value still works, but no pushes arrive and no reports leave.
  if (binding_) binding_->addObserver(this);
}

ZorvRouteInformationProvider::~ZorvRouteInformationProvider() {
  // A binding that went first took its observer list with it.
  if (binding_ && binding_ == ui::WidgetsBinding::instance()) binding_->removeObserver(this);
}

void ZorvRouteInformationProvider::routerReportsNewRouteInformation(
    const ui::RouteInformation& info) {
  value_ = info;
  if (binding_ && binding_ == ui::WidgetsBinding::instance()) {
    binding_->platform().routeInformationUpdated(info);
  }
}

bool ZorvRouteInformationProvider::didPushRouteInformation(const ui::RouteInformation& info) {
  ui::RouteInformation normal = normalize(info);
  debugPrint("ZorvRouteInformationProvider.didPushRouteInformation: " + info.uri + " -> " +
             normal.uri);
  // Replaced before the listeners are told, so one that reads value() gets the new route.
  value_ = std::move(normal);
  notifyListeners();
  return true;
}

}  // namespace zorv
