/*
 * Maps animation progress from 0 to 1 onto eased progress. Curve::transform() pins both ends and
 * passes only values strictly between them to a curve's transformInternal(), so the formulas need
 * not be exact at 0 and 1. Wrapping curves such as Interval and ThreePointCubic rescale t and call
 * transform() on an inner curve, which pins the ends of that part too. The standard curves are
 * shared instances built on first use, and curveByName() finds them by text.
 */
#include "toolkit/animation/curves.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>

namespace ui {

// The ends are fixed, but values between them may leave the range 0 to 1, as the elastic curves
// do.
double Curve::transform(double t) const {
  if (!(t > 0.0)) return 0.0;  // also catches NaN
  if (t >= 1.0) return 1.0;
  return transformInternal(t);
}

// A null curve is accepted: the FlippedCurve constructor replaces it with linear.
CurvePtr flipped(CurvePtr curve) { return std::make_shared<const FlippedCurve>(std::move(curve)); }

namespace {

// One coordinate of a cubic Bézier whose end points are 0 and 1.
double bezier(double p1, double p2, double s) {
  double u = 1.0 - s;
  return 3.0 * p1 * u * u * s + 3.0 * p2 * u * s * s + s * s * s;
}

// Derivative of bezier() with respect to s, used for the Newton steps in Cubic.
double bezierSlope(double p1, double p2, double s) {
  double u = 1.0 - s;
  return 3.0 * p1 * u * u + 6.0 * (p2 - p1) * u * s + 3.0 * (1.0 - p2) * s * s;
}

// Four parabolas that meet at height 1. The factor is 2.75 squared, so the first arc reaches 1 at
// t = 1/2.75. Each later arc is shifted to its own lowest point and raised: at that same t the
// second gives 0.25 + 0.75, again 1. Changing one constant alone breaks the joins.
double bounce(double t) {
  constexpr double k = 7.5625;
  if (t < 1.0 / 2.75) return k * t * t;
  if (t < 2.0 / 2.75) {
    t -= 1.5 / 2.75;
    return k * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return k * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return k * t * t + 0.984375;
}

constexpr double kTwoPi = 2.0 * std::numbers::pi;

}  // namespace

// The curve is given by a parameter s, not by t. This finds the s whose x coordinate (a_, c_)
// equals t, then returns the y coordinate (b_, d_) at that s.
double Cubic::transformInternal(double t) const {
  // The x coordinate is monotonic for control points inside [0, 1]: Newton's method
  // converges in a few steps almost everywhere, and bisection rescues the flat spots.
  double lo = 0.0, hi = 1.0, s = t;
  for (int i = 0; i < 8; ++i) {
    double err = bezier(a_, c_, s) - t;
    if (std::abs(err) < 1e-9) return bezier(b_, d_, s);
    double slope = bezierSlope(a_, c_, s);
    // A nearly flat slope would throw the next step far away, so the search moves on to bisection.
    // The same happens when a step leaves the range 0 to 1.
    if (std::abs(slope) < 1e-6) break;
    double next = s - err / slope;
    if (next <= 0.0 || next >= 1.0) break;
    s = next;
  }
  // Starts again from the whole range, ignoring where Newton stopped. As x rises with s, a
  // negative error means the answer lies above s. Halving 64 times bounds the loop even if the
  // tolerance is not met.
  for (int i = 0; i < 64; ++i) {
    s = (lo + hi) / 2.0;
    double err = bezier(a_, c_, s) - t;
    if (std::abs(err) < 1e-9) break;
    if (err < 0) {
      lo = s;
    } else {
      hi = s;
    }
  }
  return bezier(b_, d_, s);
}

// Each half is stretched to its own unit square so that a plain Cubic can draw it. With the
// midpoint at x 0.166666, a first control point at x 0.05 becomes about 0.3. Neither midpoint
// coordinate may be 0 or 1, as both are divisors here.
ThreePointCubic::ThreePointCubic(Point a1, Point b1, Point midpoint, Point a2, Point b2)
    : midpoint_(midpoint),
      first_(a1.x / midpoint.x, a1.y / midpoint.y, b1.x / midpoint.x, b1.y / midpoint.y),
      second_((a2.x - midpoint.x) / (1.0 - midpoint.x), (a2.y - midpoint.y) / (1.0 - midpoint.y),
              (b2.x - midpoint.x) / (1.0 - midpoint.x), (b2.y - midpoint.y) / (1.0 - midpoint.y)) {}

double ThreePointCubic::transformInternal(double t) const {
  // Progress is scaled up for the half and its result scaled back down. At the midpoint itself the
  // second half takes over with input 0, which gives midpoint_.y, so the halves join.
  if (t < midpoint_.x) return first_.transform(t / midpoint_.x) * midpoint_.y;
  double scaled = (t - midpoint_.x) / (1.0 - midpoint_.x);
  return midpoint_.y + second_.transform(scaled) * (1.0 - midpoint_.y);
}

// Limits outside 0 to 1 are clamped, and a null curve becomes linear so that curve_ can be used
// unchecked.
Interval::Interval(double begin, double end, CurvePtr curve)
    : begin_(std::clamp(begin, 0.0, 1.0)),
      end_(std::clamp(end, 0.0, 1.0)),
      curve_(curve ? std::move(curve) : Curves::linear()) {}

double Interval::transformInternal(double t) const {
  // An empty or inverted interval acts as a step at begin_, which also avoids dividing by zero.
  if (end_ <= begin_) return t < begin_ ? 0.0 : 1.0;
  // For 0.25 to 0.75, t = 0.375 becomes 0.25. Before the interval the result stays 0 and after it
  // 1.
  double local = std::clamp((t - begin_) / (end_ - begin_), 0.0, 1.0);
  return curve_->transform(local);
}

FlippedCurve::FlippedCurve(CurvePtr curve)
    : curve_(curve ? std::move(curve) : Curves::linear()) {}

// Keeps only the fraction: with count_ at 3, t = 0.5 gives 1.5 and so 0.5. At t = 1 transform()
// returns 1 without coming here, so the last tooth ends high.
double SawTooth::transformInternal(double t) const {
  double scaled = t * count_;
  return scaled - std::floor(scaled);
}

// The outward bounce turned around in both time and value.
double BounceInCurve::transformInternal(double t) const { return 1.0 - bounce(1.0 - t); }
double BounceOutCurve::transformInternal(double t) const { return bounce(t); }
// Each half is a bounce at double speed and half height. Both give 0.5 at the middle, because
// bounce(0) is 0.
double BounceInOutCurve::transformInternal(double t) const {
  if (t < 0.5) return (1.0 - bounce(1.0 - t * 2.0)) * 0.5;
  return bounce(t * 2.0 - 1.0) * 0.5 + 0.5;
}

// A sine whose strength grows from about 0.001 to 1. The shift by a quarter period puts its peak
// at the end, so the result there is 1.
double ElasticInCurve::transformInternal(double t) const {
  double s = period_ / 4.0;
  t -= 1.0;
  return -std::pow(2.0, 10.0 * t) * std::sin((t - s) * kTwoPi / period_);
}

// The swing fades around 1. At t = 0 the sine is -1 at full strength, which makes the start 0.
double ElasticOutCurve::transformInternal(double t) const {
  double s = period_ / 4.0;
  return std::pow(2.0, -10.0 * t) * std::sin((t - s) * kTwoPi / period_) + 1.0;
}

double ElasticInOutCurve::transformInternal(double t) const {
  double s = period_ / 4.0;
  // Moves t to the range -1 to 1 so that the two halves meet at 0, where both formulas give 0.5.
  t = 2.0 * t - 1.0;
  if (t < 0.0) return -0.5 * std::pow(2.0, 10.0 * t) * std::sin((t - s) * kTwoPi / period_);
  return std::pow(2.0, -10.0 * t) * std::sin((t - s) * kTwoPi / period_) * 0.5 + 1.0;
}

namespace Curves {

// Each getter builds its curve on the first call and then returns a reference to that same object.
// Initialization on first use also lets constructors in this file call linear() without depending
// on the order of static objects.
#define AMBREL_CURVE(name, ...)              \
  const CurvePtr& name() {                   \
    static const CurvePtr curve = __VA_ARGS__; \
    return curve;                            \
  }

AMBREL_CURVE(linear, makeCurve<LinearCurve>())
AMBREL_CURVE(decelerate, makeCurve<DecelerateCurve>())
AMBREL_CURVE(fastLinearToSlowEaseIn, makeCurve<Cubic>(0.18, 1.0, 0.04, 1.0))
AMBREL_CURVE(fastEaseInToSlowEaseOut,
             makeCurve<ThreePointCubic>(ThreePointCubic::Point{0.056, 0.024},
                                        ThreePointCubic::Point{0.108, 0.3085},
                                        ThreePointCubic::Point{0.198, 0.541},
                                        ThreePointCubic::Point{0.3655, 1.0},
                                        ThreePointCubic::Point{0.5465, 0.989}))
AMBREL_CURVE(ease, makeCurve<Cubic>(0.25, 0.1, 0.25, 1.0))
AMBREL_CURVE(easeIn, makeCurve<Cubic>(0.42, 0.0, 1.0, 1.0))
AMBREL_CURVE(easeInToLinear, makeCurve<Cubic>(0.67, 0.03, 0.65, 0.09))
AMBREL_CURVE(easeInSine, makeCurve<Cubic>(0.47, 0.0, 0.745, 0.715))
AMBREL_CURVE(easeInQuad, makeCurve<Cubic>(0.55, 0.085, 0.68, 0.53))
AMBREL_CURVE(easeInCubic, makeCurve<Cubic>(0.55, 0.055, 0.675, 0.19))
AMBREL_CURVE(easeInQuart, makeCurve<Cubic>(0.895, 0.03, 0.685, 0.22))
AMBREL_CURVE(easeInQuint, makeCurve<Cubic>(0.755, 0.05, 0.855, 0.06))
AMBREL_CURVE(easeInExpo, makeCurve<Cubic>(0.95, 0.05, 0.795, 0.035))
AMBREL_CURVE(easeInCirc, makeCurve<Cubic>(0.6, 0.04, 0.98, 0.335))
AMBREL_CURVE(easeInBack, makeCurve<Cubic>(0.6, -0.28, 0.735, 0.045))
AMBREL_CURVE(easeOut, makeCurve<Cubic>(0.0, 0.0, 0.58, 1.0))
AMBREL_CURVE(linearToEaseOut, makeCurve<Cubic>(0.35, 0.91, 0.33, 0.97))
AMBREL_CURVE(easeOutSine, makeCurve<Cubic>(0.39, 0.575, 0.565, 1.0))
AMBREL_CURVE(easeOutQuad, makeCurve<Cubic>(0.25, 0.46, 0.45, 0.94))
AMBREL_CURVE(easeOutCubic, makeCurve<Cubic>(0.215, 0.61, 0.355, 1.0))
AMBREL_CURVE(easeOutQuart, makeCurve<Cubic>(0.165, 0.84, 0.44, 1.0))
AMBREL_CURVE(easeOutQuint, makeCurve<Cubic>(0.23, 1.0, 0.32, 1.0))
AMBREL_CURVE(easeOutExpo, makeCurve<Cubic>(0.19, 1.0, 0.22, 1.0))
AMBREL_CURVE(easeOutCirc, makeCurve<Cubic>(0.075, 0.82, 0.165, 1.0))
AMBREL_CURVE(easeOutBack, makeCurve<Cubic>(0.175, 0.885, 0.32, 1.275))
AMBREL_CURVE(easeInOut, makeCurve<Cubic>(0.42, 0.0, 0.58, 1.0))
AMBREL_CURVE(easeInOutSine, makeCurve<Cubic>(0.445, 0.05, 0.55, 0.95))
AMBREL_CURVE(easeInOutQuad, makeCurve<Cubic>(0.455, 0.03, 0.515, 0.955))
AMBREL_CURVE(easeInOutCubic, makeCurve<Cubic>(0.645, 0.045, 0.355, 1.0))
AMBREL_CURVE(easeInOutCubicEmphasized,
             makeCurve<ThreePointCubic>(ThreePointCubic::Point{0.05, 0.0},
                                        ThreePointCubic::Point{0.133333, 0.06},
                                        ThreePointCubic::Point{0.166666, 0.4},
                                        ThreePointCubic::Point{0.208333, 0.82},
                                        ThreePointCubic::Point{0.25, 1.0}))
AMBREL_CURVE(easeInOutQuart, makeCurve<Cubic>(0.77, 0.0, 0.175, 1.0))
AMBREL_CURVE(easeInOutQuint, makeCurve<Cubic>(0.86, 0.0, 0.07, 1.0))
AMBREL_CURVE(easeInOutExpo, makeCurve<Cubic>(1.0, 0.0, 0.0, 1.0))
AMBREL_CURVE(easeInOutCirc, makeCurve<Cubic>(0.785, 0.135, 0.15, 0.86))
AMBREL_CURVE(easeInOutBack, makeCurve<Cubic>(0.68, -0.55, 0.265, 1.55))
AMBREL_CURVE(fastOutSlowIn, makeCurve<Cubic>(0.4, 0.0, 0.2, 1.0))
AMBREL_CURVE(slowMiddle, makeCurve<Cubic>(0.15, 0.85, 0.85, 0.15))
AMBREL_CURVE(bounceIn, makeCurve<BounceInCurve>())
AMBREL_CURVE(bounceOut, makeCurve<BounceOutCurve>())
AMBREL_CURVE(bounceInOut, makeCurve<BounceInOutCurve>())
AMBREL_CURVE(elasticIn, makeCurve<ElasticInCurve>())
AMBREL_CURVE(elasticOut, makeCurve<ElasticOutCurve>())
AMBREL_CURVE(elasticInOut, makeCurve<ElasticInOutCurve>())

#undef AMBREL_CURVE

}  // namespace Curves

// Returns null for an unknown name, so callers must check. The table holds getters rather than
// curves, so a lookup builds only the curve asked for. New keys must be in lower case or they can
// never match.
CurvePtr curveByName(std::string_view name) {
  using Getter = const CurvePtr& (*)();
  // The Python program sends the names in lower case; "linear" and
  // "fasteaseintosloweaseout" are accepted too so that every standard curve is reachable.
  static const std::unordered_map<std::string, Getter> table = {
      {"bouncein", Curves::bounceIn},
      {"bounceinout", Curves::bounceInOut},
      {"bounceout", Curves::bounceOut},
      {"decelerate", Curves::decelerate},
      {"ease", Curves::ease},
      {"easein", Curves::easeIn},
      {"easeinback", Curves::easeInBack},
      {"easeincirc", Curves::easeInCirc},
      {"easeincubic", Curves::easeInCubic},
      {"easeinexpo", Curves::easeInExpo},
      {"easeinout", Curves::easeInOut},
      {"easeinoutback", Curves::easeInOutBack},
      {"easeinoutcirc", Curves::easeInOutCirc},
      {"easeinoutcubic", Curves::easeInOutCubic},
      {"easeinoutcubicemphasized", Curves::easeInOutCubicEmphasized},
      {"easeinoutexpo", Curves::easeInOutExpo},
      {"easeinoutquad", Curves::easeInOutQuad},
      {"easeinoutquart", Curves::easeInOutQuart},
      {"easeinoutquint", Curves::easeInOutQuint},
      {"easeinoutsine", Curves::easeInOutSine},
      {"easeinquad", Curves::easeInQuad},
      {"easeinquart", Curves::easeInQuart},
      {"easeinquint", Curves::easeInQuint},
      {"easeinsine", Curves::easeInSine},
      {"easeintolinear", Curves::easeInToLinear},
      {"easeout", Curves::easeOut},
      {"easeoutback", Curves::easeOutBack},
      {"easeoutcirc", Curves::easeOutCirc},
      {"easeoutcubic", Curves::easeOutCubic},
      {"easeoutexpo", Curves::easeOutExpo},
      {"easeoutquad", Curves::easeOutQuad},
      {"easeoutquart", Curves::easeOutQuart},
      {"easeoutquint", Curves::easeOutQuint},
      {"easeoutsine", Curves::easeOutSine},
      {"elasticin", Curves::elasticIn},
      {"elasticinout", Curves::elasticInOut},
      {"elasticout", Curves::elasticOut},
      {"fastlineartosloweasein", Curves::fastLinearToSlowEaseIn},
      {"fastoutslowin", Curves::fastOutSlowIn},
      {"lineartoeaseout", Curves::linearToEaseOut},
      {"slowmiddle", Curves::slowMiddle},
      {"linear", Curves::linear},
      {"fasteaseintosloweaseout", Curves::fastEaseInToSlowEaseOut},
  };
  std::string key(name);
  // Only letter case is folded: "EaseIn" is found, "ease_in" is not. The lambda takes unsigned
  // char because std::tolower is undefined for negative values.
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto it = table.find(key);
  return it == table.end() ? nullptr : it->second();
}

}  // namespace ui
