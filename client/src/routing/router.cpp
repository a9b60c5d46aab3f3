/*
 * Carries routes both ways between the provider and the delegate for as long as the widget is
 * mounted. A provider change is parsed and set on the delegate at once; a delegate change rebuilds
 * the widget and asks for a report, which runs after the frame and sends the delegate's
 * configuration to the provider. Neither direction does anything while the provider or the
 * delegate is null. The listeners belong to the current widget's arguments, so they are attached
 * again when either one is replaced.
 */
#include "client/src/routing/router.h"

#include <optional>
#include <string>

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"

namespace zorv {

namespace {

class RouterState : public ui::State<Router>, public ui::BindingObserver {
 public:
  void initState() override {
    if (auto* binding = ui::WidgetsBinding::instance()) {
      binding_ = binding;
      binding->addObserver(this);
    }
    // The start route is taken before the delegate is heard: it is this router's own doing
    // and is reported after the first frame like any other change.
    takeRouteFromProvider();
    wire();
    scheduleReport();
  }

  void didUpdateWidget(const Router& old) override {
    if (old.args().provider != widget().args().provider ||
        old.args().delegate != widget().args().delegate) {
      takeRouteFromProvider();
      wire();
      scheduleReport();
    }
  }

  void dispose() override {
    *alive_ = false;
    providerListener_.reset();
    delegateListener_.reset();
    // The observer is removed only while the binding it was added to is still the current
    // instance; a binding that was replaced is not touched.
    if (binding_ && binding_ == ui::WidgetsBinding::instance()) binding_->removeObserver(this);
  }

  bool didRequestSystemBack() override {
    const auto& delegate = widget().args().delegate;
    return mounted() && delegate && delegate->popRoute();
  }

  ui::WidgetRef build(ui::BuildContext& context) override {
    const auto& delegate = widget().args().delegate;
    // No delegate, or a delegate that builds nothing, gives an empty box.
    ui::WidgetRef built = delegate ? delegate->build(context) : nullptr;
    return built ? built : ui::SizedBox::shrink();
  }

 private:
  void wire() {
    const Router::Args& args = widget().args();
    providerListener_ =
        ui::ListenerRegistration(args.provider.get(), [this] { takeRouteFromProvider(); });
    delegateListener_ = ui::ListenerRegistration(args.delegate.get(), [this] {
      if (!mounted()) return;
      setState();
      scheduleReport();
    });
  }

  void takeRouteFromProvider() {
    const Router::Args& args = widget().args();
    if (!args.provider || !args.delegate) return;
    args.delegate->setNewRoutePath(args.parser.parseRouteInformation(args.provider->value()));
  }

  // Once per frame, whatever number of changes it had.
  void scheduleReport() {
    if (reportScheduled_) return;
    auto* binding = ui::WidgetsBinding::instance();
    if (!binding) return;
    reportScheduled_ = true;
    std::weak_ptr<bool> alive = alive_;
    binding->addPostFrameCallback([this, alive](ui::Duration) {
      if (alive.expired()) return;
      // Cleared before the report goes out, so that a change made during it can schedule the next
      // one.
      reportScheduled_ = false;
      const Router::Args& args = widget().args();
      if (!args.provider || !args.delegate) return;
      ui::RouteInformation info =
          args.parser.restoreRouteInformation(args.delegate->currentConfiguration());
      // A route that goes from "/a" to "/b" and back within one frame is not reported again when
      // "/a" was the last one reported.
      if (reported_ && info.uri == *reported_) return;
      reported_ = info.uri;
      args.provider->routerReportsNewRouteInformation(info);
    });
    binding->scheduleFrame();
  }

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  ui::WidgetsBinding* binding_ = nullptr;
  ui::ListenerRegistration providerListener_;
  ui::ListenerRegistration delegateListener_;
  bool reportScheduled_ = false;
  std::optional<std::string> reported_;
};

}  // namespace

std::unique_ptr<ui::StateBase> Router::createState() const {
  return std::make_unique<RouterState>();
}

}  // namespace zorv
