/*
 * Shows a tooltip's bubble in the overlay and decides when it comes and goes. Hovering, gestures
 * and ensureTooltipVisible all lead to show(), which measures the child, inserts an overlay entry
 * and starts the fade in. hideTooltip() runs the fade backwards, and the controller's dismissed
 * status then calls removeEntry(). A bubble counts as visible as long as entry_ is set, fading out
 * included. Inside the entry, RenderTooltipPosition places the bubble around the target point that
 * show() stored.
 */
#include "toolkit/widgets/tooltip.h"

#include <algorithm>
#include <vector>

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/implicit_animations_transitions.h"
#include "toolkit/widgets/pointer_listener.h"
#include "toolkit/widgets/text.h"

namespace ui {

namespace {

// At most one bubble is up at a time: a new one sends the others away.
std::vector<TooltipState*>& openTooltips() {
  // Raw pointers: removeEntry() takes a state out, and both deactivate() and dispose() call it, so
  // none is left behind by a destroyed state.
  static std::vector<TooltipState*> open;
  return open;
}

std::shared_ptr<const BoxDecoration> defaultDecoration() {
  static const auto decoration = [] {
    auto d = std::make_shared<BoxDecoration>();
    d->color = Color::fromARGB32(0xFF616161).withOpacity(0.9);
    d->borderRadius = BorderRadius::circular(4);
    return std::shared_ptr<const BoxDecoration>(d);
  }();
  return decoration;
}

}  // namespace

std::string Tooltip::plainMessage() const {
  // The rich message wins even if its plain text is empty, in which case no bubble is shown.
  return args_.richMessage ? args_.richMessage->toPlainText() : args_.message;
}

std::unique_ptr<StateBase> Tooltip::createState() const {
  return std::make_unique<TooltipState>();
}

void TooltipState::initState() {
  controller_ = AnimationController::create({.duration = Tooltip::fadeInDuration,
                                             .reverseDuration = Tooltip::fadeOutDuration,
                                             .vsync = this,
                                             .debugLabel = "Tooltip"});
  controller_->addStatusListener([this](AnimationStatus status) {
    // The end of the fade out is what takes the bubble from the overlay; without this an invisible
    // entry would stay there.
    if (status == AnimationStatus::dismissed) removeEntry();
  });
  if (auto* binding = WidgetsBinding::instance()) {
    pointerRoute_ =
        binding->addPointerRoute([this](const PointerEvent& e) { handlePointerAnywhere(e); });
  }
}

void TooltipState::didUpdateWidget(const Tooltip& oldWidget) {
  (void)oldWidget;
  // The bubble is built by the overlay, not below this state, so a new message or style reaches it
  // through this call.
  if (entry_) entry_->markNeedsBuild();
}

void TooltipState::deactivate() {
  waitTimer_.cancel();
  hideTimer_.cancel();
  // No fade here: the bubble must not outlast its child's place in the tree.
  removeEntry();
}

void TooltipState::dispose() {
  waitTimer_.cancel();
  hideTimer_.cancel();
  removeEntry();
  if (pointerRoute_) {
    if (auto* binding = WidgetsBinding::instance()) binding->removePointerRoute(pointerRoute_);
  }
  // After removeEntry(), which may still use the controller, and before the base class, which
  // reports tickers that are still active.
  controller_->dispose();
  SingleTickerProviderState<Tooltip>::dispose();
}

WidgetRef TooltipState::build(BuildContext&) {
  const auto& args = widget().args();
  WidgetRef child = args.child ? args.child : SizedBox::shrink();
  // With nothing to say, the child gets neither hover nor gesture handling.
  if (widget().plainMessage().empty()) return child;
  if (args.triggerMode == TooltipTriggerMode::longPress) {
    LongPressCallbacks longPress;
    longPress.onLongPress = [this] { show(false); };
    child = make<GestureDetector>(GestureDetector::Args{
        .longPress = longPress, .behavior = HitTestBehavior::opaque, .child = child});
  } else if (args.triggerMode == TooltipTriggerMode::tap) {
    child = make<GestureDetector>(GestureDetector::Args{
        .onTap = [this] { show(false); }, .behavior = HitTestBehavior::opaque, .child = child});
  }
  return make<MouseRegion>(MouseRegion::Args{
      .onEnter =
          [this](const PointerEvent&) {
            hovering_ = true;
            hideTimer_.cancel();
            // Also true during a fade out: coming back with the mouse turns the fade around at
            // once instead of waiting again.
            if (visible()) {
              controller_->forward();
              return;
            }
            waitTimer_ = Timer::once(widget().args().waitDuration, [this] { show(true); });
          },
      .onExit =
          [this](const PointerEvent&) {
            hovering_ = false;
            // Leaving early cancels the opening: with a wait of 800 ms, a mouse that passes over
            // in 300 ms shows nothing.
            waitTimer_.cancel();
            if (visible()) {
              hideTimer_ = Timer::once(widget().args().exitDuration, [this] { hideTooltip(); });
            }
          },
      .opaque = false,
      .child = child});
}

bool TooltipState::ensureTooltipVisible() {
  // Under the mouse the bubble gets no hide timer, and leaving the child closes it.
  show(hovering_);
  return visible();
}

void TooltipState::show(bool untilExit) {
  // Both go first, so that a timer from an earlier hover or showing can neither reopen this bubble
  // nor close it early.
  waitTimer_.cancel();
  hideTimer_.cancel();
  if (!mounted() || widget().plainMessage().empty()) return;
  OverlayState* overlay = Overlay::maybeOf(context());
  if (!overlay) {
    reportFrameworkError("A Tooltip has no Overlay above it to show \"" + widget().plainMessage() +
                         "\" in");
    return;
  }
  auto* box = dynamic_cast<RenderBox*>(context().findRenderObject());
  auto* overlayBox = overlay->context().findRenderObject();
  if (!box || !box->hasSize()) return;
  const Size size = box->size();
  // The child's centre in the overlay's coordinates, where the bubble is laid out: a 100 by 40
  // child at (200, 300) gives (250, 320). It is measured on show() alone, so an open bubble does
  // not follow a child that moves.
  target_ = box->localToGlobal(Offset(size.width / 2, size.height / 2), overlayBox);

  // A copy, because removeEntry() erases from the list while the loop runs.
  auto others = openTooltips();
  for (TooltipState* other : others) {
    if (other != this) other->removeEntry();
  }
  if (!entry_) {
    entry_ = OverlayEntry::create({.builder = [this](BuildContext& c) { return buildBubble(c); }});
    overlay->insert(entry_);
    openTooltips().push_back(this);
  } else {
    // Already up, perhaps fading out: the entry is rebuilt with the new target and forward()
    // brings it back to full.
    entry_->markNeedsBuild();
  }
  controller_->forward();
  if (!untilExit) {
    hideTimer_ = Timer::once(widget().args().showDuration, [this] { hideTooltip(); });
  }
}

void TooltipState::hideTooltip() {
  waitTimer_.cancel();
  hideTimer_.cancel();
  if (!entry_) return;
  // A dismissed controller has no fade left to run, so no status change would come to remove the
  // entry.
  if (controller_->isDismissed()) {
    removeEntry();
  } else {
    controller_->reverse();
  }
}

void TooltipState::removeEntry() {
  std::erase(openTooltips(), this);
  if (!entry_) return;
  // entry_ is cleared before the controller is reset: setValue(0.0) can report dismissed and call
  // this method again, and that inner call must find nothing to do.
  OverlayEntryRef entry = std::move(entry_);
  entry_.reset();
  entry->remove();
  if (!controller_->isDismissed()) controller_->setValue(0.0);
}

void TooltipState::handlePointerAnywhere(const PointerEvent& event) {
  // A press anywhere (the child included) puts the bubble away.
  if (!visible() || event.change != PointerChange::down) return;
  if (!widget().args().enableTapToDismiss) return;
  hideTooltip();
}

WidgetRef TooltipState::buildBubble(BuildContext&) {
  const auto& args = widget().args();
  TextStyle style;
  style.color = Color::white();
  style.fontSize = 12;
  if (args.textStyle) style = style.merge(*args.textStyle);
  Text::Args textArgs{.style = style, .textAlign = args.textAlign};
  WidgetRef text = args.richMessage ? WidgetRef(Text::rich(args.richMessage, textArgs))
                                    : WidgetRef(make<Text>(args.message, textArgs));
  // The default asks for a height of at least 24 with no other limit. The factors of 1.0 make
  // Center as large as the text, where it would otherwise fill the room offered.
  WidgetRef bubble = make<ConstrainedBox>(
      args.constraints.value_or(BoxConstraints(0, kInfinity, 24, kInfinity)),
      make<DecoratedBox>(args.decoration ? args.decoration : defaultDecoration(),
                         make<Padding>(args.padding, make<Center>(text, 1.0, 1.0))));
  bubble = make<Padding>(args.margin, bubble);
  // TooltipPosition covers the whole overlay, so without IgnorePointer it could keep the mouse and
  // taps from the widgets underneath.
  return make<IgnorePointer>(make<TooltipPosition>(target_, args.verticalOffset, args.preferBelow,
                                                   make<FadeTransition>(controller_, bubble)));
}

// ---- Placement -----------------------------------------------------------------------------

Offset RenderTooltipPosition::positionFor(Size size, Size childSize, Offset target,
                                          double verticalOffset, bool preferBelow,
                                          double edgeMargin) {
  // Vertically: the preferred side when it fits, else the other side when that fits, else
  // the preferred side anyway.
  const bool fitsBelow = target.dy + verticalOffset + childSize.height <= size.height - edgeMargin;
  const bool fitsAbove = target.dy - verticalOffset - childSize.height >= edgeMargin;
  // The preferred side loses only when it does not fit and the other does. In a height of 600 with
  // target 560, offset 24, child height 30 and margin 10, below would end at 614, past 590; above
  // starts at 506, so y is 506.
  const bool below = preferBelow ? (fitsBelow || !fitsAbove) : !(fitsAbove || !fitsBelow);
  const double y = below ? std::min(target.dy + verticalOffset, size.height - edgeMargin)
                         : std::max(target.dy - verticalOffset - childSize.height, edgeMargin);
  // Horizontally: centred on the target, kept off the edges.
  double x;
  // Too wide for both margins: centred in the box, even past its edges. A 320 wide child in 300
  // gets x = -10.
  if (size.width - edgeMargin * 2 < childSize.width) {
    x = (size.width - childSize.width) / 2;
  } else {
    // The clamp needs its lower bound not above the upper one, which the test above ensures. In a
    // width of 400, a 100 wide child with target 30 is nearer than 60 to the left edge and gets x
    // = 10; target 380 gives 290.
    const double targetX = std::clamp(target.dx, edgeMargin, size.width - edgeMargin);
    const double edge = edgeMargin + childSize.width / 2;
    if (targetX < edge) {
      x = edgeMargin;
    } else if (targetX > size.width - edge) {
      x = size.width - edgeMargin - childSize.width;
    } else {
      x = targetX - childSize.width / 2;
    }
  }
  return Offset(x, y);
}

void RenderTooltipPosition::setTarget(Offset target) {
  // show() rebuilds an open bubble even if the child has not moved; an equal target then costs no
  // layout.
  if (target == target_) return;
  target_ = target;
  markNeedsLayout();
}

void RenderTooltipPosition::setVerticalOffset(double offset) {
  if (offset == verticalOffset_) return;
  verticalOffset_ = offset;
  markNeedsLayout();
}

void RenderTooltipPosition::setPreferBelow(bool preferBelow) {
  if (preferBelow == preferBelow_) return;
  preferBelow_ = preferBelow;
  markNeedsLayout();
}

void RenderTooltipPosition::performLayout() {
  // Needs bounded constraints, as it takes all the room. The child is loosened to pick its own
  // size, and true is passed because that size is read for the offset.
  setSize(constraints().biggest());
  if (!child_) return;
  child_->layout(constraints().loosen(), true);
  boxParentData(child_)->offset =
      positionFor(size(), child_->size(), target_, verticalOffset_, preferBelow_);
}

std::unique_ptr<RenderObject> TooltipPosition::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderTooltipPosition>(target_, verticalOffset_, preferBelow_);
}

void TooltipPosition::updateRenderObject(BuildContext&, RenderObject& ro) const {
  auto& r = static_cast<RenderTooltipPosition&>(ro);
  r.setTarget(target_);
  r.setVerticalOffset(verticalOffset_);
  r.setPreferBelow(preferBelow_);
}

Finder find::byTooltip(std::string message) {
  return byWidgetPredicate(
      [message](const Widget& w) {
        auto* tooltip = dynamic_cast<const Tooltip*>(&w);
        return tooltip && tooltip->plainMessage() == message;
      },
      "tooltip \"" + message + "\"");
}

}  // namespace ui
