/*
 * Slides a modal panel in from a side edge over a dimming barrier, and draws the panel itself as a
 * full-height sheet. One animation controller value, 0 for closed and 1 for open, drives the
 * panel's visible width and the barrier's opacity. Changes of the owner's open flag, taps on the
 * barrier, dismiss intents and horizontal drags all end up moving that value. The widgets stay in
 * the tree until the closing run ends, and only then does focus go back and the owner hear that
 * the drawer has closed. The panel finds its side through an inherited scope placed around it by
 * the host.
 */
#include "toolkit/material/drawer.h"

#include <algorithm>
#include <cmath>

#include "toolkit/animation/animation_controller.h"
#include "toolkit/material/material.h"
#include "toolkit/material/theme.h"
#include "toolkit/painting/shape_borders.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/widgets/actions.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/focus_scope.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/implicit_animations_transitions.h"
#include "toolkit/widgets/media_query.h"
#include "toolkit/widgets/modal_barrier.h"
#include "toolkit/widgets/stack.h"
#include "toolkit/widgets/ticker_provider.h"

namespace ui {

namespace DrawerMotion {
const CurvePtr& enterCurve() {
  // Built on the first call and shared from then on, so the returned reference stays valid for
  // callers.
  static const CurvePtr curve = makeCurve<Cubic>(0.05, 0.7, 0.1, 1.0);
  return curve;
}
const CurvePtr& exitCurve() {
  static const CurvePtr curve = makeCurve<Cubic>(0.3, 0.0, 0.8, 0.15);
  return curve;
}
}  // namespace DrawerMotion

namespace {

// Tells the drawer inside which side it comes from, so that it rounds the right corners.
class DrawerSideScope : public InheritedWidget {
 public:
  DrawerSideScope(DrawerAlignment alignment, WidgetRef child)
      : InheritedWidget(std::move(child), nullptr), alignment_(alignment) {}
  DrawerAlignment alignment() const { return alignment_; }
  // Only a change of side rebuilds dependents; a new child alone does not.
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const DrawerSideScope&>(old).alignment_ != alignment_;
  }

 private:
  DrawerAlignment alignment_;
};

class DrawerHostState : public SingleTickerProviderState<DrawerHost> {
 public:
  void initState() override {
    controller_ = AnimationController::create({.duration = DrawerMotion::kEnterDuration,
                                               .reverseDuration = DrawerMotion::kExitDuration,
                                               .vsync = this,
                                               .debugLabel = "DrawerHost"});
    // Registered before show() can start a run, so no status change is missed.
    controller_->addStatusListener([this](AnimationStatus status) { statusChanged(status); });
    if (widget().args().open) show();
  }

  // Acts on a change of the flag, not on its value. After the user closes the drawer, an owner
  // that leaves open at true does not reopen it; the flag has to go to false and then to true
  // again.
  void didUpdateWidget(const DrawerHost& old) override {
    const bool open = widget().args().open;
    if (open == old.args().open) return;
    if (open) {
      show();
    } else {
      hide();
    }
  }

  void dispose() override {
    // The controller uses this state as its vsync, so it goes before the base class is torn down.
    controller_->dispose();
    SingleTickerProviderState<DrawerHost>::dispose();
  }

