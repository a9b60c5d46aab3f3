/*
 * Turns ticker time into a clamped double and a status, and tells listeners about both. The run
 * methods choose a direction, end any earlier run, then either settle at once or hand a simulation
 * to startSimulation(), which starts the ticker. Each tick asks that simulation for position,
 * direction and end, and reports the value before the status. Stopping drops the simulation, and
 * tick() ignores frames without one. After dispose(), calls that start or move the animation
 * throw, while stop() does nothing.
 */
#include "toolkit/animation/animation_controller.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ui {

namespace {

// The count is in microseconds, so 1,500,000 becomes 1.5.
double toSeconds(Duration d) { return static_cast<double>(d.count()) / 1e6; }

}  // namespace

// What drives the value while the controller runs: a position for the time since the
// run started.
class AnimationController::Simulation {
 public:
  virtual ~Simulation() = default;
  virtual double x(double seconds) const = 0;
  virtual bool isDone(double seconds) const = 0;
  // The direction the value moves in at `seconds`, for simulations that turn around.
  virtual std::optional<bool> isReversing(double) const { return std::nullopt; }
  // Estimates the slope from two positions 1 ms either side of `seconds`. At the start the earlier
  // sample is held at 0, so the divisor shrinks from 0.002 to 0.001 with it.
  double dx(double seconds) const {
    constexpr double h = 1e-3;
    return (x(seconds + h) - x(std::max(0.0, seconds - h))) / (seconds + h - std::max(0.0, seconds - h));
  }
};

namespace {

// One run from begin to end. The duration must be above zero because x() divides by it;
// animateToInternal() settles zero-length runs without creating this.
class InterpolationSimulation final : public AnimationController::Simulation {
 public:
  InterpolationSimulation(double begin, double end, Duration duration, CurvePtr curve)
      : begin_(begin), end_(end), seconds_(toSeconds(duration)), curve_(std::move(curve)) {}

  double x(double seconds) const override {
    double t = std::clamp(seconds / seconds_, 0.0, 1.0);
    // Both ends are returned as given, not computed, so rounding cannot leave the value just short
    // of a bound that is later compared with ==.
    if (t == 0.0) return begin_;
    if (t == 1.0) return end_;
    return begin_ + (end_ - begin_) * curve_->transform(t);
  }
  // Done at the duration itself, so the end value and the end status arrive in one frame.
  bool isDone(double seconds) const override { return seconds >= seconds_; }

 private:
  double begin_, end_, seconds_;
  CurvePtr curve_;
};

// Cycles between min and max, forever or for `count` cycles. One cycle is a single pass, so with
// `reverse` a trip there and back takes two.
class RepeatingSimulation final : public AnimationController::Simulation {
 public:
  // The starting value becomes a time offset into the first cycle: 0.25 between 0 and 1 with a 2 s
  // period starts 0.5 s in. That offset counts towards `count`, so the first cycle is shorter.
  RepeatingSimulation(double initial, double min, double max, bool reverse, Duration period,
                      std::optional<int> count)
      : min_(min), max_(max), reverse_(reverse), period_(toSeconds(period)), count_(count) {
    // Start the cycle where the value already is, so that repeat() does not jump.
    initialT_ = max == min ? 0.0 : (std::clamp(initial, min, max) - min) / (max - min) * period_;
  }

  double x(double seconds) const override {
    double total = seconds + initialT_;
    // At the exact end the cycle fraction wraps to 0, which would show the start of another cycle.
    // The resting value is therefore chosen by parity: one cycle ends at max, two with `reverse`
    // end at min.
    if (count_ && total >= *count_ * period_) {
      bool endsReversed = reverse_ && (*count_ % 2 == 0);
      return endsReversed ? min_ : max_;
    }
    // With a 2 s period over 0 to 1 and `reverse`, a total of 2.5 s is 1.25 cycles: the second
    // cycle runs back and t is 0.25, giving 0.75.
    double cycles = total / period_;
    double t = cycles - std::floor(cycles);
    if (reversedAt(total)) return max_ + (min_ - max_) * t;
    return min_ + (max_ - min_) * t;
  }

