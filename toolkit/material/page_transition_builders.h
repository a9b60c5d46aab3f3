#pragma once

// The theme's "page_transitions" entries as route transitions: each named transition maps to
// its builder, and ThemedPageTransitions gives the pages below the one the ambient theme
// names for its platform.

#include "toolkit/material/theme_data.h"
#include "toolkit/widgets/page_transitions.h"

namespace ui {

PageTransitionsBuilder pageTransitionsBuilderFor(PageTransition transition);

// The transition that `theme` names for the platform it presents itself as.
PageTransitionsBuilder themePageTransitions(const ThemeData& theme);

class ThemedPageTransitions : public StatelessWidget {
 public:
  explicit ThemedPageTransitions(WidgetRef child, KeyRef key = nullptr)
      : StatelessWidget(std::move(key)), child_(std::move(child)) {}
  WidgetRef build(BuildContext& context) const override;

 private:
  WidgetRef child_;
};

}  // namespace ui
