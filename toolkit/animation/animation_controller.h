#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/animation/animation.h"
#include "toolkit/animation/curves.h"
#include "toolkit/animation/ticker.h"

namespace ui {

struct AnimationControllerOptions {
  std::optional<double> value = std::nullopt;  // defaults to lowerBound
  Duration duration{0};                        // of a full run from lowerBound to upperBound
  std::optional<Duration> reverseDuration = std::nullopt;  // defaults to duration
  double lowerBound = 0.0;
  double upperBound = 1.0;
  TickerProvider* vsync = nullptr;  // nullptr: the default provider
  std::string debugLabel = {};
};

struct AnimationRepeatOptions {
  std::optional<double> min = std::nullopt;  // defaults to lowerBound
  std::optional<double> max = std::nullopt;  // defaults to upperBound
  bool reverse = false;                      // run back from max to min on every other cycle
  std::optional<Duration> period = std::nullopt;  // of one cycle; defaults to duration
  std::optional<int> count = std::nullopt;  // cycles before the animation ends; else forever
};

// Drives a double between `lowerBound` and `upperBound` (0 and 1 by default) over time:
// forward, reverse, to a target with a curve, or repeating. Listeners hear every change of
// value (once per frame while running) and every change of status.
//
// Created with std::make_shared (animations derived from it hold it by shared pointer).
// A controller belongs to the event loop; dispose() (or destruction) stops its ticker.
class AnimationController : public AnimationWithListeners<double>,
                            public std::enable_shared_from_this<AnimationController> {
 public:
  using Options = AnimationControllerOptions;
  using RepeatOptions = AnimationRepeatOptions;

  static std::shared_ptr<AnimationController> create(Options options = {});
  // A controller without bounds, for values that are not a fraction (positions, angles).
  static std::shared_ptr<AnimationController> unbounded(Options options = {});

  explicit AnimationController(Options options);
  ~AnimationController() override;
  AnimationController(const AnimationController&) = delete;
  AnimationController& operator=(const AnimationController&) = delete;

  double value() const override { return value_; }
  // Stops any running animation and jumps to `value` (clamped to the bounds); the status
  // becomes dismissed or completed at a bound, else follows the last direction.
  void setValue(double value);
  AnimationStatus status() const override { return status_; }

  double lowerBound() const { return lowerBound_; }
  double upperBound() const { return upperBound_; }
  Duration duration() const { return duration_; }
  void setDuration(Duration d) { duration_ = d; }
  std::optional<Duration> reverseDuration() const { return reverseDuration_; }
  void setReverseDuration(std::optional<Duration> d) { reverseDuration_ = d; }
  const std::string& debugLabel() const { return debugLabel_; }

  // Whether a simulation is driving the value (even if its ticker is muted).
  bool isRunning() const { return ticker_ && ticker_->isActive(); }
  // Units of value per second; 0 when not running.
  double velocity() const;
  std::optional<Duration> lastElapsedDuration() const { return lastElapsed_; }

  // Runs to upperBound (from `from` when given) over the remaining share of `duration`.
  TickerFuture forward(std::optional<double> from = std::nullopt);
  // Runs to lowerBound over the remaining share of `reverseDuration` (or `duration`).
  TickerFuture reverse(std::optional<double> from = std::nullopt);
  // Runs forward to `target`, over `duration` when given, else over the share of the
  // controller's duration that the distance is of the whole range.
  TickerFuture animateTo(double target, std::optional<Duration> duration = std::nullopt,
                         CurvePtr curve = nullptr);
  // The same, but with the reverse direction's duration and statuses.
  TickerFuture animateBack(double target, std::optional<Duration> duration = std::nullopt,
                           CurvePtr curve = nullptr);
  TickerFuture repeat(RepeatOptions options = {});
  TickerFuture repeat(bool reverse) { return repeat(RepeatOptions{.reverse = reverse}); }

  // Stops where it is; the status does not change. A canceled stop leaves the future of the
  // interrupted run incomplete (its orCancel() fails).
  void stop(bool canceled = true);
  // Jumps to lowerBound (status dismissed).
  void reset() { setValue(lowerBound_); }

  // Moves the ticker to another provider without disturbing a running animation.
  void resync(TickerProvider& vsync);
  // Stops the ticker and drops every listener; the controller must not be started again.
  void dispose();
  bool isDisposed() const { return disposed_; }

  class Simulation;

 private:
  enum class Direction { forward, reverse };

  TickerFuture animateToInternal(double target, std::optional<Duration> duration,
                                 CurvePtr curve);
  TickerFuture startSimulation(std::unique_ptr<Simulation> simulation);
  void tick(Duration elapsed);
  void checkStatusChanged();
  double clampValue(double v) const;
  void requireNotDisposed(const char* what) const;

  double lowerBound_;
  double upperBound_;
  Duration duration_;
  std::optional<Duration> reverseDuration_;
  std::string debugLabel_;
  double value_;
  AnimationStatus status_ = AnimationStatus::dismissed;
  AnimationStatus lastReportedStatus_ = AnimationStatus::dismissed;
  Direction direction_ = Direction::forward;
  std::unique_ptr<Ticker> ticker_;
  std::unique_ptr<Simulation> simulation_;
  std::optional<Duration> lastElapsed_;
  bool disposed_ = false;
};

using AnimationControllerPtr = std::shared_ptr<AnimationController>;

}  // namespace ui