  bool isDone(double seconds) const override {
    return count_ && seconds + initialT_ >= *count_ * period_;
  }

  std::optional<bool> isReversing(double seconds) const override {
    if (!reverse_) return std::nullopt;
    double total = seconds + initialT_;
    // Past the end this answers for the last cycle that ran, not the one that would follow. tick()
    // derives the final status from it, so two cycles with `reverse` end as dismissed.
    if (count_ && total >= *count_ * period_) return *count_ % 2 == 0;
    return reversedAt(total);
  }

 private:
  // Cycles are numbered from 0, and the odd ones run from max back to min.
  bool reversedAt(double total) const {
    return reverse_ && static_cast<long long>(std::floor(total / period_)) % 2 == 1;
  }

  double min_, max_;
  bool reverse_;
  double period_;
  std::optional<int> count_;
  // Seconds already spent in the first cycle when the run starts; added to every time passed in.
  double initialT_ = 0.0;
};

}  // namespace

// Shared ownership is what lets tick() take a temporary reference to the controller through
// weak_from_this().
std::shared_ptr<AnimationController> AnimationController::create(Options options) {
  return std::make_shared<AnimationController>(std::move(options));
}

std::shared_ptr<AnimationController> AnimationController::unbounded(Options options) {
  options.lowerBound = -std::numeric_limits<double>::infinity();
  options.upperBound = std::numeric_limits<double>::infinity();
  // Without this the constructor would fall back to lowerBound, which is minus infinity here.
  if (!options.value) options.value = 0.0;
  return create(std::move(options));
}

AnimationController::AnimationController(Options options)
    : lowerBound_(options.lowerBound),
      upperBound_(options.upperBound),
      duration_(options.duration),
      reverseDuration_(options.reverseDuration),
      debugLabel_(std::move(options.debugLabel)) {
  // Written as a negation so that a NaN bound is rejected too.
  if (!(lowerBound_ <= upperBound_)) {
    throw std::invalid_argument("AnimationController: lowerBound is above upperBound");
  }
  TickerProvider& vsync =
      options.vsync ? *options.vsync : static_cast<TickerProvider&>(DefaultTickerProvider::instance());
  // The callback holds a bare `this`; the controller owns the ticker and cannot be copied or
  // moved.
  ticker_ = vsync.createTicker([this](Duration elapsed) { tick(elapsed); });
  value_ = clampValue(options.value.value_or(lowerBound_));
  // When both bounds are equal, dismissed wins over completed.
  if (value_ == lowerBound_) {
    status_ = AnimationStatus::dismissed;
  } else if (value_ == upperBound_) {
    status_ = AnimationStatus::completed;
  } else {
    status_ = AnimationStatus::forward;
  }
  // The initial status counts as already reported, so listeners hear only later changes.
  lastReportedStatus_ = status_;
}

AnimationController::~AnimationController() = default;

double AnimationController::clampValue(double v) const {
  // Comparisons with NaN are false, so std::clamp would let it through.
  if (std::isnan(v)) return lowerBound_;
  return std::clamp(v, lowerBound_, upperBound_);
}

void AnimationController::requireNotDisposed(const char* what) const {
  if (disposed_) {
    throw std::logic_error(std::string("AnimationController ") + debugLabel_ + ": " + what +
                           " after dispose()");
  }
}

void AnimationController::setValue(double value) {
  requireNotDisposed("setValue");
  stop();
  value_ = clampValue(value);
  if (value_ == lowerBound_) {
    status_ = AnimationStatus::dismissed;
  } else if (value_ == upperBound_) {
    status_ = AnimationStatus::completed;
  } else {
    // forward(from) and reverse(from) set the direction before calling here, so a starting value
    // between the bounds already gets the status of the coming run.
    status_ = direction_ == Direction::forward ? AnimationStatus::forward : AnimationStatus::reverse;
  }
  notifyListeners();
  checkStatusChanged();
}

