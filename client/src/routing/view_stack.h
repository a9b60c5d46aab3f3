#pragma once

// The page's stack of views as routes: which views are shown, which were popped here before
// the Python program removed them, and which pops were already reported to it.

#include <set>
#include <string>
#include <vector>

#include "client/src/models/control.h"

namespace zorv {

class ViewStack {
 public:
  // The route of a view: its "route", or its id as text.
  static std::string routeOf(const Control& view);

  // The views to show, bottom first: forgets popped and reported routes that no view has any
  // more, then leaves out the views popped here.
  std::vector<ControlPtr> visibleViews(const std::vector<ControlPtr>& views);

  // Marks a view's route as popped. Returns true when the pop is new to the Python program
  // (the caller sends "view_pop" then); `rebuild` is set when the route was not popped yet.
  bool markPopped(const std::string& route, bool& rebuild);

  // System back: with more than one view, the top one is popped here when it allows it and
  // does not ask for confirmation. Returns the popped route, or empty when back is not
  // handled here.
  std::string handleSystemBack(const std::vector<ControlPtr>& views);

  const std::set<std::string>& popped() const { return popped_; }
  const std::set<std::string>& reported() const { return reported_; }
  bool builtWithViews() const { return builtWithViews_; }
  const std::string& lastRoutes() const { return lastRoutes_; }

 private:
  std::set<std::string> popped_;
  std::set<std::string> reported_;
  bool builtWithViews_ = false;
  std::string lastRoutes_;
};

}  // namespace zorv
