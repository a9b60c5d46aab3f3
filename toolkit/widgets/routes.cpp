/*
 * Carries a route through its life in a navigator: it is installed, pushed with an entrance
 * animation or added at its end state, and on a pop it completes its result, plays the animation
 * back and only then has the navigator finalize it. The base route works out its standing from the
 * navigator's history; the layers above add an animation controller, then a barrier and content
 * with focus, pop guards and heroes, then pages and transitions taken from arguments. install must
 * run before a transition route is pushed, added or popped, because those steps use the controller
 * it creates. Overlay builders refer to the route weakly, while the content they build owns a
 * share of it.
 */
#include "toolkit/widgets/routes.h"

#include <algorithm>

#include "toolkit/animation/tween.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/focus_scope.h"
#include "toolkit/widgets/implicit_animations_transitions.h"
#include "toolkit/widgets/modal_barrier.h"
#include "toolkit/widgets/navigator.h"

namespace ui {

// Compares the dynamic types, so a page of a derived class does not match one of its base class
// even when their keys are equal.
bool Page::canUpdate(const Page& other) const {
  return typeid(*this) == typeid(other) && keysEqual(key_, other.key_);
}

// ---- Route ----------------------------------------------------------------------------------

Route::~Route() = default;

// The route's own name wins over the page's. The result refers to a string inside the route or the
// page, so it must not be kept beyond them.
const std::string& Route::name() const {
  return name_.empty() && page_ ? page_->name() : name_;
}

// An entry marked as leaving stays in the history while its exit runs, yet its route no longer
// counts as active.
bool Route::isActive() const {
  if (!navigator_) return false;
  for (const auto& e : navigator_->history_) {
    if (e.route.get() == this) return !e.leaving;
  }
  return false;
}

bool Route::isCurrent() const {
  if (!navigator_) return false;
  const auto* top = navigator_->topActive();
  return top && top->route.get() == this;
}

// Skips leaving entries: with A leaving below B and C, B is the first route.
bool Route::isFirst() const {
  if (!navigator_) return false;
  for (const auto& e : navigator_->history_) {
    if (!e.leaving) return e.route.get() == this;
  }
  return false;
}

RoutePopDisposition Route::popDisposition() const {
  return isFirst() ? RoutePopDisposition::bubble : RoutePopDisposition::pop;
}

// A route without an animation completes and finalizes within the same call; TransitionRoute
// overrides this to put off the second step until its exit has played.
bool Route::didPop(const std::any& result) {
  completePopped(result);
  finishPop();
  return true;
}

void Route::finishPop() {
  if (navigator_) navigator_->finalizeRoute(*this);
}

// Clearing the list makes a second call harmless, as there are no entries left to remove.
void Route::dispose() {
  for (auto& entry : overlayEntries_) entry->remove();
  overlayEntries_.clear();
}

// ---- TransitionRoute ------------------------------------------------------------------------

// Follows the entrance of the route above (or rests at 0 without one), keeping its own
// listeners across changes of that route.
class TransitionRoute::Secondary final : public AnimationWithListeners<double> {
 public:
  // The parent's listeners capture this object, so they must be gone before it is.
  ~Secondary() override { detach(); }
  double value() const override { return parent_ ? parent_->value() : 0.0; }
  AnimationStatus status() const override {
    return parent_ ? parent_->status() : AnimationStatus::dismissed;
  }
  void setParent(AnimationPtr<double> parent) {
    if (parent == parent_) return;
    // Read before detaching, because both getters go through the parent. Changing from a parent at
    // 1.0 to none goes from 1.0 to 0.0, which listeners must hear about although no animation
    // ticked.
    const double oldValue = value();
    const AnimationStatus oldStatus = status();
    detach();
    parent_ = std::move(parent);
    if (parent_) {
      listener_ = parent_->addListener([this] { notifyListeners(); });
      statusListener_ =
          parent_->addStatusListener([this](AnimationStatus s) { notifyStatusListeners(s); });
    }
    if (value() != oldValue) notifyListeners();
    if (status() != oldStatus) notifyStatusListeners(status());
  }

