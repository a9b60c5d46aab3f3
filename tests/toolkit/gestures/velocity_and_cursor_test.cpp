#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/gestures/mouse_cursor.h"
#include "toolkit/gestures/velocity_tracker.h"

namespace ui {
namespace {

TEST(VelocityTrackerTest, MeasuresSteadyAndAcceleratingMotionAndForgetsAPause) {
  // 8 ms apart along a line at 500 px/s right and 250 px/s up.
  VelocityTracker steady;
  for (int i = 0; i <= 10; ++i) {
    steady.addPosition(milliseconds(8 * i), Offset(4.0 * i, -2.0 * i));
  }
  Velocity v = steady.getVelocity();
  EXPECT_NEAR(v.pixelsPerSecond.dx, 500, 1e-6);
  EXPECT_NEAR(v.pixelsPerSecond.dy, -250, 1e-6);

  // x = 5000 t^2 (t in seconds): the speed at the newest sample (t = 0.08 s) is 800 px/s,
  // not the average over the window.
  VelocityTracker accelerating;
  for (int i = 0; i <= 8; ++i) {
    double t = 0.01 * i;
    accelerating.addPosition(milliseconds(10 * i), Offset(5000 * t * t, 0));
  }
  EXPECT_NEAR(accelerating.getVelocity().pixelsPerSecond.dx, 800, 1e-3);

  // Held still for 50 ms before the last sample: the old movement does not count.
  VelocityTracker paused;
  for (int i = 0; i <= 5; ++i) paused.addPosition(milliseconds(8 * i), Offset(10.0 * i, 0));
  paused.addPosition(milliseconds(90), Offset(50, 0));
  EXPECT_EQ(paused.getVelocity(), Velocity::zero());

  // Samples older than the window are ignored.
  VelocityTracker old;
  old.addPosition(milliseconds(0), Offset(0, 0));
  old.addPosition(milliseconds(20), Offset(1000, 0));
  old.addPosition(milliseconds(300), Offset(1000, 0));
  EXPECT_EQ(old.getVelocity(), Velocity::zero());
}

TEST(VelocityTest, ClampKeepsDirection) {
  Velocity fast{Offset(3000, 4000)};  // 5000 px/s
  EXPECT_EQ(fast.clampMagnitude(0, 1000).pixelsPerSecond, Offset(600, 800));
  EXPECT_EQ(Velocity{Offset(3, 4)}.clampMagnitude(50, 1000).pixelsPerSecond, Offset(30, 40));
  EXPECT_EQ(Velocity::zero().clampMagnitude(50, 1000), Velocity::zero());
}

TEST(MouseCursorTest, MapsApplicationNamesToCssNames) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"click", "pointer"},
      {"basic", "default"},
      {"text", "text"},
      {"grab", "grab"},
      {"grabbing", "grabbing"},
      {"move", "move"},
      {"forbidden", "not-allowed"},
      {"allScroll", "all-scroll"},
      {"allscroll", "all-scroll"},
      {"resizeLeftRight", "ew-resize"},
      {"resize_up_left_down_right", "nwse-resize"},
      {"RESIZECOLUMN", "col-resize"},
      {"precise", "crosshair"},
      {"noDrop", "no-drop"},
      {"zoomIn", "zoom-in"},
      {"verticalText", "vertical-text"},
      {"none", "none"},
      {"no-such-cursor", ""},
      {"", ""},
  };
  for (const auto& [name, css] : cases) EXPECT_EQ(cssCursorName(name), css) << name;
}

}  // namespace
}  // namespace ui
