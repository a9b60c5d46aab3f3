#pragma once

#include <cmath>
#include <concepts>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "toolkit/animation/animation.h"
#include "toolkit/animation/animations.h"
#include "toolkit/animation/curves.h"

namespace ui {

namespace lerp_detail {
// Outside LerpTraits so that the unqualified call reaches lerp() functions found by
// argument-dependent lookup instead of LerpTraits::lerp itself.
template <class T>
concept HasFreeLerp = requires(const T& a, double t) {
  { lerp(a, a, t) } -> std::convertible_to<T>;
};
template <class T>
T freeLerp(const T& a, const T& b, double t) {
  return lerp(a, b, t);
}
}  // namespace lerp_detail

// How a tween interpolates a T. The default uses, in this order: the arithmetic of
// numbers, a static `T::lerp(a, b, t)`, a free `lerp(a, b, t)` found by argument-dependent
// lookup, or `a + (b - a) * t`. Specialise it for types that need something else.
template <class T>
struct LerpTraits {
  static T lerp(const T& a, const T& b, double t) {
    if constexpr (std::is_integral_v<T>) {
      // Integers round to the nearest value, so both ends are reached exactly.
      return static_cast<T>(std::llround(static_cast<double>(a) + (static_cast<double>(b) - a) * t));
    } else if constexpr (std::is_arithmetic_v<T>) {
      return static_cast<T>(a + (b - a) * t);
    } else if constexpr (requires { { T::lerp(a, b, t) } -> std::convertible_to<T>; }) {
      return T::lerp(a, b, t);
    } else if constexpr (lerp_detail::HasFreeLerp<T>) {
      return lerp_detail::freeLerp(a, b, t);
    } else {
      return a + (b - a) * t;
    }
  }
};

// Something that maps progress (a double, usually 0..1) to a T. A cheap, copyable handle:
// copies share the mapping.
template <class T>
class Animatable {
 public:
  using Fn = std::function<T(double)>;

  Animatable() = default;
  explicit Animatable(Fn fn) : fn_(std::make_shared<const Fn>(std::move(fn))) {}

  bool valid() const { return fn_ != nullptr; }
  T transform(double t) const { return (*fn_)(t); }
  T evaluate(const Animation<double>& animation) const { return transform(animation.value()); }

  // An animation whose value is this mapping of the parent's value.
  AnimationPtr<T> animate(AnimationPtr<double> parent) const;
  // The mapping applied after `parent`: progress goes through `parent` first.
  Animatable<T> chain(Animatable<double> parent) const {
    auto self = fn_;
    return Animatable<T>([self, parent](double t) { return (*self)(parent.transform(t)); });
  }

 private:
  std::shared_ptr<const Fn> fn_;
};

template <class T>
class AnimatedEvaluation final : public DerivedAnimation<T> {
 public:
  AnimatedEvaluation(AnimationPtr<double> parent, Animatable<T> animatable)
      : DerivedAnimation<T>(std::move(parent)), animatable_(std::move(animatable)) {}
  T value() const override { return animatable_.transform(this->parent_->value()); }

 private:
  Animatable<T> animatable_;
};

template <class T>
AnimationPtr<T> Animatable<T>::animate(AnimationPtr<double> parent) const {
  return std::make_shared<AnimatedEvaluation<T>>(std::move(parent), *this);
}

// Interpolates from `begin` to `end`: exactly `begin` at 0 and exactly `end` at 1,
// extrapolating outside [0, 1] where the type allows it.
template <class T>
class Tween {
 public:
  T begin{};
  T end{};

  Tween() = default;
  Tween(T b, T e) : begin(std::move(b)), end(std::move(e)) {}

  T lerp(double t) const { return LerpTraits<T>::lerp(begin, end, t); }
  T transform(double t) const {
    if (t == 0.0) return begin;
    if (t == 1.0) return end;
    return lerp(t);
  }
  T evaluate(const Animation<double>& animation) const { return transform(animation.value()); }

  // A snapshot of the tween's ends: changing the tween later does not change the result.
  Animatable<T> animatable() const {
    Tween copy = *this;
    return Animatable<T>([copy](double t) { return copy.transform(t); });
  }
  operator Animatable<T>() const { return animatable(); }
  AnimationPtr<T> animate(AnimationPtr<double> parent) const {
    return animatable().animate(std::move(parent));
  }
  Animatable<T> chain(Animatable<double> parent) const { return animatable().chain(parent); }
};

// Integers that step down to the lower whole number instead of rounding (counters).
inline Animatable<int> stepTween(int begin, int end) {
  return Animatable<int>([begin, end](double t) {
    return static_cast<int>(std::floor(begin + (static_cast<double>(end) - begin) * t));
  });
}

template <class T>
Animatable<T> constantTween(T value) {
  return Animatable<T>([value](double) { return value; });
}

// A tween run backwards: from `end` at 0 to `begin` at 1.
template <class T>
Animatable<T> reverseTween(Tween<T> tween) {
  return Animatable<T>([tween](double t) { return tween.transform(1.0 - t); });
}

// Progress through a curve, for chaining: `tween.chain(curveTween(Curves::easeIn()))`.
inline Animatable<double> curveTween(CurvePtr curve) {
  if (!curve) curve = Curves::linear();
  return Animatable<double>([curve](double t) { return curve->transform(t); });
}

// Several animatables played one after another, each over a share of the progress given by
// its weight.
template <class T>
class TweenSequence {
 public:
  struct Item {
    Animatable<T> tween;
    double weight;
  };

  explicit TweenSequence(std::vector<Item> items) : items_(std::move(items)) {
    if (items_.empty()) throw std::invalid_argument("TweenSequence needs at least one item");
    double total = 0.0;
    for (const Item& item : items_) {
      if (!(item.weight > 0.0)) throw std::invalid_argument("TweenSequence weights must be > 0");
      total += item.weight;
    }
    double start = 0.0;
    for (const Item& item : items_) {
      double end = start + item.weight / total;
      bounds_.push_back({start, end});
      start = end;
    }
    bounds_.back().second = 1.0;
  }

  T transform(double t) const {
    if (t >= 1.0) return evaluateAt(items_.size() - 1, 1.0);
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (t < bounds_[i].second) return evaluateAt(i, t);
    }
    return evaluateAt(items_.size() - 1, t);
  }

  Animatable<T> animatable() const {
    TweenSequence copy = *this;
    return Animatable<T>([copy](double t) { return copy.transform(t); });
  }
  operator Animatable<T>() const { return animatable(); }
  AnimationPtr<T> animate(AnimationPtr<double> parent) const {
    return animatable().animate(std::move(parent));
  }

 private:
  T evaluateAt(std::size_t i, double t) const {
    auto [start, end] = bounds_[i];
    double local = end > start ? (t - start) / (end - start) : 1.0;
    return items_[i].tween.transform(local);
  }

  std::vector<Item> items_;
  std::vector<std::pair<double, double>> bounds_;
};

}  // namespace ui
