#pragma once

// Two quick primary taps close together, and taps of several pointers at once.
//
// The double tap holds the arena of its first tap when that tap ends, so that a plain tap
// competing with it learns only after the double-tap window whether it won. The second press
// must come within that window, near the first, and not implausibly soon after it.

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "toolkit/gestures/details.h"
#include "toolkit/gestures/recognizer.h"
#include "toolkit/gestures/tap.h"

namespace ui {

class DoubleTapGestureRecognizer : public GestureRecognizer {
 public:
  GestureTapDownCallback onDoubleTapDown;
  GestureTapCallback onDoubleTap;
  GestureTapCallback onDoubleTapCancel;

  ~DoubleTapGestureRecognizer() override;
  bool isPointerAllowed(const PointerEvent& down) const override;
  void acceptGesture(PointerId pointer) override { (void)pointer; }
  void rejectGesture(PointerId pointer) override;
  void dispose() override;

 protected:
  void addAllowedPointer(PointerId pointer, const PointerEvent& down) override;

 private:
  struct Tracker {
    PointerId pointer = 0;
    GestureArenaEntry entry;
    Offset initialGlobal;
    Duration downTime{0};
    std::uint32_t buttons = 0;
  };
  void trackTap(PointerId pointer, const PointerEvent& down);
  void handleEvent(PointerId pointer, const PointerEvent& event);
  void registerFirstTap(Tracker tracker);
  void registerSecondTap(Tracker tracker);
  void reject(Tracker tracker);
  void reset();
  void clearTrackers();
  void freeze(const Tracker& tracker);

  std::map<PointerId, Tracker> trackers_;
  std::optional<Tracker> firstTap_;
  Timer doubleTapTimer_;
};

// Each pointer taps on its own: every press reports its down at once (and a long-tap down
// after `longTapDelay`, when set), and its up and tap when it wins its own arena.
class MultiTapGestureRecognizer : public GestureRecognizer {
 public:
  explicit MultiTapGestureRecognizer(Duration longTapDelay = Duration::zero())
      : longTapDelay_(longTapDelay) {}
  ~MultiTapGestureRecognizer() override;

  std::function<void(PointerId, const TapDownDetails&)> onTapDown;
  std::function<void(PointerId, const TapUpDetails&)> onTapUp;
  std::function<void(PointerId)> onTap;
  std::function<void(PointerId)> onTapCancel;
  std::function<void(PointerId, const TapDownDetails&)> onLongTapDown;

  bool isPointerAllowed(const PointerEvent& down) const override;
  void acceptGesture(PointerId pointer) override;
  void rejectGesture(PointerId pointer) override;
  void dispose() override;

 protected:
  void addAllowedPointer(PointerId pointer, const PointerEvent& down) override;

 private:
  struct Press {
    GestureArenaEntry entry;
    TapDownDetails down;
    bool wonArena = false;
    std::optional<TapUpDetails> up;
    Timer longTap;
  };
  void handleEvent(PointerId pointer, const PointerEvent& event);
  void finish(PointerId pointer);

  Duration longTapDelay_;
  std::map<PointerId, std::unique_ptr<Press>> presses_;
};

}  // namespace ui
