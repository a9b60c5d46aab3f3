#pragma once

#include <memory>

#include "toolkit/foundation/geometry.h"
#include "toolkit/foundation/text_direction.h"
#include "toolkit/painting/edge_insets.h"

namespace ui {

class Canvas;

// What paints behind or in front of a box.
class Decoration {
 public:
  virtual ~Decoration() = default;
  // The room the decoration's border takes inside the box.
  virtual EdgeInsets padding(TextDirection dir = TextDirection::ltr) const = 0;
  virtual void paint(Canvas& canvas, const Rect& rect,
                     TextDirection dir = TextDirection::ltr) const = 0;
  // Whether `position` (relative to the box's top-left) falls on the decorated shape.
  virtual bool hitTest(Size size, Offset position,
                       TextDirection dir = TextDirection::ltr) const = 0;
  // Lerp with a decoration of the same kind; null when the kinds differ.
  virtual std::shared_ptr<const Decoration> lerpTo(const Decoration* other, double t) const = 0;

  // Like kinds lerp field by field; otherwise the result switches at the half-way point.
  static std::shared_ptr<const Decoration> lerp(const std::shared_ptr<const Decoration>& a,
                                                const std::shared_ptr<const Decoration>& b,
                                                double t);
};

}  // namespace ui
