/*
 * Cross-fades between two children while animating the box from one size to the other. A single
 * controller runs from 0 for the first child to 1 for the second, and both opacities derive from
 * it. A changed crossFadeState starts it forward or in reverse, its status changes trigger
 * rebuilds, and each build decides from the direction which child lies on top. The layout builder
 * then arranges the two wrapped children inside an animated size.
 */
#include "toolkit/widgets/animated_cross_fade.h"

#include "toolkit/animation/animations.h"
#include "toolkit/animation/tween.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/implicit_animations_size.h"
#include "toolkit/widgets/implicit_animations_transitions.h"
#include "toolkit/widgets/stack.h"

namespace ui {

AnimatedCrossFade::AnimatedCrossFade(Args args)
    : StatefulWidget(args.key), args_(std::move(args)) {
  // Unset curves and builder get defaults here, so the state can use them unchecked. The tests
  // read args_ because args has already been moved from.
  if (!args_.firstCurve) args_.firstCurve = Curves::linear();
  if (!args_.secondCurve) args_.secondCurve = Curves::linear();
  if (!args_.sizeCurve) args_.sizeCurve = Curves::linear();
  if (!args_.layoutBuilder) args_.layoutBuilder = &AnimatedCrossFade::defaultLayout;
}

WidgetRef AnimatedCrossFade::defaultLayout(WidgetRef top, KeyRef topKey, WidgetRef bottom,
                                           KeyRef bottomKey) {
  // The child coming in decides the size; the one going out is stretched across it and
  // may overflow below (AnimatedSize clips it).
  return make<Stack>(Stack::Args{
      .clipBehavior = Clip::none,
      .children = {make<Positioned>(Positioned::Args{.left = 0.0,
                                                     .top = 0.0,
                                                     .right = 0.0,
                                                     .child = std::move(bottom),
                                                     .key = std::move(bottomKey)}),
                   make<KeyedSubtree>(std::move(top), std::move(topKey))},
  });
}

namespace {

const KeyRef& firstKey() {
  static const KeyRef key = valueKey(CrossFadeState::showFirst);
  return key;
}
const KeyRef& secondKey() {
  static const KeyRef key = valueKey(CrossFadeState::showSecond);
  return key;
}

class AnimatedCrossFadeState : public SingleTickerProviderState<AnimatedCrossFade> {
 public:
  void initState() override {
    const auto& args = widget().args();
    controller_ = AnimationController::create({.duration = args.duration,
                                               .reverseDuration = args.reverseDuration,
                                               .vsync = this,
                                               .debugLabel = "AnimatedCrossFade"});
    // Starts at the end value, so a widget created with showSecond shows it without a fade. This
    // precedes the listener below, so the jump causes no setState.
    if (args.crossFadeState == CrossFadeState::showSecond) controller_->setValue(1.0);
    makeAnimations();
    // Which child is on top follows the direction, so rebuild when it turns.
    controller_->addStatusListener([this](AnimationStatus) { setState(); });
  }

  void didUpdateWidget(const AnimatedCrossFade& oldWidget) override {
    const auto& args = widget().args();
    const auto& old = oldWidget.args();
    // Durations are updated before a fade may start further down, so that fade already uses the
    // new ones.
    controller_->setDuration(args.duration);
    controller_->setReverseDuration(args.reverseDuration);
    // The curves are built into the two animations, so changing either one means building them
    // again.
    if (args.firstCurve != old.firstCurve || args.secondCurve != old.secondCurve) {
      makeAnimations();
    }
    // Only a change of state starts the controller; a rebuild with the same state leaves a running
    // fade alone.
    if (args.crossFadeState != old.crossFadeState) {
      if (args.crossFadeState == CrossFadeState::showFirst) {
        controller_->reverse();
      } else {
        controller_->forward();
      }
    }
  }

  void dispose() override {
    // The controller uses this state as its vsync, so it is disposed before the base class that
    // supplies the ticks.
    controller_->dispose();
    SingleTickerProviderState<AnimatedCrossFade>::dispose();
  }

  WidgetRef build(BuildContext&) override {
    const auto& args = widget().args();
    // Follows the direction, not the value: a fade reversed at 0.8 puts the first child on top at
    // once, though it is still mostly transparent.
    bool towardsSecond = controller_->isForwardOrCompleted();
    // The outgoing child keeps ticking during the fade. When the fade ends, the status listener
    // rebuilds, this turns false and its tickers stop.
    bool transitioning = controller_->isAnimating();
    WidgetRef top = towardsSecond ? args.secondChild : args.firstChild;
    WidgetRef bottom = towardsSecond ? args.firstChild : args.secondChild;
    AnimationPtr<double> topAnimation = towardsSecond ? secondAnimation_ : firstAnimation_;
    AnimationPtr<double> bottomAnimation = towardsSecond ? firstAnimation_ : secondAnimation_;
    // Keys are chosen along with the children, so firstKey goes with firstChild in either slot.
    const KeyRef& topKey = towardsSecond ? secondKey() : firstKey();
    const KeyRef& bottomKey = towardsSecond ? firstKey() : secondKey();

    // The hidden child keeps its state but neither ticks nor takes pointer events.
    WidgetRef bottomView = make<TickerMode>(
        transitioning,
        make<IgnorePointer>(make<FadeTransition>(bottomAnimation, bottom), true));
    WidgetRef topView = make<TickerMode>(
        true, make<IgnorePointer>(make<FadeTransition>(topAnimation, top), false));

    // The size change shares the fade's durations but has its own curve; the outer clip cuts off
    // whatever extends past the box meanwhile.
    return make<ClipRect>(make<AnimatedSize>(AnimatedSize::Args{
        .child = args.layoutBuilder(topView, topKey, bottomView, bottomKey),
        .duration = args.duration,
        .reverseDuration = args.reverseDuration,
        .curve = args.sizeCurve,
        .alignment = args.alignment}));
  }

 private:
  // With linear curves and the controller at 0.25, the first child has opacity 0.75 and the second
  // 0.25.
  void makeAnimations() {
    const auto& args = widget().args();
    // The first child is fully visible at 0 and gone at 1; the second the other way round.
    firstAnimation_ = Tween<double>(1.0, 0.0).animate(
        curveTween(args.firstCurve).animate(controller_));
    // No tween is needed, as the curved value already runs from 0 to 1 and serves directly as
    // opacity.
    secondAnimation_ = curveTween(args.secondCurve).animate(controller_);
  }

  AnimationControllerPtr controller_;
  AnimationPtr<double> firstAnimation_;
  AnimationPtr<double> secondAnimation_;
};

}  // namespace

std::unique_ptr<StateBase> AnimatedCrossFade::createState() const {
  return std::make_unique<AnimatedCrossFadeState>();
}

}  // namespace ui
