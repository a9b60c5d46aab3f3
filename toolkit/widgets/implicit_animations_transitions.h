#pragma once

// Widgets driven by an animation someone else owns: they rebuild (cheaply, only themselves)
// whenever the animation ticks. AnimatedSwitcher and AnimatedCrossFade build on them.

#include <functional>
#include <memory>

#include "toolkit/animation/animation.h"
#include "toolkit/foundation/change_notifier.h"
#include "toolkit/painting/alignment.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/widgets/render_object_widget.h"

namespace ui {

// Paints (and hit-tests) its child shifted by `translation` in fractions of the child's
// size; layout is untouched.
class RenderFractionalTranslation : public RenderProxyBox {
 public:
  explicit RenderFractionalTranslation(Offset translation = {}, bool transformHitTests = true)
      : translation_(translation), transformHitTests_(transformHitTests) {}
  Offset translation() const { return translation_; }
  void setTranslation(Offset t);
  void setTransformHitTests(bool v) { transformHitTests_ = v; }

  bool hitTest(BoxHitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;
  void applyPaintTransform(RenderObject* child, Matrix4& transform) const override;

 protected:
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;

 private:
  Offset shift() const { return Offset(translation_.dx * size().width, translation_.dy * size().height); }
  Offset translation_;
  bool transformHitTests_;
};

class FractionalTranslation : public SingleChildRenderObjectWidget {
 public:
  FractionalTranslation(Offset translation, WidgetRef child, bool transformHitTests = true,
                        KeyRef key = nullptr)
      : SingleChildRenderObjectWidget(std::move(child), std::move(key)),
        translation_(translation),
        transformHitTests_(transformHitTests) {}
  Offset translation() const { return translation_; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& renderObject) const override;

 private:
  Offset translation_;
  bool transformHitTests_;
};

// Rebuilds `builder` whenever `listenable` notifies. `child` is handed to the builder
// untouched, so a subtree that does not depend on the animation is not rebuilt.
class AnimatedBuilder : public StatefulWidget {
 public:
  using BuilderFn = std::function<WidgetRef(BuildContext&, const WidgetRef& child)>;

  AnimatedBuilder(std::shared_ptr<Listenable> listenable, BuilderFn builder,
                  WidgetRef child = nullptr, KeyRef key = nullptr)
      : StatefulWidget(std::move(key)),
        listenable_(std::move(listenable)),
        builder_(std::move(builder)),
        child_(std::move(child)) {}

  const std::shared_ptr<Listenable>& listenable() const { return listenable_; }
  const BuilderFn& builder() const { return builder_; }
  const WidgetRef& child() const { return child_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  std::shared_ptr<Listenable> listenable_;
  BuilderFn builder_;
  WidgetRef child_;
};

// The transitions below are AnimatedBuilders with a fixed builder.

// The child at the animation's opacity (0 transparent .. 1 opaque).
class FadeTransition : public AnimatedBuilder {
 public:
  FadeTransition(AnimationPtr<double> opacity, WidgetRef child, KeyRef key = nullptr);
};

// The child scaled by the animation's value about `alignment`.
class ScaleTransition : public AnimatedBuilder {
 public:
  ScaleTransition(AnimationPtr<double> scale, WidgetRef child,
                  Alignment alignment = Alignment::center(), KeyRef key = nullptr);
};

// The child turned by the animation's value in full turns (clockwise) about `alignment`.
class RotationTransition : public AnimatedBuilder {
 public:
  RotationTransition(AnimationPtr<double> turns, WidgetRef child,
                     Alignment alignment = Alignment::center(), KeyRef key = nullptr);
};

// The child shifted by the animation's offset, in fractions of the child's size.
class SlideTransition : public AnimatedBuilder {
 public:
  SlideTransition(AnimationPtr<Offset> position, WidgetRef child, KeyRef key = nullptr);
};

}  // namespace ui
