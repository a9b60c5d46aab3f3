/*
 * Shows pages through a Scrollable around a LazyViewport, both set up from the same
 * PageController, and turns scroll updates into page changes. The controller passes its requests
 * on to the attached scroll position and does nothing without one. The state listens to scroll
 * notifications and remembers the last page reported, so the callback runs only when the rounded
 * page differs.
 */
#include "toolkit/widgets/page_view.h"

#include <cmath>

#include "toolkit/widgets/scroll_notification.h"
#include "toolkit/widgets/scroll_position.h"
#include "toolkit/widgets/scrollable.h"

namespace ui {

std::optional<double> PageController::page() const {
  if (!hasClients()) return std::nullopt;
  return position().page();
}

void PageController::jumpToPage(int page) {
  if (hasClients()) position().jumpToPage(page);
}

void PageController::animateToPage(int page, Duration duration, CurvePtr curve) {
  if (hasClients()) position().animateToPage(page, duration, std::move(curve));
}

void PageController::nextPage(Duration duration, CurvePtr curve) {
  // Counts from the nearest page, not the one being left: at 1.4 the target is 2, at 1.6 it is 3.
  if (auto p = page()) animateToPage(static_cast<int>(std::round(*p)) + 1, duration, curve);
}

void PageController::previousPage(Duration duration, CurvePtr curve) {
  if (auto p = page()) animateToPage(static_cast<int>(std::round(*p)) - 1, duration, curve);
}

namespace {

class PageViewState : public State<PageView> {
 public:
  void initState() override {
    // Made even when the widget brings a controller, so controller() has something to fall back on
    // if a later widget comes without one.
    own_ = std::make_shared<PageController>();
    // Starting from the initial page keeps that page from being reported as a change.
    lastPage_ = controller().initialPage();
  }

  WidgetRef build(BuildContext&) override {
    const auto& a = widget().args();
    const auto controller = a.controller ? a.controller : own_;
    LazyViewport::Config c;
    c.axis = a.axis;
    c.reverse = a.reverse;
    c.clipBehavior = a.clipBehavior;
    // Only the pages in view exist.
    c.cacheExtent = 0;
    c.itemCount = a.itemBuilder ? std::max(0, a.itemCount) : static_cast<int>(a.children.size());
    // Captures a copy of the arguments, because the viewport may call the builder after this build
    // has returned.
    c.builder = [a](BuildContext& ctx, int i) -> WidgetRef {
      if (a.itemBuilder) return a.itemBuilder(ctx, i);
      return i < static_cast<int>(a.children.size()) ? a.children[i] : nullptr;
    };
    const double fraction = controller->viewportFraction();
    WidgetRef view = make<Scrollable>(Scrollable::Args{
        .axis = a.axis,
        .reverse = a.reverse,
        .controller = controller,
        .viewportBuilder =
            [c, fraction](BuildContext&, const std::shared_ptr<ScrollPosition>& position) {
              LazyViewport::Config config = c;
              config.position = position;
              config.pageFraction = fraction;
              return make<LazyViewport>(std::move(config));
            },
        .pageFraction = fraction,
        .pageSnapping = a.pageSnapping});
    return make<NotificationListener<ScrollNotification>>(
        [this](const ScrollNotification& n) {
          // Depth must be 0 so that a scrollable inside a page, such as a list, is not taken for
          // this view.
          if (n.depth == 0 && n.kind == ScrollNotificationKind::update && n.position) {
            reportPage(*n.position);
          }
          return false;
        },
        view);
  }

 private:
  PageController& controller() const {
    return widget().args().controller ? *widget().args().controller : *own_;
  }

  void reportPage(const ScrollPosition& position) {
    const auto page = position.page();
    if (!page) return;
    const int now = static_cast<int>(std::round(*page));
    if (now == lastPage_) return;
    // Stored before the callback runs, so a scroll update caused by the callback compares with the
    // new page. Going from 1.4 to 1.6 reports page 2 once.
    lastPage_ = now;
    if (widget().args().onPageChanged) widget().args().onPageChanged(now);
  }

  std::shared_ptr<PageController> own_;
  int lastPage_ = 0;
};

}  // namespace

std::unique_ptr<StateBase> PageView::createState() const {
  return std::make_unique<PageViewState>();
}

}  // namespace ui
