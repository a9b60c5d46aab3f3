#include "client/src/routing/deep_linking.h"

#include <utility>

#include "client/src/utils/debug_print.h"
#include "toolkit/widgets/binding.h"

namespace zorv {

namespace {

class DeepLinkCapture : public ui::BindingObserver {
 public:
  bool didPushRouteInformation(const ui::RouteInformation& info) override {
    if (captured || info.uri.empty()) return false;
    debugPrint("Deep link captured: " + info.uri);
    captured = info;
    return true;
  }

  ui::WidgetsBinding* binding = nullptr;
  std::optional<ui::RouteInformation> captured;
};

DeepLinkCapture& capture() {
  static DeepLinkCapture instance;
  return instance;
}

}  // namespace

void ZorvDeepLinkingBootstrap::install() {
  DeepLinkCapture& c = capture();
  // The launcher's entry makes the binding before it starts; without one there is no
  // platform to hear.
  auto* binding = ui::WidgetsBinding::instance();
  if (!binding || c.binding == binding) return;
  c.binding = binding;
  binding->addObserver(&c);
}

void ZorvDeepLinkingBootstrap::markRouterReady() {
  DeepLinkCapture& c = capture();
  if (!c.binding) return;
  // A binding that went first took its observer list with it.
  if (c.binding == ui::WidgetsBinding::instance()) c.binding->removeObserver(&c);
  c.binding = nullptr;
}

bool ZorvDeepLinkingBootstrap::installed() {
  const DeepLinkCapture& c = capture();
  return c.binding && c.binding == ui::WidgetsBinding::instance();
}

std::optional<ui::RouteInformation> ZorvDeepLinkingBootstrap::takeCapturedRoute() {
  return std::exchange(capture().captured, std::nullopt);
}

}  // namespace zorv
