#pragma once

// Tweens over the toolkit's value types. Colors, offsets, sizes, rects, alignments, edge
// insets and border radii interpolate through their own lerp; matrices and decorations
// need the specialisations below.

#include <memory>

#include "toolkit/animation/tween.h"
#include "toolkit/foundation/color.h"
#include "toolkit/foundation/geometry.h"
#include "toolkit/foundation/matrix4.h"
#include "toolkit/painting/alignment.h"
#include "toolkit/painting/border_radius.h"
#include "toolkit/painting/decoration.h"
#include "toolkit/painting/edge_insets.h"

namespace ui {

// Interpolates the translation, rotation (along the shortest arc) and scale of two
// transforms separately, so that a turn stays a turn instead of shrinking through the
// middle. Matrices that are not translation × rotation × scale (skews, perspective) fall
// back to interpolating entry by entry.
Matrix4 lerpMatrix(const Matrix4& a, const Matrix4& b, double t);

template <>
struct LerpTraits<Matrix4> {
  static Matrix4 lerp(const Matrix4& a, const Matrix4& b, double t) { return lerpMatrix(a, b, t); }
};

using DecorationPtr = std::shared_ptr<const Decoration>;

// Decorations of the same kind lerp field by field; a null end stands for "no decoration".
template <>
struct LerpTraits<DecorationPtr> {
  static DecorationPtr lerp(const DecorationPtr& a, const DecorationPtr& b, double t) {
    return Decoration::lerp(a, b, t);
  }
};

using ColorTween = Tween<Color>;
using OffsetTween = Tween<Offset>;
using SizeTween = Tween<Size>;
using RectTween = Tween<Rect>;
using AlignmentTween = Tween<Alignment>;
using EdgeInsetsTween = Tween<EdgeInsets>;
using BorderRadiusTween = Tween<BorderRadius>;
using DecorationTween = Tween<DecorationPtr>;
using Matrix4Tween = Tween<Matrix4>;
using IntTween = Tween<int>;

}  // namespace ui
