#pragma once

// Distances (logical pixels) and times that decide between gestures. Touch needs generous
// slops because a finger wobbles; a mouse or stylus is precise and moves the moment it drags.

#include "toolkit/foundation/clock.h"
#include "toolkit/platform/input_events.h"

namespace ui {

// A press that has not moved this far may still be a tap.
constexpr double kTouchSlop = 18.0;
constexpr double kPreciseSlop = 1.0;
// Free panning needs more movement than a one-axis drag before it claims the pointer.
constexpr double kPanSlop = 2 * kTouchSlop;
constexpr double kPrecisePanSlop = 2 * kPreciseSlop;
// Two fingers must move their span this far before a pinch is a scale gesture.
constexpr double kScaleSlop = kTouchSlop;
// The second press of a double tap must land within this distance of the first.
constexpr double kDoubleTapSlop = 100.0;

// A held press shows its tap-down feedback after this time even while other gestures
// are still undecided.
constexpr Duration kPressTimeout = milliseconds(100);
constexpr Duration kLongPressTimeout = milliseconds(500);
// The second press of a double tap must come within this time of the first release...
constexpr Duration kDoubleTapTimeout = milliseconds(300);
// ...and not sooner than this, which filters out switch bounce.
constexpr Duration kDoubleTapMinTime = milliseconds(40);

// Drag releases slower than this (pixels per second) do not fling.
constexpr double kMinFlingVelocity = 50.0;
constexpr double kMinFlingDistance = kTouchSlop;
constexpr double kMaxFlingVelocity = 8000.0;

// A wheel or trackpad scroll of this many pixels scales by a factor of e (scrolling up grows).
constexpr double kScrollToScaleDistance = 200.0;

// Only a mouse counts as precise: a stylus tip slips on glass much like a finger.
inline double hitSlopFor(PointerDeviceKind kind) {
  return kind == PointerDeviceKind::mouse ? kPreciseSlop : kTouchSlop;
}
inline double panSlopFor(PointerDeviceKind kind) {
  return kind == PointerDeviceKind::mouse ? kPrecisePanSlop : kPanSlop;
}

}  // namespace ui