  WidgetRef build(BuildContext& context) override {
    const DrawerHost::Args& args = widget().args();
    // While closed, the host takes no space and keeps neither the barrier nor the drawer in the
    // tree.
    if (!shown_ || !args.drawer) return make<SizedBox>(0.0, 0.0);
    const ThemeData& theme = Theme::of(context);
    const Color scrim = args.scrimColor.value_or(
        theme.colorScheme.scrim().withOpacity(DrawerMotion::kScrimOpacity));
    const bool fromStart = args.alignment == DrawerAlignment::start;

    // Sized by the drawer itself, shown for the controller's share of its width from the edge.
    WidgetRef drawer =
        make<RepaintBoundary>(make<FocusScope>(FocusScope::Args{
                                  .child = make<DrawerSideScope>(args.alignment, args.drawer),
                                  .focusNode = focusScope_,
                                  .debugLabel = "drawer"}),
                              drawerKey_);
    auto controller = controller_;
    WidgetRef slide = make<AnimatedBuilder>(
        controller_,
        [controller, scrim, fromStart, this](BuildContext&, const WidgetRef& child) -> WidgetRef {
          // The inner Align is t times as wide as the drawer and holds it by its inner edge, while
          // the outer one pins that box to the screen edge. With a 360 wide drawer and t = 0.25,
          // the box is 90 wide and shows the drawer's innermost 90. The barrier's opacity is
          // scaled by the same t.
          const double t = controller->value();
          return make<Stack>(Stack::Args{
              .fit = StackFit::expand,
              .children = {
                  make<ModalBarrier>(
                      ModalBarrier::Args{.color = scrim.withOpacity(scrim.opacity() * t),
                                         .onDismiss = [this] { requestClose(); }}),
                  make<Align>(fromStart ? AlignmentDirectional::centerStart()
                                        : AlignmentDirectional::centerEnd(),
                              make<Align>(fromStart ? AlignmentDirectional::centerEnd()
                                                    : AlignmentDirectional::centerStart(),
                                          child, t)),
              }});
        },
        std::move(drawer));

    return make<Actions>(
        ActionMap{actionFor<DismissIntent>([this](const DismissIntent&) { requestClose(); })},
        make<GestureDetector>(GestureDetector::Args{
            .onHorizontalDragStart = [this](const DragStartDetails&) { dragStart(); },
            .onHorizontalDragUpdate =
                [this](const DragUpdateDetails& d) { dragUpdate(d.primaryDelta.value_or(0)); },
            .onHorizontalDragEnd =
                [this](const DragEndDetails& d) { settle(d.velocity.pixelsPerSecond.dx); },
            .onHorizontalDragCancel = [this] { settle(0); },
            .behavior = HitTestBehavior::opaque,
            // From where the finger went down, so that the drawer stays under it.
            .dragStartBehavior = DragStartBehavior::down,
            .child = std::move(slide)}));
  }

 private:
  // +1 when a move to the right opens the drawer, -1 when a move to the left does.
  double openingSign() {
    const bool rtl = Directionality::of(context()) == TextDirection::rtl;
    // The two conditions cancel out: a start drawer comes from the left in left-to-right text and
    // from the right in right-to-left text, and an end drawer does the opposite.
    const bool fromLeft = (widget().args().alignment == DrawerAlignment::start) != rtl;
    return fromLeft ? 1.0 : -1.0;
  }

  // Never returns zero, because dragUpdate() divides by it. The fallback of 360 serves until the
  // drawer has been laid out with a width.
  double drawerWidth() const {
    if (auto* box = dynamic_cast<RenderBox*>(drawerKey_->currentRenderObject())) {
      if (box->hasSize() && box->size().width > 0) return box->size().width;
    }
    return 360.0;
  }

  void show() {
    // Reopening during the closing run skips this block, so the focus remembered from before the
    // first opening is not replaced by a node inside the drawer.
    if (!shown_) {
      shown_ = true;
      auto* manager = FocusManager::current();
      FocusNode* previous = manager ? manager->primaryFocus() : nullptr;
      previousFocus_ = previous;
      previousFocusLife_ = previous ? previous->lifetime() : std::weak_ptr<const void>();
      focusWhenBuilt();
      setState();
    }
    controller_->animateTo(1.0, std::nullopt, DrawerMotion::enterCurve());
  }

  void hide() {
    if (!shown_ || controller_->status() == AnimationStatus::reverse) return;
    // A drag may already have brought the value to 0, where no further status change would report
    // the end, so the close is finished here directly.
    if (controller_->isDismissed()) {
      closed();
      return;
    }
    controller_->animateBack(0.0, std::nullopt, DrawerMotion::exitCurve());
  }

  // The user closed the drawer: it goes at once, and the owner is told so that its wish
  // follows (a later wish to open then opens it again).
  void requestClose() {
    if (!shown_) return;
    // The owner may answer by setting its flag to false, which leads to hide() again through
    // didUpdateWidget(); that second call finds the close running or done and returns.
    if (auto& onCloseRequested = widget().args().onCloseRequested) onCloseRequested();
    hide();
  }

  void dragStart() {
    if (!shown_) return;
    dragging_ = true;
    // Lets the finger take over a drawer that is still moving, from wherever it is.
    controller_->stop();
  }

  void dragUpdate(double delta) {
    if (!dragging_) return;
    // Turns pixels into a share of the width. For a left-hand drawer 360 wide, a delta of -36
    // lowers the value by 0.1; for a right-hand one, +36 does the same.
    controller_->setValue(controller_->value() + openingSign() * delta / drawerWidth());
  }

