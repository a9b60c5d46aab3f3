#pragma once

// A scrollable of pages: each page a fraction of the viewport (the whole of it by default),
// a user scroll ends on a page, and the page shown is reported when it changes.

#include <functional>
#include <memory>
#include <optional>

#include "toolkit/widgets/scroll_controller.h"
#include "toolkit/widgets/scroll_view.h"

namespace ui {

class PageController : public ScrollController {
 public:
  explicit PageController(int initialPage = 0, double viewportFraction = 1.0)
      : initialPage_(initialPage), viewportFraction_(viewportFraction > 0 ? viewportFraction : 1) {}
  int initialPage() const override { return initialPage_; }
  double viewportFraction() const { return viewportFraction_; }

  // The page shown (fractional while between pages), or none while nothing is attached.
  std::optional<double> page() const;
  void jumpToPage(int page);
  void animateToPage(int page, Duration duration, CurvePtr curve = Curves::ease());
  void nextPage(Duration duration, CurvePtr curve = Curves::ease());
  void previousPage(Duration duration, CurvePtr curve = Curves::ease());

 private:
  int initialPage_;
  double viewportFraction_;
};

class PageView : public StatefulWidget {
 public:
  struct Args {
    Axis axis = Axis::horizontal;
    bool reverse = false;
    // None: the view makes a controller of whole pages starting at page 0.
    std::shared_ptr<PageController> controller = {};
    bool pageSnapping = true;
    // Called with the page nearest to the one shown whenever that changes.
    std::function<void(int)> onPageChanged = {};
    WidgetList children = {};
    int itemCount = 0;
    IndexedWidgetBuilder itemBuilder = {};
    Clip clipBehavior = Clip::hardEdge;
    KeyRef key = {};
  };
  explicit PageView(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  Args args_;
};

}  // namespace ui
