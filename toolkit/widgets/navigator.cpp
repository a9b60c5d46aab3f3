/*
 * Keeps a stack of routes and shows it through one overlay. Routes enter the history through push
 * or through applyPages, which reconciles the page list with it, and both install a route first so
 * that its overlay entries exist. A popped route stays in the history, marked as leaving, until
 * finalizeRoute or removeRoute takes it out, so an exit transition can play while the route below
 * already counts as the top. Changes to a live stack are followed by updateLinks, which informs
 * the routes, and then syncOverlay, which hands their entries to the overlay.
 */
#include "toolkit/widgets/navigator.h"

#include <algorithm>

#include "toolkit/widgets/hero.h"

namespace ui {

std::unique_ptr<StateBase> Navigator::createState() const {
  return std::make_unique<NavigatorState>();
}

NavigatorState* Navigator::maybeOf(BuildContext& context) {
  return context.findAncestorStateOfType<NavigatorState>();
}

NavigatorState::NavigatorState() = default;
NavigatorState::~NavigatorState() = default;

void NavigatorState::initState() {
  heroes_ = std::make_unique<HeroController>(*this);
  applyPages(widget().args().pages, true);
  if (widget().args().handlesSystemBack) {
    if (auto* binding = WidgetsBinding::instance()) {
      binding->addObserver(this);
      observing_ = true;
    }
  }
}

void NavigatorState::didUpdateWidget(const Navigator& oldWidget) {
  if (oldWidget.args().pages != widget().args().pages) applyPages(widget().args().pages, false);
  const bool wantsBack = widget().args().handlesSystemBack;
  if (wantsBack != observing_) {
    if (auto* binding = WidgetsBinding::instance()) {
      if (wantsBack) {
        binding->addObserver(this);
      } else {
        binding->removeObserver(this);
      }
      // Recorded only when a binding exists; without one the flag keeps its old value and the next
      // widget update tries again.
      observing_ = wantsBack;
    }
  }
}

void NavigatorState::dispose() {
  if (observing_) {
    if (auto* binding = WidgetsBinding::instance()) binding->removeObserver(this);
    observing_ = false;
  }
  heroes_.reset();
  // The history is emptied before the routes are disposed, so a call back into finalizeRoute or
  // removeRoute finds nothing and returns instead of changing the list being walked.
  auto history = std::move(history_);
  history_.clear();
  for (auto& entry : history) disposeEntry(entry, {});
  TickerProviderState<Navigator>::dispose();
}

WidgetRef NavigatorState::build(BuildContext&) {
  // Until the overlay's state exists, the entries go in as its initial ones and are recorded here
  // as ours. Later builds leave the record alone, because the overlay reads its initial entries
  // once and syncOverlay takes over.
  if (!overlay()) {
    synced_.clear();
    for (const auto& e : allOverlayEntries()) synced_.push_back(e.get());
  }
  return make<Overlay>(Overlay::Args{.initialEntries = allOverlayEntries(), .key = overlayKey_});
}

OverlayState* NavigatorState::overlay() const {
  return dynamic_cast<OverlayState*>(overlayKey_->currentState());
}

std::vector<OverlayEntryRef> NavigatorState::allOverlayEntries() const {
  std::vector<OverlayEntryRef> all;
  for (const auto& e : history_) {
    const auto& entries = e.route->overlayEntries();
    all.insert(all.end(), entries.begin(), entries.end());
  }
  return all;
}

// Gives the overlay the current route entries, with foreign ones on top. If r1 and r2 were synced,
// the overlay holds r1, r2, h and the history now yields r1, r3, then r2 is recognized as an old
// entry of ours and dropped, h is kept, and the result is r1, r3, h.
void NavigatorState::syncOverlay() {
  OverlayState* o = overlay();
  if (!o) return;
  // Entries that others put in the overlay (hero flights, tooltips) stay above the routes.
  std::vector<OverlayEntryRef> entries = allOverlayEntries();
  std::vector<OverlayEntryRef> foreign;
  for (const auto& e : o->entries()) {
    const bool wasOurs = std::find(synced_.begin(), synced_.end(), e.get()) != synced_.end();
    if (!wasOurs && std::find(entries.begin(), entries.end(), e) == entries.end()) {
      foreign.push_back(e);
    }
  }
  synced_.clear();
  for (const auto& e : entries) synced_.push_back(e.get());
  entries.insert(entries.end(), foreign.begin(), foreign.end());
  o->rearrange(entries);
}

// The last route that is not leaving, or null. The pointer goes into the history vector, so it is
// good only until an entry is added or erased.
NavigatorState::Entry* NavigatorState::topActive() {
  for (auto it = history_.rbegin(); it != history_.rend(); ++it) {
    if (!it->leaving) return &*it;
  }
  return nullptr;
}

const NavigatorState::Entry* NavigatorState::topActive() const {
  return const_cast<NavigatorState*>(this)->topActive();
}

std::vector<Route*> NavigatorState::activeRoutes() const {
  std::vector<Route*> routes;
  for (const auto& e : history_) {
    if (!e.leaving) routes.push_back(e.route.get());
  }
  return routes;
}

bool NavigatorState::canPop() const {
  return activeRoutes().size() > 1;
}

// The navigator and page are set before install() so that the route can use them there, and the
// overlay entries are created after it. The installed flag is not reset in this class, so a route
// serves for one stay in a navigator.
RouteRef NavigatorState::installRoute(RouteRef route, const PageRef& page) {
  route->navigator_ = this;
  route->installed_ = true;
  route->page_ = page;
  route->install();
  route->setOverlayEntries(route->createOverlayEntries());
  return route;
}

// The navigator link is cut last, so the route can still reach it while its result is delivered
// and it is disposed.
void NavigatorState::disposeEntry(Entry& entry, const std::any& result) {
  entry.route->completePopped(result);
  entry.route->dispose();
  entry.route->navigator_ = nullptr;
}

void NavigatorState::updateLinks() {
  for (std::size_t i = 0; i < history_.size(); ++i) {
    Route* next = i + 1 < history_.size() ? history_[i + 1].route.get() : nullptr;
    Entry& e = history_[i];
    // A route hears of its upper neighbour only when that changed. The linked flag covers the
    // first time: a lone new route has a null neighbour, equal to the initial lastNext, and would
    // otherwise not be told.
    if (!e.linked || e.lastNext != next) {
      e.linked = true;
      e.lastNext = next;
      e.route->didChangeNext(next);
    }
    if (auto* modal = dynamic_cast<ModalRoute*>(e.route.get())) modal->changedInternalState();
  }
}

Future<std::any> NavigatorState::push(RouteRef route) {
  if (!route) return failedFuture<std::any>("Navigator.push: no route");
  if (route->installed_) {
    reportFrameworkError("Navigator.push: the route was pushed before");
    return failedFuture<std::any>("The route was pushed before");
  }
  // Taken before the new route joins the history, since afterwards topActive would return the new
  // one.
  RouteRef from = topActive() ? topActive()->route : nullptr;
  installRoute(route, nullptr);
  history_.push_back(Entry{route});
  route->didPush();
  updateLinks();
  syncOverlay();
  if (from) heroes_->didPush(from, route);
  return route->popped();
}

void NavigatorState::pop(const std::any& result) {
  Entry* top = topActive();
  if (!top || activeRoutes().size() < 2) {
    reportFrameworkError("Navigator.pop: there is no route to pop below the first one");
    return;
  }
  // Held by reference count, because didPop may finalize the route at once and erase the entry
  // that `top` points to.
  RouteRef route = top->route;
  top->leaving = true;
  // With the popped route marked as leaving, topActive finds the one below it. It cannot be null,
  // since two active routes were required above.
  RouteRef below = topActive()->route;
  route->onPopInvoked(true, result);
  PageRef page = route->page();
  heroes_->didPop(route, below);
  route->didPop(result);  // may finish at once (no exit transition)
  below->didPopNext(route.get());
  updateLinks();
  syncOverlay();
  // Reported last, when the stack is consistent again. If the owner then drops the page from its
  // list, applyPages finds the route leaving or already gone and does not pop it twice.
  if (page && widget().args().onDidRemovePage) widget().args().onDidRemovePage(page);
}

bool NavigatorState::maybePop(const std::any& result) {
  Entry* top = topActive();
  if (!top) return false;
  RouteRef route = top->route;
  // A bubbling route leaves the attempt to the caller. A guard that refuses is told so, yet the
  // result is true, so that the back action is not passed on to something else.
  switch (route->popDisposition()) {
    case RoutePopDisposition::bubble:
      return false;
    case RoutePopDisposition::doNotPop:
      route->onPopInvoked(false, result);
      return true;
    case RoutePopDisposition::pop:
      pop(result);
      return true;
  }
  return false;
}

void NavigatorState::removeRoute(Route& route) {
  auto it = std::find_if(history_.begin(), history_.end(),
                         [&](const Entry& e) { return e.route.get() == &route; });
  if (it == history_.end()) return;
  // The copy keeps the route alive after the erase, as the history may have held the last
  // reference to it.
  Entry entry = *it;
  history_.erase(it);
  disposeEntry(entry, {});
  updateLinks();
  syncOverlay();
}

void NavigatorState::finalizeRoute(Route& route) {
  auto it = std::find_if(history_.begin(), history_.end(),
                         [&](const Entry& e) { return e.route.get() == &route; });
  if (it == history_.end()) return;
  Entry entry = *it;
  history_.erase(it);
  disposeEntry(entry, {});
  // The route is disposed even when the navigator is no longer mounted, but then there is no
  // overlay left to update.
  if (!mounted()) return;
  updateLinks();
  syncOverlay();
}

bool NavigatorState::didRequestSystemBack() {
  if (!mounted()) return false;
  // The application's handler comes first; only when it declines is the top route asked to pop.
  if (const auto& handler = widget().args().onSystemBack) {
    if (handler()) return true;
  }
  return maybePop();
}

// Reconciles the stack with a new page list. Take a history of A, a dialog pushed over A, and B,
// with the new pages A and C: A is matched and keeps its dialog, C gets a new route, and B, the
// old top, leaves. C is the new top, so the history becomes A, dialog, B (leaving), C, and C's
// entrance plays over B.
void NavigatorState::applyPages(const std::vector<PageRef>& pages, bool initial) {
  // The current stack in groups: each page with the routes pushed by hand above it.
  struct Group {
    Entry page = {};
    std::vector<Entry> followers = {};
    bool used = false;
  };
  // Routes pushed before there was any page belong to no group; they stay at the bottom whatever
  // the new list says.
  std::vector<Entry> prefix;
  std::vector<Group> groups;
  std::vector<Entry> leaving;
  RouteRef oldTop = topActive() ? topActive()->route : nullptr;
  for (auto& e : history_) {
    if (e.leaving) {
      leaving.push_back(e);
    } else if (e.route->page()) {
      groups.push_back(Group{e});
    } else if (groups.empty()) {
      prefix.push_back(e);
    } else {
      groups.back().followers.push_back(e);
    }
  }

  std::vector<Entry> next = prefix;
  std::vector<RouteRef> created;
  for (const PageRef& page : pages) {
    if (!page) continue;
    Group* match = nullptr;
    for (auto& g : groups) {
      // Each group is matched once, so two pages that could both update the same route do not
      // share it. The order follows the new list, and a moved page takes its followers along.
      if (!g.used && g.page.route->page()->canUpdate(*page)) {
        match = &g;
        break;
      }
    }
    if (match) {
      match->used = true;
      if (match->page.route->page() != page) {
        match->page.route->page_ = page;
        match->page.route->didChangePage();
      }
      next.push_back(match->page);
      next.insert(next.end(), match->followers.begin(), match->followers.end());
      continue;
    }
    RouteRef route = page->createRoute();
    // A page that yields no route, or one already used, is reported and skipped, while the other
    // pages are still applied.
    if (!route || route->installed_) {
      reportFrameworkError("A page must make a new route each time: " + page->name());
      continue;
    }
    installRoute(route, page);
    next.push_back(Entry{route});
    created.push_back(route);
  }

  // Pages that are gone: the old top leaves with its exit transition, the rest at once.
  std::vector<RouteRef> toPop;
  std::vector<Entry> toRemove;
  for (auto& g : groups) {
    if (g.used) continue;
    std::vector<Entry> all{g.page};
    all.insert(all.end(), g.followers.begin(), g.followers.end());
    for (auto& e : all) {
      // The old top may be a follower: when a page with an open dialog vanishes, the dialog plays
      // its exit and the page under it is disposed without one.
      if (!initial && e.route == oldTop) {
        e.leaving = true;
        leaving.push_back(e);
        toPop.push_back(e.route);
      } else {
        toRemove.push_back(e);
      }
    }
  }

  RouteRef newTop = next.empty() ? nullptr : next.back().route;
  bool pushedTop = false;
  for (auto& route : created) {
    // Only a new route that ends up on top of an existing stack gets an entrance transition. Those
    // created further down, and the whole initial list, are simply added.
    if (!initial && oldTop && route == newTop) {
      route->didPush();
      pushedTop = true;
    } else {
      route->didAdd();
    }
  }

  history_.clear();
  if (pushedTop) {
    // The new top comes in over whatever is still leaving.
    Entry top = next.back();
    next.pop_back();
    history_ = std::move(next);
    history_.insert(history_.end(), leaving.begin(), leaving.end());
    history_.push_back(top);
  } else {
    // Without a pushed top, the leaving routes lie above the remaining ones, so their exit
    // uncovers the new top.
    history_ = std::move(next);
    history_.insert(history_.end(), leaving.begin(), leaving.end());
  }

  // The history is complete before any route is disposed or popped: didPop may finalize its route
  // at once, which looks the entry up there.
  for (auto& e : toRemove) disposeEntry(e, {});
  for (auto& route : toPop) {
    if (newTop && route == oldTop) heroes_->didPop(route, newTop);
    route->didPop({});
  }
  updateLinks();
  syncOverlay();
  // When the old top was popped in this same pass, its heroes were already started by didPop
  // above, so a replaced top starts one flight and not two.
  if (pushedTop && oldTop && std::find(toPop.begin(), toPop.end(), oldTop) == toPop.end()) {
    heroes_->didPush(oldTop, newTop);
  }
}

}  // namespace ui
