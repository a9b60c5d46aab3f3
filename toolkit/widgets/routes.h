#pragma once

// Routes: what a navigator stacks. A route puts its own entries in the navigator's overlay;
// a transition route animates them in and out; a modal route blocks what is below it with
// a barrier and hosts pop guards; page routes fill the screen and popup routes float over it.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/animation/animation_controller.h"
#include "toolkit/foundation/color.h"
#include "toolkit/foundation/future.h"
#include "toolkit/widgets/focus_manager.h"
#include "toolkit/widgets/overlay.h"
#include "toolkit/widgets/page_transitions.h"

namespace ui {

class NavigatorState;
class Route;
class ModalScopeState;
class HeroState;

using RouteRef = std::shared_ptr<Route>;

// A route's description in a navigator's declarative list. Pages with equal keys (and the
// same runtime type) are the same page: its route, and the state inside, survive rebuilds.
class Page {
 public:
  explicit Page(KeyRef key = nullptr, std::string name = {})
      : key_(std::move(key)), name_(std::move(name)) {}
  virtual ~Page() = default;
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  const KeyRef& key() const { return key_; }
  const std::string& name() const { return name_; }
  virtual RouteRef createRoute() const = 0;
  bool canUpdate(const Page& other) const;

 private:
  KeyRef key_;
  std::string name_;
};

using PageRef = std::shared_ptr<const Page>;

enum class RoutePopDisposition {
  pop,       // the route goes
  doNotPop,  // a guard kept it; the back action is used up
  bubble,    // nothing to pop here: the platform may handle it (the first route)
};

// Something that may veto a pop of its route and hears about every pop attempt.
class PopEntry {
 public:
  virtual ~PopEntry() = default;
  virtual bool canPop() const = 0;
  virtual void onPopInvoked(bool didPop, const std::any& result) = 0;
};

class Route : public std::enable_shared_from_this<Route> {
 public:
  explicit Route(std::string name = {}) : name_(std::move(name)) {}
  virtual ~Route();
  Route(const Route&) = delete;
  Route& operator=(const Route&) = delete;

  const std::string& name() const;
  NavigatorState* navigator() const { return navigator_; }
  // The page this route shows (null for routes pushed by hand).
  const PageRef& page() const { return page_; }
  const std::vector<OverlayEntryRef>& overlayEntries() const { return overlayEntries_; }
  // Completes with the pop result when the route is popped (empty when it was removed).
  Future<std::any> popped() const { return popPromise_.future(); }

  // In the navigator and not on its way out.
  bool isActive() const;
  // The top active route.
  bool isCurrent() const;
  // The bottom active route.
  bool isFirst() const;

  virtual RoutePopDisposition popDisposition() const;
  // Told about every pop attempt: `didPop` is false when the route stayed.
  virtual void onPopInvoked(bool didPop, const std::any& result) {
    (void)didPop;
    (void)result;
  }

 protected:
  friend class NavigatorState;
  // Called once, before the route's entries go into the overlay.
  virtual void install() {}
  // Came in with its entrance transition / appeared as it is.
  virtual void didPush() {}
  virtual void didAdd() {}
  // Asked to go with `result`; false keeps the route. When true, the route calls
  // finishPop() once its exit is over.
  virtual bool didPop(const std::any& result);
  virtual void didChangeNext(Route* next) { (void)next; }
  virtual void didPopNext(Route* next) { (void)next; }
  // The page was replaced by an equal one with new content.
  virtual void didChangePage() {}
  // Called once, when the route leaves the navigator for good.
  virtual void dispose();
  // The route's overlay entries, bottom first; called by install().
  virtual std::vector<OverlayEntryRef> createOverlayEntries() { return {}; }

  void setOverlayEntries(std::vector<OverlayEntryRef> entries) {
    overlayEntries_ = std::move(entries);
  }
  // Tells the navigator that the exit is done.
  void finishPop();
  void completePopped(const std::any& result) { popPromise_.complete(result); }

 private:
  std::string name_;
  NavigatorState* navigator_ = nullptr;
  PageRef page_;
  std::vector<OverlayEntryRef> overlayEntries_;
  Promise<std::any> popPromise_;
  bool installed_ = false;  // a route is shown once: its animations and entries are spent
};

// A route that animates in and out over its transition durations.
class TransitionRoute : public Route {
 public:
  using Route::Route;
  ~TransitionRoute() override;

