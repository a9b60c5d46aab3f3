#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/frame_test_base.h"
#include "toolkit/animation/animation_controller.h"
#include "toolkit/animation/animations.h"

namespace ui {
namespace {

class AnimationControllerTest : public FrameTest {
 protected:
  std::shared_ptr<AnimationController> make(Duration duration,
                                            std::optional<Duration> reverse = std::nullopt) {
    auto c = AnimationController::create({.duration = duration, .reverseDuration = reverse});
    c->addStatusListener([this](AnimationStatus s) { statuses.push_back(toString(s)); });
    return c;
  }
  std::vector<std::string> statuses;
};

TEST_F(AnimationControllerTest, ForwardRunsOverItsDurationAndCompletesExactlyAtTheEnd) {
  auto c = make(milliseconds(100));
  std::vector<double> values;
  c->addListener([&] { values.push_back(c->value()); });
  TickerFuture run = c->forward();
  EXPECT_EQ(statuses, (std::vector<std::string>{"forward"}));

  pumpFrames(1);  // first frame: elapsed 0
  pumpFrames(3);  // elapsed 50 ms
  EXPECT_NEAR(c->value(), 0.5, 1e-3);
  EXPECT_EQ(c->status(), AnimationStatus::forward);
  pumpFrames(2);  // elapsed 83 ms
  EXPECT_LT(c->value(), 1.0);
  pumpFrames(1);  // elapsed 100 ms (one frame interval past the rounding)
  EXPECT_EQ(c->value(), 1.0);
  EXPECT_EQ(statuses, (std::vector<std::string>{"forward", "completed"}));
  EXPECT_FALSE(c->isRunning());
  clock.flush();
  EXPECT_TRUE(run.isComplete());
  // Values only grow and no frame runs after the end.
  for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);
  std::size_t count = values.size();
  pumpFrames(5);
  EXPECT_EQ(values.size(), count);
  EXPECT_FALSE(FrameScheduler::instance().hasScheduledFrame());
}

TEST_F(AnimationControllerTest, ReverseUsesReverseDurationAndRemainingShare) {
  auto c = make(milliseconds(100), milliseconds(400));
  c->setValue(1.0);
  c->reverse();
  pumpFrames(1 + 12);  // 200 ms of a 400 ms run
  EXPECT_NEAR(c->value(), 0.5, 1e-3);
  // Turning round mid-way forward takes the forward duration's remaining half: 50 ms.
  c->forward();
  pumpFrames(1 + 3);
  EXPECT_EQ(c->value(), 1.0);
  EXPECT_EQ(statuses,
            (std::vector<std::string>{"completed", "reverse", "forward", "completed"}));
}

TEST_F(AnimationControllerTest, AnimateToAndBackReachTheirTargetsWithCurves) {
  auto c = make(seconds(1));
  c->animateTo(0.5, milliseconds(200), Curves::easeIn());
  pumpFrames(1 + 6);  // 100 ms: half the time, but eased in, so below half the distance
  EXPECT_NEAR(c->value(), 0.5 * Curves::easeIn()->transform(100002.0 / 200000.0), 1e-6);
  pumpFrames(6);
  EXPECT_EQ(c->value(), 0.5);
  c->animateBack(0.25, milliseconds(100));
  pumpFrames(1 + 6);
  EXPECT_EQ(c->value(), 0.25);
  // Forward runs end "completed", backward runs "dismissed", wherever the target lies.
  EXPECT_EQ(statuses,
            (std::vector<std::string>{"forward", "completed", "reverse", "dismissed"}));
  // No distance to cover: the status settles at once, no frame is needed.
  statuses.clear();
  TickerFuture f = c->animateTo(0.25, milliseconds(300));
  EXPECT_TRUE(f.isComplete());
  EXPECT_EQ(statuses, (std::vector<std::string>{"completed"}));
}

TEST_F(AnimationControllerTest, RepeatWithReverseAlternatesStatusesUntilStopped) {
  auto c = make(milliseconds(100));
  c->repeat(true);
  pumpFrames(1 + 3);  // 50 ms: half-way up
  EXPECT_NEAR(c->value(), 0.5, 1e-3);
  pumpFrames(6);  // 150 ms: half-way back down
  EXPECT_NEAR(c->value(), 0.5, 1e-3);
  EXPECT_EQ(c->status(), AnimationStatus::reverse);
  pumpFrames(6);  // 250 ms: going up again
  EXPECT_EQ(c->status(), AnimationStatus::forward);
  EXPECT_EQ(statuses, (std::vector<std::string>{"forward", "reverse", "forward"}));
  c->stop();
  double held = c->value();
  pumpFrames(10);
  EXPECT_EQ(c->value(), held);
  EXPECT_EQ(c->status(), AnimationStatus::forward);
}

TEST_F(AnimationControllerTest, RepeatWithCountEndsAtTheEndOfItsLastCycle) {
  auto c = make(milliseconds(100));
  TickerFuture f = c->repeat({.reverse = true, .count = 2});
  pumpFrames(1 + 13);  // 216 ms: past two cycles (up, then down)
  EXPECT_EQ(c->value(), 0.0);
  EXPECT_EQ(statuses, (std::vector<std::string>{"forward", "reverse", "dismissed"}));
  clock.flush();
  EXPECT_TRUE(f.isComplete());

  statuses.clear();
  c->repeat({.period = milliseconds(50), .count = 3});
  pumpFrames(1 + 10);
  EXPECT_EQ(c->value(), 1.0);
  EXPECT_EQ(statuses, (std::vector<std::string>{"forward", "completed"}));
}

TEST_F(AnimationControllerTest, StopCancelsTheRunningFutureAndZeroDurationJumps) {
  auto c = make(milliseconds(100));
  TickerFuture f = c->forward();
  pumpFrames(2);
  c->stop();
  Future<void> orCancel = f.orCancel();
  clock.flush();
  EXPECT_FALSE(f.isComplete());
  ASSERT_TRUE(orCancel.isReady());
  EXPECT_TRUE(orCancel.hasError());

  auto instant = make(Duration::zero());
  statuses.clear();
  EXPECT_TRUE(instant->forward().isComplete());
  EXPECT_EQ(instant->value(), 1.0);
  EXPECT_EQ(statuses, (std::vector<std::string>{"completed"}));
}

TEST_F(AnimationControllerTest, ValuesAreClampedToTheBounds) {
  auto c = AnimationController::create({.duration = seconds(1), .lowerBound = -1.0, .upperBound = 2.0});
  c->setValue(5.0);
  EXPECT_EQ(c->value(), 2.0);
  EXPECT_EQ(c->status(), AnimationStatus::completed);
  c->setValue(std::nan(""));
  EXPECT_EQ(c->value(), -1.0);
  EXPECT_EQ(c->status(), AnimationStatus::dismissed);
  c->animateTo(10.0, milliseconds(50));
  pumpFrames(5);
  EXPECT_EQ(c->value(), 2.0);
  EXPECT_THROW(AnimationController::create({.lowerBound = 1.0, .upperBound = 0.0}),
               std::invalid_argument);
}

TEST_F(AnimationControllerTest, ListenersMayRemoveThemselvesOrDisposeTheController) {
  auto c = make(milliseconds(100));
  int once = 0, every = 0;
  ListenerId selfRemoving = 0;
  selfRemoving = c->addListener([&] {
    ++once;
    c->removeListener(selfRemoving);
  });
  c->addListener([&] { ++every; });
  c->forward();
  pumpFrames(3);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(every, 3);  // one notification per frame

  // Dropping the last reference from inside a listener must not crash the frame.
  auto doomed = make(milliseconds(100));
  std::weak_ptr<AnimationController> watch = doomed;
  doomed->addListener([&] { doomed.reset(); });
  doomed->forward();
  pumpFrames(2);
  EXPECT_TRUE(watch.expired());

  // Disposing inside a listener stops it for good.
  auto c2 = make(milliseconds(100));
  int ticks = 0;
  c2->addListener([&] {
    if (++ticks == 2) c2->dispose();
  });
  c2->forward();
  pumpFrames(10);
  EXPECT_EQ(ticks, 2);
  EXPECT_THROW(c2->forward(), std::logic_error);
}

TEST_F(AnimationControllerTest, CurvedAnimationKeepsItsCurveUntilTheParentRests) {
  auto c = make(milliseconds(100));
  auto curvedAnim = curved(c, Curves::easeIn(), Curves::easeOut());
  c->forward();
  pumpFrames(1 + 3);
  double t = c->value();
  EXPECT_NEAR(curvedAnim->value(), Curves::easeIn()->transform(t), 1e-12);
  // Reversing mid-run keeps the forward curve: no jump in the value.
  c->reverse();
  EXPECT_NEAR(curvedAnim->value(), Curves::easeIn()->transform(c->value()), 1e-12);
  pumpFrames(10);
  EXPECT_EQ(c->status(), AnimationStatus::dismissed);
  // A fresh reverse run from rest uses the reverse curve.
  c->setValue(1.0);
  c->reverse();
  pumpFrames(1 + 2);
  EXPECT_NEAR(curvedAnim->value(), Curves::easeOut()->transform(c->value()), 1e-12);

  auto reversed = std::make_shared<ReverseAnimation>(c);
  EXPECT_NEAR(reversed->value(), 1.0 - c->value(), 1e-12);
  EXPECT_EQ(reversed->status(), AnimationStatus::forward);
}

}  // namespace
}  // namespace ui
