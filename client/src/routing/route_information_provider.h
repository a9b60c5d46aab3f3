#pragma once

// Where the page's routes come from and where the current one goes back to: the platform
// (deep links pushed while the application runs) for a top-level page, or plain memory for an
// application embedded in another one, which has no platform address of its own.

#include "toolkit/foundation/change_notifier.h"
#include "toolkit/platform/route_information.h"
#include "toolkit/widgets/binding.h"

namespace zorv {

class RouteInformationProvider : public ui::ChangeNotifier {
 public:
  // The route the router should show; listeners hear when the source changes it.
  virtual const ui::RouteInformation& value() const = 0;
  // The router shows `info` now (after its own change, not the provider's): kept as the
  // value without telling the listeners, since they caused it.
  virtual void routerReportsNewRouteInformation(const ui::RouteInformation& info) = 0;
};

// The platform's routes, each normalised as it arrives.
class ZorvRouteInformationProvider : public RouteInformationProvider, public ui::BindingObserver {
 public:
  explicit ZorvRouteInformationProvider(const ui::RouteInformation& initial);
  ~ZorvRouteInformationProvider() override;

  const ui::RouteInformation& value() const override { return value_; }
  void routerReportsNewRouteInformation(const ui::RouteInformation& info) override;
  bool didPushRouteInformation(const ui::RouteInformation& info) override;

 private:
  ui::RouteInformation value_;
  ui::WidgetsBinding* binding_ = nullptr;
};

class ZorvLocalRouteInformationProvider : public RouteInformationProvider {
 public:
  explicit ZorvLocalRouteInformationProvider(ui::RouteInformation initial = {.uri = "/"})
      : value_(std::move(initial)) {}
  const ui::RouteInformation& value() const override { return value_; }
  void routerReportsNewRouteInformation(const ui::RouteInformation& info) override {
    value_ = info;
  }

 private:
  ui::RouteInformation value_;
};

}  // namespace zorv
