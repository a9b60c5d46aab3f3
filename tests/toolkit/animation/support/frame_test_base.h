#pragma once

#include <gtest/gtest.h>

#include "toolkit/foundation/clock.h"
#include "toolkit/foundation/frame_scheduler.h"

namespace ui {

// Runs each test on a fake clock with clock-driven frames every kFrameInterval.
class FrameTest : public ::testing::Test {
 protected:
  FrameTest() { FrameScheduler::instance().reset(); }
  ~FrameTest() override { FrameScheduler::instance().reset(); }

  // Runs exactly `n` frame intervals of time (and the frames that fall in them).
  void pumpFrames(int n) { clock.pump(FrameScheduler::kFrameInterval * n); }

  ManualClock clock;
  ScopedClock scope{clock};
};

}  // namespace ui
