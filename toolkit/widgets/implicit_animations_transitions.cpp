/*
 * Shifts a child at paint time and rebuilds widgets when a listenable notifies. The render box
 * turns its fractional translation into pixels from its own size and uses that same shift for
 * painting, coordinate conversion and, if asked, hit testing. The builder state subscribes to its
 * widget's listenable, and each notification calls setState(), which leads back to the widget's
 * builder. SlideTransition joins the two: its builder reads the animation's current offset and
 * wraps the unchanged child in a new FractionalTranslation.
 */
#include "toolkit/widgets/implicit_animations_transitions.h"

#include "toolkit/foundation/change_notifier.h"
#include "toolkit/rendering/painting_context.h"

namespace ui {

// -- FractionalTranslation --------------------------------------------------------------------

void RenderFractionalTranslation::setTranslation(Offset t) {
  // An unchanged offset costs no repaint. A changed one needs paint only, since layout never reads
  // the translation.
  if (t == translation_) return;
  translation_ = t;
  markNeedsPaint();
}

bool RenderFractionalTranslation::hitTest(BoxHitTestResult& result, Offset position) {
  // The shifted child may lie outside this box: ask it directly.
  return hitTestChildren(result, position);
}

bool RenderFractionalTranslation::hitTestChildren(BoxHitTestResult& result, Offset position) {
  if (child_ == nullptr) return false;
  // With transformHitTests_ off, the child answers at its laid-out place, not where it is drawn.
  if (!transformHitTests_) return child_->hitTest(result, position);
  // A translation of 0.25 in a box 200 wide shifts by 50 pixels, so the child's x = 10 is drawn at
  // x = 60.
  const Offset s = shift();
  return result.addWithPaintOffset(&s, position, [this](BoxHitTestResult& r, Offset p) {
    return child_->hitTest(r, p);
  });
}

void RenderFractionalTranslation::paint(PaintingContext& context, Offset offset) {
  if (child_ != nullptr) context.paintChild(child_, offset + shift());
}

// Must use the same shift as paint(), or converted coordinates would not match what is drawn.
void RenderFractionalTranslation::applyPaintTransform(RenderObject*, Matrix4& transform) const {
  const Offset s = shift();
  transform.translate(s.dx, s.dy);
}

std::unique_ptr<RenderObject> FractionalTranslation::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderFractionalTranslation>(translation_, transformHitTests_);
}

void FractionalTranslation::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& box = static_cast<RenderFractionalTranslation&>(ro);
  box.setTranslation(translation_);
  box.setTransformHitTests(transformHitTests_);
}

// -- AnimatedBuilder ----------------------------------------------------------------------------

namespace {

class AnimatedBuilderState : public State<AnimatedBuilder> {
 public:
  void initState() override { listen(); }
  void didUpdateWidget(const AnimatedBuilder& oldWidget) override {
    // A new builder or child needs no work here, because build() reads both from the current
    // widget.
    if (oldWidget.listenable() != widget().listenable()) listen();
  }
  void dispose() override { registration_.reset(); }
  WidgetRef build(BuildContext& context) override {
    return widget().builder()(context, widget().child());
  }

 private:
  void listen() {
    // The widget holds the listenable, and this state holds the widget, so the raw pointer
    // in the registration stays valid until it is replaced or reset.
    registration_ = ListenerRegistration(widget().listenable().get(), [this] { setState(); });
  }
  ListenerRegistration registration_;
};

}  // namespace

std::unique_ptr<StateBase> AnimatedBuilder::createState() const {
  return std::make_unique<AnimatedBuilderState>();
}

// -- Transitions ------------------------------------------------------------------------------

// -- Transitions ------------------------------------------------------------------------------

SlideTransition::SlideTransition(AnimationPtr<Offset> position, WidgetRef child, KeyRef key)
    : AnimatedBuilder(
          position,
          [position](BuildContext&, const WidgetRef& child) -> WidgetRef {
            return make<FractionalTranslation>(position->value(), child);
          },
          std::move(child), std::move(key)) {}

}  // namespace ui
