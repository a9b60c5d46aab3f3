/*
 * Sizes a box to its child and animates the box when the child's size changes. A layout that finds
 * a new child size retargets the tween and starts the controller; the ticks then request further
 * layouts, which read the tween until it ends. The child itself takes its new size at once, so a
 * growing box is clipped meanwhile. The widget's state serves as ticker provider for the render
 * object, which owns the controller.
 */
#include "toolkit/widgets/implicit_animations_size.h"

#include "toolkit/rendering/painting_context.h"
#include "toolkit/widgets/media_query.h"

namespace ui {

RenderAnimatedSize::RenderAnimatedSize(TickerProvider& vsync, Config config)
    : RenderAligningShiftedBox(config.alignment, config.textDirection, nullptr),
      clipBehavior_(config.clipBehavior),
      onEnd_(std::move(config.onEnd)) {
  controller_ = AnimationController::create({.duration = config.duration,
                                             .reverseDuration = config.reverseDuration,
                                             .vsync = &vsync,
                                             .debugLabel = "AnimatedSize"});
  // Stopping or restarting the controller inside performLayout can notify this listener. The flag
  // keeps the box from marking itself dirty in the middle of its own layout.
  controller_->addListener([this] {
    if (!inLayout_) markNeedsLayout();
  });
  controller_->addStatusListener([this](AnimationStatus status) {
    if (status == AnimationStatus::completed && onEnd_) onEnd_();
  });
  curved_ = curved(controller_, config.curve ? config.curve : Curves::linear());
}

// The controller's listeners capture this, so it must not outlive the box.
RenderAnimatedSize::~RenderAnimatedSize() { controller_->dispose(); }

void RenderAnimatedSize::setClipBehavior(Clip clip) {
  if (clip == clipBehavior_) return;
  clipBehavior_ = clip;
  markNeedsPaint();
}

void RenderAnimatedSize::attach(PipelineOwner* owner) {
  RenderAligningShiftedBox::attach(owner);
  // Continues from the value where detach stopped, not from zero. An animation that had already
  // ended is not started again.
  if (resumeOnAttach_) {
    resumeOnAttach_ = false;
    controller_->forward();
  }
}

void RenderAnimatedSize::detach() {
  // A detached box has nobody to lay it out: stop asking for frames until it is back.
  if (controller_->isRunning()) {
    controller_->stop();
    resumeOnAttach_ = true;
  }
  RenderAligningShiftedBox::detach();
}

void RenderAnimatedSize::performLayout() {
  inLayout_ = true;
  const BoxConstraints& c = constraints();
  // Dropping the tween means that the next layout with a child and loose constraints adopts the
  // child's size without animating.
  if (child_ == nullptr || c.isTight()) {
    // Nothing can change the size: settle at once.
    controller_->stop();
    if (child_ != nullptr) child_->layout(c, false);
    setSize(c.smallest());
    tween_.reset();
    animatedSize_ = size();
    hasVisualOverflow_ = false;
    alignChild();
    inLayout_ = false;
    return;
  }
  // Unlike the tight case, this passes true, since the box's own size depends on the child's.
  child_->layout(c, true);
  Size childSize = child_->size();
  if (!tween_) {
    tween_.emplace(childSize, childSize);  // first layout: no animation
  } else if (!(tween_->end == childSize)) {
    // Move on from the size shown now, also when the previous change is still animating.
    tween_->begin = animatedSize_;
    tween_->end = childSize;
    // Restarting at zero makes the next line yield the size already shown, so nothing jumps.
    // Example with a linear curve: a width going from 100 to 200 is at 150 when the child shrinks
    // to 80; the tween becomes 150 to 80 and passes 115 halfway.
    controller_->forward(0.0);
  }
  animatedSize_ = tween_->transform(curved_->value());
  // animatedSize_ keeps the unconstrained value: at 300 under a maximum of 200 the box is 200, but
  // a later change starts from 300.
  setSize(c.constrain(animatedSize_));
  alignChild();
  // True mainly while growing: a box at 150 around a child of 200 overflows, while one shrinking
  // towards its child does not.
  hasVisualOverflow_ = size().width < childSize.width || size().height < childSize.height;
  inLayout_ = false;
}

void RenderAnimatedSize::paint(PaintingContext& context, Offset offset) {
  if (child_ == nullptr) return;
  if (!hasVisualOverflow_ || clipBehavior_ == Clip::none) {
    RenderAligningShiftedBox::paint(context, offset);
    return;
  }
  context.pushClipRect(
      needsCompositing(), offset, Rect::fromOriginSize(Offset(), size()),
      [this](PaintingContext& c, Offset o) { RenderAligningShiftedBox::paint(c, o); },
      clipBehavior_);
}

// The intrinsic sizes are the child's own, so they ignore a running animation; without a child
// they are zero.
double RenderAnimatedSize::computeMinIntrinsicWidth(double height) const {
  return child_ ? child_->getMinIntrinsicWidth(height) : 0.0;
}
double RenderAnimatedSize::computeMaxIntrinsicWidth(double height) const {
  return child_ ? child_->getMaxIntrinsicWidth(height) : 0.0;
}
double RenderAnimatedSize::computeMinIntrinsicHeight(double width) const {
  return child_ ? child_->getMinIntrinsicHeight(width) : 0.0;
}
double RenderAnimatedSize::computeMaxIntrinsicHeight(double width) const {
  return child_ ? child_->getMaxIntrinsicHeight(width) : 0.0;
}

namespace {

class AnimatedSizeBox : public SingleChildRenderObjectWidget {
 public:
  AnimatedSizeBox(const AnimatedSize::Args& a, TickerProvider& vsync)
      : SingleChildRenderObjectWidget(a.child),
        config_{.duration = a.duration,
                .reverseDuration = a.reverseDuration,
                .curve = a.curve,
                .alignment = a.alignment,
                .clipBehavior = a.clipBehavior,
                .onEnd = a.onEnd},
        vsync_(vsync) {}

  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override {
    // The text direction needs a context, so it is filled into a copy here; config_ itself never
    // holds it.
    RenderAnimatedSize::Config config = config_;
    config.textDirection = Directionality::of(context);
    return std::make_unique<RenderAnimatedSize>(vsync_, std::move(config));
  }

  // Changes go through setters on the existing box, so its controller and tween survive a rebuild
  // and a running animation is not lost.
  void updateRenderObject(BuildContext& context, RenderObject& renderObject) const override {
    auto& box = static_cast<RenderAnimatedSize&>(renderObject);
    box.setDuration(config_.duration);
    box.setReverseDuration(config_.reverseDuration);
    box.setCurve(config_.curve);
    box.setAlignment(config_.alignment);
    box.setTextDirection(Directionality::of(context));
    box.setClipBehavior(config_.clipBehavior);
    box.setOnEnd(config_.onEnd);
  }

 private:
  RenderAnimatedSize::Config config_;
  // The state that builds this widget outlives the render object made from it.
  TickerProvider& vsync_;
};

class AnimatedSizeState : public SingleTickerProviderState<AnimatedSize> {
 public:
  WidgetRef build(BuildContext&) override { return make<AnimatedSizeBox>(widget().args(), *this); }
  // The ticker belongs to the render object, which stops it when it goes.
  void dispose() override {}
};

}  // namespace

std::unique_ptr<StateBase> AnimatedSize::createState() const {
  return std::make_unique<AnimatedSizeState>();
}

}  // namespace ui
