/*
 * Picks a route transition in three steps: the theme names one for its platform, the switch turns
 * that name into a function pointer, and the widget publishes the pointer to its subtree through a
 * PageTransitionsScope.
 */
#include "toolkit/material/page_transition_builders.h"

#include "toolkit/material/theme.h"

namespace ui {

PageTransitionsBuilder pageTransitionsBuilderFor(PageTransition transition) {
  switch (transition) {
    case PageTransition::fadeUpwards:
      return &PageTransitions::fadeUpwards;
    case PageTransition::openUpwards:
      return &PageTransitions::openUpwards;
    case PageTransition::cupertino:
      return &PageTransitions::cupertino;
    case PageTransition::zoom:
      return &PageTransitions::zoom;
    case PageTransition::none:
      return &PageTransitions::none;
    case PageTransition::predictive:
      return &PageTransitions::predictiveBack;
    case PageTransition::fadeForwards:
      return &PageTransitions::fadeForwards;
  }
  // Reached only by a value outside the enumerators. The switch has no default label, so compilers
  // can warn when a new enumerator lacks a case.
  return &PageTransitions::zoom;
}

PageTransitionsBuilder themePageTransitions(const ThemeData& theme) {
  return pageTransitionsBuilderFor(theme.pageTransitionsTheme.builderFor(theme.platform));
}

// The theme is looked up during build, so each rebuild chooses the transition again.
WidgetRef ThemedPageTransitions::build(BuildContext& context) const {
  return make<PageTransitionsScope>(themePageTransitions(Theme::of(context)), child_);
}

}  // namespace ui
