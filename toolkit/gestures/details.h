#pragma once

// What gesture callbacks are told. Positions come in pairs: global (in the view) and local
// (in the coordinates of the widget that recognized the gesture). Times are the input
// events' time stamps.

#include <optional>

#include "toolkit/foundation/clock.h"
#include "toolkit/foundation/geometry.h"
#include "toolkit/gestures/velocity_tracker.h"
#include "toolkit/platform/input_events.h"

namespace ui {

struct TapDownDetails {
  Offset globalPosition;
  Offset localPosition;
  PointerDeviceKind kind = PointerDeviceKind::touch;
  Duration timeStamp{0};
};

struct TapUpDetails {
  Offset globalPosition;
  Offset localPosition;
  PointerDeviceKind kind = PointerDeviceKind::touch;
  Duration timeStamp{0};
};

struct LongPressDownDetails {
  Offset globalPosition;
  Offset localPosition;
  PointerDeviceKind kind = PointerDeviceKind::touch;
  Duration timeStamp{0};
};

struct LongPressStartDetails {
  Offset globalPosition;
  Offset localPosition;
  Duration timeStamp{0};
};

struct LongPressMoveUpdateDetails {
  Offset globalPosition;
  Offset localPosition;
  // Where the pointer is now relative to where the long press started.
  Offset offsetFromOrigin;
  Offset localOffsetFromOrigin;
  Duration timeStamp{0};
};

struct LongPressEndDetails {
  Offset globalPosition;
  Offset localPosition;
  Velocity velocity;
  Duration timeStamp{0};
};

struct DragDownDetails {
  Offset globalPosition;
  Offset localPosition;
  PointerDeviceKind kind = PointerDeviceKind::touch;
  Duration timeStamp{0};
};

struct DragStartDetails {
  Offset globalPosition;
  Offset localPosition;
  PointerDeviceKind kind = PointerDeviceKind::touch;
  Duration timeStamp{0};
};

struct DragUpdateDetails {
  Offset globalPosition;
  Offset localPosition;
  Offset delta;       // global, since the previous update
  Offset localDelta;  // the same in local coordinates
  // The delta along the drag's axis; none for free drags.
  std::optional<double> primaryDelta;
  PointerDeviceKind kind = PointerDeviceKind::touch;
  Duration timeStamp{0};
};

struct DragEndDetails {
  Offset globalPosition;
  Offset localPosition;
  Velocity velocity;  // zero unless the release was a fling
  std::optional<double> primaryVelocity;
  Duration timeStamp{0};
};

struct ScaleStartDetails {
  Offset focalPoint;  // global
  Offset localFocalPoint;
  int pointerCount = 0;
  PointerDeviceKind kind = PointerDeviceKind::touch;
  Duration timeStamp{0};
};

struct ScaleUpdateDetails {
  Offset focalPoint;
  Offset localFocalPoint;
  Offset focalPointDelta;  // global, since the previous update
  // Relative to the start of the gesture.
  double scale = 1.0;
  double horizontalScale = 1.0;
  double verticalScale = 1.0;
  double rotation = 0.0;  // radians, clockwise
  int pointerCount = 0;
  Duration timeStamp{0};
};

struct ScaleEndDetails {
  Velocity velocity;
  double scaleVelocity = 0.0;
  int pointerCount = 0;
};

}  // namespace ui
