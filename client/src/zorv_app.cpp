#include "client/src/zorv_app.h"

#include "client/src/widgets/control_widget.h"
#include "toolkit/widgets/media_query.h"
#include "toolkit/widgets/tap_region.h"

namespace zorv {

namespace {

class ZorvAppState : public ui::State<ZorvApp> {
 public:
  void initState() override {
    views_ = std::make_shared<SessionViews>();
    views_->backend = ZorvBackend::create(widget().options());
  }
  void dispose() override {
    if (views_->backend) views_->backend->dispose();
  }
  ui::WidgetRef build(ui::BuildContext&) override {
    // The page object never changes for a session, so the page view is made once.
    if (!page_) page_ = ui::make<ControlWidget>(views_->backend->page());
    // One tap-region surface above everything the page shows, its overlays included, so that
    // a field hears of presses anywhere in the window.
    return ui::make<ui::TapRegionSurface>(ui::make<ui::Directionality>(
        ui::TextDirection::ltr, ui::make<ZorvBackendScope>(views_, page_)));
  }

 private:
  std::shared_ptr<SessionViews> views_;
  ui::WidgetRef page_;
};

}  // namespace

std::unique_ptr<ui::StateBase> ZorvApp::createState() const {
  return std::make_unique<ZorvAppState>();
}

std::shared_ptr<ZorvBackend> zorvBackendOf(ui::BuildContext& context) {
  return ZorvBackendScope::of(context);
}

}  // namespace zorv