  // A fast release is decided by its direction alone, a slow one by position, with exactly half
  // counting as open. Flinging a right-hand drawer to the right gives a negative towardOpen and
  // closes it even if it is almost fully open. A cancelled drag arrives with velocity 0, so
  // position decides.
  void settle(double velocityX) {
    if (!dragging_) return;
    dragging_ = false;
    const double towardOpen = openingSign() * velocityX;
    const bool open = std::abs(velocityX) >= DrawerMotion::kMinFlingVelocity
                          ? towardOpen > 0
                          : controller_->value() >= 0.5;
    if (open) {
      controller_->animateTo(1.0, std::nullopt, DrawerMotion::enterCurve());
    } else {
      requestClose();
    }
  }

  void statusChanged(AnimationStatus status) {
    // A drag that pulls the drawer fully closed is not yet a close: the finger may come back.
    if (status == AnimationStatus::dismissed && shown_ && !dragging_) closed();
  }

  void closed() {
    shown_ = false;
    // The lifetime token is tested first because the raw pointer may dangle once the node is gone.
    // If nothing had focus at opening, the token is empty and counts as expired, so the drawer's
    // scope just gives up its focus.
    if (!previousFocusLife_.expired() && previousFocus_ && previousFocus_->attached()) {
      previousFocus_->requestFocus();
    } else if (focusScope_->hasFocus()) {
      focusScope_->unfocus();
    }
    previousFocus_ = nullptr;
    if (mounted()) setState();
    // Runs last, when the state already says closed.
    if (auto& onClosed = widget().args().onClosed) onClosed();
  }

  // The scope joins the focus tree when the drawer is built: at the end of the frame.
  void focusWhenBuilt() {
    auto* binding = WidgetsBinding::instance();
    if (!binding) return;
    std::weak_ptr<const void> life = alive_;
    binding->addPostFrameCallback([this, life](Duration) {
      // The callback can outlive this state, so the token is checked before any member is touched.
      // A drawer closed again before the frame ended must not take focus.
      if (life.expired() || !shown_) return;
      focusScope_->requestFocus();
    });
  }

  AnimationControllerPtr controller_;
  std::shared_ptr<FocusScopeNode> focusScope_ = std::make_shared<FocusScopeNode>("drawer");
  GlobalKeyRef drawerKey_ = GlobalKey::create();
  // Not owned; use it only after checking previousFocusLife_.
  FocusNode* previousFocus_ = nullptr;
  std::weak_ptr<const void> previousFocusLife_;
  // Expires with this state; pending frame callbacks hold a weak reference to it.
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
  // The drawer is in the tree: from the wish to open until it has slid out.
  bool shown_ = false;
  bool dragging_ = false;
};

}  // namespace

std::unique_ptr<StateBase> DrawerHost::createState() const {
  return std::make_unique<DrawerHostState>();
}

// Empty outside a host. The lookup also makes the caller rebuild when the side changes.
std::optional<DrawerAlignment> DrawerHost::alignmentOf(BuildContext& context) {
  auto* scope = context.dependOnInheritedWidgetOfExactType<DrawerSideScope>();
  return scope ? std::optional(scope->alignment()) : std::nullopt;
}

WidgetRef Drawer::build(BuildContext& context) const {
  const ThemeData& theme = Theme::of(context);
  ShapeBorderPtr shape = args_.shape;
  if (!shape) {
    const Radius r = Radius::circular(16);
    // Without a host the result is empty and compares unequal to end, so the drawer is shaped as a
    // start drawer.
    const bool end = DrawerHost::alignmentOf(context) == DrawerAlignment::end;
    const BorderRadiusDirectional corners =
        end ? BorderRadiusDirectional{r, {}, r, {}} : BorderRadiusDirectional{{}, r, {}, r};
    // Corners are chosen by start and end, then resolved to left and right, so the rounded ones
    // face the content in both text directions: an end drawer in left-to-right text gets its left
    // corners rounded.
    shape = std::make_shared<RoundedRectangleBorder>(BorderSide::none(),
                                                     corners.resolve(Directionality::of(context)));
  }
  // The infinite height makes the sheet fill the height its parent allows, and the clip keeps the
  // child inside the rounded corners.
  return make<SizedBox>(args_.width, kInfinity,
                        make<Material>(Material::Args{.elevation = args_.elevation,
                                                      .color = args_.backgroundColor.value_or(
                                                          theme.colorScheme.surfaceContainerLow()),
                                                      .shadowColor = args_.shadowColor,
                                                      .shape = shape,
                                                      .clipBehavior = Clip::antiAlias,
                                                      .child = args_.child}));
}

}  // namespace ui
