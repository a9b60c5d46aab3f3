/*
 * Keeps an ordered list of routes for each pointer and delivers events from a snapshot of it, so
 * routes may add, replace or remove routes while an event is under way. Lists that become empty
 * are erased from the map.
 */
#include "toolkit/gestures/pointer_router.h"

#include <algorithm>
#include <exception>

namespace ui {

void PointerRouter::addRoute(PointerId pointer, const void* owner, PointerRoute route) {
  auto& list = routes_[pointer];
  // Each registration gets its own shared object, even for the same owner. A replacement keeps its
  // place in the order, but route() can tell it from the old one by its pointer.
  auto shared = std::make_shared<PointerRoute>(std::move(route));
  for (Entry& e : list) {
    if (e.owner == owner) {
      e.route = std::move(shared);
      return;
    }
  }
  list.push_back(Entry{owner, std::move(shared)});
}

void PointerRouter::removeRoute(PointerId pointer, const void* owner) {
  auto it = routes_.find(pointer);
  if (it == routes_.end()) return;
  std::erase_if(it->second, [&](const Entry& e) { return e.owner == owner; });
  if (it->second.empty()) routes_.erase(it);
}

void PointerRouter::removeAllRoutes(const void* owner) {
  for (auto it = routes_.begin(); it != routes_.end();) {
    std::erase_if(it->second, [&](const Entry& e) { return e.owner == owner; });
    it = it->second.empty() ? routes_.erase(it) : std::next(it);
  }
}

bool PointerRouter::hasRoute(PointerId pointer, const void* owner) const {
  auto it = routes_.find(pointer);
  if (it == routes_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(),
                     [&](const Entry& e) { return e.owner == owner; });
}

void PointerRouter::route(PointerId pointer, const PointerEvent& event) {
  auto it = routes_.find(pointer);
  if (it == routes_.end()) return;
  // The copied entries share ownership of the functions, so a route that removes itself is not
  // destroyed while it runs.
  std::vector<Entry> snapshot = it->second;
  for (const Entry& entry : snapshot) {
    auto now = routes_.find(pointer);
    if (now == routes_.end()) return;
    // Comparing the route as well as the owner skips one replaced during this event; the
    // replacement first hears the next event.
    bool stillThere = std::any_of(now->second.begin(), now->second.end(), [&](const Entry& e) {
      return e.owner == entry.owner && e.route == entry.route;
    });
    if (!stillThere) continue;
    try {
      (*entry.route)(event);
    } catch (const std::exception& e) {
      if (onError) onError(std::string("A gesture handler failed: ") + e.what());
    }
  }
}

}  // namespace ui
