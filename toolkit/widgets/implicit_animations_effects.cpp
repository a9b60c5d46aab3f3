/*
 * Animates opacity, rotation, scale and the look and layout of a container. The states list their
 * targets in forEachTween and rebuild a plain Opacity, Transform or Container from the tweens on
 * the controller's ticks. For the container, shorthand arguments are first folded into one
 * decoration and one set of constraints, so the tweens work on those combined values and not on
 * color, width or height.
 */
#include <numbers>

#include "toolkit/painting/box_decoration.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/implicit_animations.h"

namespace ui {

namespace {

class AnimatedOpacityState : public AnimatedWidgetBaseState<AnimatedOpacity> {
 protected:
  void forEachTween(TweenVisitor& visit) override { visit(opacity_, widget().opacity()); }
  WidgetRef build(BuildContext&) override {
    return make<Opacity>(evaluate(opacity_, 1.0), widget().child());
  }

 private:
  std::optional<Tween<double>> opacity_;
};

class AnimatedRotationState : public AnimatedWidgetBaseState<AnimatedRotation> {
 protected:
  void forEachTween(TweenVisitor& visit) override { visit(turns_, widget().turns()); }
  WidgetRef build(BuildContext&) override {
    // The tween runs in turns and becomes radians only here: 0.25 turns gives pi / 2. Whole turns
    // are kept, so going from 0 to 1 spins once around, and 0.75 to 0 turns back three quarters.
    // The alignment has no tween, so a new pivot applies at once.
    double angle = evaluate(turns_, 0.0) * 2.0 * std::numbers::pi;
    return make<Transform>(Transform::Args{.transform = Matrix4::rotationZ(angle),
                                           .alignment = widget().alignment(),
                                           .child = widget().child()});
  }

 private:
  std::optional<Tween<double>> turns_;
};

class AnimatedScaleState : public AnimatedWidgetBaseState<AnimatedScale> {
 protected:
  void forEachTween(TweenVisitor& visit) override { visit(scale_, widget().scale()); }
  WidgetRef build(BuildContext&) override {
    double s = evaluate(scale_, 1.0);
    return make<Transform>(Transform::Args{.transform = Matrix4::scaling(s, s),
                                           .alignment = widget().alignment(),
                                           .child = widget().child()});
  }

 private:
  std::optional<Tween<double>> scale_;
};

class AnimatedContainerState : public AnimatedWidgetBaseState<AnimatedContainer> {
 protected:
  void forEachTween(TweenVisitor& visit) override {
    const auto& a = widget().args();
    visit(alignment_, a.alignment);
    visit(padding_, a.padding);
    // With only a color set, effectiveDecoration returns a new object on each call. The visitor's
    // check compares box decorations by value, so an equal color does not restart the animation.
    visit(decoration_, optionalDecoration(widget().effectiveDecoration()));
    visit(foregroundDecoration_, optionalDecoration(a.foregroundDecoration));
    visit(constraints_, widget().effectiveConstraints());
    visit(margin_, a.margin);
    visit(transform_, a.transform);
    visit(transformAlignment_, a.transformAlignment);
  }

  WidgetRef build(BuildContext&) override {
    const auto& a = widget().args();
    // Color, width and height are not passed on, because decoration_ and constraints_ already
    // contain them. The clip behavior and the child come straight from the widget and change
    // without animation.
    return make<Container>(Container::Args{
        .alignment = evaluate(alignment_),
        .padding = evaluate(padding_),
        .decoration = evaluate(decoration_, DecorationPtr()),
        .foregroundDecoration = evaluate(foregroundDecoration_, DecorationPtr()),
        .constraints = evaluate(constraints_),
        .margin = evaluate(margin_),
        .transform = evaluate(transform_),
        .transformAlignment = evaluate(transformAlignment_),
        .clipBehavior = a.clipBehavior,
        .child = a.child,
    });
  }

 private:
  // Turns a null pointer into an absent target. Passed on directly, null would count as a present
  // value and the tween would hold null ends. As a result, a decoration that is added or removed
  // appears or vanishes at once.
  static std::optional<DecorationPtr> optionalDecoration(const DecorationPtr& d) {
    if (!d) return std::nullopt;
    return d;
  }

  std::optional<Tween<AlignmentGeometry>> alignment_;
  std::optional<Tween<EdgeInsetsGeometry>> padding_;
  std::optional<Tween<DecorationPtr>> decoration_;
  std::optional<Tween<DecorationPtr>> foregroundDecoration_;
  std::optional<Tween<BoxConstraints>> constraints_;
  std::optional<Tween<EdgeInsetsGeometry>> margin_;
  std::optional<Tween<Matrix4>> transform_;
  std::optional<Tween<AlignmentGeometry>> transformAlignment_;
};

}  // namespace

std::unique_ptr<StateBase> AnimatedOpacity::createState() const {
  return std::make_unique<AnimatedOpacityState>();
}
std::unique_ptr<StateBase> AnimatedRotation::createState() const {
  return std::make_unique<AnimatedRotationState>();
}
std::unique_ptr<StateBase> AnimatedScale::createState() const {
  return std::make_unique<AnimatedScaleState>();
}
// The base class is initialized before args_, so it copies the animation, callback and key out of
// args before args is moved from.
AnimatedContainer::AnimatedContainer(Args args)
    : ImplicitlyAnimatedWidget(args.animation.duration, args.animation.curve,
                               args.animation.onEnd, args.key),
      args_(std::move(args)) {}

// Width 100 with no constraints gives constraints tight at 100 in width only; with constraints
// given, those are tightened instead. With neither size set, the constraints pass through,
// possibly absent.
std::optional<BoxConstraints> AnimatedContainer::effectiveConstraints() const {
  if (!args_.width && !args_.height) return args_.constraints;
  if (args_.constraints) return args_.constraints->tighten(args_.width, args_.height);
  return BoxConstraints::tightFor(args_.width, args_.height);
}

// An explicit decoration wins and the color is then ignored. With neither set the result is null.
DecorationPtr AnimatedContainer::effectiveDecoration() const {
  if (args_.decoration || !args_.color) return args_.decoration;
  auto box = std::make_shared<BoxDecoration>();
  box->color = args_.color;
  return box;
}

std::unique_ptr<StateBase> AnimatedContainer::createState() const {
  return std::make_unique<AnimatedContainerState>();
}

}  // namespace ui
