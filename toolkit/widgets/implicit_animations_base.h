#pragma once

// The machinery shared by the implicitly animated widgets: a widget with a duration, a
// curve and an end callback whose state keeps one tween per animated property and, when a
// target changes, animates every changed property from the value it shows now.

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "toolkit/animation/animation_controller.h"
#include "toolkit/animation/animations.h"
#include "toolkit/animation/tweens.h"
#include "toolkit/widgets/ticker_provider.h"

namespace ui {

class ImplicitlyAnimatedWidget : public StatefulWidget {
 public:
  ImplicitlyAnimatedWidget(Duration duration, CurvePtr curve, std::function<void()> onEnd,
                           KeyRef key)
      : StatefulWidget(std::move(key)),
        duration_(duration),
        curve_(curve ? std::move(curve) : Curves::linear()),
        onEnd_(std::move(onEnd)) {}

  Duration duration() const { return duration_; }
  const CurvePtr& curve() const { return curve_; }
  // Called once each time an animation runs to its end (not when it is interrupted by a
  // new target: the new animation's end calls it).
  const std::function<void()>& onEnd() const { return onEnd_; }

 private:
  Duration duration_;
  CurvePtr curve_;
  std::function<void()> onEnd_;
};

// Whether two values of an animated property are the same; decorations compare by what
// they paint, not by object identity, so rebuilding with an equal decoration does not
// restart the animation.
template <class T>
struct AnimatedValueEquals {
  static bool equal(const T& a, const T& b) { return a == b; }
};

bool decorationsEqual(const Decoration* a, const Decoration* b);

template <>
struct AnimatedValueEquals<DecorationPtr> {
  static bool equal(const DecorationPtr& a, const DecorationPtr& b) {
    return decorationsEqual(a.get(), b.get());
  }
};

// Walks the tweens of a state, one call per animated property. A property whose target is
// absent has no tween and is not animated.
class TweenVisitor {
 public:
  enum class Mode {
    construct,  // first build: every tween starts and ends at its target
    check,      // did any target change?
    update,     // start a new animation: from the current value to the new target
  };

  TweenVisitor(Mode mode, double progress) : mode_(mode), progress_(progress) {}

  template <class T>
  void operator()(std::optional<Tween<T>>& tween, const std::optional<T>& target) {
    switch (mode_) {
      case Mode::construct:
        if (target) {
          tween.emplace(*target, *target);
        } else {
          tween.reset();
        }
        break;
      case Mode::check:
        if (tween.has_value() != target.has_value() ||
            (target && !AnimatedValueEquals<T>::equal(tween->end, *target))) {
          changed_ = true;
        }
        break;
      case Mode::update:
        if (!target) {
          tween.reset();
        } else if (!tween) {
          // A property that had no value appears at once: there is nothing to animate from.
          tween.emplace(*target, *target);
        } else {
          tween->begin = tween->transform(progress_);
          tween->end = *target;
        }
        break;
    }
  }
  template <class T>
  void operator()(std::optional<Tween<T>>& tween, const T& target) {
    (*this)(tween, std::optional<T>(target));
  }

  bool changed() const { return changed_; }

 private:
  Mode mode_;
  double progress_;
  bool changed_ = false;
};

// The state of an implicitly animated widget W. Subclasses list their tweens in
// forEachTween and read them in build with evaluate().
template <class W>
class ImplicitlyAnimatedWidgetState : public SingleTickerProviderState<W> {
 public:
  void initState() override {
    const W& w = this->widget();
    controller_ = AnimationController::create({.duration = w.duration(), .vsync = this});
    controller_->addStatusListener([this](AnimationStatus status) {
      if (status != AnimationStatus::completed || !this->mounted()) return;
      if (const auto& onEnd = this->widget().onEnd()) onEnd();
    });
    animation_ = curved(controller_, w.curve());
    TweenVisitor visitor(TweenVisitor::Mode::construct, 0.0);
    forEachTween(visitor);
    didUpdateTweens();
  }

  void didUpdateWidget(const W& oldWidget) override {
    const W& w = this->widget();
    if (w.curve() != oldWidget.curve()) animation_->setCurve(w.curve());
    controller_->setDuration(w.duration());
    TweenVisitor check(TweenVisitor::Mode::check, 0.0);
    forEachTween(check);
    if (!check.changed()) return;
    TweenVisitor update(TweenVisitor::Mode::update, animation_->value());
    forEachTween(update);
    // Restarting notifies the controller's listeners; the build that follows this call
    // shows the new values anyway, so a rebuild request from them would be redundant.
    restarting_ = true;
    controller_->setValue(0.0);
    restarting_ = false;
    controller_->forward();
    didUpdateTweens();
  }

  void dispose() override {
    controller_->dispose();
    SingleTickerProviderState<W>::dispose();
  }

 protected:
  virtual void forEachTween(TweenVisitor& visitor) = 0;
  // Called after the tweens were built or retargeted.
  virtual void didUpdateTweens() {}

  const AnimationControllerPtr& controller() const { return controller_; }
  const std::shared_ptr<CurvedAnimation>& animation() const { return animation_; }
  bool restarting() const { return restarting_; }

  // The current value of a property's tween, or `fallback` when the property is absent.
  template <class T>
  T evaluate(const std::optional<Tween<T>>& tween, T fallback) const {
    return tween ? tween->transform(animation_->value()) : std::move(fallback);
  }
  template <class T>
  std::optional<T> evaluate(const std::optional<Tween<T>>& tween) const {
    if (!tween) return std::nullopt;
    return tween->transform(animation_->value());
  }

 private:
  AnimationControllerPtr controller_;
  std::shared_ptr<CurvedAnimation> animation_;
  bool restarting_ = false;
};

// An implicitly animated state that rebuilds on every frame of its animation.
template <class W>
class AnimatedWidgetBaseState : public ImplicitlyAnimatedWidgetState<W> {
 public:
  void initState() override {
    ImplicitlyAnimatedWidgetState<W>::initState();
    this->controller()->addListener([this] {
      if (!this->restarting()) this->setState();
    });
  }
};

}  // namespace ui
