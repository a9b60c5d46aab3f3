#pragma once

#include <memory>
#include <optional>

#include "toolkit/animation/animation.h"
#include "toolkit/animation/curves.h"

namespace ui {

// An animation computed from a parent animation: listeners are the parent's (so nothing
// is registered twice and nothing is kept alive by a listener).
template <class T, class P = double>
class DerivedAnimation : public Animation<T> {
 public:
  explicit DerivedAnimation(AnimationPtr<P> parent) : parent_(std::move(parent)) {}

  AnimationStatus status() const override { return parent_->status(); }
  ListenerId addListener(typename Animation<T>::Listener listener) override {
    return parent_->addListener(std::move(listener));
  }
  void removeListener(ListenerId id) override { parent_->removeListener(id); }
  ListenerId addStatusListener(typename Animation<T>::StatusListener listener) override {
    return parent_->addStatusListener(std::move(listener));
  }
  void removeStatusListener(ListenerId id) override { parent_->removeStatusListener(id); }

  const AnimationPtr<P>& parent() const { return parent_; }

 protected:
  AnimationPtr<P> parent_;
};

// The parent's value through a curve. While the parent runs in reverse, `reverseCurve` (when
// given) is used instead; the curve in use only switches when the parent comes to rest, so a
// reversal mid-run does not make the value jump.
class CurvedAnimation final : public DerivedAnimation<double> {
 public:
  CurvedAnimation(AnimationPtr<double> parent, CurvePtr curve, CurvePtr reverseCurve = nullptr);
  ~CurvedAnimation() override;

  double value() const override;
  const CurvePtr& curve() const { return curve_; }
  void setCurve(CurvePtr curve) { curve_ = curve ? std::move(curve) : Curves::linear(); }
  const CurvePtr& reverseCurve() const { return reverseCurve_; }
  void setReverseCurve(CurvePtr curve) { reverseCurve_ = std::move(curve); }

 private:
  void updateCurveDirection(AnimationStatus status);

  CurvePtr curve_;
  CurvePtr reverseCurve_;
  std::optional<AnimationStatus> curveDirection_;
  ListenerId statusListener_ = 0;
};

inline std::shared_ptr<CurvedAnimation> curved(AnimationPtr<double> parent, CurvePtr curve,
                                               CurvePtr reverseCurve = nullptr) {
  return std::make_shared<CurvedAnimation>(std::move(parent), std::move(curve),
                                           std::move(reverseCurve));
}

// 1 - the parent's value, with forward and reverse (and dismissed and completed) swapped.
class ReverseAnimation final : public DerivedAnimation<double> {
 public:
  using DerivedAnimation::DerivedAnimation;

  double value() const override { return 1.0 - parent_->value(); }
  AnimationStatus status() const override { return reverseStatus(parent_->status()); }
  ListenerId addStatusListener(StatusListener listener) override {
    return parent_->addStatusListener(
        [listener = std::move(listener)](AnimationStatus s) { listener(reverseStatus(s)); });
  }

  static AnimationStatus reverseStatus(AnimationStatus status);
};

}  // namespace ui
