/*
 * Provides the two clocks behind Clock::current() and the owning Timer built on them. One hands
 * callbacks to GLib main-context sources; the other keeps them sorted by due time and runs them
 * only when time is advanced by hand. A Timer shares its state with the scheduled closure through
 * a weak link, so dropping the Timer silences the callback. It also remembers the clock it was
 * armed on, because the current clock may have changed by the time it is cancelled.
 */
#include "toolkit/foundation/clock.h"

#include <glib.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace ui {

namespace {

// The event loop's clock: GLib's monotonic time and main-context timeouts.
class GLibClock : public Clock {
 public:
  GLibClock() : start_(g_get_monotonic_time()) {}

  Duration now() const override { return Duration(g_get_monotonic_time() - start_); }

  TimerId schedule(Duration delay, std::function<void()> fn) override {
    TimerId id = nextId_++;
    auto* entry = new Entry{this, id, std::move(fn)};
    // Microsecond ready times keep short animation timers exact; g_timeout_add would round
    // to milliseconds.
    GSource* source = g_timeout_source_new(0);
    gint64 due = g_get_monotonic_time() + std::max<gint64>(0, delay.count());
    g_source_set_ready_time(source, due);
    // GLib calls destroy when the source goes away, so the entry is freed both after a run and
    // after a cancel.
    g_source_set_callback(source, &GLibClock::dispatch, entry, &GLibClock::destroy);
    g_source_attach(source, nullptr);
    // The map keeps the reference from creation, separate from the one the context takes on
    // attach; dispatch or cancel releases it.
    sources_[id] = source;
    return id;
  }

  void cancel(TimerId id) override {
    auto it = sources_.find(id);
    if (it == sources_.end()) return;
    GSource* source = it->second;
    sources_.erase(it);
    g_source_destroy(source);
    g_source_unref(source);
  }

 private:
  struct Entry {
    GLibClock* clock;
    TimerId id;
    std::function<void()> fn;
  };

  static gboolean dispatch(gpointer data) {
    auto* entry = static_cast<Entry*>(data);
    // The id is forgotten before the callback runs, so cancelling it from inside the callback
    // finds nothing and does nothing.
    auto it = entry->clock->sources_.find(entry->id);
    if (it != entry->clock->sources_.end()) {
      g_source_unref(it->second);
      entry->clock->sources_.erase(it);
    }
    auto fn = std::move(entry->fn);
    if (fn) fn();
    return G_SOURCE_REMOVE;
  }
  static void destroy(gpointer data) { delete static_cast<Entry*>(data); }

  gint64 start_;
  TimerId nextId_ = 1;
  std::unordered_map<TimerId, GSource*> sources_;
};

Clock* g_override = nullptr;

}  // namespace

Clock& Clock::current() {
  if (g_override) return *g_override;
  static GLibClock* glibClock = new GLibClock();  // lives as long as the process
  return *glibClock;
}

void Clock::setCurrent(Clock* clock) { g_override = clock; }

Clock::TimerId ManualClock::schedule(Duration delay, std::function<void()> fn) {
  TimerId id = nextId_++;
  // A negative delay counts as zero. The id in the key breaks ties, so callbacks due at the same
  // time run in scheduling order.
  Key key{now_ + std::max(delay, Duration::zero()), id};
  timers_.emplace(key, std::move(fn));
  byId_.emplace(id, key);
  return id;
}

void ManualClock::cancel(TimerId id) {
  auto it = byId_.find(id);
  if (it == byId_.end()) return;
  timers_.erase(it->second);
  byId_.erase(it);
}

bool ManualClock::runNext() {
  if (timers_.empty()) return false;
  auto it = timers_.begin();
  Key key = it->first;
  auto fn = std::move(it->second);
  // Both maps drop the timer before its callback runs, which leaves the callback free to schedule
  // or cancel. The key was copied because erasing invalidates the iterator.
  timers_.erase(it);
  byId_.erase(key.seq);
  if (key.due > now_) now_ = key.due;
  if (fn) fn();
  return true;
}

void ManualClock::pump(Duration d) {
  // The end of the span is inclusive and fixed up front. Pumping 50 from time 100 runs what is due
  // up to 150; a callback at 120 that schedules another 20 later gets it run at 140 in the same
  // call.
  Duration target = now_ + std::max(d, Duration::zero());
  while (!timers_.empty() && timers_.begin()->first.due <= target) runNext();
  now_ = target;
}

struct Timer::Shared {
  Clock* clock = nullptr;  // the clock the timer was scheduled on
  std::weak_ptr<const void> clockAlive;
  Clock::TimerId id = 0;
  bool active = false;
  Duration period{0};
  std::function<void()> fn;
};

Timer Timer::once(Duration delay, std::function<void()> fn) {
  Timer t;
  t.shared_ = std::make_shared<Shared>();
  t.shared_->active = true;
  std::weak_ptr<Shared> weak = t.shared_;
  t.shared_->clock = &Clock::current();
  t.shared_->clockAlive = t.shared_->clock->lifetime();
  t.shared_->id = t.shared_->clock->schedule(delay, [weak, fn = std::move(fn)] {
    auto s = weak.lock();
    if (!s || !s->active) return;
    // Cleared before the call, so isActive() is already false inside the callback and a cancel
    // there does not reach the clock.
    s->active = false;
    fn();
  });
  return t;
}

Timer Timer::periodic(Duration period, std::function<void()> fn) {
  Timer t;
  t.shared_ = std::make_shared<Shared>();
  t.shared_->active = true;
  t.shared_->period = period;
  t.shared_->fn = std::move(fn);
  // Each tick re-arms itself; the weak link lets the owner's destruction end the chain.
  struct Tick {
    static void armNext(const std::shared_ptr<Shared>& s) {
      std::weak_ptr<Shared> weak = s;
      s->clock = &Clock::current();
      s->clockAlive = s->clock->lifetime();
      s->id = s->clock->schedule(s->period, [weak] {
        auto s2 = weak.lock();
        if (!s2 || !s2->active) return;
        // The next tick is armed before the callback runs, so a cancel inside the callback
        // withdraws a tick that is already scheduled.
        armNext(s2);
        auto fn = s2->fn;  // the callback may cancel the timer
        fn();
      });
    }
  };
  Tick::armNext(t.shared_);
  return t;
}

Timer& Timer::operator=(Timer&& o) noexcept {
  if (this != &o) {
    cancel();
    shared_ = std::move(o.shared_);
  }
  return *this;
}

void Timer::cancel() {
  if (shared_ && shared_->active) {
    shared_->active = false;
    // The raw clock pointer may dangle once that clock is destroyed, so it is followed only while
    // the lifetime token exists.
    if (!shared_->clockAlive.expired()) shared_->clock->cancel(shared_->id);
  }
  shared_.reset();
}

bool Timer::isActive() const { return shared_ && shared_->active; }

}  // namespace ui
