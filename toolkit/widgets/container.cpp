/*
 * Turns one set of optional arguments into nested single-purpose widgets. build() keeps the tree
 * made so far in `current` and wraps it again for each argument that applies, so statement order
 * is nesting order: a later step encloses the earlier ones. decorationOutline() runs later, once
 * the clip knows its size.
 */
#include "toolkit/widgets/container.h"

#include "toolkit/painting/box_decoration.h"
#include "toolkit/painting/shape_borders.h"

namespace ui {

namespace {

// The outline a decoration paints, for clipping the child to it.
Path decorationOutline(const Decoration& d, const Rect& rect, TextDirection dir) {
  // Other decorations, and a ShapeDecoration without a shape, end at the plain rectangle.
  if (auto* box = dynamic_cast<const BoxDecoration*>(&d)) return box->outerPath(rect, dir);
  if (auto* shape = dynamic_cast<const ShapeDecoration*>(&d); shape && shape->shape) {
    return shape->shape->getOuterPath(rect, dir);
  }
  Path p;
  p.addRect(rect);
  return p;
}

}  // namespace

WidgetRef Container::build(BuildContext& context) const {
  const Args& a = args_;
  std::shared_ptr<const Decoration> decoration = a.decoration;
  if (!decoration && a.color) {
    auto box = std::make_shared<BoxDecoration>();
    box->color = *a.color;
    decoration = box;
  }
  std::optional<BoxConstraints> constraints = a.constraints;
  if (a.width || a.height) {
    constraints = constraints ? constraints->tighten(a.width, a.height)
                              : BoxConstraints::tightFor(a.width, a.height);
  }

  WidgetRef current = a.child;
  // Under tight constraints a missing child stays null, and alignment has no effect without a
  // child.
  if (!current && (!constraints || !constraints->isTight())) {
    // An empty box fills what it is given, but never grows without bound.
    current = make<LimitedBox>(0.0, 0.0, make<ConstrainedBox>(BoxConstraints::expand()));
  } else if (current && a.alignment) {
    current = make<Align>(*a.alignment, current);
  }

  EdgeInsetsGeometry padding = a.padding.value_or(EdgeInsetsGeometry());
  TextDirection dir = Directionality::of(context);
  if (decoration) {
    EdgeInsets border = decoration->padding(dir);
    // The border takes room from the child: left padding 12 and a border of 2 give 14.
    EdgeInsetsGeometry withBorder = padding;
    withBorder.left += border.left;
    withBorder.top += border.top;
    withBorder.right += border.right;
    withBorder.bottom += border.bottom;
    padding = withBorder;
  }
  if (!(padding == EdgeInsetsGeometry())) current = make<Padding>(padding, current);

  // Clipping goes inside the DecoratedBox, so the child is cut but a shadow outside the outline is
  // not.
  if (decoration && a.clipBehavior != Clip::none) {
    current = make<ClipPath>(
        [decoration, dir](Size size) {
          return decorationOutline(*decoration, Rect::fromOriginSize(Offset(), size), dir);
        },
        current, a.clipBehavior);
  }
  if (decoration) current = make<DecoratedBox>(decoration, current);
  if (a.foregroundDecoration) {
    current = make<DecoratedBox>(a.foregroundDecoration, current, DecorationPosition::foreground);
  }
  // Outside the padding, inside the margin: width 100 with padding 10 on both sides leaves the
  // child 80, and a margin adds to the 100.
  if (constraints) current = make<ConstrainedBox>(*constraints, current);
  if (a.margin) current = make<Padding>(*a.margin, current);
  if (a.transform) {
    current = make<Transform>(Transform::Args{.transform = *a.transform,
                                              .alignment = a.transformAlignment,
                                              .child = current});
  }
  return current;
}

}  // namespace ui
