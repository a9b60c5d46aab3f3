#pragma once

// Recognizers turn the pointer events of presses into gestures. A widget (or a text span)
// hands each press that hits it to its recognizers with addPointer; each recognizer that
// wants the press joins the press's arena and follows the pointer through the router until
// it wins, loses or the press ends.
//
// A recognizer is itself a PointerEventTarget, so that whatever holds one as a generic
// target (a text span) can feed it the events of its hit path: a press joins, the rest of
// the path's events are ignored (the router delivers them).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "toolkit/foundation/clock.h"
#include "toolkit/foundation/matrix4.h"
#include "toolkit/gestures/arena.h"
#include "toolkit/gestures/gesture_binding.h"
#include "toolkit/platform/pointer_targets.h"

namespace ui {

class GestureRecognizer : public PointerEventTarget, public GestureArenaMember {
 public:
  GestureRecognizer() = default;
  ~GestureRecognizer() override;

  // The device kinds this recognizer listens to; empty means every kind.
  std::set<PointerDeviceKind> supportedDevices;

  // A down joins (`globalToLocal` maps view coordinates into the recognizing widget's;
  // without it the event's own local position gives a translation), a pan/zoom start joins
  // as a trackpad gesture, a scroll is offered as a signal. Other events are ignored.
  void handlePointerEvent(const PointerEvent& event) override;
  void addPointer(const PointerEvent& down, std::optional<Matrix4> globalToLocal = {});
  void addPointerPanZoom(const PointerEvent& start, std::optional<Matrix4> globalToLocal = {});
  virtual void addPointerSignal(const PointerEvent& event) { (void)event; }

  virtual bool isPointerAllowed(const PointerEvent& down) const;

  // Gives up every pointer and stops listening; the owner calls it before letting go.
  virtual void dispose();

 protected:
  virtual void addAllowedPointer(PointerId pointer, const PointerEvent& down) = 0;
  virtual void addAllowedPointerPanZoom(PointerId pointer, const PointerEvent& start) {
    (void)pointer;
    (void)start;
  }

  // The binding this recognizer works with, or null when there is none (any more).
  GestureBinding* binding() const;
  // The id the binding gives the press of `event`'s device; 0 without a binding.
  PointerId pointerOf(const PointerEvent& event);

  const Matrix4& transformOf(PointerId pointer) const;
  Offset toLocal(PointerId pointer, Offset global) const;
  Offset toLocalDelta(PointerId pointer, Offset global, Offset globalDelta) const;
  PointerDeviceKind kindOf(PointerId pointer) const;
  // Forgets what was recorded for a pointer at addPointer time.
  void forgetPointer(PointerId pointer);

  // Runs a user callback; a throwing callback is reported and does not derail the gesture.
  template <class Fn, class... Args>
  void invokeCallback(const char* name, const Fn& fn, Args&&... args) {
    if (!fn) return;
    Fn copy = fn;  // the callback may replace this recognizer's callbacks
    try {
      copy(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
      reportError(std::string(name) + " failed: " + e.what());
    }
  }
  void reportError(const std::string& message) const;

 private:
  void joinBinding();

  GestureBinding* binding_ = nullptr;
  std::weak_ptr<const void> bindingLifetime_;
  struct PointerInfo {
    Matrix4 transform;
    PointerDeviceKind kind;
  };
  std::map<PointerId, PointerInfo> pointers_;
};

// Follows one sequence of presses (from the first down until every pointer is up) and
// competes for each pointer of it.
class OneSequenceGestureRecognizer : public GestureRecognizer {
 public:
  void acceptGesture(PointerId pointer) override { (void)pointer; }
  void rejectGesture(PointerId pointer) override { (void)pointer; }
  void dispose() override;

 protected:
  // The router's events for a tracked pointer, with localPosition in this recognizer's
  // coordinates.
  virtual void handleEvent(PointerId pointer, const PointerEvent& event) = 0;
  virtual void didStopTrackingLastPointer(PointerId pointer) = 0;

  void startTrackingPointer(PointerId pointer);
  void stopTrackingPointer(PointerId pointer);
  void stopTrackingIfPointerNoLongerDown(PointerId pointer, const PointerEvent& event);
  // Claims or gives up every pointer of the sequence.
  virtual void resolve(GestureDisposition disposition);
  void resolvePointer(PointerId pointer, GestureDisposition disposition);
  bool isTracking(PointerId pointer) const { return tracked_.count(pointer) != 0; }
  bool isTrackingAny() const { return !tracked_.empty(); }

 private:
  std::set<PointerId> tracked_;
  std::map<PointerId, GestureArenaEntry> entries_;
};

// Recognizes a gesture of one primary pointer that must stay near where it went down, with
// an optional deadline after which the gesture shows itself (a tap's press feedback, a long
// press).
class PrimaryPointerGestureRecognizer : public OneSequenceGestureRecognizer {
 public:
  enum class State { ready, possible, defunct };

  State state() const { return state_; }
  std::optional<PointerId> primaryPointer() const { return primaryPointer_; }
  void acceptGesture(PointerId pointer) override;
  void rejectGesture(PointerId pointer) override;

 protected:
  // `preAcceptSlop` / `postAcceptSlop`: how far the primary pointer may move before, and
  // after, winning its arena; none for no limit. Zero `deadline` for none.
  PrimaryPointerGestureRecognizer(Duration deadline, bool slopBeforeAccept, bool slopAfterAccept)
      : deadline_(deadline),
        slopBeforeAccept_(slopBeforeAccept),
        slopAfterAccept_(slopAfterAccept) {}

  void addAllowedPointer(PointerId pointer, const PointerEvent& down) override;
  void handleEvent(PointerId pointer, const PointerEvent& event) override;
  void didStopTrackingLastPointer(PointerId pointer) override;
  virtual void handlePrimaryPointer(const PointerEvent& event) = 0;
  virtual void didExceedDeadline() {}
  void stopTimer() { timer_.cancel(); }

  Offset initialGlobalPosition() const { return initialGlobal_; }
  Offset initialLocalPosition() const { return initialLocal_; }
  // The primary pointer's down, in the events' time (which need not be the clock's).
  Duration initialTime() const { return initialTime_; }
  Duration deadline() const { return deadline_; }
  bool gestureAccepted() const { return gestureAccepted_; }

 private:
  Duration deadline_;
  bool slopBeforeAccept_;
  bool slopAfterAccept_;
  State state_ = State::ready;
  std::optional<PointerId> primaryPointer_;
  Offset initialGlobal_;
  Offset initialLocal_;
  Duration initialTime_{0};
  double slop_ = 0;
  bool gestureAccepted_ = false;
  Timer timer_;
};

// Which of the tap-like recognizers' button families a press belongs to.
enum class PressButton { primary, secondary, tertiary, other };
PressButton pressButtonOf(std::uint32_t buttons);

}  // namespace ui
