#pragma once

// AnimatedSize: a box that follows its child's size over time instead of jumping to it.

#include <functional>
#include <memory>
#include <optional>

#include "toolkit/animation/animation_controller.h"
#include "toolkit/animation/animations.h"
#include "toolkit/animation/tween.h"
#include "toolkit/painting/alignment.h"
#include "toolkit/rendering/clip.h"
#include "toolkit/rendering/shifted_box.h"
#include "toolkit/widgets/render_object_widget.h"
#include "toolkit/widgets/ticker_provider.h"

namespace ui {

// Lays its child out with the incoming constraints and takes a size that moves from the
// size it had towards the child's new size whenever the child's size changes. While the box
// is smaller than the child, the child is aligned inside it and clipped.
class RenderAnimatedSize : public RenderAligningShiftedBox {
 public:
  struct Config {
    Duration duration{0};
    std::optional<Duration> reverseDuration = std::nullopt;
    CurvePtr curve = nullptr;
    AlignmentGeometry alignment = Alignment::center();
    TextDirection textDirection = TextDirection::ltr;
    Clip clipBehavior = Clip::hardEdge;
    std::function<void()> onEnd = {};
  };

  RenderAnimatedSize(TickerProvider& vsync, Config config);
  ~RenderAnimatedSize() override;

  void setDuration(Duration d) { controller_->setDuration(d); }
  void setReverseDuration(std::optional<Duration> d) { controller_->setReverseDuration(d); }
  void setCurve(CurvePtr curve) { curved_->setCurve(std::move(curve)); }
  void setClipBehavior(Clip clip);
  void setOnEnd(std::function<void()> onEnd) { onEnd_ = std::move(onEnd); }
  void setVsync(TickerProvider& vsync) { controller_->resync(vsync); }

  bool isAnimating() const { return controller_->isRunning(); }

  void attach(PipelineOwner* owner) override;
  void detach() override;
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  void performLayout() override;
  double computeMinIntrinsicWidth(double height) const override;
  double computeMaxIntrinsicWidth(double height) const override;
  double computeMinIntrinsicHeight(double width) const override;
  double computeMaxIntrinsicHeight(double width) const override;

 private:
  AnimationControllerPtr controller_;
  std::shared_ptr<CurvedAnimation> curved_;
  std::optional<Tween<Size>> tween_;
  Size animatedSize_;
  Clip clipBehavior_;
  std::function<void()> onEnd_;
  bool hasVisualOverflow_ = false;
  bool inLayout_ = false;
  bool resumeOnAttach_ = false;
};

class AnimatedSize : public StatefulWidget {
 public:
  struct Args {
    WidgetRef child = nullptr;
    Duration duration{0};
    std::optional<Duration> reverseDuration = std::nullopt;  // `duration` when absent
    CurvePtr curve = nullptr;                                // linear when absent
    AlignmentGeometry alignment = Alignment::center();
    Clip clipBehavior = Clip::hardEdge;
    std::function<void()> onEnd = {};
    KeyRef key = nullptr;
  };

  explicit AnimatedSize(Args args) : StatefulWidget(args.key), args_(std::move(args)) {
    if (!args_.curve) args_.curve = Curves::linear();
  }
  AnimatedSize(WidgetRef child, Duration duration, CurvePtr curve = nullptr,
               AlignmentGeometry alignment = Alignment::center(), KeyRef key = nullptr)
      : AnimatedSize(Args{.child = std::move(child),
                          .duration = duration,
                          .curve = std::move(curve),
                          .alignment = alignment,
                          .key = std::move(key)}) {}

  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  Args args_;
};

}  // namespace ui
