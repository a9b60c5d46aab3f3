/*
 * Connects a scroll position to its input: touch and pen drags, wheel and trackpad events, keys,
 * and requests to bring a widget into view. ScrollableState creates the position, attaches it to a
 * controller and passes its notifications into the widget tree. Its build wraps the viewport in
 * the optional scrollbar, drag recognizer, pointer listener, focus, actions and shortcuts; the
 * input handlers translate events into signed offset changes and leave the motion to the position.
 * Handlers that may run later hold the position weakly, and dispose detaches it before the state
 * goes away.
 */
#include "toolkit/widgets/scrollable.h"

#include <algorithm>
#include <cmath>

#include "toolkit/gestures/gesture_binding.h"
#include "toolkit/rendering/viewport_offset.h"
#include "toolkit/widgets/focus_scope.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/hardware_keyboard.h"
#include "toolkit/widgets/pointer_listener.h"
#include "toolkit/widgets/scroll_position.h"
#include "toolkit/widgets/scrollbar.h"
#include "toolkit/widgets/shortcuts.h"

namespace ui {

bool ScrollConfiguration::scrollbarsOf(BuildContext& context) {
  const auto* c = context.dependOnInheritedWidgetOfExactType<ScrollConfiguration>();
  // Without a configuration above, scrollbars are shown.
  return c == nullptr || c->scrollbars();
}

std::unique_ptr<StateBase> Scrollable::createState() const {
  return std::make_unique<ScrollableState>();
}

// Finds the nearest enclosing scrollable, or null. Called with a state's own context, it gives the
// next one outward, which is how ensureVisible climbs.
ScrollableState* Scrollable::maybeOf(const BuildContext& context) {
  return context.findAncestorStateOfType<ScrollableState>();
}

void Scrollable::ensureVisible(const BuildContext& context, std::optional<double> alignment,
                               Duration duration, CurvePtr curve) {
  RenderObject* target = context.findRenderObject();
  if (target == nullptr) return;
  // Each scrollable around the target moves; the outer ones reveal the target through the
  // inner ones' current offsets.
  const RenderObject* from = target->parent();
  for (ScrollableState* s = maybeOf(context); s != nullptr; s = maybeOf(s->context())) {
    RenderAbstractViewport* viewport = RenderAbstractViewport::of(from);
    if (viewport == nullptr) break;
    // Moving past the viewport just found makes the next lookup return the one around it, in step
    // with the next scrollable state.
    from = dynamic_cast<RenderObject*>(viewport)->parent();
    ScrollPosition& position = *s->position();
    double to = position.pixels();
    if (alignment) {
      to = viewport->getOffsetToReveal(*target, *alignment);
    } else {
      // The least move: a target above the view comes to the leading edge, one below it to
      // the trailing edge, one already inside stays.
      const double atStart = viewport->getOffsetToReveal(*target, 0);
      const double atEnd = viewport->getOffsetToReveal(*target, 1);
      // For a target from 300 to 350 in a view 200 high, atStart is 300 and atEnd is 150. Offsets
      // from 150 to 300 already show it whole and stay; 400 goes back to 300, and 100 goes on to
      // 150.
      if (position.pixels() > atStart) {
        to = atStart;
      } else if (position.pixels() < atEnd) {
        to = atEnd;
      }
    }
    // The reveal offset may lie beyond the range, for example for the last item aligned to the
    // leading edge. Clamping here also lets the comparison below recognize a move that would
    // change nothing.
    if (position.hasContentDimensions()) {
      to = std::clamp(to, position.minScrollExtent(),
                      std::max(position.minScrollExtent(), position.maxScrollExtent()));
    }
    if (to != position.pixels()) position.animateTo(to, duration, curve);
  }
}

ScrollableState::ScrollableState() = default;
ScrollableState::~ScrollableState() = default;

void ScrollableState::initState() {
  const auto& args = widget().args();
  controller_ = args.controller;
  if (!controller_) {
    ownController_ = std::make_shared<ScrollController>();
    controller_ = ownController_;
  }
  // The controller has to be settled first, because it supplies the initial offset.
  position_ = std::make_shared<ScrollPosition>(args.axis, controller_->initialScrollOffset());
  position_->setDispatcher([this](ScrollNotification& n) {
    // The callback holds a raw `this`. The check covers a state that is not mounted, and dispose
    // removes the callback altogether.
    if (mounted()) n.dispatch(context());
  });
  if (args.pageFraction) {
    position_->setPageMode(args.pageFraction, controller_->initialPage(), args.pageSnapping);
  }
  focusNode_ = std::make_shared<FocusNode>("Scrollable");
  // Moving the focus from widget to widget passes over the scroll area; a click still gives it the
  // focus through requestFocus in build.
  focusNode_->setSkipTraversal(true);
  // Attached last, so the controller receives a position with its dispatcher and page mode already
  // set.
  controller_->attach(*position_);
}

void ScrollableState::didUpdateWidget(const Scrollable& oldWidget) {
  const auto& args = widget().args();
  position_->setAxis(args.axis);
  if (args.pageFraction != oldWidget.args().pageFraction ||
      args.pageSnapping != oldWidget.args().pageSnapping) {
    // page() returns the initial page until there is a layout, so passing it back keeps that page
    // when the settings change early. Coming from a view without pages, it is empty and page 0 is
    // used.
    position_->setPageMode(args.pageFraction, position_->page().value_or(0), args.pageSnapping);
  }
  // Compares what the two widgets were given, not controller_: when neither names one, the state's
  // own controller stays attached.
  if (args.controller == oldWidget.args().controller) return;
  controller_->detach(*position_);
  if (args.controller) {
    controller_ = args.controller;
  } else {
    // An own controller made earlier is reused when the widget goes back to naming none.
    if (!ownController_) ownController_ = std::make_shared<ScrollController>();
    controller_ = ownController_;
  }
  controller_->attach(*position_);
}

void ScrollableState::dispose() {
  controller_->detach(*position_);
  // Cleared before stopAnimation, which would otherwise send an end notification through a state
  // being disposed. The position itself may live on, since the viewport and scrollbar widgets
  // share it.
  position_->setDispatcher(nullptr);
  position_->stopAnimation();
}

void ScrollableState::scrollByIntent(const ScrollIntent& intent) {
  ScrollPosition& p = *position_;
  // True when the offset has to increase. In a reversed view the two directions swap: toward the
  // end gives a smaller offset, toward the start a larger one.
  const bool grow = intent.towardEnd() != widget().args().reverse;
  // Jumps to an edge skip this branch and use the range below, in page views too.
  if (p.pageExtent() > 0 && intent.type() != ScrollIncrementType::edge) {
    // A page view turns one page for a line or a page key.
    p.animateToPage(std::round(*p.page()) + (grow ? 1 : -1), kKeyScrollDuration * 2,
                    Curves::easeInOut());
    return;
  }
  double delta = 0;
  switch (intent.type()) {
    case ScrollIncrementType::line:
      delta = kLineExtent;
      break;
    case ScrollIncrementType::page:
      delta = kPageFraction * p.viewportDimension();
      break;
    case ScrollIncrementType::edge:
      // Infinity stands for "as far as possible": with a range of 0 to 500, the clamp turns it
      // into 500 or, with the sign changed, into 0.
      delta = std::numeric_limits<double>::infinity();
      break;
  }
  // Toward the end means toward what is shown last: for a reversed view that is a smaller
  // offset.
  double target = p.pixels() + (grow ? delta : -delta);
  if (p.hasContentDimensions()) {
    target =
        std::clamp(target, p.minScrollExtent(), std::max(p.minScrollExtent(), p.maxScrollExtent()));
  }
  // Without a known range an edge jump is still infinite here and is dropped. A target equal to
  // the present offset would only produce an animation that moves nothing.
  if (!std::isfinite(target) || target == p.pixels()) return;
  p.animateTo(target, kKeyScrollDuration, Curves::easeInOut());
}

void ScrollableState::handlePointerSignal(const PointerEvent& event) {
  if (event.change != PointerChange::scroll) return;
  // Ctrl with the wheel zooms; scrolling leaves it to whoever scales.
  if ((event.modifiers & KeyModifiers::control) != 0) return;
  const Axis axis = widget().args().axis;
  // A horizontal view prefers the sideways delta but falls back to the vertical one, so an
  // ordinary wheel can scroll it too.
  double delta = axis == Axis::vertical
                     ? event.scrollDelta.dy
                     : (event.scrollDelta.dx != 0 ? event.scrollDelta.dx : event.scrollDelta.dy);
  if (widget().args().reverse) delta = -delta;
  GestureBinding* gestures = GestureBinding::instance();
  std::weak_ptr<ScrollPosition> weak = position_;
  // Hands the action to the signal resolver and does not perform it, because nested scrollables
  // may all want the same event. The handler may therefore run after this function has returned,
  // so handlers capture the delta by value and the position weakly. Without a gesture binding it
  // runs at once.
  auto claim = [&](std::function<void(const PointerEvent&)> handler) {
    if (gestures != nullptr) {
      gestures->signalResolver().registerHandler(this, std::move(handler));
    } else {
      handler(event);
    }
  };
  if (event.kind == PointerDeviceKind::trackpad && event.scrollPhase != ScrollPhase::none) {
    // Fingers on a trackpad drag the content: one scroll from touch-down to lift.
    switch (event.scrollPhase) {
      case ScrollPhase::start:
        // Fingers touching down without movement only open the scroll. With movement the case
        // falls through, and userScrollBy opens the scroll itself.
        if (!position_->isUserScrolling() && delta == 0) {
          claim([weak](const PointerEvent&) {
            if (auto p = weak.lock()) p->beginUserScroll();
          });
          return;
        }
        [[fallthrough]];
      case ScrollPhase::update:
        // A scrollable that cannot move leaves a new gesture to others. Once its scroll is open it
        // keeps claiming, even at the edge, so the refused part is reported as overscroll and the
        // gesture does not change hands halfway.
        if (!position_->isUserScrolling() && !position_->canScrollBy(delta)) return;
        claim([weak, delta](const PointerEvent&) {
          if (auto p = weak.lock()) p->userScrollBy(delta);
        });
        return;
      case ScrollPhase::end:
        // Only the scrollable whose scroll is open reacts to the lift. The velocity of 0 means no
        // fling starts here, though a snapping page view still settles on its nearest page.
        if (!position_->isUserScrolling()) return;
        claim([weak](const PointerEvent&) {
          if (auto p = weak.lock()) p->endUserScroll(0);
        });
        return;
      case ScrollPhase::none:
        return;
    }
  }
  // A wheel notch moves at once; a scrollable already at that edge lets an outer one take it.
  if (!position_->canScrollBy(delta)) return;
  // pointerScroll tests for room again when it runs, so a position that has reached its edge in
  // the meantime simply does not move.
  claim([weak, delta](const PointerEvent&) {
    if (auto p = weak.lock()) p->pointerScroll(delta);
  });
}

namespace {

// Makes the drag recognizer for one axis; R selects which. The same sign applies to distance and
// velocity, so a fling continues in the direction of the drag: a finger moving up by 10 gives a
// delta of -10, which with sign -1 raises the offset by 10.
template <class R>
GestureRecognizerFactory touchDrag(std::weak_ptr<ScrollPosition> weak, double sign) {
  return recognizerFactory<R>([weak, sign](R& r) {
    // The mouse selects and clicks on a desktop; only fingers and pens drag the content.
    r.supportedDevices = {PointerDeviceKind::touch, PointerDeviceKind::stylus};
    r.onStart = [weak](const DragStartDetails&) {
      if (auto p = weak.lock()) p->beginUserScroll();
    };
    r.onUpdate = [weak, sign](const DragUpdateDetails& d) {
      if (auto p = weak.lock()) p->userScrollBy(sign * d.primaryDelta.value_or(0));
    };
    r.onEnd = [weak, sign](const DragEndDetails& d) {
      if (auto p = weak.lock()) p->endUserScroll(sign * d.primaryVelocity.value_or(0));
    };
    // A cancelled drag is closed like a release at rest; without this the position would stay in
    // its user-scrolling state.
    r.onCancel = [weak] {
      if (auto p = weak.lock()) p->endUserScroll(0);
    };
  });
}

ShortcutActivatorRef key(const char* label, std::uint32_t modifiers = 0) {
  return activator<SingleActivator>(label, modifiers);
}

}  // namespace

WidgetRef ScrollableState::build(BuildContext& context) {
  const auto& args = widget().args();
  // A missing builder and a builder that returns null are treated alike: both show the error
  // widget.
  WidgetRef content = args.viewportBuilder ? args.viewportBuilder(context, position_) : nullptr;
  if (!content) content = make<ErrorWidget>("Scrollable has no viewport builder");
  // Added before the other wrappers, so the scrollbar lies inside the drag, pointer and focus
  // handling.
  if (ScrollConfiguration::scrollbarsOf(context)) {
    content = make<Scrollbar>(Scrollbar::Args{.child = content, .position = position_});
  }
  // Content moves opposite to the finger; a reversed view's offset grows the other way.
  const double sign = args.reverse ? 1.0 : -1.0;
  std::weak_ptr<ScrollPosition> weak = position_;
  content = make<RawGestureDetector>(RawGestureDetector::Args{
      .gestures = {args.axis == Axis::vertical
                       ? touchDrag<VerticalDragGestureRecognizer>(weak, sign)
                       : touchDrag<HorizontalDragGestureRecognizer>(weak, sign)},
      .behavior = HitTestBehavior::opaque,
      .child = content});
  content = make<Listener>(
      Listener::Args{.onPointerDown =
                         [this](const PointerEvent&) {
                           // A click into the scroll area gives it the keys, unless something
                           // inside it already has them.
                           if (!focusNode_->hasFocus()) focusNode_->requestFocus();
                         },
                     .onPointerScroll = [this](const PointerEvent& e) { handlePointerSignal(e); },
                     .behavior = HitTestBehavior::translucent,
                     .child = content});
  content = make<Focus>(Focus::Args{.child = content, .focusNode = focusNode_});
  ActionMap actions;
  actions.insert(actionFor<ScrollIntent>([this](const ScrollIntent& i) { scrollByIntent(i); }));
  // The arrows move the focus, except while the scroll area itself holds it: then they
  // scroll.
  const Axis axis = args.axis;
  // The second function decides when this action applies: only while the scroll area itself has
  // the primary focus, not when something inside it does.
  actions.insert(actionFor<DirectionalFocusIntent>(
      [this, axis](const DirectionalFocusIntent& i) {
        const TraversalDirection d = i.direction();
        const bool alongAxis =
            axis == Axis::vertical
                ? (d == TraversalDirection::up || d == TraversalDirection::down)
                : (d == TraversalDirection::left || d == TraversalDirection::right);
        // Arrows across the scroll axis are ignored: left and right do nothing in a vertical view.
        if (!alongAxis) return;
        scrollByIntent(
            ScrollIntent(d == TraversalDirection::down || d == TraversalDirection::right));
      },
      [this] { return focusNode_->hasPrimaryFocus(); }));
  content = make<Actions>(std::move(actions), content);
  const auto intent = [](bool towardEnd, ScrollIncrementType type) {
    return std::make_shared<const ScrollIntent>(towardEnd, type);
  };
  // The keys are bound to start and end, not to offsets. Since scrollByIntent accounts for
  // reversal, Home in a reversed view moves to the largest offset, where its start is shown.
  return make<Shortcuts>(
      ShortcutMap{
          {key(Keys::pageUp), intent(false, ScrollIncrementType::page)},
          {key(Keys::pageDown), intent(true, ScrollIncrementType::page)},
          {key(Keys::home), intent(false, ScrollIncrementType::edge)},
          {key(Keys::end), intent(true, ScrollIncrementType::edge)},
      },
      content);
}

}  // namespace ui