  virtual Duration transitionDuration() const = 0;
  virtual Duration reverseTransitionDuration() const { return transitionDuration(); }
  // Hides the routes below once its entrance is complete.
  virtual bool opaque() const = 0;
  // Whether the routes below follow this route's entrance with their secondary animation.
  virtual bool canTransitionTo(const TransitionRoute& next) const {
    (void)next;
    return true;
  }

  // 0 -> 1 while entering, 1 -> 0 while leaving.
  AnimationPtr<double> animation() const;
  // The entrance of the route above, while it follows one.
  AnimationPtr<double> secondaryAnimation() const;
  const std::shared_ptr<AnimationController>& controller() const { return controller_; }

 protected:
  void install() override;
  void didPush() override;
  void didAdd() override;
  bool didPop(const std::any& result) override;
  void didChangeNext(Route* next) override;
  void dispose() override;
  virtual void onAnimationStatusChanged(AnimationStatus status) { (void)status; }

 private:
  class Secondary;
  std::shared_ptr<AnimationController> controller_;
  std::shared_ptr<Secondary> secondary_;
  bool popping_ = false;
};

// A route that blocks interaction with the routes below it (its barrier takes the taps),
// hosts pop guards, and builds its content through buildPage and buildTransitions.
class ModalRoute : public TransitionRoute {
 public:
  using TransitionRoute::TransitionRoute;

  // The route that `context` is in (subscribing to its status), or null.
  static ModalRoute* of(BuildContext& context);

  virtual std::optional<Color> barrierColor() const { return std::nullopt; }
  virtual bool barrierDismissible() const { return false; }
  virtual std::string barrierLabel() const { return {}; }
  virtual bool maintainState() const { return true; }
  virtual bool fullscreenDialog() const { return fullscreenDialog_; }

  virtual WidgetRef buildPage(BuildContext& context, const RouteAnimations& animations) = 0;
  virtual WidgetRef buildTransitions(BuildContext& context, const RouteAnimations& animations,
                                     WidgetRef child);

  void registerPopEntry(PopEntry* entry);
  void unregisterPopEntry(PopEntry* entry);
  RoutePopDisposition popDisposition() const override;
  void onPopInvoked(bool didPop, const std::any& result) override;

  // Heroes inside this route, by tag.
  void registerHero(const std::string& tag, HeroState* hero);
  void unregisterHero(const std::string& tag, HeroState* hero);
  HeroState* heroWithTag(const std::string& tag) const;
  const std::vector<std::pair<std::string, HeroState*>>& heroes() const { return heroes_; }
  // The page inside the transitions (for measuring heroes without the transition's move).
  RenderObject* pageRenderObject() const;

  // Rebuilds the route's content (its page and transitions) in the next frame.
  void changedInternalState();
  // The scope of the route's focus: it takes the focus when the route comes on top and
  // gets it back (with what was focused inside) when the routes above it go.
  const std::shared_ptr<FocusScopeNode>& focusScopeNode() const { return focusScope_; }

 protected:
  void didPush() override;
  void didAdd() override;
  void didPopNext(Route* next) override;
  void setFullscreenDialog(bool v) { fullscreenDialog_ = v; }
  std::vector<OverlayEntryRef> createOverlayEntries() override;
  void onAnimationStatusChanged(AnimationStatus status) override;
  void didChangePage() override { changedInternalState(); }
  WidgetRef buildBarrier(BuildContext& context);

