#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "toolkit/painting/blend_mode.h"
#include "toolkit/painting/border_radius.h"
#include "toolkit/painting/box_border.h"
#include "toolkit/painting/box_shadow.h"
#include "toolkit/painting/decoration.h"
#include "toolkit/painting/decoration_image.h"
#include "toolkit/painting/gradient.h"
#include "toolkit/painting/shape_borders.h"

namespace ui {

// A box: shadows, then color or gradient, then image, then border. A circle shape ignores
// the border radius.
class BoxDecoration final : public Decoration {
 public:
  std::optional<Color> color;
  std::optional<DecorationImage> image;
  std::shared_ptr<const BoxBorder> border;
  std::optional<BorderRadius> borderRadius;
  std::vector<BoxShadow> boxShadow;
  std::shared_ptr<const Gradient> gradient;
  std::optional<BlendMode> backgroundBlendMode;
  BoxShape shape = BoxShape::rectangle;

  EdgeInsets padding(TextDirection dir = TextDirection::ltr) const override;
  void paint(Canvas& canvas, const Rect& rect,
             TextDirection dir = TextDirection::ltr) const override;
  bool hitTest(Size size, Offset position, TextDirection dir = TextDirection::ltr) const override;
  std::shared_ptr<const Decoration> lerpTo(const Decoration* other, double t) const override;
  // The outline of the box (rounded or circular) for `rect`: clips follow it.
  Path outerPath(const Rect& rect, TextDirection dir = TextDirection::ltr) const;

  // Fields lerp one by one; a missing color or border counts as transparent / none.
  static BoxDecoration lerpValues(const BoxDecoration& a, const BoxDecoration& b, double t);
};

// A decoration over any outlined shape.
class ShapeDecoration final : public Decoration {
 public:
  std::optional<Color> color;
  std::optional<DecorationImage> image;
  std::shared_ptr<const Gradient> gradient;
  std::vector<BoxShadow> shadows;
  std::shared_ptr<const ShapeBorder> shape;

  EdgeInsets padding(TextDirection dir = TextDirection::ltr) const override;
  void paint(Canvas& canvas, const Rect& rect,
             TextDirection dir = TextDirection::ltr) const override;
  bool hitTest(Size size, Offset position, TextDirection dir = TextDirection::ltr) const override;
  std::shared_ptr<const Decoration> lerpTo(const Decoration* other, double t) const override;

  // The same picture as a box decoration, expressed over shapes.
  static ShapeDecoration fromBoxDecoration(const BoxDecoration& d);
};

}  // namespace ui
