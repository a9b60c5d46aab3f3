#pragma once

// A stack of routes shown in an overlay. The stack follows a declarative list of pages
// (a new key on top is pushed with its transition, a vanished key is popped, pages with
// unchanged keys keep their state), and routes can also be pushed and popped by hand
// (dialogs, sheets, popups), above the page they were pushed over. The navigator also
// answers the user's back action (Alt+Left, the mouse's back button) through the binding.

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/overlay.h"
#include "toolkit/widgets/routes.h"
#include "toolkit/widgets/ticker_provider.h"

namespace ui {

class HeroController;

class Navigator : public StatefulWidget {
 public:
  struct Args {
    std::vector<PageRef> pages = {};
    // The navigator popped a page itself (back action, pop()): the owner should drop it
    // from `pages`. Pages that the owner removes are not reported.
    std::function<void(const PageRef&)> onDidRemovePage = {};
    // Asked first when the user goes back; true when it handled the action.
    std::function<bool()> onSystemBack = {};
    // Whether this navigator listens to the platform's back action at all.
    bool handlesSystemBack = true;
    KeyRef key = {};
  };
  explicit Navigator(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

  // The nearest navigator above `context`, or null.
  static NavigatorState* maybeOf(BuildContext& context);

 private:
  Args args_;
};

class NavigatorState : public TickerProviderState<Navigator>, public BindingObserver {
 public:
  NavigatorState();
  ~NavigatorState() override;

  void initState() override;
  void didUpdateWidget(const Navigator& oldWidget) override;
  void dispose() override;
  WidgetRef build(BuildContext& context) override;

  // Pushes `route` on top with its entrance transition.
  Future<std::any> push(RouteRef route);
  // Pops the top route with `result`, whatever its guards say (they are told).
  void pop(const std::any& result = {});
  // Pops the top route unless a guard keeps it. True when the attempt was used up (the
  // route went, or a guard kept it); false when there was nothing to pop here.
  bool maybePop(const std::any& result = {});
  // Whether there is a route to pop (more than one active route).
  bool canPop() const;
  // Takes `route` out at once, without a transition.
  void removeRoute(Route& route);

  // The active routes, bottom first.
  std::vector<Route*> activeRoutes() const;
  OverlayState* overlay() const;

  bool didRequestSystemBack() override;

 private:
  friend class Route;
  friend class HeroController;
  struct Entry {
    RouteRef route = {};
    bool leaving = false;
    Route* lastNext = nullptr;
    bool linked = false;
  };

  void applyPages(const std::vector<PageRef>& pages, bool initial);
  RouteRef installRoute(RouteRef route, const PageRef& page);
  void finalizeRoute(Route& route);
  void disposeEntry(Entry& entry, const std::any& result);
  void updateLinks();
  void syncOverlay();
  Entry* topActive();
  const Entry* topActive() const;
  std::vector<OverlayEntryRef> allOverlayEntries() const;

  std::vector<Entry> history_;
  std::shared_ptr<const GlobalKey> overlayKey_ = GlobalKey::create();
  std::unique_ptr<HeroController> heroes_;
  // The route entries the overlay was last given (to tell them from others' entries).
  std::vector<const OverlayEntry*> synced_;
  bool observing_ = false;
};

}  // namespace ui
