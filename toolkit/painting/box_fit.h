#pragma once

#include "toolkit/foundation/geometry.h"

namespace ui {

// How a source box is fitted into a destination box.
enum class BoxFit { fill, contain, cover, fitWidth, fitHeight, none, scaleDown };

// The part of the source that is shown, and the size it is shown at.
struct FittedSizes {
  Size source;
  Size destination;
  bool operator==(const FittedSizes&) const = default;
};

FittedSizes applyBoxFit(BoxFit fit, Size inputSize, Size outputSize);

}  // namespace ui
