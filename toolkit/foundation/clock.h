#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace ui {

// Toolkit time: microseconds on a monotonic clock. Everything that waits (animations,
// debouncers, tooltips, long presses, reconnect delays) reads `Clock::current()`, never the
// wall clock, so that tests can drive time by hand.
using Duration = std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::seconds;

class Clock {
 public:
  using TimerId = std::uint64_t;

  virtual ~Clock() = default;

  // Time since the clock started.
  virtual Duration now() const = 0;
  // Runs `fn` once on the event loop after `delay`. Callbacks due at the same time run in
  // the order they were scheduled.
  virtual TimerId schedule(Duration delay, std::function<void()> fn) = 0;
  // Cancelling an id that has run or was cancelled is harmless.
  virtual void cancel(TimerId id) = 0;

  // Runs `fn` on the event loop as soon as possible, after what is already due.
  TimerId post(std::function<void()> fn) { return schedule(Duration::zero(), std::move(fn)); }

  // The clock of this process: a GLib-backed clock unless a test installed another.
  static Clock& current();
  static void setCurrent(Clock* clock);  // nullptr restores the GLib clock

  // Expires when the clock is destroyed, so that owned timers that outlive a test's clock
  // do not reach into it.
  std::weak_ptr<const void> lifetime() const { return lifetime_; }

 private:
  std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
};

// A clock that only moves when told to: tests call pump() to advance it.
class ManualClock : public Clock {
 public:
  Duration now() const override { return now_; }
  TimerId schedule(Duration delay, std::function<void()> fn) override;
  void cancel(TimerId id) override;

  // Advances time by `d`, running every callback that falls due on the way, each at its
  // own time (callbacks scheduled while pumping run too if they fall inside the span).
  void pump(Duration d);
  // Runs what is due now (posted callbacks), including what they post in turn.
  void flush() { pump(Duration::zero()); }
  // Advances to the next scheduled callback and runs it; false when nothing is scheduled.
  bool runNext();
  std::size_t pendingCount() const { return timers_.size(); }

 private:
  struct Key {
    Duration due;
    std::uint64_t seq;
    bool operator<(const Key& o) const { return due != o.due ? due < o.due : seq < o.seq; }
  };
  Duration now_{0};
  std::uint64_t nextId_ = 1;
  std::map<Key, std::function<void()>> timers_;
  std::map<TimerId, Key> byId_;
};

// Installs a clock as Clock::current() for the scope (tests).
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock) { Clock::setCurrent(&clock); }
  ~ScopedClock() { Clock::setCurrent(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

// An owned timer: cancelled when destroyed or reassigned.
class Timer {
 public:
  Timer() = default;
  static Timer once(Duration delay, std::function<void()> fn);
  // Runs `fn` every `period` until cancelled.
  static Timer periodic(Duration period, std::function<void()> fn);
  ~Timer() { cancel(); }
  Timer(Timer&& o) noexcept { *this = std::move(o); }
  Timer& operator=(Timer&& o) noexcept;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void cancel();
  bool isActive() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace ui
