/*
 * Turns a material's args into a single CustomPaint: shadow and fill beneath the child, and an
 * outline either beneath or above it. Material::build resolves the shape once through
 * effectiveShape and hands the same pointer to the painters and to the clip, so fill, outline and
 * clipped content follow the same geometry. The painters keep copies of the resolved values and
 * never look at the theme themselves. A theme change therefore reaches the canvas only through a
 * new build, whose painters are compared with the old ones in shouldRepaint.
 */
#include "toolkit/material/material.h"

#include "toolkit/material/theme.h"
#include "toolkit/painting/canvas.h"
#include "toolkit/painting/shape_borders.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/media_query.h"

namespace ui {

namespace {

// The shadow and the fill; the outline comes from BorderPainter so that it can sit over the
// content.
class SurfacePainter : public CustomPainter {
 public:
  SurfacePainter(ShapeBorderPtr shape, Color color, Color shadowColor, double elevation,
                 TextDirection direction, bool paintBorder)
      : shape_(std::move(shape)),
        color_(color),
        shadowColor_(shadowColor),
        elevation_(elevation),
        direction_(direction),
        paintBorder_(paintBorder) {}

  // Works from back to front: the fill must cover the part of the shadow that lies under the
  // surface, and the outline must not be covered by the fill. A fully transparent color skips the
  // fill but not the shadow, which has its own color and opacity.
  void paint(Canvas& canvas, Size size) override {
    const Rect rect = Rect::fromLTWH(0, 0, size.width, size.height);
    const Path outline = shape_->getOuterPath(rect, direction_);
    if (elevation_ > 0 && shadowColor_.opacity() > 0) {
      // A see-through surface shows its own shadow through it; an opaque one hides it.
      canvas.drawShadow(outline, shadowColor_, elevation_, color_.opacity() < 1);
    }
    if (color_.opacity() > 0) canvas.drawPath(outline, Paint(color_));
    if (paintBorder_) shape_->paint(canvas, rect, direction_);
  }

  // Shapes are compared by pointer, not by value. A caller that passes the same shape object on
  // each build can avoid a repaint, while shapes made by effectiveShape are new objects each time
  // and count as changed. The cast is unchecked, so `old` must be a SurfacePainter; Material puts
  // no other kind in the background slot.
  bool shouldRepaint(const CustomPainter& old) const override {
    const auto& o = static_cast<const SurfacePainter&>(old);
    return o.shape_ != shape_ || o.color_ != color_ || o.shadowColor_ != shadowColor_ ||
           o.elevation_ != elevation_ || o.direction_ != direction_ ||
           o.paintBorder_ != paintBorder_;
  }

 private:
  ShapeBorderPtr shape_;
  Color color_;
  Color shadowColor_;
  double elevation_;
  TextDirection direction_;
  bool paintBorder_;
};

class BorderPainter : public CustomPainter {
 public:
  BorderPainter(ShapeBorderPtr shape, TextDirection direction)
      : shape_(std::move(shape)), direction_(direction) {}
  void paint(Canvas& canvas, Size size) override {
    shape_->paint(canvas, Rect::fromLTWH(0, 0, size.width, size.height), direction_);
  }
  bool shouldRepaint(const CustomPainter& old) const override {
    const auto& o = static_cast<const BorderPainter&>(old);
    return o.shape_ != shape_ || o.direction_ != direction_;
  }
  // The outline never takes pointers from the content below it.
  std::optional<bool> hitTest(Offset) const override { return false; }

 private:
  ShapeBorderPtr shape_;
  TextDirection direction_;
};

// Only an OutlinedBorder has a side to inspect. Other shapes count as visible, because what their
// paint draws can't be known here. A side of width 0 or of style none gives false, and build then
// asks neither painter for an outline.
bool hasVisibleSide(const ShapeBorder& shape) {
  auto* outlined = dynamic_cast<const OutlinedBorder*>(&shape);
  return !outlined || (outlined->side().style != BorderStyle::none && outlined->side().width > 0);
}

}  // namespace

// The order of the checks is the precedence. A circle is settled before the radius is looked at,
// so a circle with a borderRadius of 8 stays a circle, whereas a card with that radius gets 8
// instead of its own 12. Canvas and transparency reach the default branch.
ShapeBorderPtr Material::effectiveShape(const Args& args) {
  if (args.shape) return args.shape;
  if (args.type == MaterialType::circle) return std::make_shared<const CircleBorder>();
  if (args.borderRadius) {
    return std::make_shared<const RoundedRectangleBorder>(BorderSide::none(), *args.borderRadius);
  }
  switch (args.type) {
    case MaterialType::card:
      return std::make_shared<const RoundedRectangleBorder>(BorderSide::none(),
                                                            BorderRadius::circular(12));
    case MaterialType::button:
      return std::make_shared<const RoundedRectangleBorder>(BorderSide::none(),
                                                            BorderRadius::circular(2));
    default:
      return std::make_shared<const RoundedRectangleBorder>();
  }
}

WidgetRef Material::build(BuildContext& context) const {
  const ThemeData& theme = Theme::of(context);
  const ShapeBorderPtr shape = effectiveShape(args_);
  const bool transparent = args_.type == MaterialType::transparency;
  // A color given in the args wins even for a transparency; only the fallback differs between the
  // types.
  const Color color =
      args_.color.value_or(transparent ? Color::transparent() : theme.colorScheme.surface());
  // A negative elevation becomes 0, and a transparency gets 0 whatever was asked for.
  // SurfacePainter draws no shadow at 0.
  const double elevation = transparent ? 0.0 : std::max(0.0, args_.elevation);
  const Color shadowColor = args_.shadowColor.value_or(theme.shadowColor);
  const TextDirection direction = Directionality::of(context);
  const bool border = hasVisibleSide(*shape);

  WidgetRef child = args_.child;
  // Only the child is wrapped, so the clip doesn't cut the shadow, which falls outside the shape,
  // or an outline drawn by the painters. The callback captures the shape by value because it runs
  // with a size after build has returned.
  if (child && args_.clipBehavior != Clip::none) {
    child = make<ClipPath>(
        [shape, direction](Size size) {
          return shape->getOuterPath(Rect::fromLTWH(0, 0, size.width, size.height), direction);
        },
        child, args_.clipBehavior);
  }
  // The two outline conditions exclude each other, so a visible outline is drawn once: by
  // SurfacePainter under the child, or by BorderPainter over it.
  return make<CustomPaint>(CustomPaint::Args{
      .painter = std::make_shared<SurfacePainter>(shape, color, shadowColor, elevation, direction,
                                                  border && !args_.borderOnForeground),
      .foregroundPainter = border && args_.borderOnForeground
                               ? std::make_shared<BorderPainter>(shape, direction)
                               : nullptr,
      .child = child,
  });
}

}  // namespace ui