 private:
  void focusWhenShown();
  friend class ModalScopeState;
  std::vector<PopEntry*> popEntries_;
  std::vector<std::pair<std::string, HeroState*>> heroes_;
  ModalScopeState* scope_ = nullptr;
  OverlayEntryRef barrierEntry_;
  OverlayEntryRef contentEntry_;
  std::shared_ptr<const GlobalKey> pageKey_ = GlobalKey::create();
  std::shared_ptr<FocusScopeNode> focusScope_ = std::make_shared<FocusScopeNode>("route");
  bool fullscreenDialog_ = false;
};

// A full-screen page: opaque, without a barrier, kept alive under the pages above it.
class PageRoute : public ModalRoute {
 public:
  using ModalRoute::ModalRoute;
  bool opaque() const override { return true; }
  bool canTransitionTo(const TransitionRoute& next) const override;
};

// A page route built from functions.
class PageRouteBuilder : public PageRoute {
 public:
  using PageBuilder = std::function<WidgetRef(BuildContext&, const RouteAnimations&)>;
  struct Args {
    PageBuilder pageBuilder = {};
    // Absent: the ambient PageTransitionsScope's.
    PageTransitionsBuilder transitionsBuilder = {};
    Duration transitionDuration = milliseconds(300);
    std::optional<Duration> reverseTransitionDuration = {};
    bool fullscreenDialog = false;
    bool maintainState = true;
    std::string name = {};
  };
  explicit PageRouteBuilder(Args args);
  static std::shared_ptr<PageRouteBuilder> create(Args args) {
    return std::make_shared<PageRouteBuilder>(std::move(args));
  }
  Duration transitionDuration() const override { return args_.transitionDuration; }
  Duration reverseTransitionDuration() const override {
    return args_.reverseTransitionDuration.value_or(args_.transitionDuration);
  }
  bool maintainState() const override { return args_.maintainState; }
  WidgetRef buildPage(BuildContext& context, const RouteAnimations& animations) override;
  WidgetRef buildTransitions(BuildContext& context, const RouteAnimations& animations,
                             WidgetRef child) override;

 private:
  Args args_;
};

// A page of a declarative page list that shows `child` with a transition.
class TransitionPage : public Page {
 public:
  struct Args {
    WidgetRef child = {};
    // Zero: the page is simply there.
    Duration transitionDuration = milliseconds(300);
    std::optional<Duration> reverseTransitionDuration = {};
    // Fades in with an ease-in curve instead of the page transition.
    bool fade = false;
    // Absent: the ambient PageTransitionsScope's.
    PageTransitionsBuilder transitionsBuilder = {};
    bool fullscreenDialog = false;
    bool maintainState = true;
    std::string name = {};
    KeyRef key = {};
  };
  explicit TransitionPage(Args args) : Page(args.key, args.name), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  RouteRef createRoute() const override;

 private:
  Args args_;
};

// A route floating over the current page: not opaque, with a barrier.
class PopupRoute : public ModalRoute {
 public:
  using ModalRoute::ModalRoute;
  bool opaque() const override { return false; }
  bool maintainState() const override { return true; }
};

// A dialog-like popup built from functions: the barrier's color, whether tapping it
// dismisses the route, and its label for assistive technology are the caller's.
class RawDialogRoute : public PopupRoute {
 public:
  using PageBuilder = std::function<WidgetRef(BuildContext&, const RouteAnimations&)>;
  struct Args {
    PageBuilder pageBuilder = {};
    std::optional<Color> barrierColor = Color::fromARGB32(0x8A000000);
    bool barrierDismissible = true;
    std::string barrierLabel = "Dismiss";
    Duration transitionDuration = milliseconds(200);
    std::optional<Duration> reverseTransitionDuration = {};
    // Absent: the dialog fades in.
    PageTransitionsBuilder transitionBuilder = {};
    std::string name = {};
  };
  explicit RawDialogRoute(Args args) : PopupRoute(args.name), args_(std::move(args)) {}
  static std::shared_ptr<RawDialogRoute> create(Args args) {
    return std::make_shared<RawDialogRoute>(std::move(args));
  }
  std::optional<Color> barrierColor() const override { return args_.barrierColor; }
  bool barrierDismissible() const override { return args_.barrierDismissible; }
  std::string barrierLabel() const override { return args_.barrierLabel; }
  Duration transitionDuration() const override { return args_.transitionDuration; }
  Duration reverseTransitionDuration() const override {
    return args_.reverseTransitionDuration.value_or(args_.transitionDuration);
  }
  WidgetRef buildPage(BuildContext& context, const RouteAnimations& animations) override;
  WidgetRef buildTransitions(BuildContext& context, const RouteAnimations& animations,
                             WidgetRef child) override;

 private:
  Args args_;
};

// A sheet that rises from the bottom edge over a barrier (bottom sheets, action sheets).
class ModalSheetRoute : public RawDialogRoute {
 public:
  explicit ModalSheetRoute(Args args);
  static std::shared_ptr<ModalSheetRoute> create(Args args) {
    return std::make_shared<ModalSheetRoute>(std::move(args));
  }
};

// Pushes a dialog route on the nearest navigator; the future completes with the value the
// dialog was popped with. A context without a navigator gets a failed future.
Future<std::any> showGeneralDialog(BuildContext& context, RawDialogRoute::Args args);

}  // namespace ui
