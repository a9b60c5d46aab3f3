#pragma once

// A Hero marks a widget that flies from one route to the next: when a page route is pushed
// or popped and both routes hold a hero with the same tag, the destination hero's child is
// shown in the navigator's overlay moving from the one hero's place to the other's while the
// route transitions; both heroes stay hidden (keeping their room) until it lands.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/animation/animation.h"
#include "toolkit/widgets/framework.h"
#include "toolkit/widgets/overlay.h"
#include "toolkit/widgets/routes.h"

namespace ui {

class NavigatorState;

class Hero : public StatefulWidget {
 public:
  // Builds what flies; `animation` runs 0 -> 1 over the flight.
  using FlightShuttleBuilder =
      std::function<WidgetRef(BuildContext& context, AnimationPtr<double> animation, bool isPush,
                              const Hero& fromHero, const Hero& toHero)>;
  struct Args {
    std::string tag = {};
    WidgetRef child = {};
    FlightShuttleBuilder flightShuttleBuilder = {};
    // Also fly during back-swipe gestures.
    bool transitionOnUserGestures = false;
    KeyRef key = {};
  };
  explicit Hero(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  Args args_;
};

class HeroState : public State<Hero> {
 public:
  void didChangeDependencies() override;
  void didUpdateWidget(const Hero& oldWidget) override;
  void dispose() override;
  WidgetRef build(BuildContext& context) override;

  // Hidden while it flies, keeping `size` so that the page's layout does not move.
  void hide(Size size);
  void show();
  bool hidden() const { return placeholder_.has_value(); }
  // Its rect in the coordinates of `ancestor`, when laid out.
  std::optional<Rect> rectIn(const RenderObject* ancestor) const;

 private:
  void unregister();
  std::weak_ptr<Route> route_;
  std::string registeredTag_;
  std::optional<Size> placeholder_;
};

// Starts and lands the flights of one navigator.
class HeroController {
 public:
  explicit HeroController(NavigatorState& navigator);
  ~HeroController();
  HeroController(const HeroController&) = delete;
  HeroController& operator=(const HeroController&) = delete;

  void didPush(const RouteRef& from, const RouteRef& to);
  void didPop(const RouteRef& from, const RouteRef& to);
  std::size_t flightCount() const { return flights_.size(); }

 private:
  struct Flight;
  // `upper` is the route that is coming in (push) or going (pop).
  void schedule(const RouteRef& upper, const RouteRef& lower, bool isPush);
  void start(ModalRoute& upper, ModalRoute& lower, bool isPush);
  void land(Flight* flight);

  NavigatorState& navigator_;
  std::vector<std::unique_ptr<Flight>> flights_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ui