double AnimationController::velocity() const {
  if (!isRunning() || !simulation_) return 0.0;
  return simulation_->dx(toSeconds(lastElapsed_.value_or(Duration::zero())));
}

TickerFuture AnimationController::forward(std::optional<double> from) {
  requireNotDisposed("forward");
  direction_ = Direction::forward;
  if (from) setValue(*from);
  return animateToInternal(upperBound_, std::nullopt, nullptr);
}

TickerFuture AnimationController::reverse(std::optional<double> from) {
  requireNotDisposed("reverse");
  direction_ = Direction::reverse;
  if (from) setValue(*from);
  return animateToInternal(lowerBound_, std::nullopt, nullptr);
}

// The direction is forward even if `target` lies below the current value. It decides the statuses
// and the default duration, not which way the value moves.
TickerFuture AnimationController::animateTo(double target, std::optional<Duration> duration,
                                            CurvePtr curve) {
  requireNotDisposed("animateTo");
  direction_ = Direction::forward;
  return animateToInternal(target, duration, std::move(curve));
}

TickerFuture AnimationController::animateBack(double target, std::optional<Duration> duration,
                                              CurvePtr curve) {
  requireNotDisposed("animateBack");
  direction_ = Direction::reverse;
  return animateToInternal(target, duration, std::move(curve));
}

// Shared end of forward(), reverse(), animateTo() and animateBack(), which must set direction_
// first: it selects the duration here and the status reported.
TickerFuture AnimationController::animateToInternal(double target,
                                                    std::optional<Duration> duration,
                                                    CurvePtr curve) {
  target = clampValue(target);
  Duration simulationDuration{0};
  if (!duration) {
    double range = upperBound_ - lowerBound_;
    // From 0.25 to 1 within 0 to 1 leaves 0.75 of the range, so 400 ms becomes 300 ms. An infinite
    // or empty range has no such share and uses the full duration.
    double remaining = std::isfinite(range) && range > 0 ? std::abs(target - value_) / range : 1.0;
    Duration full = direction_ == Direction::reverse && reverseDuration_ ? *reverseDuration_
                                                                         : duration_;
    simulationDuration = Duration(static_cast<Duration::rep>(std::llround(full.count() * remaining)));
  } else if (target != value_) {
    simulationDuration = std::max(*duration, Duration::zero());
  }
  stop();
  // Nothing to animate: settle now and return a completed future. The status follows the
  // direction, so an instant animateTo(0.5) also reports completed.
  if (simulationDuration <= Duration::zero()) {
    if (value_ != target) {
      value_ = target;
      notifyListeners();
    }
    status_ = direction_ == Direction::forward ? AnimationStatus::completed
                                               : AnimationStatus::dismissed;
    checkStatusChanged();
    return TickerFuture::complete();
  }
  return startSimulation(std::make_unique<InterpolationSimulation>(
      value_, target, simulationDuration, curve ? std::move(curve) : Curves::linear()));
}

TickerFuture AnimationController::repeat(RepeatOptions options) {
  requireNotDisposed("repeat");
  double min = options.min.value_or(lowerBound_);
  double max = options.max.value_or(upperBound_);
  Duration period = options.period.value_or(duration_);
  // Arguments are checked before stop(), so a rejected call leaves the current run going. Infinite
  // limits are refused because a cycle needs a finite span.
  if (!(min <= max) || !std::isfinite(min) || !std::isfinite(max)) {
    throw std::invalid_argument("AnimationController::repeat needs finite min <= max");
  }
  if (options.count && *options.count < 1) {
    throw std::invalid_argument("AnimationController::repeat needs a count of at least 1");
  }
  stop();
  if (period <= Duration::zero()) {
    // Nothing to cycle through: land where a finished run would.
    bool endsReversed = options.reverse && options.count && *options.count % 2 == 0;
    direction_ = endsReversed ? Direction::reverse : Direction::forward;
    double target = endsReversed ? min : max;
    if (value_ != target) {
      value_ = clampValue(target);
      notifyListeners();
    }
    status_ = endsReversed ? AnimationStatus::dismissed : AnimationStatus::completed;
    checkStatusChanged();
    return TickerFuture::complete();
  }
  direction_ = Direction::forward;
  return startSimulation(std::make_unique<RepeatingSimulation>(value_, min, max, options.reverse,
                                                               period, options.count));
}

