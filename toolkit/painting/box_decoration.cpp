/*
 * Paints, hit-tests and interpolates two kinds of decoration: a box with optional rounding or a
 * circle, and an arbitrary outlined shape. Painting goes from back to front in both, with shadows,
 * fills, image and finally border, all derived from the same rect so the layers line up.
 * Interpolation builds a fresh decoration field by field and returns null for a decoration of
 * another kind. A box can also be converted into the shape form.
 */
#include "toolkit/painting/box_decoration.h"

#include <algorithm>

#include "toolkit/painting/canvas.h"

namespace ui {

EdgeInsets BoxDecoration::padding(TextDirection dir) const {
  return border ? border->dimensions(dir) : EdgeInsets::zero();
}

Path BoxDecoration::outerPath(const Rect& rect, TextDirection) const {
  Path p;
  if (shape == BoxShape::circle) {
    // The circle is centered and sized by the shorter side: a 100 by 40 box gives radius 20 around
    // (50, 20).
    p.addOval(Rect::fromCircle(rect.center(), rect.shortestSide() / 2));
  } else if (borderRadius && !borderRadius->isZero()) {
    p.addRRect(borderRadius->toRRect(rect));
  } else {
    p.addRect(rect);
  }
  return p;
}

void BoxDecoration::paint(Canvas& canvas, const Rect& rect, TextDirection dir) const {
  const bool circle = shape == BoxShape::circle;
  // Besides choosing the drawing call, this flag guards the dereferences of borderRadius below, so
  // it must stay false while the radius is unset.
  const bool rounded = !circle && borderRadius && !borderRadius->isZero();
  for (const BoxShadow& s : boxShadow) {
    if (circle) {
      s.paintCircle(canvas, rect.center(), rect.shortestSide() / 2);
    } else if (rounded) {
      s.paintRRect(canvas, borderRadius->toRRect(rect));
    } else {
      s.paintRect(canvas, rect);
    }
  }
  auto fillShape = [&](const Paint& p) {
    if (circle) {
      canvas.drawCircle(rect.center(), rect.shortestSide() / 2, p);
    } else if (rounded) {
      canvas.drawRRect(borderRadius->toRRect(rect), p);
    } else {
      canvas.drawRect(rect, p);
    }
  };
  // Color and gradient are independent steps. With both set, the gradient is painted over the
  // color, and the blend mode applies to each fill separately.
  if (color) {
    Paint p(*color);
    if (backgroundBlendMode) p.blendMode = *backgroundBlendMode;
    fillShape(p);
  }
  if (gradient) {
    Paint p;
    p.shader = gradient->createShader(rect, dir);
    if (backgroundBlendMode) p.blendMode = *backgroundBlendMode;
    fillShape(p);
  }
  // The optional may hold a description whose own image is still null; nothing is painted then.
  if (image && image->image) {
    canvas.save();
    // A plain rectangle skips the extra clip. The surrounding save and restore keep the clip from
    // cutting the border painted next.
    if (circle || rounded) canvas.clipPath(outerPath(rect, dir));
    paintImage(canvas, rect, *image->image, image->options);
    canvas.restore();
  }
  if (border) {
    // Drawn last so that the fill and image do not cover it. The radius is withheld for circles.
    border->paintBox(canvas, rect, dir, shape, circle ? std::nullopt : borderRadius);
  }
}

bool BoxDecoration::hitTest(Size size, Offset position, TextDirection) const {
  const Rect rect = Rect::fromOriginSize({}, size);
  if (shape == BoxShape::circle) {
    // Points exactly on the circle count as hits. In a 100 by 40 box, (50, 40) lies 20 from the
    // center and hits, while the corner misses.
    return (position - rect.center()).distance() <= size.shortestSide() / 2;
  }
  if (borderRadius && !borderRadius->isZero())
    return borderRadius->toRRect(rect).contains(position);
  return size.contains(position);
}

BoxDecoration BoxDecoration::lerpValues(const BoxDecoration& a, const BoxDecoration& b, double t) {
  BoxDecoration d;
  if (a.color || b.color) {
    // A missing color borrows the other side's color at zero opacity, so fading red to nothing
    // passes through fainter reds instead of drifting toward another hue.
    const Color ca = a.color.value_or(b.color.value_or(Color()).withOpacity(0));
    const Color cb = b.color.value_or(a.color.value_or(Color()).withOpacity(0));
    d.color = Color::lerp(ca, cb, t);
  }
  d.gradient = Gradient::lerp(a.gradient, b.gradient, t);
  if (a.border || b.border) {
    // The generic interpolation returns a ShapeBorder; if the result is not a box border, the cast
    // leaves this field null.
    d.border = std::dynamic_pointer_cast<const BoxBorder>(ShapeBorder::lerp(a.border, b.border, t));
  }
  if (a.borderRadius || b.borderRadius) {
    d.borderRadius = BorderRadius::lerp(a.borderRadius.value_or(BorderRadius::zero()),
                                        b.borderRadius.value_or(BorderRadius::zero()), t);
  }
  d.boxShadow = BoxShadow::lerpList(a.boxShadow, b.boxShadow, t);
  // These fields have no in-between value, so they switch at the halfway point: 0.49 still takes
  // a, 0.5 already takes b.
  d.shape = t < 0.5 ? a.shape : b.shape;
  d.image = t < 0.5 ? a.image : b.image;
  d.backgroundBlendMode = t < 0.5 ? a.backgroundBlendMode : b.backgroundBlendMode;
  return d;
}

std::shared_ptr<const Decoration> BoxDecoration::lerpTo(const Decoration* other, double t) const {
  // No target means fading toward an empty decoration; a target of another type is refused with
  // null.
  if (!other) return std::make_shared<BoxDecoration>(lerpValues(*this, BoxDecoration(), t));
  const auto* b = dynamic_cast<const BoxDecoration*>(other);
  if (!b) return nullptr;
  return std::make_shared<BoxDecoration>(lerpValues(*this, *b, t));
}

// ---- ShapeDecoration ---------------------------------------------------------------

EdgeInsets ShapeDecoration::padding(TextDirection dir) const {
  return shape ? shape->dimensions(dir) : EdgeInsets::zero();
}

void ShapeDecoration::paint(Canvas& canvas, const Rect& rect, TextDirection dir) const {
  // Every step asks for its outline here, and a null shape falls back to the plain rect.
  auto outline = [&](const Rect& r) {
    if (shape) return shape->getOuterPath(r, dir);
    Path p;
    p.addRect(r);
    return p;
  };
  for (const BoxShadow& s : shadows) {
    Paint p(s.color);
    if (s.blurRadius > 0) p.maskFilter = MaskFilter::blur(s.blurStyle, s.blurSigma());
    // The rect is moved and grown before the outline is made, so the shape is laid out afresh at
    // the larger size rather than stretched.
    canvas.drawPath(outline(rect.shift(s.offset).inflate(s.spreadRadius)), p);
  }
  const Path path = outline(rect);
  if (color) canvas.drawPath(path, Paint(*color));
  if (gradient) {
    Paint p;
    p.shader = gradient->createShader(rect, dir);
    canvas.drawPath(path, p);
  }
  if (image && image->image) {
    canvas.save();
    canvas.clipPath(path);
    paintImage(canvas, rect, *image->image, image->options);
    canvas.restore();
  }
  if (shape) shape->paint(canvas, rect, dir);
}

bool ShapeDecoration::hitTest(Size size, Offset position, TextDirection dir) const {
  if (!shape) return size.contains(position);
  return shape->getOuterPath(Rect::fromOriginSize({}, size), dir).contains(position);
}

std::shared_ptr<const Decoration> ShapeDecoration::lerpTo(const Decoration* other, double t) const {
  // Stands in for a null target, so the field-wise code below needs no null checks on b.
  const ShapeDecoration empty;
  const auto* b = other ? dynamic_cast<const ShapeDecoration*>(other) : &empty;
  if (!b) return nullptr;
  auto d = std::make_shared<ShapeDecoration>();
  if (color || b->color) {
    const Color ca = color.value_or(b->color.value_or(Color()).withOpacity(0));
    const Color cb = b->color.value_or(color.value_or(Color()).withOpacity(0));
    d->color = Color::lerp(ca, cb, t);
  }
  d->gradient = Gradient::lerp(gradient, b->gradient, t);
  d->shadows = BoxShadow::lerpList(shadows, b->shadows, t);
  // Without a target the shape scales down by the remaining fraction: at t = 0.25 it is scaled by
  // 0.75.
  d->shape =
      other ? ShapeBorder::lerp(shape, b->shape, t) : (shape ? shape->scale(1 - t) : nullptr);
  d->image = t < 0.5 ? image : b->image;
  return d;
}

ShapeDecoration ShapeDecoration::fromBoxDecoration(const BoxDecoration& box) {
  ShapeDecoration d;
  d.color = box.color;
  d.gradient = box.gradient;
  d.image = box.image;
  d.shadows = box.boxShadow;
  // The target shapes take a single side, so a border with differing sides is carried over as
  // none.
  const BorderSide side =
      box.border && box.border->isUniform() ? box.border->topSide() : BorderSide::none();
  if (box.shape == BoxShape::circle) {
    d.shape = std::make_shared<CircleBorder>(side);
  } else {
    d.shape = std::make_shared<RoundedRectangleBorder>(
        side, box.borderRadius.value_or(BorderRadius::zero()));
  }
  return d;
}

}  // namespace ui
