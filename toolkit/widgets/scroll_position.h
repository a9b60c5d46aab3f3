#pragma once

// The scroll offset of one scrollable, with desktop physics: the offset stays within the
// content's range (a move past an edge is refused and reported as overscroll), a wheel notch
// or key moves it at once or in a short animation, a drag follows the pointer, and a fling
// slows down by friction. Every change is reported as scroll notifications through the
// dispatcher its scrollable gives it.

#include <functional>
#include <memory>
#include <optional>

#include "toolkit/animation/curves.h"
#include "toolkit/foundation/clock.h"
#include "toolkit/rendering/viewport_offset.h"
#include "toolkit/widgets/scroll_notification.h"

namespace ui {

class Ticker;

class ScrollPosition : public ViewportOffset, public std::enable_shared_from_this<ScrollPosition> {
 public:
  using Dispatcher = std::function<void(ScrollNotification&)>;

  explicit ScrollPosition(Axis axis = Axis::vertical, double initialPixels = 0);
  ~ScrollPosition() override;

  void setDispatcher(Dispatcher dispatcher) { dispatcher_ = std::move(dispatcher); }
  Axis axis() const { return axis_; }
  void setAxis(Axis axis) { axis_ = axis; }

  double pixels() const override { return pixels_; }
  double minScrollExtent() const { return minScrollExtent_; }
  double maxScrollExtent() const { return maxScrollExtent_; }
  double viewportDimension() const { return viewportDimension_; }
  bool hasContentDimensions() const { return hasContentDimensions_; }
  ScrollMetrics metrics() const;
  ScrollDirection userScrollDirection() const { return userDirection_; }
  bool isAnimating() const;
  bool isUserScrolling() const { return userScrolling_; }

  // Moves to `value` (clamped into the range) at once.
  void jumpTo(double value);
  // Moves to `value` over `duration` along `curve`; a zero duration jumps. A user scroll or
  // another move stops it where it is.
  void animateTo(double value, Duration duration, CurvePtr curve = Curves::ease());
  void stopAnimation();

  // One wheel notch or key press: moves by `delta` (clamped) in one step. Returns false when
  // it could not move at all (already at that edge), so an outer scrollable may take it.
  bool pointerScroll(double delta);
  bool canScrollBy(double delta) const;

  // A drag by the user (touch, trackpad fingers, the scrollbar's thumb).
  void beginUserScroll();
  // Moves by `delta`; returns the part of it the range refused.
  double userScrollBy(double delta);
  // Ends the drag; a non-zero `velocity` (pixels per second along the offset) starts a fling.
  void endUserScroll(double velocity = 0);

  // Pages: each `fraction` of the viewport long; the position keeps its page when the viewport
  // is resized, starts on `initialPage`, and (when snapping) every user scroll ends on a page.
  void setPageMode(std::optional<double> fraction, double initialPage = 0, bool snap = true);
  // The extent of a page (0 outside page mode or before the first layout).
  double pageExtent() const;
  // The page the position shows (fractional between pages); the initial one before layout.
  std::optional<double> page() const;
  void jumpToPage(double page);
  void animateToPage(double page, Duration duration, CurvePtr curve = Curves::ease());

  // Fires when the range or the viewport changes (scrollbars repaint on it).
  Listenable& metricsListenable() { return metricsNotifier_; }

  bool applyViewportDimension(double viewportDimension) override;
  bool applyContentDimensions(double minScrollExtent, double maxScrollExtent) override;
  void correctBy(double correction) override;

 private:
  class Notifier : public ChangeNotifier {
   public:
    void notify() { notifyListeners(); }
  };
  enum class Motion { none, animation, fling };

  double clampPixels(double value) const;
  // Sets the offset and reports the move; returns the delta applied.
  double setPixels(double value);
  void send(ScrollNotificationKind kind);
  void sendUpdate(double delta);
  void sendOverscroll(double overscroll, double velocity);
  void updateUserDirection(ScrollDirection direction);
  void startMotion(Motion motion, bool announce = true);
  // Ends a user scroll of a page view on a page (in the direction of a fling).
  bool settleOnPage(double velocity);
  void finishMotion();
  void tick(Duration elapsed);

  Axis axis_;
  double pixels_;
  double minScrollExtent_ = 0;
  double maxScrollExtent_ = 0;
  double viewportDimension_ = 0;
  bool hasContentDimensions_ = false;
  bool userScrolling_ = false;
  ScrollDirection userDirection_ = ScrollDirection::idle;
  Dispatcher dispatcher_;
  Notifier metricsNotifier_;

  std::unique_ptr<Ticker> ticker_;
  Motion motion_ = Motion::none;
  double from_ = 0;
  double to_ = 0;
  Duration duration_{0};
  CurvePtr curve_;
  double flingVelocity_ = 0;
  std::optional<double> pageFraction_;
  double initialPage_ = 0;
  bool pageSnap_ = true;
};

}  // namespace ui
