/*
 * Keeps a view hidden from the moment its pop is marked until its route leaves the list, by
 * filtering on route text. handleSystemBack only names the route to pop; hiding the view takes a
 * call to markPopped.
 */
#include "client/src/routing/view_stack.h"

namespace zorv {

std::string ViewStack::routeOf(const Control& view) {
  Value route = view.get("route");
  if (const std::string* text = route.ifString()) return *text;
  return std::to_string(view.id());
}

std::vector<ControlPtr> ViewStack::visibleViews(const std::vector<ControlPtr>& views) {
  std::set<std::string> current;
  for (const auto& view : views) current.insert(routeOf(*view));
  // A route gone from the list loses both marks, so a later view with the same route is shown and
  // its pop reported again.
  std::erase_if(popped_, [&](const std::string& r) { return !current.contains(r); });
  std::erase_if(reported_, [&](const std::string& r) { return !current.contains(r); });
  std::vector<ControlPtr> shown;
  for (const auto& view : views) {
    if (!popped_.contains(routeOf(*view))) shown.push_back(view);
  }
  if (!shown.empty()) {
    builtWithViews_ = true;
    lastRoutes_.clear();
    for (const auto& view : shown) lastRoutes_ += routeOf(*view);
  }
  return shown;
}

bool ViewStack::markPopped(const std::string& route, bool& rebuild) {
  rebuild = popped_.insert(route).second;
  return reported_.insert(route).second;
}

std::string ViewStack::handleSystemBack(const std::vector<ControlPtr>& views) {
  if (views.size() <= 1) return {};
  const Control& top = *views.back();
  if (!top.get<bool>("can_pop", true) || top.get<bool>("on_confirm_pop", false)) return {};
  return routeOf(top);
}

}  // namespace zorv
