/*
 * Flies a hero's child between two pages while a route transition runs. Each HeroState registers
 * itself under its tag with the modal route around it; on a push or pop, HeroController waits for
 * the end of the frame, pairs the two routes' heroes by tag, measures both and hides them. An
 * overlay entry then draws the moving child, driven by the upper route's animation. When that
 * animation ends, the flight is landed: the entry goes away and the heroes are shown again.
 */
#include "toolkit/widgets/hero.h"

#include <algorithm>

#include "toolkit/animation/animations.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/implicit_animations_transitions.h"
#include "toolkit/widgets/navigator.h"
#include "toolkit/widgets/stack.h"

namespace ui {

// ---- Hero ----------------------------------------------------------------------------------

std::unique_ptr<StateBase> Hero::createState() const {
  return std::make_unique<HeroState>();
}

// Moves the registration when the route or the tag has changed. The old entry has to be removed
// first, because unregister still needs the previous route and tag, which the lines after it
// overwrite. Outside a modal route the hero stays unregistered and takes no part in flights.
void HeroState::didChangeDependencies() {
  ModalRoute* route = ModalRoute::of(context());
  if (route == route_.lock().get() && registeredTag_ == widget().args().tag) return;
  unregister();
  if (!route) return;
  route->registerHero(widget().args().tag, this);
  route_ = route->weak_from_this();
  registeredTag_ = widget().args().tag;
}

void HeroState::didUpdateWidget(const Hero& oldWidget) {
  if (oldWidget.args().tag != widget().args().tag) didChangeDependencies();
}

void HeroState::dispose() {
  unregister();
}

void HeroState::unregister() {
  // The route is held weakly and may be gone already; then there is nothing to take back but the
  // local record.
  if (auto route = std::dynamic_pointer_cast<ModalRoute>(route_.lock())) {
    route->unregisterHero(registeredTag_, this);
  }
  route_.reset();
  registeredTag_.clear();
}

WidgetRef HeroState::build(BuildContext&) {
  // The same shape whether hidden or not, so the child keeps its state through a flight.
  std::optional<double> w, h;
  // With no placeholder both dimensions stay unset, so the box puts no size of its own on the
  // child.
  if (placeholder_) {
    w = placeholder_->width;
    h = placeholder_->height;
  }
  return make<SizedBox>(w, h, make<Offstage>(widget().args().child, placeholder_.has_value()));
}

void HeroState::hide(Size size) {
  setState([&] { placeholder_ = size; });
}

void HeroState::show() {
  if (!placeholder_) return;
  setState([&] { placeholder_.reset(); });
}

// Gives nothing while there is no laid-out box to measure. Only the origin is converted to the
// ancestor's coordinates; the size is the box's own, so a scale in between does not show in it.
std::optional<Rect> HeroState::rectIn(const RenderObject* ancestor) const {
  auto* box = dynamic_cast<RenderBox*>(context().findRenderObject());
  if (!box || !box->hasSize()) return std::nullopt;
  return Rect::fromOriginSize(box->localToGlobal(Offset(), ancestor), box->size());
}

// ---- HeroController -------------------------------------------------------------------------

struct HeroController::Flight {
  std::string tag;
  // Weak, so that a flight does not keep a route alive; landing copes with either one being gone.
  std::weak_ptr<Route> upper;
  std::weak_ptr<Route> lower;
  AnimationPtr<double> animation;
  ListenerId statusListener = 0;
  OverlayEntryRef entry;
};

HeroController::HeroController(NavigatorState& navigator) : navigator_(navigator) {}

HeroController::~HeroController() {
  *alive_ = false;
  // The listeners capture this controller and the animations may outlive it, so they have to be
  // detached here.
  for (auto& f : flights_) {
    f->animation->removeStatusListener(f->statusListener);
    f->entry->remove();
  }
}

void HeroController::didPush(const RouteRef& from, const RouteRef& to) {
  schedule(to, from, true);
}

void HeroController::didPop(const RouteRef& from, const RouteRef& to) {
  schedule(from, to, false);
}

void HeroController::schedule(const RouteRef& upper, const RouteRef& lower, bool isPush) {
  // Only flights between two page routes are wanted. A null route, as when there is nothing
  // beneath, fails the cast as well.
  if (!dynamic_cast<PageRoute*>(upper.get()) || !dynamic_cast<PageRoute*>(lower.get())) return;
  auto* binding = WidgetsBinding::instance();
  if (!binding) return;
  // The destination is laid out only at the end of this frame: measure then.
  std::weak_ptr<bool> alive = alive_;
  std::weak_ptr<Route> weakUpper = upper, weakLower = lower;
  binding->addPostFrameCallback([this, alive, weakUpper, weakLower, isPush](Duration) {
    if (!alive.lock()) return;
    auto u = std::dynamic_pointer_cast<ModalRoute>(weakUpper.lock());
    auto l = std::dynamic_pointer_cast<ModalRoute>(weakLower.lock());
    if (u && l) start(*u, *l, isPush);
  });
}

void HeroController::start(ModalRoute& upper, ModalRoute& lower, bool isPush) {
  AnimationPtr<double> animation = upper.animation();
  // Without a running transition nothing would move the shuttle, and no status change would come
  // to land it.
  if (!animation->isAnimating()) return;
  OverlayState* overlay = navigator_.overlay();
  if (!overlay) return;
  for (const auto& [tag, upperHero] : upper.heroes()) {
    HeroState* lowerHero = lower.heroWithTag(tag);
    if (!lowerHero || !upperHero->mounted() || !lowerHero->mounted()) continue;
    const bool flying = std::any_of(flights_.begin(), flights_.end(), [&](const auto& f) {
      return f->tag == tag && f->upper.lock().get() == &upper;
    });
    if (flying) continue;  // a push turned into a pop: that flight simply reverses
    // Measured against their pages, so that the transitions' own moves do not count.
    auto upperRect = upperHero->rectIn(upper.pageRenderObject());
    auto lowerRect = lowerHero->rectIn(lower.pageRenderObject());
    // Both rects must be known before anything is changed, so a hero that cannot be measured
    // leaves its partner visible.
    if (!upperRect || !lowerRect) continue;

    HeroState* destination = isPush ? upperHero : lowerHero;
    HeroState* source = isPush ? lowerHero : upperHero;
    // The overlay builder keeps the widgets rather than the states, so it can go on building if a
    // hero's state is disposed during the flight.
    auto destinationWidget = std::static_pointer_cast<const Hero>(
        static_cast<Element&>(destination->context()).widgetRef());
    auto sourceWidget =
        std::static_pointer_cast<const Hero>(static_cast<Element&>(source->context()).widgetRef());
    auto progress = curved(animation, Curves::fastOutSlowIn());
    // The flight is described from lower to upper in both directions, since the upper route's
    // animation rises on a push and falls on a pop. With left edges at 20 and 100, a progress of
    // 0.25 puts the shuttle at 40 either way.
    const Rect from = *lowerRect, to = *upperRect;

    auto flight = std::make_unique<Flight>();
    flight->tag = tag;
    flight->upper = upper.weak_from_this();
    flight->lower = lower.weak_from_this();
    flight->animation = animation;
    flight->entry = OverlayEntry::create({.builder = [=](BuildContext& context) -> WidgetRef {
      WidgetRef shuttle = destinationWidget->args().child;
      if (const auto& build = destinationWidget->args().flightShuttleBuilder) {
        // On a pop `progress` falls from 1 to 0, so it is reversed to give the custom builder a
        // value that rises.
        auto forward = isPush ? AnimationPtr<double>(progress)
                              : AnimationPtr<double>(std::make_shared<ReverseAnimation>(progress));
        shuttle = build(context, forward, isPush, *sourceWidget, *destinationWidget);
      }
      return make<AnimatedBuilder>(
          progress,
          [progress, from, to](BuildContext&, const WidgetRef& child) -> WidgetRef {
            const Rect r = Rect::lerp(from, to, progress->value());
            return make<Stack>(
                Stack::Args{.children = {make<Positioned>(Positioned::Args{.left = r.left,
                                                                           .top = r.top,
                                                                           .width = r.width(),
                                                                           .height = r.height(),
                                                                           .child = child})}});
          },
          make<IgnorePointer>(shuttle));
    }});
    upperHero->hide(upperRect->size());
    lowerHero->hide(lowerRect->size());
    Flight* raw = flight.get();
    // A push ends as completed and a pop as dismissed; a push that is turned back midway also ends
    // as dismissed, so both have to land the flight.
    flight->statusListener = animation->addStatusListener([this, raw](AnimationStatus status) {
      if (status == AnimationStatus::completed || status == AnimationStatus::dismissed) land(raw);
    });
    overlay->insert(flight->entry);
    flights_.push_back(std::move(flight));
  }
}

void HeroController::land(Flight* flight) {
  auto it = std::find_if(flights_.begin(), flights_.end(),
                         [&](const auto& f) { return f.get() == flight; });
  if (it == flights_.end()) return;
  // Taking the flight out of the list before the cleanup keeps it alive to the end of this method,
  // while a second call for the same pointer finds nothing and returns.
  std::unique_ptr<Flight> owned = std::move(*it);
  flights_.erase(it);
  owned->animation->removeStatusListener(owned->statusListener);
  owned->entry->remove();
  for (const auto& weak : {owned->upper, owned->lower}) {
    if (auto route = std::dynamic_pointer_cast<ModalRoute>(weak.lock())) {
      // The heroes are looked up again by tag, because the states that were hidden may have been
      // replaced or unregistered since the flight began.
      if (HeroState* hero = route->heroWithTag(owned->tag)) hero->show();
    }
  }
}

}  // namespace ui
