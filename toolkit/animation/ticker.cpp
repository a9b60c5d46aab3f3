#include "toolkit/animation/ticker.h"

#include <stdexcept>

#include "toolkit/foundation/frame_scheduler.h"

namespace ui {

TickerFuture::TickerFuture() = default;

TickerFuture TickerFuture::complete() {
  TickerFuture f;
  f.markComplete();
  return f;
}

void TickerFuture::markComplete() const {
  done_.complete();
  doneOrCanceled_.complete();
}

void TickerFuture::markCanceled() const {
  doneOrCanceled_.fail(std::make_exception_ptr(TickerCanceled()));
}

Ticker::Ticker(TickerCallback onTick, std::string debugLabel)
    : onTick_(std::move(onTick)), debugLabel_(std::move(debugLabel)) {}

Ticker::~Ticker() {
  // Whoever awaits orCancel() must not wait forever for a ticker that no longer exists.
  stop(true);
}

TickerFuture Ticker::start() {
  if (isActive()) throw std::logic_error("Ticker " + debugLabel_ + " was started twice");
  future_.emplace();
  if (isTicking() && !scheduled()) scheduleTick();
  // Started during a frame: that frame is the first, so the next tick sees a full frame
  // of elapsed time rather than zero.
  auto& scheduler = FrameScheduler::instance();
  if (scheduler.inFrame()) startTime_ = scheduler.currentFrameTimeStamp();
  return *future_;
}

void Ticker::stop(bool canceled) {
  if (!isActive()) return;
  // Clear the state first: the future's continuations may start this ticker again.
  TickerFuture local = *future_;
  future_.reset();
  startTime_.reset();
  unscheduleTick();
  if (canceled) {
    local.markCanceled();
  } else {
    local.markComplete();
  }
}

void Ticker::setMuted(bool muted) {
  if (muted_ == muted) return;
  muted_ = muted;
  if (muted) {
    unscheduleTick();
  } else if (isTicking() && !scheduled()) {
    scheduleTick();
  }
}

void Ticker::absorbTicker(Ticker& other) {
  if (isActive()) throw std::logic_error("Ticker " + debugLabel_ + " absorbed while active");
  if (other.isActive()) {
    future_ = other.future_;
    startTime_ = other.startTime_;
    if (isTicking() && !scheduled()) scheduleTick();
    other.future_.reset();
    other.startTime_.reset();
  }
  other.unscheduleTick();
}

void Ticker::tick(Duration timeStamp) {
  frameCallbackId_ = 0;
  if (!startTime_) startTime_ = timeStamp;
  // The callback may destroy this ticker (an animation's listener disposing its owner).
  std::weak_ptr<bool> alive = alive_;
  auto callback = onTick_;
  callback(timeStamp - *startTime_);
  if (alive.expired()) return;
  // The callback may have stopped (or muted) the ticker.
  if (isTicking() && !scheduled()) scheduleTick();
}

void Ticker::scheduleTick() {
  frameCallbackId_ =
      FrameScheduler::instance().scheduleFrameCallback([this](Duration t) { tick(t); });
}

void Ticker::unscheduleTick() {
  if (frameCallbackId_ != 0) {
    FrameScheduler::instance().cancelFrameCallback(frameCallbackId_);
    frameCallbackId_ = 0;
  }
}

DefaultTickerProvider& DefaultTickerProvider::instance() {
  static DefaultTickerProvider provider;
  return provider;
}

std::unique_ptr<Ticker> DefaultTickerProvider::createTicker(Ticker::TickerCallback onTick) {
  return std::make_unique<Ticker>(std::move(onTick));
}

}  // namespace ui
