/*
 * Holds one scroll offset and moves it by jumps, timed animations, drags and friction flings.
 * These moves go through setPixels, which clamps the value, tells the listeners and then sends an
 * update notification; the layout callbacks at the end write the offset directly and send none.
 * Animations and flings share one ticker and one set of motion fields, so only one of them runs at
 * a time: tick computes the offset from the elapsed time, and finishMotion closes the scroll.
 * Until applyContentDimensions has supplied a range, offsets are not clamped.
 */
#include "toolkit/widgets/scroll_position.h"

#include <algorithm>
#include <cmath>

#include "toolkit/animation/ticker.h"

namespace ui {

namespace {
// A fling loses speed as e^(-kFlingFriction * t): about 2% of it is left after a second.
constexpr double kFlingFriction = 4.0;
// Below this speed (pixels per second) a fling has stopped.
constexpr double kFlingStopVelocity = 10.0;
}  // namespace

ScrollPosition::ScrollPosition(Axis axis, double initialPixels)
    : axis_(axis), pixels_(initialPixels) {}

ScrollPosition::~ScrollPosition() {
  // The dispatcher goes first, so nothing that stopping the ticker sets off can send a
  // notification from a position that is being destroyed. The ticker's callback holds a raw
  // `this`, so it must not run after this point.
  dispatcher_ = nullptr;
  if (ticker_) ticker_->stop(true);
}

ScrollMetrics ScrollPosition::metrics() const {
  return ScrollMetrics{pixels_, minScrollExtent_, maxScrollExtent_, viewportDimension_, axis_};
}

bool ScrollPosition::isAnimating() const {
  return motion_ != Motion::none;
}

double ScrollPosition::clampPixels(double value) const {
  // Before the first layout the range is still 0 to 0; clamping to it would lose an initial offset
  // or an early jump.
  if (!hasContentDimensions_) return value;
  // std::clamp is undefined when the upper bound is below the lower one, so the upper bound is
  // raised to the minimum first.
  return std::clamp(value, minScrollExtent_, std::max(minScrollExtent_, maxScrollExtent_));
}

void ScrollPosition::send(ScrollNotificationKind kind) {
  if (!dispatcher_) return;
  ScrollNotification n;
  n.kind = kind;
  n.metrics = metrics();
  n.byUser = userScrolling_;
  n.position = this;
  n.direction = userDirection_;
  dispatcher_(n);
}

void ScrollPosition::sendUpdate(double delta) {
  if (!dispatcher_) return;
  ScrollNotification n;
  n.kind = ScrollNotificationKind::update;
  n.metrics = metrics();
  n.scrollDelta = delta;
  n.byUser = userScrolling_;
  n.position = this;
  dispatcher_(n);
}

void ScrollPosition::sendOverscroll(double overscroll, double velocity) {
  if (!dispatcher_) return;
  ScrollNotification n;
  n.kind = ScrollNotificationKind::overscroll;
  n.metrics = metrics();
  n.overscroll = overscroll;
  n.velocity = velocity;
  n.byUser = userScrolling_;
  n.position = this;
  dispatcher_(n);
}

void ScrollPosition::updateUserDirection(ScrollDirection direction) {
  // Only a change of direction is sent, so a long drag one way gives a single user notification.
  if (direction == userDirection_) return;
  userDirection_ = direction;
  send(ScrollNotificationKind::user);
}

double ScrollPosition::setPixels(double value) {
  const double target = clampPixels(value);
  const double delta = target - pixels_;
  // A move that the range refuses completely ends here, with neither listeners nor dispatcher
  // called. With a range of 0 to 1000 and the offset at 990, a value of 1020 applies 10; the next
  // one applies 0.
  if (delta == 0) return 0;
  pixels_ = target;
  notifyListeners();
  sendUpdate(delta);
  return delta;
}

// -- Programmatic moves --------------------------------------------------------------------------

void ScrollPosition::jumpTo(double value) {
  // A running motion ends even when the jump itself turns out to move nothing.
  stopAnimation();
  if (clampPixels(value) == pixels_) return;
  send(ScrollNotificationKind::start);
  setPixels(value);
  send(ScrollNotificationKind::end);
}

void ScrollPosition::animateTo(double value, Duration duration, CurvePtr curve) {
  if (duration <= Duration::zero()) {
    jumpTo(value);
    return;
  }
  stopAnimation();
  // The target is kept unclamped, because tick clamps each step against the range of that moment.
  from_ = pixels_;
  to_ = value;
  duration_ = duration;
  curve_ = curve ? std::move(curve) : Curves::ease();
  startMotion(Motion::animation);
}

void ScrollPosition::startMotion(Motion motion, bool announce) {
  // Set before the start notification, so that its handlers already see isAnimating() as true.
  motion_ = motion;
  if (announce) send(ScrollNotificationKind::start);
  // The ticker is created on first use and kept for later motions; a position that only jumps or
  // is dragged without a fling has none.
  if (!ticker_) ticker_ = std::make_unique<Ticker>([this](Duration e) { tick(e); }, "scroll");
  ticker_->start();
}

void ScrollPosition::stopAnimation() {
  if (motion_ == Motion::none) return;
  finishMotion();
}

void ScrollPosition::finishMotion() {
  if (ticker_) ticker_->stop(true);
  // The motion is cleared before the end notification, so its handlers see a position at rest. The
  // direction returns to idle last, after the scroll has been reported as ended.
  motion_ = Motion::none;
  flingVelocity_ = 0;
  send(ScrollNotificationKind::end);
  updateUserDirection(ScrollDirection::idle);
}

void ScrollPosition::tick(Duration elapsed) {
  const double seconds = std::chrono::duration<double>(elapsed).count();
  if (motion_ == Motion::animation) {
    const double total = std::chrono::duration<double>(duration_).count();
    // Capped at 1 so that a late tick lands on the target and does not overshoot it.
    const double t = total > 0 ? std::min(1.0, seconds / total) : 1.0;
    // The range may change under a running animation (items measured on the way); the
    // target is clamped on every step.
    setPixels(from_ + (to_ - from_) * curve_->transform(t));
    if (t >= 1.0) finishMotion();
    return;
  }
  if (motion_ == Motion::fling) {
    // The offset is the integral of the decaying speed, computed afresh from the start on each
    // tick, so irregular ticks add no error; flingVelocity_ therefore keeps the initial speed. At
    // 1000 pixels per second the fling can cover at most 1000 / 4 = 250 pixels, and it falls below
    // the stop speed after about 1.15 seconds.
    const double v0 = flingVelocity_;
    const double decay = std::exp(-kFlingFriction * seconds);
    const double wanted = from_ + v0 / kFlingFriction * (1 - decay);
    const double velocity = v0 * decay;
    setPixels(wanted);
    if (clampPixels(wanted) != wanted) {
      // The fling hit an edge: the rest of its momentum is overscroll.
      sendOverscroll(wanted - pixels_, velocity);
      finishMotion();
    } else if (std::abs(velocity) < kFlingStopVelocity) {
      finishMotion();
    }
  }
}

// -- User moves --------------------------------------------------------------------------------

bool ScrollPosition::canScrollBy(double delta) const {
  // Compares clamped results, so only the sign and the free room matter: at the maximum, a
  // positive delta of any size gives false.
  return delta != 0 && clampPixels(pixels_ + delta) != pixels_;
}

bool ScrollPosition::pointerScroll(double delta) {
  if (!canScrollBy(delta)) return false;
  if (pageFraction_ && pageSnap_ && pageExtent() > 0) {
    // A notch turns one page.
    const double current = isAnimating() ? to_ / pageExtent() : std::round(*page());
    animateToPage(current + (delta > 0 ? 1 : -1), milliseconds(250), Curves::easeOut());
    return true;
  }
  stopAnimation();
  updateUserDirection(delta > 0 ? ScrollDirection::reverse : ScrollDirection::forward);
  send(ScrollNotificationKind::start);
  setPixels(pixels_ + delta);
  send(ScrollNotificationKind::end);
  updateUserDirection(ScrollDirection::idle);
  return true;
}

void ScrollPosition::beginUserScroll() {
  // Grabbing moving content stops it first, so the end of the old motion is sent before the start
  // of the drag.
  stopAnimation();
  if (userScrolling_) return;
  // Set before sending, so that the start notification is already marked as the user's.
  userScrolling_ = true;
  send(ScrollNotificationKind::start);
}

double ScrollPosition::userScrollBy(double delta) {
  if (!userScrolling_) beginUserScroll();
  if (delta == 0) return 0;
  updateUserDirection(delta > 0 ? ScrollDirection::reverse : ScrollDirection::forward);
  // Computed before the move, because setPixels changes pixels_. At 990 with a maximum of 1000, a
  // delta of 30 wants 1020, stops at 1000 and returns 20.
  const double wanted = pixels_ + delta;
  setPixels(wanted);
  const double overscroll = wanted - pixels_;
  if (overscroll != 0) sendOverscroll(overscroll, 0);
  return overscroll;
}

void ScrollPosition::endUserScroll(double velocity) {
  if (!userScrolling_) return;
  // Cleared before settling or flinging, so the updates of those motions are not marked as the
  // user's.
  userScrolling_ = false;
  if (settleOnPage(velocity)) return;
  // The velocity serves as a delta only to ask whether there is room in its direction; a release
  // at the edge it points to ends the scroll without a fling.
  if (std::abs(velocity) >= kFlingStopVelocity && canScrollBy(velocity)) {
    // The drag's end is the fling's start: one scroll from the user's point of view, so no
    // end/start pair in between.
    from_ = pixels_;
    flingVelocity_ = velocity;
    motion_ = Motion::fling;
    if (!ticker_) ticker_ = std::make_unique<Ticker>([this](Duration e) { tick(e); }, "scroll");
    ticker_->start();
    return;
  }
  send(ScrollNotificationKind::end);
  updateUserDirection(ScrollDirection::idle);
}

// -- Pages -------------------------------------------------------------------------------------

void ScrollPosition::setPageMode(std::optional<double> fraction, double initialPage, bool snap) {
  pageFraction_ = fraction;
  initialPage_ = initialPage;
  pageSnap_ = snap;
}

double ScrollPosition::pageExtent() const {
  // A result above 0 implies that a page fraction is set, which is why code that has checked it
  // may dereference page().
  return pageFraction_ ? viewportDimension_ * *pageFraction_ : 0;
}

std::optional<double> ScrollPosition::page() const {
  if (!pageFraction_) return std::nullopt;
  const double extent = pageExtent();
  return extent > 0 ? pixels_ / extent : initialPage_;
}

void ScrollPosition::jumpToPage(double page) {
  if (pageExtent() <= 0) {
    // No offset can be computed yet. The page is remembered, and applyViewportDimension turns it
    // into an offset once the viewport has a size.
    initialPage_ = page;
    return;
  }
  jumpTo(page * pageExtent());
}

void ScrollPosition::animateToPage(double page, Duration duration, CurvePtr curve) {
  if (pageExtent() <= 0) {
    initialPage_ = page;
    return;
  }
  animateTo(page * pageExtent(), duration, std::move(curve));
}

bool ScrollPosition::settleOnPage(double velocity) {
  if (!pageFraction_ || !pageSnap_ || pageExtent() <= 0) return false;
  const double current = *page();
  double target = std::round(current);
  // Above 100 pixels per second the release direction picks the page; below that the nearest one
  // wins. With pages of 400 and the offset at 500 (page 1.25), a velocity of 150 settles on page 2
  // at 800, while 50 or -150 settles on page 1 at 400.
  if (velocity > kFlingStopVelocity * 10) target = std::ceil(current);
  if (velocity < -kFlingStopVelocity * 10) target = std::floor(current);
  const double to = clampPixels(target * pageExtent());
  // Already on the page: there is nothing to animate, so the drag is closed here. Returning true
  // keeps endUserScroll from sending a second end.
  if (to == pixels_) {
    send(ScrollNotificationKind::end);
    updateUserDirection(ScrollDirection::idle);
    return true;
  }
  // The settling belongs to the user's scroll: no end and start in between.
  from_ = pixels_;
  to_ = to;
  duration_ = milliseconds(250);
  curve_ = Curves::easeOut();
  startMotion(Motion::animation, false);
  return true;
}

// -- Dimensions from the viewport ----------------------------------------------------------------

bool ScrollPosition::applyViewportDimension(double viewportDimension) {
  if (viewportDimension == viewportDimension_) return true;
  // A page view shows the same page after a resize (the initial one at first).
  const std::optional<double> keptPage = page();
  // page() depends on this field, so the page had to be read before the assignment. Growing from
  // 400 to 600 on page 2 moves the offset from 800 to 1200. That value is not clamped here;
  // applyContentDimensions does it.
  viewportDimension_ = viewportDimension;
  metricsNotifier_.notify();
  if (!keptPage || pageExtent() <= 0) return true;
  const double pixels = *keptPage * pageExtent();
  if (pixels == pixels_) return true;
  pixels_ = pixels;
  notifyListeners();
  return false;
}

bool ScrollPosition::applyContentDimensions(double minScrollExtent, double maxScrollExtent) {
  // The first call counts as a change even for a range of 0 to 0, so listeners learn that the
  // dimensions are now known.
  const bool changed = !hasContentDimensions_ || minScrollExtent != minScrollExtent_ ||
                       maxScrollExtent != maxScrollExtent_;
  minScrollExtent_ = minScrollExtent;
  maxScrollExtent_ = maxScrollExtent;
  hasContentDimensions_ = true;
  if (changed) metricsNotifier_.notify();
  // Content that shrank under the offset pulls it back into range, quietly: nobody scrolled.
  const double clamped = clampPixels(pixels_);
  if (clamped == pixels_) return true;
  pixels_ = clamped;
  notifyListeners();
  return false;
}

void ScrollPosition::correctBy(double correction) {
  // The start and target of a running motion shift with the offset, so the next tick continues
  // from the corrected place and does not jump back. Neither listeners nor the dispatcher are
  // told.
  pixels_ += correction;
  from_ += correction;
  to_ += correction;
}

}  // namespace ui
