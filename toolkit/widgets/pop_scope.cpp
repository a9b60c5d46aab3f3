/*
 * Registers each PopScope's state with the enclosing ModalRoute as a pop entry and moves the
 * registration when that route changes; the answers come from the current widget, so a new
 * `canPop` needs no new registration.
 */
#include "toolkit/widgets/pop_scope.h"

#include "toolkit/widgets/routes.h"

namespace ui {

namespace {

class PopScopeState : public State<PopScope>, public PopEntry {
 public:
  void didChangeDependencies() override {
    ModalRoute* route = ModalRoute::of(context());
    if (route == route_.lock().get()) return;
    unregister();
    if (!route) return;
    route->registerPopEntry(this);
    route_ = route->weak_from_this();
  }
  void dispose() override { unregister(); }
  WidgetRef build(BuildContext&) override { return widget().args().child; }

  bool canPop() const override { return widget().args().canPop; }
  void onPopInvoked(bool didPop, const std::any& result) override {
    if (const auto& callback = widget().args().onPopInvoked) callback(didPop, result);
  }

 private:
  // The route holds a plain pointer to this state, so dispose() must come through here; a route
  // already gone needs nothing.
  void unregister() {
    if (auto route = std::dynamic_pointer_cast<ModalRoute>(route_.lock())) {
      route->unregisterPopEntry(this);
    }
    route_.reset();
  }
  std::weak_ptr<Route> route_;
};

}  // namespace

std::unique_ptr<StateBase> PopScope::createState() const {
  return std::make_unique<PopScopeState>();
}

}  // namespace ui
