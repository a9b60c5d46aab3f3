#pragma once

#include <memory>
#include <string_view>

namespace ui {

// An easing curve: maps the linear progress t in [0, 1] to the eased progress. Every
// curve returns exactly 0 at t = 0 and exactly 1 at t = 1 (so an animation always lands
// on its target), although overshooting curves may leave [0, 1] in between.
class Curve {
 public:
  virtual ~Curve() = default;

  // Progress outside [0, 1] (rounding in a caller) is clamped rather than extrapolated:
  // extrapolating a Bézier or a bounce gives nonsense.
  double transform(double t) const;

 protected:
  // Called only for t strictly inside (0, 1).
  virtual double transformInternal(double t) const = 0;
};

using CurvePtr = std::shared_ptr<const Curve>;

// Convenience for building a CurvePtr in place.
template <class C, class... Args>
CurvePtr makeCurve(Args&&... args) {
  return std::make_shared<const C>(std::forward<Args>(args)...);
}

class LinearCurve final : public Curve {
 protected:
  double transformInternal(double t) const override { return t; }
};

// A cubic Bézier from (0, 0) to (1, 1) with control points (a, b) and (c, d), the same
// form as CSS's cubic-bezier().
class Cubic final : public Curve {
 public:
  Cubic(double a, double b, double c, double d) : a_(a), b_(b), c_(c), d_(d) {}

 protected:
  double transformInternal(double t) const override;

 private:
  double a_, b_, c_, d_;
};

// Two cubics joined at `midpoint`, each given by its two inner control points in the
// coordinates of the whole curve.
class ThreePointCubic final : public Curve {
 public:
  struct Point {
    double x, y;
  };
  ThreePointCubic(Point a1, Point b1, Point midpoint, Point a2, Point b2);

 protected:
  double transformInternal(double t) const override;

 private:
  Point midpoint_;
  Cubic first_;
  Cubic second_;
};

// 0 until `begin`, then `curve` stretched over [begin, end], then 1.
class Interval final : public Curve {
 public:
  Interval(double begin, double end, CurvePtr curve = nullptr);

 protected:
  double transformInternal(double t) const override;

 private:
  double begin_, end_;
  CurvePtr curve_;
};

// Jumps from 0 to 1 at `threshold`.
class Threshold final : public Curve {
 public:
  explicit Threshold(double threshold) : threshold_(threshold) {}

 protected:
  double transformInternal(double t) const override { return t < threshold_ ? 0.0 : 1.0; }

 private:
  double threshold_;
};

class FlippedCurve final : public Curve {
 public:
  explicit FlippedCurve(CurvePtr curve);

 protected:
  double transformInternal(double t) const override { return 1.0 - curve_->transform(1.0 - t); }

 private:
  CurvePtr curve_;
};

// The curve mirrored through its centre: an ease-in becomes the matching ease-out.
CurvePtr flipped(CurvePtr curve);

// Runs linearly from 0 to 1 `count` times.
class SawTooth final : public Curve {
 public:
  explicit SawTooth(int count) : count_(count < 1 ? 1 : count) {}

 protected:
  double transformInternal(double t) const override;

 private:
  int count_;
};

// 1 - (1 - t)^2: starts fast and slows to a stop.
class DecelerateCurve final : public Curve {
 protected:
  double transformInternal(double t) const override { return 1.0 - (1.0 - t) * (1.0 - t); }
};

class BounceInCurve final : public Curve {
 protected:
  double transformInternal(double t) const override;
};
class BounceOutCurve final : public Curve {
 protected:
  double transformInternal(double t) const override;
};
class BounceInOutCurve final : public Curve {
 protected:
  double transformInternal(double t) const override;
};

// Oscillating curves whose amplitude grows (in), shrinks (out) or both; `period` is the
// length of one oscillation in units of t.
class ElasticInCurve final : public Curve {
 public:
  explicit ElasticInCurve(double period = 0.4) : period_(period) {}

 protected:
  double transformInternal(double t) const override;

 private:
  double period_;
};
class ElasticOutCurve final : public Curve {
 public:
  explicit ElasticOutCurve(double period = 0.4) : period_(period) {}

 protected:
  double transformInternal(double t) const override;

 private:
  double period_;
};
class ElasticInOutCurve final : public Curve {
 public:
  explicit ElasticInOutCurve(double period = 0.4) : period_(period) {}

 protected:
  double transformInternal(double t) const override;

 private:
  double period_;
};

// The standard curves, shared instances.
namespace Curves {
const CurvePtr& linear();
const CurvePtr& decelerate();
const CurvePtr& fastLinearToSlowEaseIn();
const CurvePtr& fastEaseInToSlowEaseOut();
const CurvePtr& ease();
const CurvePtr& easeIn();
const CurvePtr& easeInToLinear();
const CurvePtr& easeInSine();
const CurvePtr& easeInQuad();
const CurvePtr& easeInCubic();
const CurvePtr& easeInQuart();
const CurvePtr& easeInQuint();
const CurvePtr& easeInExpo();
const CurvePtr& easeInCirc();
const CurvePtr& easeInBack();
const CurvePtr& easeOut();
const CurvePtr& linearToEaseOut();
const CurvePtr& easeOutSine();
const CurvePtr& easeOutQuad();
const CurvePtr& easeOutCubic();
const CurvePtr& easeOutQuart();
const CurvePtr& easeOutQuint();
const CurvePtr& easeOutExpo();
const CurvePtr& easeOutCirc();
const CurvePtr& easeOutBack();
const CurvePtr& easeInOut();
const CurvePtr& easeInOutSine();
const CurvePtr& easeInOutQuad();
const CurvePtr& easeInOutCubic();
const CurvePtr& easeInOutCubicEmphasized();
const CurvePtr& easeInOutQuart();
const CurvePtr& easeInOutQuint();
const CurvePtr& easeInOutExpo();
const CurvePtr& easeInOutCirc();
const CurvePtr& easeInOutBack();
const CurvePtr& fastOutSlowIn();
const CurvePtr& slowMiddle();
const CurvePtr& bounceIn();
const CurvePtr& bounceOut();
const CurvePtr& bounceInOut();
const CurvePtr& elasticIn();
const CurvePtr& elasticOut();
const CurvePtr& elasticInOut();
}  // namespace Curves

// The curve for a name as the Python program sends it ("easeInOut", "bounceout", ...),
// compared without regard to case; nullptr for a name it does not know.
CurvePtr curveByName(std::string_view name);

}  // namespace ui
