#pragma once

#include <vector>

#include "toolkit/foundation/color.h"
#include "toolkit/foundation/geometry.h"
#include "toolkit/painting/filters.h"
#include "toolkit/painting/path.h"

namespace ui {

class Canvas;

// A shadow cast by a box: the shape moved by `offset`, grown by `spreadRadius`, and
// blurred by `blurRadius` (so it reaches blur + spread beyond the shape).
struct BoxShadow {
  Color color = Color::black();
  Offset offset;
  double blurRadius = 0;
  double spreadRadius = 0;
  BlurStyle blurStyle = BlurStyle::normal;

  double blurSigma() const { return convertRadiusToSigma(blurRadius); }
  BoxShadow scale(double factor) const;

  // Paints the shadow of `rect` / `rrect` / the circle in `rect`.
  void paintRect(Canvas& canvas, const Rect& rect) const;
  void paintRRect(Canvas& canvas, const RRect& rrect) const;
  void paintCircle(Canvas& canvas, Offset center, double radius) const;
  // The shadow of any outline (the spread grows it about its bounds' center).
  void paintPath(Canvas& canvas, const Path& path) const;

  bool operator==(const BoxShadow&) const = default;
  static BoxShadow lerp(const BoxShadow& a, const BoxShadow& b, double t);
  // Pairs up the lists; the longer list's extra shadows fade in or out.
  static std::vector<BoxShadow> lerpList(const std::vector<BoxShadow>& a,
                                         const std::vector<BoxShadow>& b, double t);
};

}  // namespace ui
