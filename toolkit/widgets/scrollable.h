#pragma once

// A widget that scrolls: it owns the scroll position (in its State, so the offset survives
// rebuilds), turns the wheel, trackpad fingers, touch drags and scrolling keys into moves of
// that position, sends scroll notifications up the tree, and shows a scrollbar unless a
// ScrollConfiguration above turns automatic scrollbars off. What is scrolled is built by
// the caller's viewport builder (a list, a grid, a single child).

#include <functional>
#include <memory>
#include <optional>

#include "toolkit/animation/curves.h"
#include "toolkit/foundation/clock.h"
#include "toolkit/rendering/axis.h"
#include "toolkit/widgets/actions.h"
#include "toolkit/widgets/framework.h"
#include "toolkit/widgets/scroll_controller.h"

namespace ui {

class FocusNode;

// How far a key scrolls: a line, a page (most of the viewport), or to the edge.
enum class ScrollIncrementType { line, page, edge };

// Scroll the nearest scrollable around the focus; toward the start (up, left) or the end.
class ScrollIntent : public Intent {
 public:
  ScrollIntent(bool towardEnd, ScrollIncrementType type = ScrollIncrementType::line)
      : towardEnd_(towardEnd), type_(type) {}
  bool towardEnd() const { return towardEnd_; }
  ScrollIncrementType type() const { return type_; }

 private:
  bool towardEnd_;
  ScrollIncrementType type_;
};

// Turns the automatic scrollbars of the scrollables below it off (or on again): a widget
// that draws its own scrollbar around a scrollable puts this between them.
class ScrollConfiguration : public InheritedWidget {
 public:
  ScrollConfiguration(bool scrollbars, WidgetRef child, KeyRef key = nullptr)
      : InheritedWidget(std::move(child), std::move(key)), scrollbars_(scrollbars) {}
  bool scrollbars() const { return scrollbars_; }
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const ScrollConfiguration&>(old).scrollbars_ != scrollbars_;
  }
  // True unless a configuration above `context` turned them off.
  static bool scrollbarsOf(BuildContext& context);

 private:
  bool scrollbars_;
};

class ScrollPosition;

class Scrollable : public StatefulWidget {
 public:
  using ViewportBuilder =
      std::function<WidgetRef(BuildContext&, const std::shared_ptr<ScrollPosition>&)>;
  struct Args {
    Axis axis = Axis::vertical;
    // The content starts at the far edge (bottom or right): the wheel's direction flips.
    bool reverse = false;
    // Given: the caller keeps it; none: the state makes its own.
    std::shared_ptr<ScrollController> controller = {};
    ViewportBuilder viewportBuilder = {};
    // Set: a page view whose pages are this fraction of the viewport; with `pageSnapping`
    // every user scroll ends on a page.
    std::optional<double> pageFraction = {};
    bool pageSnapping = true;
    KeyRef key = {};
  };
  explicit Scrollable(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

  // The state of the nearest Scrollable above `context`, or null.
  static class ScrollableState* maybeOf(const BuildContext& context);
  // Scrolls every scrollable around `context` so that its render object becomes visible:
  // with `alignment` (0 puts it at the leading edge, 1 at the trailing edge), or, without
  // one, by the least move that shows it whole. A zero duration jumps.
  static void ensureVisible(const BuildContext& context,
                            std::optional<double> alignment = std::nullopt,
                            Duration duration = Duration::zero(), CurvePtr curve = Curves::ease());

 private:
  Args args_;
};

class ScrollableState : public State<Scrollable> {
 public:
  ScrollableState();
  ~ScrollableState() override;
  const std::shared_ptr<ScrollPosition>& position() const { return position_; }
  ScrollController& controller() const { return *controller_; }
  // The node that takes the focus when the scroll area is clicked; while it has the primary
  // focus the arrow keys scroll.
  FocusNode& focusNode() const { return *focusNode_; }

  // A keyboard scroll: a line is kLineExtent, a page most of the viewport.
  static constexpr double kLineExtent = 50.0;
  static constexpr double kPageFraction = 0.8;
  static constexpr Duration kKeyScrollDuration = milliseconds(100);
  void scrollByIntent(const ScrollIntent& intent);

  void initState() override;
  void didUpdateWidget(const Scrollable& oldWidget) override;
  void dispose() override;
  WidgetRef build(BuildContext& context) override;

 private:
  void attachController();
  void handlePointerSignal(const struct PointerEvent& event);

  std::shared_ptr<ScrollPosition> position_;
  std::shared_ptr<ScrollController> ownController_;
  std::shared_ptr<ScrollController> controller_;
  std::shared_ptr<FocusNode> focusNode_;
};

}  // namespace ui
