/*
 * Checks timers, futures, coroutines and frame callbacks on a manual clock, so nothing waits for
 * real time. Work runs only when a test pumps or flushes the clock, which lets it look at the
 * state just before and just after. The tests also cover lifetimes: abandoned promises, destroyed
 * timers, and a timer that outlives its clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/foundation/clock.h"
#include "toolkit/foundation/frame_scheduler.h"
#include "toolkit/foundation/future.h"

namespace ui {
namespace {

// The clock is declared before the scope that installs it, so the scope is destroyed first and
// never refers to a dead clock.
class AsyncTest : public ::testing::Test {
 protected:
  ManualClock clock;
  ScopedClock scope{clock};
};

TEST_F(AsyncTest, TimersRunInDueOrderWhilePumping) {
  std::vector<std::string> log;
  // Scheduled first but due last, so the log shows that due time sets the order.
  clock.schedule(milliseconds(30),
                 [&] { log.push_back("30@" + std::to_string(clock.now().count())); });
  clock.schedule(milliseconds(10), [&] {
    log.push_back("10@" + std::to_string(clock.now().count()));
    // Scheduled while pumping and still inside the span: runs in this pump.
    clock.schedule(milliseconds(5),
                   [&] { log.push_back("15@" + std::to_string(clock.now().count())); });
  });
  auto cancelled = clock.schedule(milliseconds(20), [&] { log.push_back("cancelled"); });
  clock.cancel(cancelled);
  clock.pump(milliseconds(25));
  // Counts are in microseconds. Each callback sees its own due time as now(), not the 25 ms at
  // which the pump ends.
  EXPECT_EQ(log, (std::vector<std::string>{"10@10000", "15@15000"}));
  EXPECT_EQ(clock.now(), milliseconds(25));
  clock.pump(milliseconds(5));
  // A timer due exactly at the end of the pumped span still runs.
  EXPECT_EQ(log.back(), "30@30000");
}

TEST_F(AsyncTest, OwnedTimersCancelWhenDestroyedAndPeriodicRepeats) {
  int once = 0, ticks = 0;
  {
    // The timer dies with this block, long before it is due, so its callback must never run.
    Timer t = Timer::once(milliseconds(10), [&] { ++once; });
  }
  Timer periodic = Timer::periodic(milliseconds(100), [&] { ++ticks; });
  clock.pump(milliseconds(350));
  EXPECT_EQ(once, 0);
  // Ticks fall at 100, 200 and 300 ms; the fourth would need 400.
  EXPECT_EQ(ticks, 3);
  periodic.cancel();
  clock.pump(seconds(1));
  EXPECT_EQ(ticks, 3);
}

TEST_F(AsyncTest, ContinuationsRunOnTheLoopNotInsideComplete) {
  Promise<int> p;
  int seen = -1;
  p.future().then([&](const Future<int>& f) { seen = f.get(); });
  EXPECT_TRUE(p.complete(42));
  // complete() has returned but the continuation has not run, so a caller is never re-entered from
  // inside it.
  EXPECT_EQ(seen, -1);
  clock.flush();
  EXPECT_EQ(seen, 42);
  // A second completion is harmless and changes nothing.
  EXPECT_FALSE(p.complete(7));
  EXPECT_FALSE(p.fail("late"));
  EXPECT_EQ(p.future().get(), 42);
}

// The futures are taken by value because the coroutine outlives the call while suspended, and
// references could dangle by then.
Future<int> addLater(Future<int> a, Future<int> b) {
  int x = co_await a;
  int y = co_await b;
  co_return x + y;
}

Future<void> failing(Future<int> a) {
  co_await a;
  throw AsyncError("Cannot resolve host: nowhere");
}

TEST_F(AsyncTest, CoroutinesAwaitFuturesAndCarryErrors) {
  Promise<int> a, b;
  Future<int> sum = addLater(a.future(), b.future());
  EXPECT_FALSE(sum.isReady());
  a.complete(2);
  clock.flush();
  // The first await is satisfied, but the coroutine is now suspended on the second.
  EXPECT_FALSE(sum.isReady());
  b.complete(3);
  clock.flush();
  ASSERT_TRUE(sum.isReady());
  EXPECT_EQ(sum.get(), 5);

  Promise<int> c;
  Future<void> f = failing(c.future());
  c.complete(1);
  clock.flush();
  ASSERT_TRUE(f.hasError());
  EXPECT_EQ(f.errorMessage(), "Cannot resolve host: nowhere");
}

TEST_F(AsyncTest, AnAbandonedFutureFreesItsStateAndWhatItsWaitersHold) {
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watch = held;
  {
    Promise<int> p;
    p.future().then([held](const Future<int>&) {});
    // The copy captured by the waiter is now the only owner, so the weak pointer shows when the
    // waiter is freed.
    held.reset();
  }  // never completed: nothing keeps the state or the waiter alive
  EXPECT_TRUE(watch.expired());

  // A completed one still hands the callback its value after the promise is gone.
  int seen = 0;
  {
    Promise<int> p;
    p.future().then([&seen](const Future<int>& f) { seen = f.get(); });
    p.complete(5);
  }
  clock.pump(Duration::zero());
  EXPECT_EQ(seen, 5);
}

TEST_F(AsyncTest, TimeoutFailsOnlyWhenTheFutureIsLate) {
  Promise<int> slow, quick;
  auto late = withTimeout(slow.future(), seconds(10), "Timeout waiting");
  auto inTime = withTimeout(quick.future(), seconds(10), "Timeout waiting");
  clock.pump(seconds(5));
  quick.complete(1);
  clock.pump(seconds(5));
  ASSERT_TRUE(late.hasError());
  EXPECT_EQ(late.errorMessage(), "Timeout waiting");
  ASSERT_TRUE(inTime.isReady());
  // The second pump also takes the clock to this future's own ten-second limit, which must not
  // replace the value it already has.
  EXPECT_EQ(inTime.get(), 1);
}

TEST_F(AsyncTest, FramesComeFromTheClockAndRunCallbacksInPhaseOrder) {
  auto& scheduler = FrameScheduler::instance();
  scheduler.reset();
  std::vector<std::string> log;
  int persistent =
      scheduler.addPersistentFrameCallback([&](Duration) { log.push_back("pipeline"); });
  scheduler.addPostFrameCallback([&](Duration) { log.push_back("post"); });
  scheduler.scheduleFrameCallback(
      [&](Duration t) { log.push_back("tick@" + std::to_string(t.count())); });
  int cancelled = scheduler.scheduleFrameCallback([&](Duration) { log.push_back("cancelled"); });
  scheduler.cancelFrameCallback(cancelled);
  clock.pump(milliseconds(100));
  // The callbacks were registered in a different order, so the log shows the phases deciding:
  // frame callbacks, then persistent ones, then post-frame ones.
  EXPECT_EQ(log, (std::vector<std::string>{"tick@16667", "pipeline", "post"}));
  // Idle: no further frames run without a request.
  EXPECT_EQ(scheduler.frameCount(), 1u);
  // The callback captures the local log, and the scheduler is a shared instance that outlives this
  // test.
  scheduler.removePersistentFrameCallback(persistent);
  scheduler.reset();
}

TEST(TimerLifetime, ATimerThatOutlivesItsClockNeitherReachesItNorCancelsAnother) {
  // Declared outside the block so that it outlives the clock it was created on.
  Timer survivor;
  {
    ManualClock dead;
    ScopedClock scope(dead);
    survivor = Timer::once(seconds(1), [] {});
  }
  ManualClock clock;
  ScopedClock scope(clock);
  int ran = 0;
  clock.schedule(seconds(1), [&] { ++ran; });  // the same id the dead clock had handed out
  survivor.cancel();
  clock.pump(seconds(2));
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(survivor.isActive());
}

}  // namespace
}  // namespace ui