 private:
  // Also drops the parent, so the listener ids are used just once and a repeated call does
  // nothing.
  void detach() {
    if (!parent_) return;
    parent_->removeListener(listener_);
    parent_->removeStatusListener(statusListener_);
    parent_.reset();
  }
  AnimationPtr<double> parent_;
  ListenerId listener_ = 0;
  ListenerId statusListener_ = 0;
};

// The controller is disposed of here, while dispose() only stops it, so animation() still returns
// it for widgets that outlast the route's removal.
TransitionRoute::~TransitionRoute() {
  if (controller_) controller_->dispose();
}

// Before install there is no controller, and callers get an animation resting at 0.0.
AnimationPtr<double> TransitionRoute::animation() const {
  if (controller_) return controller_;
  return alwaysStopped(0.0);
}

AnimationPtr<double> TransitionRoute::secondaryAnimation() const {
  if (secondary_) return secondary_;
  return alwaysStopped(0.0);
}

// Needs the navigator to be set already, since it drives the controller's ticks.
void TransitionRoute::install() {
  controller_ = AnimationController::create({.duration = transitionDuration(),
                                             .reverseDuration = reverseTransitionDuration(),
                                             .vsync = navigator(),
                                             .debugLabel = "TransitionRoute " + name()});
  secondary_ = std::make_shared<Secondary>();
  // The route outlives its controller's listeners: both go in dispose().
  controller_->addStatusListener([this](AnimationStatus status) {
    onAnimationStatusChanged(status);
    // Only a dismissal that belongs to a pop finalizes the route. The flag is cleared first so
    // that finishing cannot happen twice.
    if (status == AnimationStatus::dismissed && popping_) {
      popping_ = false;
      finishPop();
    }
  });
  Route::install();
}

// The duration is read again here, and the reverse one in didPop, because the getters may answer
// differently than at install, for instance after the route's page changed.
void TransitionRoute::didPush() {
  controller_->setDuration(transitionDuration());
  controller_->forward();
}

// An added route appears in its final state, with no entrance.
void TransitionRoute::didAdd() {
  controller_->setValue(1.0);
}

bool TransitionRoute::didPop(const std::any& result) {
  completePopped(result);
  popping_ = true;
  controller_->setReverseDuration(reverseTransitionDuration());
  // A controller already at its start has nothing to play back, so the pop finishes here instead
  // of in the status listener.
  if (controller_->isDismissed()) {
    popping_ = false;
    finishPop();
  } else {
    controller_->reverse();
  }
  return true;
}

// A null `next` fails the cast as well, so with no route above the secondary animation returns to
// 0.
void TransitionRoute::didChangeNext(Route* next) {
  auto* transition = dynamic_cast<TransitionRoute*>(next);
  if (transition && canTransitionTo(*transition)) {
    secondary_->setParent(transition->animation());
  } else {
    secondary_->setParent(nullptr);
  }
}

// Clearing the flag keeps a late dismissal from finalizing a route that is already disposed of.
void TransitionRoute::dispose() {
  Route::dispose();
  if (controller_) controller_->stop();
  popping_ = false;
}

// ---- ModalRoute -----------------------------------------------------------------------------

namespace {

// What the widgets inside a modal route know about it.
class ModalScopeStatus : public InheritedWidget {
 public:
  ModalScopeStatus(ModalRoute* route, bool isCurrent, bool canPop, WidgetRef child)
      : InheritedWidget(std::move(child), nullptr),
        route_(route),
        isCurrent_(isCurrent),
        canPop_(canPop) {}
  ModalRoute* route() const { return route_; }
  // Dependents rebuild when the route stops or starts being current or when the ability to pop
  // changes, not on every rebuild of the scope.
  bool updateShouldNotify(const InheritedWidget& oldWidget) const override {
    const auto& old = static_cast<const ModalScopeStatus&>(oldWidget);
    return old.route_ != route_ || old.isCurrent_ != isCurrent_ || old.canPop_ != canPop_;
  }

 private:
  ModalRoute* route_;
  bool isCurrent_;
  bool canPop_;
};

// The route's content entry. It holds the route: a route stays alive while its widgets do.
class ModalScope : public StatefulWidget {
 public:
  explicit ModalScope(std::shared_ptr<ModalRoute> route) : route_(std::move(route)) {}
  const std::shared_ptr<ModalRoute>& route() const { return route_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  std::shared_ptr<ModalRoute> route_;
};

}  // namespace

// Builds the route's content and registers itself with the route through a plain pointer, which
// lets the route ask for a rebuild when its state changes.
class ModalScopeState : public State<ModalScope> {
 public:
  void initState() override { widget().route()->scope_ = this; }
  void dispose() override {
    // Another state may have registered for the same route in the meantime; its pointer must stay.
    if (widget().route()->scope_ == this) widget().route()->scope_ = nullptr;
  }

