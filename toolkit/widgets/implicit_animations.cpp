/*
 * Builds four widgets whose alignment, padding, stack placement or offset glides to a new target
 * instead of jumping. Their states keep an optional tween per animated value and list them in
 * forEachTween, which the base state calls at start and again when the widget is replaced. While
 * the controller runs, its ticks call setState, and build reads the tweens at the current curve
 * value. The child is not animated, so a new one shows at once.
 */
#include "toolkit/widgets/implicit_animations.h"

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/implicit_animations_transitions.h"
#include "toolkit/widgets/stack.h"

namespace ui {

namespace {

class AnimatedAlignState : public AnimatedWidgetBaseState<AnimatedAlign> {
 protected:
  // One update can call this twice, first to look for a changed target and then to retarget. A
  // value left out here would get no tween, and build would treat it as absent.
  void forEachTween(TweenVisitor& visit) override {
    visit(alignment_, widget().alignment());
    visit(widthFactor_, widget().widthFactor());
    visit(heightFactor_, widget().heightFactor());
  }
  WidgetRef build(BuildContext&) override {
    // An unset factor stays unset. One that goes from unset to 2.0 applies at once, as there is no
    // old value to move from.
    return make<Align>(evaluate(alignment_, AlignmentGeometry(Alignment::center())),
                       widget().child(), evaluate(widthFactor_), evaluate(heightFactor_));
  }

 private:
  std::optional<Tween<AlignmentGeometry>> alignment_;
  std::optional<Tween<double>> widthFactor_;
  std::optional<Tween<double>> heightFactor_;
};

class AnimatedPaddingState : public AnimatedWidgetBaseState<AnimatedPadding> {
 protected:
  void forEachTween(TweenVisitor& visit) override { visit(padding_, widget().padding()); }
  WidgetRef build(BuildContext&) override {
    return make<Padding>(evaluate(padding_, EdgeInsetsGeometry()), widget().child());
  }

 private:
  std::optional<Tween<EdgeInsetsGeometry>> padding_;
};

class AnimatedPositionedState : public AnimatedWidgetBaseState<AnimatedPositioned> {
 protected:
  // Edges move independently: left going from 10 to 30 is 20 at half progress, while swapping left
  // for right drops one tween and starts the other at its target, which is a jump.
  void forEachTween(TweenVisitor& visit) override {
    const auto& p = widget().placement();
    visit(left_, p.left);
    visit(top_, p.top);
    visit(right_, p.right);
    visit(bottom_, p.bottom);
    visit(width_, p.width);
    visit(height_, p.height);
  }
  WidgetRef build(BuildContext&) override {
    return make<Positioned>(Positioned::Args{.left = evaluate(left_),
                                             .top = evaluate(top_),
                                             .right = evaluate(right_),
                                             .bottom = evaluate(bottom_),
                                             .width = evaluate(width_),
                                             .height = evaluate(height_),
                                             .child = widget().child()});
  }

 private:
  std::optional<Tween<double>> left_, top_, right_, bottom_, width_, height_;
};

class AnimatedSlideState : public AnimatedWidgetBaseState<AnimatedSlide> {
 protected:
  void forEachTween(TweenVisitor& visit) override { visit(offset_, widget().offset()); }
  WidgetRef build(BuildContext&) override {
    return make<FractionalTranslation>(evaluate(offset_, Offset()), widget().child());
  }

 private:
  std::optional<Tween<Offset>> offset_;
};

}  // namespace

std::unique_ptr<StateBase> AnimatedAlign::createState() const {
  return std::make_unique<AnimatedAlignState>();
}
std::unique_ptr<StateBase> AnimatedPadding::createState() const {
  return std::make_unique<AnimatedPaddingState>();
}
std::unique_ptr<StateBase> AnimatedPositioned::createState() const {
  return std::make_unique<AnimatedPositionedState>();
}
std::unique_ptr<StateBase> AnimatedSlide::createState() const {
  return std::make_unique<AnimatedSlideState>();
}

}  // namespace ui
