#pragma once

#include <functional>
#include <map>
#include <vector>

#include "toolkit/foundation/clock.h"

namespace ui {

// Drives frames. Tickers ask for a callback in the next frame, the pipeline (build, layout,
// paint, present) runs as a persistent callback, and "after this frame" work runs as
// post-frame callbacks. Nothing asks for a frame unless something changed.
//
// Where frames come from is the platform's business: the GTK platform installs a requester
// that waits for the display's frame clock; without one, frames come from the toolkit clock
// every `kFrameInterval`, so a test's pump() runs the frames that fall in its span.
class FrameScheduler {
 public:
  using FrameCallback = std::function<void(Duration timeStamp)>;
  static constexpr Duration kFrameInterval{16667};

  static FrameScheduler& instance();

  // Transient callbacks run once, at the start of the next frame, in the order scheduled.
  int scheduleFrameCallback(FrameCallback callback);
  void cancelFrameCallback(int id);

  // Persistent callbacks run every frame, after the transient ones.
  int addPersistentFrameCallback(FrameCallback callback);
  void removePersistentFrameCallback(int id);

  // Post-frame callbacks run once at the end of the next frame.
  void addPostFrameCallback(FrameCallback callback);

  void scheduleFrame();
  bool hasScheduledFrame() const { return frameScheduled_; }
  bool inFrame() const { return inFrame_; }
  Duration currentFrameTimeStamp() const { return frameTime_; }
  std::uint64_t frameCount() const { return frameCount_; }

  // The platform's hook; passing an empty function restores the clock-driven frames.
  void setFrameRequester(std::function<void()> requester);
  // Called by the frame source when the frame that scheduleFrame() asked for is due.
  void handleFrame(Duration timeStamp);

  // Drops every callback and pending frame (between tests).
  void reset();

 private:
  FrameScheduler() = default;

  int nextId_ = 1;
  std::map<int, FrameCallback> transient_;  // ordered by id = scheduling order
  std::map<int, FrameCallback> persistent_;
  std::vector<FrameCallback> postFrame_;
  std::function<void()> requester_;
  Timer clockFrame_;
  bool frameScheduled_ = false;
  bool inFrame_ = false;
  Duration frameTime_{0};
  std::uint64_t frameCount_ = 0;
};

}  // namespace ui