  WidgetRef build(BuildContext& context) override {
    ModalRoute* route = widget().route().get();
    RouteAnimations animations{route->animation(), route->secondaryAnimation(),
                               route->fullscreenDialog()};
    // The page's key sits inside the transition widgets, so pageRenderObject() finds the page
    // itself and not its animated wrapper. The plain route pointer in the builder holds because
    // this state's widget shares ownership of the route.
    WidgetRef page = make<RepaintBoundary>(make<Builder>([route, animations](BuildContext& c) {
                                             return route->buildPage(c, animations);
                                           }),
                                           route->pageKey_);
    WidgetRef content = route->buildTransitions(context, animations, page);
    // A route on its way out takes no more input.
    const bool leaving =
        route->controller() && route->controller()->status() == AnimationStatus::reverse;
    NavigatorState* nav = route->navigator();
    const bool canPop = nav && nav->canPop();
    return make<ModalScopeStatus>(
        route, route->isCurrent(), canPop,
        make<FocusScope>(FocusScope::Args{.child = make<IgnorePointer>(content, leaving),
                                          .focusNode = route->focusScope_,
                                          .debugLabel = "route " + route->name()}));
  }

  void rebuild() { setState(); }
};

std::unique_ptr<StateBase> ModalScope::createState() const {
  return std::make_unique<ModalScopeState>();
}

// Registers a dependency, so the caller is rebuilt when the route's status changes. Returns null
// outside a modal route.
ModalRoute* ModalRoute::of(BuildContext& context) {
  auto* status = context.dependOnInheritedWidgetOfExactType<ModalScopeStatus>();
  return status ? status->route() : nullptr;
}

WidgetRef ModalRoute::buildTransitions(BuildContext&, const RouteAnimations&, WidgetRef child) {
  return child;
}

void ModalRoute::didPush() {
  TransitionRoute::didPush();
  focusWhenShown();
}

void ModalRoute::didAdd() {
  TransitionRoute::didAdd();
  focusWhenShown();
}

void ModalRoute::didPopNext(Route* next) {
  TransitionRoute::didPopNext(next);
  // If yet another route is on top after the pop, focus is left to that one.
  if (isCurrent()) focusScope_->requestFocus();
}

// The callback holds the route weakly because it may be gone by the end of the frame, and checks
// again that it is current because another route may have been pushed meanwhile.
void ModalRoute::focusWhenShown() {
  // The scope joins the focus tree when the route's content is built: at the end of the frame.
  auto* binding = WidgetsBinding::instance();
  if (!binding) return;
  std::weak_ptr<Route> weak = weak_from_this();
  binding->addPostFrameCallback([weak](Duration) {
    auto route = std::static_pointer_cast<ModalRoute>(weak.lock());
    if (route && route->isCurrent()) route->focusScope_->requestFocus();
  });
}

// Registering twice has no effect, so a guard is called once per pop. The entries are plain
// pointers: a guard must unregister before it is destroyed.
void ModalRoute::registerPopEntry(PopEntry* entry) {
  if (std::find(popEntries_.begin(), popEntries_.end(), entry) == popEntries_.end()) {
    popEntries_.push_back(entry);
  }
}

void ModalRoute::unregisterPopEntry(PopEntry* entry) {
  std::erase(popEntries_, entry);
}

// One refusing guard is enough. Guards are asked before the position in the history counts, so
// they can hold back the first route too, which would otherwise answer bubble.
RoutePopDisposition ModalRoute::popDisposition() const {
  for (const PopEntry* entry : popEntries_) {
    if (!entry->canPop()) return RoutePopDisposition::doNotPop;
  }
  return Route::popDisposition();
}

void ModalRoute::onPopInvoked(bool didPop, const std::any& result) {
  auto entries = popEntries_;  // a callback may unregister its scope
  for (PopEntry* entry : entries) {
    // An entry that an earlier callback unregistered may no longer exist, so it is looked up in
    // the live list before being called.
    if (std::find(popEntries_.begin(), popEntries_.end(), entry) == popEntries_.end()) continue;
    try {
      entry->onPopInvoked(didPop, result);
    } catch (const std::exception& e) {
      // Reported and not passed on, so the remaining guards still hear about the pop.
      reportFrameworkError(std::string("A pop guard's callback failed: ") + e.what());
    }
  }
}

// Keeps one hero per tag. A second, different hero is reported and then takes the first one's
// place.
void ModalRoute::registerHero(const std::string& tag, HeroState* hero) {
  for (auto& [t, h] : heroes_) {
    if (t == tag) {
      if (h != hero) {
        reportFrameworkError("Two heroes share the tag \"" + tag + "\" within one route");
      }
      h = hero;
      return;
    }
  }
  heroes_.emplace_back(tag, hero);
}

// The hero must match as well as the tag, so one that was replaced cannot remove its successor's
// entry.
void ModalRoute::unregisterHero(const std::string& tag, HeroState* hero) {
  std::erase_if(heroes_, [&](const auto& p) { return p.first == tag && p.second == hero; });
}

HeroState* ModalRoute::heroWithTag(const std::string& tag) const {
  for (const auto& [t, h] : heroes_) {
    if (t == tag) return h;
  }
  return nullptr;
}

RenderObject* ModalRoute::pageRenderObject() const {
  return pageKey_->currentRenderObject();
}

// The content and the barrier are separate overlay entries, so each has to be told. The scope is
// null while the content is not mounted.
void ModalRoute::changedInternalState() {
  if (scope_) scope_->rebuild();
  if (barrierEntry_) barrierEntry_->markNeedsBuild();
}

// The route stores both entries, so a builder owning the route would form a cycle and neither
// would be freed. Once the route is gone the builders yield an empty box. The route must already
// be owned by a shared pointer when this runs.
std::vector<OverlayEntryRef> ModalRoute::createOverlayEntries() {
  std::weak_ptr<Route> weak = weak_from_this();
  barrierEntry_ = OverlayEntry::create({.builder = [weak](BuildContext& context) -> WidgetRef {
    auto route = std::static_pointer_cast<ModalRoute>(weak.lock());
    if (!route) return make<SizedBox>(0, 0);
    return route->buildBarrier(context);
  }});
  contentEntry_ = OverlayEntry::create({.builder = [weak](BuildContext&) -> WidgetRef {
                                          auto route =
                                              std::static_pointer_cast<ModalRoute>(weak.lock());
                                          if (!route) return make<SizedBox>(0, 0);
                                          return make<ModalScope>(route);
                                        },
                                        .maintainState = maintainState()});
  return {barrierEntry_, contentEntry_};
}

WidgetRef ModalRoute::buildBarrier(BuildContext&) {
  const bool leaving = controller() && controller()->status() == AnimationStatus::reverse;
  std::optional<Color> color = barrierColor();
  WidgetRef barrier;
  // A visible colour fades in from its own fully transparent version, so only the opacity changes.
  // Otherwise the barrier is colourless but is still given the same dismiss setting.
  if (color && color->opacity() > 0.0 && controller()) {
    auto colors = Tween<Color>(color->withOpacity(0.0), *color)
                      .animate(curved(controller(), Curves::easeIn()));
    barrier = make<AnimatedModalBarrier>(AnimatedModalBarrier::Args{
        .color = colors, .dismissible = barrierDismissible(), .semanticsLabel = barrierLabel()});
  } else {
    barrier = make<ModalBarrier>(ModalBarrier::Args{.color = std::nullopt,
                                                    .dismissible = barrierDismissible(),
                                                    .semanticsLabel = barrierLabel()});
  }
  // While the route leaves, what is below may be used again.
  return make<IgnorePointer>(barrier, leaving);
}

// Any status but completed, including the start of the exit, makes the entry non-opaque again, so
// the routes below can show through during the animation.
void ModalRoute::onAnimationStatusChanged(AnimationStatus status) {
  // The route hides what is below only once it fully covers it.
  if (contentEntry_) contentEntry_->setOpaque(status == AnimationStatus::completed && opaque());
  // Both builders derive whether the route is leaving from the animation status, so they must run
  // again when it changes.
  changedInternalState();
}

// A route that is not a page route, when it comes on top, leaves the page below at rest.
bool PageRoute::canTransitionTo(const TransitionRoute& next) const {
  return dynamic_cast<const PageRoute*>(&next) != nullptr;
}

// ---- Builders and pages ---------------------------------------------------------------------

PageRouteBuilder::PageRouteBuilder(Args args) : PageRoute(args.name), args_(std::move(args)) {
  // Read from the member because the parameter has been moved from; the base class could still use
  // args.name since bases are initialised before members.
  setFullscreenDialog(args_.fullscreenDialog);
}

WidgetRef PageRouteBuilder::buildPage(BuildContext& context, const RouteAnimations& animations) {
  if (!args_.pageBuilder) return make<SizedBox>(0, 0);
  return args_.pageBuilder(context, animations);
}

// The route's own transition comes before the one the surrounding scope provides.
WidgetRef PageRouteBuilder::buildTransitions(BuildContext& context,
                                             const RouteAnimations& animations, WidgetRef child) {
  PageTransitionsBuilder builder =
      args_.transitionsBuilder ? args_.transitionsBuilder : PageTransitionsScope::of(context);
  return builder(context, animations, std::move(child));
}

namespace {

// The route of a TransitionPage: everything it shows comes from its current page.
class TransitionPageRoute : public PageRoute {
 public:
  // The cast holds as long as the route's page is a TransitionPage, the type whose createRoute
  // makes this route. The page must be set before the durations are asked for.
  const TransitionPage::Args& pageArgs() const {
    return static_cast<const TransitionPage&>(*page()).args();
  }
  Duration transitionDuration() const override { return pageArgs().transitionDuration; }
  // Without a reverse duration the exit takes as long as the entrance: a page set to 300 ms also
  // leaves in 300 ms.
  Duration reverseTransitionDuration() const override {
    return pageArgs().reverseTransitionDuration.value_or(pageArgs().transitionDuration);
  }
  bool maintainState() const override { return pageArgs().maintainState; }
  bool fullscreenDialog() const override { return pageArgs().fullscreenDialog; }
  WidgetRef buildPage(BuildContext&, const RouteAnimations&) override {
    return pageArgs().child ? pageArgs().child : make<SizedBox>(0, 0);
  }
  WidgetRef buildTransitions(BuildContext& context, const RouteAnimations& animations,
                             WidgetRef child) override {
    const auto& args = pageArgs();
    // Only the forward duration decides whether the child is shown without a transition. The fade
    // flag takes precedence over a custom transitions builder.
    const bool instant = args.transitionDuration == Duration::zero();
    if (args.fade) {
      if (instant) return child;
      return PageTransitions::fade(context, animations, std::move(child));
    }
    if (instant) return child;
    PageTransitionsBuilder builder =
        args.transitionsBuilder ? args.transitionsBuilder : PageTransitionsScope::of(context);
    return builder(context, animations, std::move(child));
  }
};

}  // namespace

RouteRef TransitionPage::createRoute() const {
  return std::make_shared<TransitionPageRoute>();
}

WidgetRef RawDialogRoute::buildPage(BuildContext& context, const RouteAnimations& animations) {
  if (!args_.pageBuilder) return make<SizedBox>(0, 0);
  return args_.pageBuilder(context, animations);
}

// Falls back to a fade when no builder is given; the sheet route below always fills one in.
WidgetRef RawDialogRoute::buildTransitions(BuildContext& context, const RouteAnimations& animations,
                                           WidgetRef child) {
  if (args_.transitionBuilder)
    return args_.transitionBuilder(context, animations, std::move(child));
  return PageTransitions::fade(context, animations, std::move(child));
}

namespace {

// The sheet rises to its place at the bottom as the route's animation runs from 0 to 1, and goes
// back down the same path when the route is popped.
WidgetRef sheetTransition(BuildContext&, const RouteAnimations& animations, WidgetRef child) {
  auto rise = Tween<Offset>(Offset(0, 1), Offset(0, 0))
                  .animate(curved(animations.animation, Curves::fastOutSlowIn(), Curves::easeIn()));
  return make<Align>(Alignment::bottomCenter(), make<SlideTransition>(rise, std::move(child)));
}

// Works on its own copy of the arguments. A transition builder given by the caller is kept; a
// duration of exactly 200 ms becomes 250 ms, while 300 ms stays as it is.
RawDialogRoute::Args withSheetTransition(RawDialogRoute::Args args) {
  if (!args.transitionBuilder) args.transitionBuilder = &sheetTransition;
  if (args.transitionDuration == milliseconds(200)) args.transitionDuration = milliseconds(250);
  return args;
}

}  // namespace

ModalSheetRoute::ModalSheetRoute(Args args)
    : RawDialogRoute(withSheetTransition(std::move(args))) {}

// Without a navigator above the context the caller gets a failed future, so the error arrives the
// same way as a result would.
Future<std::any> showGeneralDialog(BuildContext& context, RawDialogRoute::Args args) {
  NavigatorState* navigator = Navigator::maybeOf(context);
  if (!navigator) return failedFuture<std::any>("No navigator to show the dialog in");
  return navigator->push(RawDialogRoute::create(std::move(args)));
}

}  // namespace ui
