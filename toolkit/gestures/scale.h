#pragma once

// Scale (and rotation) from the pointers pressed on a widget: two fingers pinching, a
// trackpad's pinch, or a scroll wheel turned with Ctrl held (a trackpad's two-finger scroll
// too, when asked). One pointer moving is a scale of 1 whose focal point moves, so a scale
// gesture also pans. Adding or lifting a finger ends the gesture and starts a new one from
// the new configuration, so that the scale never jumps.

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "toolkit/gestures/details.h"
#include "toolkit/gestures/recognizer.h"
#include "toolkit/gestures/velocity_tracker.h"

namespace ui {

using GestureScaleStartCallback = std::function<void(const ScaleStartDetails&)>;
using GestureScaleUpdateCallback = std::function<void(const ScaleUpdateDetails&)>;
using GestureScaleEndCallback = std::function<void(const ScaleEndDetails&)>;

class ScaleGestureRecognizer : public OneSequenceGestureRecognizer {
 public:
  GestureScaleStartCallback onStart;
  GestureScaleUpdateCallback onUpdate;
  GestureScaleEndCallback onEnd;
  // Two-finger scrolling on a trackpad scales instead of scrolling.
  bool trackpadScrollCausesScale = false;

  bool isPointerAllowed(const PointerEvent& down) const override;
  void addPointerSignal(const PointerEvent& event) override;
  void acceptGesture(PointerId pointer) override;
  void rejectGesture(PointerId pointer) override;
  void dispose() override;

 protected:
  void addAllowedPointer(PointerId pointer, const PointerEvent& down) override;
  void addAllowedPointerPanZoom(PointerId pointer, const PointerEvent& start) override;
  void handleEvent(PointerId pointer, const PointerEvent& event) override;
  void didStopTrackingLastPointer(PointerId pointer) override;

 private:
  enum class State { ready, possible, accepted, started };
  struct PanZoom {
    Offset focal;
    double scale = 1.0;
    double rotation = 0.0;
  };

  bool hasCallbacks() const { return onStart || onUpdate || onEnd; }
  void measure();
  // The pointers changed: the gesture so far ends and the new configuration is the base.
  void reconfigure(std::optional<PointerId> lifted);
  void setBaseline();
  void advance(bool shouldStart, PointerDeviceKind kind, Duration time);
  void dispatchStart(Duration time);
  void dispatchUpdate(Duration time);
  int pointerCount() const;
  double scaleFactor() const;
  double horizontalScaleFactor() const;
  double verticalScaleFactor() const;
  double rotationFactor() const;
  Offset localFocal() const;
  void handleScaleSignal(const PointerEvent& event);

  State state_ = State::ready;
  std::map<PointerId, Offset> locations_;
  std::vector<PointerId> order_;  // pointers in the order they went down
  std::map<PointerId, PanZoom> panZooms_;
  std::map<PointerId, VelocityTracker> velocity_;
  PointerDeviceKind kind_ = PointerDeviceKind::touch;
  Duration releaseTime_{0};
  Duration lastEventTime_{0};

  Offset currentFocal_, initialFocal_, reportedFocal_;
  double currentSpan_ = 0, initialSpan_ = 0;
  double currentHSpan_ = 0, initialHSpan_ = 0;
  double currentVSpan_ = 0, initialVSpan_ = 0;
  double currentPanZoomScale_ = 1, initialPanZoomScale_ = 1;
  double currentPanZoomRotation_ = 0, initialPanZoomRotation_ = 0;
  std::optional<double> currentAngle_, initialAngle_;
};

}  // namespace ui
