#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/foundation/clock.h"
#include "toolkit/foundation/future.h"

namespace ui {

// The error an awaited `TickerFuture::orCancel()` fails with when its ticker is stopped
// before it finished.
class TickerCanceled : public AsyncError {
 public:
  TickerCanceled() : AsyncError("The ticker was canceled") {}
};

// What a started ticker (and so a running animation) promises: `future()` completes when
// the ticker stops normally and never completes when it is canceled; `orCancel()`
// completes in the first case and fails with TickerCanceled in the second.
class TickerFuture {
 public:
  TickerFuture();
  // A future for an animation that finished at once.
  static TickerFuture complete();

  Future<void> future() const { return done_.future(); }
  Future<void> orCancel() const { return doneOrCanceled_.future(); }
  bool isComplete() const { return done_.isCompleted(); }

 private:
  friend class Ticker;
  void markComplete() const;
  void markCanceled() const;
  Promise<void> done_;
  Promise<void> doneOrCanceled_;
};

// Calls its callback once per frame while active, with the time elapsed since the first
// frame it saw. A muted ticker keeps its time running but skips its callbacks (and asks
// for no frames), so an animation in a hidden subtree costs nothing and resumes where
// real time says it should.
class Ticker {
 public:
  using TickerCallback = std::function<void(Duration elapsed)>;

  explicit Ticker(TickerCallback onTick, std::string debugLabel = {});
  virtual ~Ticker();
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

  // Starts ticking; starting an active ticker is a programming error (std::logic_error).
  TickerFuture start();
  // Stops ticking. `canceled` decides whether the future of start() completes (false) or
  // is abandoned (true). Stopping an inactive ticker does nothing.
  void stop(bool canceled = false);

  bool isActive() const { return future_.has_value(); }
  bool isTicking() const { return isActive() && !muted_; }
  bool muted() const { return muted_; }
  void setMuted(bool muted);
  // Whether a frame callback is pending.
  bool scheduled() const { return frameCallbackId_ != 0; }

  // Takes over another ticker's running state (start time, future, pending frame) so that
  // an animation can move to a new ticker provider without a jump; `other` ends inactive.
  void absorbTicker(Ticker& other);

  const std::string& debugLabel() const { return debugLabel_; }

 private:
  void tick(Duration timeStamp);
  void scheduleTick();
  void unscheduleTick();

  TickerCallback onTick_;
  std::string debugLabel_;
  std::optional<TickerFuture> future_;
  std::optional<Duration> startTime_;
  int frameCallbackId_ = 0;
  bool muted_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Something that creates tickers: a widget state that knows whether its subtree is
// visible (and mutes its tickers when it is not), or the default provider below.
class TickerProvider {
 public:
  virtual ~TickerProvider() = default;
  virtual std::unique_ptr<Ticker> createTicker(Ticker::TickerCallback onTick) = 0;
};

// Plain tickers that are never muted: for animations that live outside any widget tree.
class DefaultTickerProvider final : public TickerProvider {
 public:
  static DefaultTickerProvider& instance();
  std::unique_ptr<Ticker> createTicker(Ticker::TickerCallback onTick) override;
};

}  // namespace ui