// Every timed run begins here. Callers stop the previous run first.
TickerFuture AnimationController::startSimulation(std::unique_ptr<Simulation> simulation) {
  simulation_ = std::move(simulation);
  lastElapsed_ = Duration::zero();
  value_ = clampValue(simulation_->x(0.0));
  if (auto reversing = simulation_->isReversing(0.0)) {
    direction_ = *reversing ? Direction::reverse : Direction::forward;
  }
  // The future is taken before status listeners run, since one of them may stop this run or begin
  // another.
  TickerFuture result = ticker_->start();
  status_ = direction_ == Direction::forward ? AnimationStatus::forward : AnimationStatus::reverse;
  checkStatusChanged();
  return result;
}

// Clearing the simulation makes velocity() return 0 and tick() return early, even before the
// ticker itself has stopped.
void AnimationController::stop(bool canceled) {
  if (disposed_) return;
  simulation_.reset();
  lastElapsed_.reset();
  ticker_->stop(canceled);
}

void AnimationController::tick(Duration elapsed) {
  if (!simulation_) return;
  // A listener may drop the last reference to this controller.
  auto keepAlive = weak_from_this().lock();
  lastElapsed_ = elapsed;
  double seconds = toSeconds(elapsed);
  value_ = clampValue(simulation_->x(seconds));
  // Direction is updated before the status is chosen, as both branches below read it. A plain
  // interpolation gives no answer and keeps the direction set by its caller.
  if (auto reversing = simulation_->isReversing(seconds)) {
    direction_ = *reversing ? Direction::reverse : Direction::forward;
  }
  if (simulation_->isDone(seconds)) {
    status_ = direction_ == Direction::forward ? AnimationStatus::completed
                                               : AnimationStatus::dismissed;
    // Not a cancellation, since the run reached its end. It comes before the notifications so that
    // a run started by a listener is not stopped here.
    stop(false);
  } else {
    status_ = direction_ == Direction::forward ? AnimationStatus::forward : AnimationStatus::reverse;
  }
  notifyListeners();
  checkStatusChanged();
}

void AnimationController::checkStatusChanged() {
  if (status_ != lastReportedStatus_) {
    // Recorded before notifying, so a listener that calls back into the controller does not cause
    // the same status to be reported twice.
    lastReportedStatus_ = status_;
    notifyStatusListeners(status_);
  }
}

void AnimationController::resync(TickerProvider& vsync) {
  requireNotDisposed("resync");
  // The old ticker is held locally so that it still exists when the new one absorbs it, and is
  // destroyed on return.
  auto old = std::move(ticker_);
  ticker_ = vsync.createTicker([this](Duration elapsed) { tick(elapsed); });
  ticker_->absorbTicker(*old);
}

void AnimationController::dispose() {
  if (disposed_) return;
  // Must precede setting disposed_, because stop() does nothing once that flag is set.
  stop(true);
  disposed_ = true;
  // The ticker object stays until destruction: dispose() may run inside its callback.
  clearListeners();
}

const char* toString(AnimationStatus status) {
  switch (status) {
    case AnimationStatus::dismissed:
      return "dismissed";
    case AnimationStatus::forward:
      return "forward";
    case AnimationStatus::reverse:
      return "reverse";
    case AnimationStatus::completed:
      return "completed";
  }
  return "?";
}

}  // namespace ui
