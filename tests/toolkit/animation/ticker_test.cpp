/*
 * Drives tickers frame by frame on a fake clock and records the elapsed time passed to each
 * callback. The tests follow one ticker through start, mute, stop, destruction and hand-over to
 * another ticker. They check the futures handed out at start as well as the ticks, flushing the
 * clock before reading a future's outcome.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/frame_test_base.h"
#include "toolkit/animation/ticker.h"

namespace ui {
namespace {

// The base fixture resets the shared scheduler while the fake clock is installed, both before and
// after each test, so no frame request leaks into the next one.
class TickerTest : public FrameTest {};

TEST_F(TickerTest, ElapsedCountsFromTheFirstFrameAndStopsCleanly) {
  std::vector<Duration> ticks;
  Ticker ticker([&](Duration elapsed) { ticks.push_back(elapsed); });
  clock.pump(milliseconds(5));  // start between frames
  TickerFuture f = ticker.start();
  EXPECT_THROW(ticker.start(), std::logic_error);
  pumpFrames(3);
  ASSERT_EQ(ticks.size(), 3u);
  // The first tick reports zero although the ticker started earlier, between frames: time is
  // measured from the first frame, not from start().
  EXPECT_EQ(ticks[0], Duration::zero());
  EXPECT_EQ(ticks[1], FrameScheduler::kFrameInterval);
  EXPECT_EQ(ticks[2], FrameScheduler::kFrameInterval * 2);
  ticker.stop();
  clock.flush();
  EXPECT_TRUE(f.isComplete());
  pumpFrames(3);
  EXPECT_EQ(ticks.size(), 3u);
  // Stopping also withdraws the pending frame request.
  EXPECT_FALSE(FrameScheduler::instance().hasScheduledFrame());
}

TEST_F(TickerTest, StartedInsideAFrameCountsThatFrameAsTheFirst) {
  std::vector<Duration> ticks;
  Ticker ticker([&](Duration elapsed) { ticks.push_back(elapsed); });
  FrameScheduler::instance().scheduleFrameCallback([&](Duration) { ticker.start(); });
  pumpFrames(2);
  ASSERT_EQ(ticks.size(), 1u);
  // The frame in which start() ran sets the time origin but brings no tick, so the only tick comes
  // one interval later.
  EXPECT_EQ(ticks[0], FrameScheduler::kFrameInterval);
}

TEST_F(TickerTest, MutedTickerSkipsFramesButKeepsTime) {
  std::vector<Duration> ticks;
  Ticker ticker([&](Duration elapsed) { ticks.push_back(elapsed); });
  ticker.start();
  pumpFrames(1);
  ticker.setMuted(true);
  EXPECT_TRUE(ticker.isActive());
  EXPECT_FALSE(ticker.isTicking());
  pumpFrames(5);
  EXPECT_EQ(ticks.size(), 1u);
  EXPECT_FALSE(FrameScheduler::instance().hasScheduledFrame());  // a muted ticker costs nothing
  ticker.setMuted(false);
  pumpFrames(1);
  ASSERT_EQ(ticks.size(), 2u);
  // The first tick was at zero, five frames passed muted, and the next frame is therefore six
  // intervals in.
  EXPECT_EQ(ticks[1], FrameScheduler::kFrameInterval * 6);
}

TEST_F(TickerTest, CanceledStopFailsOrCancelAndDestructionCancels) {
  auto ticker = std::make_unique<Ticker>([](Duration) {});
  TickerFuture f = ticker->start();
  Future<void> orCancel = f.orCancel();
  ticker.reset();
  clock.flush();
  // Cancellation never completes the plain future; only the orCancel future reports it, as an
  // error.
  EXPECT_FALSE(f.isComplete());
  ASSERT_TRUE(orCancel.isReady());
  EXPECT_THROW(orCancel.get(), TickerCanceled);

  // A ticker destroyed by its own callback ends the frame without touching freed memory.
  auto selfDestroying = std::make_unique<Ticker>([&](Duration) {});
  // Assigned in a second step because an auto variable cannot be named in its own initializer.
  selfDestroying = std::make_unique<Ticker>([&](Duration) { selfDestroying.reset(); });
  selfDestroying->start();
  pumpFrames(2);
  EXPECT_EQ(selfDestroying, nullptr);
}

TEST_F(TickerTest, AbsorbTakesOverARunningTicker) {
  std::vector<Duration> a, b;
  Ticker first([&](Duration e) { a.push_back(e); });
  Ticker second([&](Duration e) { b.push_back(e); });
  TickerFuture f = first.start();
  pumpFrames(2);
  second.absorbTicker(first);
  EXPECT_FALSE(first.isActive());
  EXPECT_TRUE(second.isActive());
  pumpFrames(1);
  EXPECT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0], FrameScheduler::kFrameInterval * 2);  // time carried over
  second.stop();
  clock.flush();
  // The future came from the first ticker, yet stopping the second completes it, so it moved along
  // with the running time.
  EXPECT_TRUE(f.isComplete());
}

}  // namespace
}  // namespace ui
