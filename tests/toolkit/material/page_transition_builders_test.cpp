/*
 * Checks that the theme's choice of page transition for its platform decides whether a new page
 * animates in. Each case shows one page, adds a second on top and looks at where that one is
 * partway through.
 */
#include <gtest/gtest.h>

#include <string>

#include "toolkit/material/page_transition_builders.h"
#include "toolkit/material/theme.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/navigator.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

// The page's key lets the navigator match it between two lists; the child's key lets the test find
// its box, which fills the screen once settled.
PageRef page(const std::string& name) {
  return make<TransitionPage>(TransitionPage::Args{
      .child = SizedBox::expand(nullptr, valueKey(name)), .key = valueKey(name)});
}

TEST(PageTransitionBuildersTest, PagesEnterWithTheTransitionTheThemeNamesForItsPlatform) {
  struct Case {
    const char* name;
    std::map<TargetPlatform, PageTransition> builders;
    TargetPlatform platform;
    bool animates;
  };
  const Case cases[] = {
      {"desktop default (zoom)", {}, TargetPlatform::linux, true},
      {"none on this platform",
       {{TargetPlatform::linux, PageTransition::none}},
       TargetPlatform::linux,
       false},
      {"none only elsewhere",
       {{TargetPlatform::android, PageTransition::none}},
       TargetPlatform::linux,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ThemeData theme(ThemeData::Options{.platform = c.platform});
    // An empty map, or one that names another platform only, leaves the default transition in
    // force.
    theme.pageTransitionsTheme.builders = c.builders;
    auto app = [&](std::vector<PageRef> pages) {
      return make<Theme>(theme, make<ThemedPageTransitions>(
                                    make<Navigator>(Navigator::Args{.pages = std::move(pages)})));
    };
    WidgetTester tester;
    tester.pumpWidget(app({page("a")}));
    // Page a is in both lists, so only b is new and enters.
    tester.pumpWidget(app({page("a"), page("b")}));
    tester.pump(milliseconds(150));
    const Rect mid = tester.getRect(find::byKey(valueKey(std::string("b"))));
    // A running transition shows the page away from its full-screen rectangle; without one it is
    // there at once.
    EXPECT_EQ(mid != Rect::fromLTWH(0, 0, 800, 600), c.animates);
  }
}

}  // namespace
}  // namespace ui
