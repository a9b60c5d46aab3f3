#pragma once

// Joins a route information provider, the route parser and the router delegate: a route
// from the provider (the start route, a pushed deep link) goes through the parser to the
// delegate; the delegate's current route goes back through the parser to the provider after
// the frame that shows it; the user's back action goes to the delegate. The delegate builds
// what is shown.

#include <memory>

#include "client/src/routing/route_parser.h"
#include "client/src/routing/route_information_provider.h"
#include "client/src/routing/router_delegate.h"
#include "toolkit/widgets/framework.h"

namespace zorv {

class Router : public ui::StatefulWidget {
 public:
  struct Args {
    std::shared_ptr<RouteInformationProvider> provider;
    RouteParser parser = {};
    std::shared_ptr<SimpleRouterDelegate> delegate;
    ui::KeyRef key = {};
  };
  explicit Router(Args args) : ui::StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<ui::StateBase> createState() const override;

 private:
  Args args_;
};

}  // namespace zorv
