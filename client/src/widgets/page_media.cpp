/*
 * Reports the page's metrics to the backend from a widget that draws nothing. Each build copies
 * the current media data and queues check() for after the frame; check() compares brightness,
 * media and size with what the backend holds and sends what differs. Until the page size is known,
 * all three are sent regardless.
 */
#include "client/src/widgets/page_media.h"

#include "client/src/widgets/control_widget.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/media_query.h"

namespace zorv {

namespace {

class PageMediaState : public ui::State<PageMedia> {
 public:
  ui::WidgetRef build(ui::BuildContext& context) override {
    ui::MediaQueryData data = ui::MediaQuery::of(context);
    std::weak_ptr<ZorvBackend> weak = ZorvBackendScope::of(context);
    std::weak_ptr<bool> alive = alive_;
    if (auto* binding = ui::WidgetsBinding::instance()) {
      binding->addPostFrameCallback([this, alive, weak, data](ui::Duration) {
        if (alive.expired()) return;
        if (auto backend = weak.lock()) check(*backend, data);
      });
    }
    return ui::SizedBox::shrink();
  }
  void dispose() override {
    *alive_ = false;
    debouncer_.dispose();
  }

 private:
  void check(ZorvBackend& backend, const ui::MediaQueryData& data) {
    if (backend.isDisposed()) return;
    // Read once before the updates below, so that all of them go by the same answer.
    bool known = backend.isPageSizeKnown();
    PlatformBrightness brightness = data.platformBrightness == ui::Brightness::dark
                                        ? PlatformBrightness::dark
                                        : PlatformBrightness::light;
    if (brightness != backend.platformBrightness() || !known) backend.updateBrightness(brightness);
    PageMediaData media;
    media.devicePixelRatio = data.devicePixelRatio;
    // Only a width above the height is landscape: 800 × 600 is, while a square 600 × 600 is
    // portrait.
    media.orientation = data.size.width > data.size.height ? "landscape" : "portrait";
    media.alwaysUse24HourFormat = data.alwaysUse24HourFormat;
    if (!(media == backend.media()) || !known) backend.updateMedia(media, widget().target());
    ui::Size size = data.size;
    if (size.width == backend.pageSize().width && size.height == backend.pageSize().height &&
        known) {
      return;
    }
    std::weak_ptr<ZorvBackend> weak = backend.weak_from_this();
    ControlPtr target = widget().target();
    // The first size is sent at once and later changes go through the 100 ms debouncer. The
    // backend is held weakly and checked again, since it may be disposed of before the delayed
    // call runs.
    if (known) {
      debouncer_.run([weak, size, target] {
        if (auto b = weak.lock(); b && !b->isDisposed()) b->updatePageSize(size, target);
      });
    } else {
      backend.updatePageSize(size, target);
    }
  }

  Debouncer debouncer_{std::chrono::milliseconds(100)};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<ui::StateBase> PageMedia::createState() const {
  return std::make_unique<PageMediaState>();
}

}  // namespace zorv
