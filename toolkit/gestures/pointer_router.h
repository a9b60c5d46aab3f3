#pragma once

// Routes the events of a pressed pointer to the recognizers tracking it. Recognizers join
// a pointer when it goes down on their widget and then hear its moves and its release here,
// wherever the pointer wanders.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/gestures/arena.h"
#include "toolkit/platform/input_events.h"

namespace ui {

using PointerRoute = std::function<void(const PointerEvent&)>;

class PointerRouter {
 public:
  // One route per owner and pointer; adding again replaces it.
  void addRoute(PointerId pointer, const void* owner, PointerRoute route);
  void removeRoute(PointerId pointer, const void* owner);
  void removeAllRoutes(const void* owner);
  bool hasRoute(PointerId pointer, const void* owner) const;

  // Calls the routes of `pointer` in the order they were added. A route removed by an
  // earlier one is skipped; one added meanwhile waits for the next event. A route that
  // throws is reported through `onError` and the others still run.
  void route(PointerId pointer, const PointerEvent& event);
  std::function<void(const std::string&)> onError;

 private:
  struct Entry {
    const void* owner;
    std::shared_ptr<PointerRoute> route;
  };
  std::map<PointerId, std::vector<Entry>> routes_;
};

}  // namespace ui
