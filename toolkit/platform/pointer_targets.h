#pragma once

// Capabilities that render objects of any layer can offer to pointer dispatch: receiving the
// events of a pointer that hit them, and tracking a mouse that enters, hovers and leaves.

#include <cstdint>
#include <string>

#include "toolkit/platform/input_events.h"

namespace ui {

// Pointer dispatch remembers targets between events (from a pointer's down to its up, and
// the regions a mouse is inside), while the render objects behind them may be destroyed in
// between and their addresses reused. A serial number tells whether the object remembered
// is still the one alive at that address.
class TrackedTarget {
 public:
  TrackedTarget();
  virtual ~TrackedTarget();
  TrackedTarget(const TrackedTarget&) = delete;
  TrackedTarget& operator=(const TrackedTarget&) = delete;

  std::uint64_t serial() const { return serial_; }
  static bool isAlive(const TrackedTarget* target, std::uint64_t serial);

 private:
  std::uint64_t serial_;
};

// A hit-test target that wants the pointer events of the hit path. `event.localPosition` is
// in the target's own coordinates.
class PointerEventTarget : public TrackedTarget {
 public:
  virtual void handlePointerEvent(const PointerEvent& event) = 0;
};

// A region that follows the mouse: enter and exit when the mouse crosses into and out of it
// (found by hit testing) and the cursor to show there.
class MouseTrackerAnnotation : public TrackedTarget {
 public:
  virtual void onMouseEnter(const PointerEvent& event) { (void)event; }
  virtual void onMouseExit(const PointerEvent& event) { (void)event; }
  // The cursor inside this region; empty defers to the regions below it.
  virtual std::string mouseCursor() const { return {}; }
  // False while the region should be ignored.
  virtual bool validForMouseTracker() const { return true; }
};

}  // namespace ui
