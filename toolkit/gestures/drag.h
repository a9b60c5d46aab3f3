#pragma once

// Drags of the primary button: along one axis (horizontal, vertical) or free (pan). A drag
// claims its pointer once it has moved past the slop along its axis; it then reports the
// start, updates with global and local deltas, and on release the end with the fling
// velocity (zero when the pointer was released slowly or after a pause).

#include <functional>
#include <map>
#include <optional>

#include "toolkit/gestures/details.h"
#include "toolkit/gestures/recognizer.h"
#include "toolkit/gestures/velocity_tracker.h"

namespace ui {

using GestureDragDownCallback = std::function<void(const DragDownDetails&)>;
using GestureDragStartCallback = std::function<void(const DragStartDetails&)>;
using GestureDragUpdateCallback = std::function<void(const DragUpdateDetails&)>;
using GestureDragEndCallback = std::function<void(const DragEndDetails&)>;
using GestureDragCancelCallback = std::function<void()>;

// Where a drag says it started: where the pointer went down (the slop's movement then
// arrives as the first update), or where it crossed the slop.
enum class DragStartBehavior { down, start };

class DragGestureRecognizer : public OneSequenceGestureRecognizer {
 public:
  GestureDragDownCallback onDown;
  GestureDragStartCallback onStart;
  GestureDragUpdateCallback onUpdate;
  GestureDragEndCallback onEnd;
  GestureDragCancelCallback onCancel;
  DragStartBehavior dragStartBehavior = DragStartBehavior::start;

  bool isPointerAllowed(const PointerEvent& down) const override;
  void acceptGesture(PointerId pointer) override;
  void rejectGesture(PointerId pointer) override;
  void dispose() override;

 protected:
  enum class Axis { horizontal, vertical, free };
  explicit DragGestureRecognizer(Axis axis) : axis_(axis) {}

  void addAllowedPointer(PointerId pointer, const PointerEvent& down) override;
  void handleEvent(PointerId pointer, const PointerEvent& event) override;
  void didStopTrackingLastPointer(PointerId pointer) override;

 private:
  enum class State { ready, possible, accepted };
  // The movement that counts for this drag (the other axis dropped).
  Offset along(Offset delta) const;
  std::optional<double> primaryValue(Offset delta) const;
  bool pastSlop(PointerDeviceKind kind) const;
  bool isFling(const VelocityEstimate& estimate) const;
  void giveUpPointer(PointerId pointer);
  void startDrag(PointerId pointer);
  void sendUpdate(PointerId pointer, Offset global, Offset globalDelta, Duration time,
                  PointerDeviceKind kind);

  Axis axis_;
  State state_ = State::ready;
  bool started_ = false;  // accepted and reported its start
  Duration releaseTime_{0};
  std::uint32_t initialButtons_ = 0;
  Offset initialGlobal_;
  Offset initialLocal_;
  Offset lastGlobal_;
  Offset lastLocal_;
  Offset pendingGlobal_;  // movement before the drag was accepted
  Duration lastTime_{0};
  PointerDeviceKind kind_ = PointerDeviceKind::touch;
  std::optional<PointerId> lastPointer_;
  std::map<PointerId, VelocityTracker> velocity_;
  std::map<PointerId, Offset> positions_;  // of each pointer at its previous event
};

class HorizontalDragGestureRecognizer : public DragGestureRecognizer {
 public:
  HorizontalDragGestureRecognizer() : DragGestureRecognizer(Axis::horizontal) {}
};

class VerticalDragGestureRecognizer : public DragGestureRecognizer {
 public:
  VerticalDragGestureRecognizer() : DragGestureRecognizer(Axis::vertical) {}
};

class PanGestureRecognizer : public DragGestureRecognizer {
 public:
  PanGestureRecognizer() : DragGestureRecognizer(Axis::free) {}
};

}  // namespace ui
