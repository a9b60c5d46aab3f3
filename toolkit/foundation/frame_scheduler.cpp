/*
 * Gathers callbacks and runs them in three phases per frame: transient, persistent, then
 * post-frame, all with one time stamp. A single pending flag merges repeated requests until the
 * frame arrives, either from the installed requester or from a clock timer.
 */
#include "toolkit/foundation/frame_scheduler.h"

namespace ui {

FrameScheduler& FrameScheduler::instance() {
  static FrameScheduler* scheduler = new FrameScheduler();
  return *scheduler;
}

int FrameScheduler::scheduleFrameCallback(FrameCallback callback) {
  int id = nextId_++;
  transient_.emplace(id, std::move(callback));
  scheduleFrame();
  return id;
}

void FrameScheduler::cancelFrameCallback(int id) { transient_.erase(id); }

int FrameScheduler::addPersistentFrameCallback(FrameCallback callback) {
  int id = nextId_++;
  persistent_.emplace(id, std::move(callback));
  return id;
}

void FrameScheduler::removePersistentFrameCallback(int id) { persistent_.erase(id); }

// This does not request a frame; the callback waits until something else schedules one.
void FrameScheduler::addPostFrameCallback(FrameCallback callback) {
  postFrame_.push_back(std::move(callback));
}

void FrameScheduler::scheduleFrame() {
  if (frameScheduled_) return;
  frameScheduled_ = true;
  if (requester_) {
    requester_();
    return;
  }
  // Frames land on the next multiple of the frame interval, like a display's vsync.
  Clock& clock = Clock::current();
  Duration now = clock.now();
  // Division truncates, so at 20000 the next frame is at 33334, 13334 away. Exactly on a multiple
  // the following one is chosen, so the delay is never zero.
  Duration next = (now / kFrameInterval + 1) * kFrameInterval;
  clockFrame_ = Timer::once(next - now, [this] { handleFrame(Clock::current().now()); });
}

void FrameScheduler::setFrameRequester(std::function<void()> requester) {
  requester_ = std::move(requester);
  clockFrame_.cancel();
  // A request already pending is issued again through the new source, otherwise its frame would be
  // lost.
  if (frameScheduled_) {
    frameScheduled_ = false;
    scheduleFrame();
  }
}

void FrameScheduler::handleFrame(Duration timeStamp) {
  // Lowered before any callback runs, so a callback can request the following frame.
  frameScheduled_ = false;
  clockFrame_.cancel();
  inFrame_ = true;
  frameTime_ = timeStamp;
  ++frameCount_;

  // Taking the map out first means callbacks registered during this phase wait for the next frame.
  auto transient = std::move(transient_);
  transient_.clear();
  for (auto& [id, cb] : transient) cb(timeStamp);

  // Copy: a persistent callback may add or remove others.
  auto persistent = persistent_;
  for (auto& [id, cb] : persistent) cb(timeStamp);

  auto post = std::move(postFrame_);
  postFrame_.clear();
  for (auto& cb : post) cb(timeStamp);
  inFrame_ = false;
}

void FrameScheduler::reset() {
  transient_.clear();
  persistent_.clear();
  postFrame_.clear();
  clockFrame_.cancel();
  frameScheduled_ = false;
  inFrame_ = false;
  frameCount_ = 0;
}

}  // namespace ui
