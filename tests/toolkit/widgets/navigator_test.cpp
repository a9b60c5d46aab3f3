/*
 * Drives a Navigator through a widget tester and checks what is on screen, which routes are alive
 * and what the owner of the pages hears. Most tests hand a list of pages to a Host, which wraps it
 * in a Navigator; pumping another list makes the navigator add, keep or drop routes by page key,
 * while dialogs, sheets and other hand-pushed routes go through the NavigatorState. Time moves
 * only when a test pumps: pumping a widget starts a transition, and a later pump with a duration
 * advances it. Pages from the local helper fade linearly, so their opacity midway can be compared
 * with an exact number.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/focus_scope.h"
#include "toolkit/widgets/hardware_keyboard.h"
#include "toolkit/widgets/hero.h"
#include "toolkit/widgets/implicit_animations_transitions.h"
#include "toolkit/widgets/modal_barrier.h"
#include "toolkit/widgets/navigator.h"
#include "toolkit/widgets/pop_scope.h"
#include "toolkit/widgets/stack.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

constexpr Duration kDuration = milliseconds(300);

// Compares by the string's value, so a finder can locate a widget built elsewhere, and a page made
// anew still matches the old one.
KeyRef key(const std::string& name) {
  return valueKey(name);
}

// A page body whose state shows whether it survived.
class Counter : public StatefulWidget {
 public:
  // The qualified call skips class scope, so a base class member of the same name cannot be picked
  // instead.
  explicit Counter(const std::string& name) : StatefulWidget(ui::key(name)) {}
  // Defined further down because make_unique needs CounterState to be a complete type.
  std::unique_ptr<StateBase> createState() const override;
};

class CounterState : public State<Counter> {
 public:
  // The build does not use it. A test writes a value here and reads it back later; a recreated
  // state would show 0 again.
  int count = 0;
  WidgetRef build(BuildContext&) override { return SizedBox::expand(); }
};

std::unique_ptr<StateBase> Counter::createState() const {
  return std::make_unique<CounterState>();
}

// Opacity equal to the route's animation, so the progress can be read exactly.
WidgetRef linearFade(BuildContext&, const RouteAnimations& a, WidgetRef child) {
  return make<FadeTransition>(a.animation, std::move(child));
}

// The name serves as page name and page key, and also keys the default Counter body. With a child
// of its own, a page has no such body, so a test that wants to find it by that name must key
// something inside the child.
PageRef page(const std::string& name, WidgetRef child = nullptr) {
  return make<TransitionPage>(TransitionPage::Args{.child = child ? child : make<Counter>(name),
                                                   .transitionDuration = kDuration,
                                                   .transitionsBuilder = &linearFade,
                                                   .name = name,
                                                   .key = key(name)});
}

// Plays the owner of the page list and records which pages the navigator took away by itself.
struct Host {
  // Filled in order of removal. Pages that the owner leaves out of a new list are not reported, so
  // the vector stays empty for those.
  std::vector<std::string> removed;
  // The callback captures this, so the Host must not be copied or moved and then expected to
  // collect names in the new object.
  WidgetRef navigator(std::vector<PageRef> pages) {
    return make<Navigator>(Navigator::Args{
        .pages = std::move(pages),
        .onDidRemovePage = [this](const PageRef& p) { removed.push_back(p->name()); }});
  }
};

// Reads the first Opacity found above the keyed widget. It equals the transition's progress only
// for pages that use linearFade, and the plain finder needs the page to be onstage.
double opacityAbove(WidgetTester& t, const std::string& name) {
  return t.widget<Opacity>(find::ancestor(find::byKey(key(name)), find::byType<Opacity>()).first())
      .opacity();
}

// Looks the state up anew on each call, for the steps that bypass the page list: push, pop and
// canPop.
NavigatorState& navigatorOf(WidgetTester& t) {
  return t.state<NavigatorState>(find::byType<Navigator>());
}

// Takes one navigator through the lists {a, b}, {a, b, c}, {a, c} and {a}. The state of page a is
// picked up at the start and must still be the same object at the end.
TEST(NavigatorTest, PagesFollowTheirKeysWithTransitionsAndKeepTheirState) {
  WidgetTester tester;
  Host host;
  // The same page object goes into the first two lists, and later lists use a new one with an
  // equal key, so both ways of keeping a page are covered.
  auto a = page("a");
  tester.pumpWidget(host.navigator({a, page("b")}));
  // The first pages are simply there: no transition, nothing left to animate.
  EXPECT_DOUBLE_EQ(opacityAbove(tester, "b"), 1.0);
  tester.pump();  // the frame in which the top page takes the focus
  EXPECT_FALSE(tester.hasScheduledFrame());
  EXPECT_FALSE(tester.any(find::byKey(key("a"))));  // under an opaque page: offstage, alive
  // Page a is covered here, so the finder has to include offstage widgets to reach its state.
  CounterState& stateA = tester.state<CounterState>(find::byKey(key("a")).includingOffstage());
  stateA.count = 7;

  // A new key on top comes in over the transition's duration.
  tester.pumpWidget(host.navigator({a, page("b"), page("c")}));
  tester.pump(kDuration / 2);
  // 150 of 300 ms have passed, which gives 0.5; the tolerance only absorbs rounding.
  EXPECT_NEAR(opacityAbove(tester, "c"), 0.5, 1e-9);
  EXPECT_TRUE(tester.any(find::byKey(key("b"))));  // still shown under the incoming page
  tester.pump(kDuration / 2);
  EXPECT_DOUBLE_EQ(opacityAbove(tester, "c"), 1.0);
  EXPECT_FALSE(tester.any(find::byKey(key("b"))));
  // Covered routes count as active too: a and b are offstage, c is on top.
  EXPECT_EQ(navigatorOf(tester).activeRoutes().size(), 3u);

  // Removing the top key pops it; removing one below takes it out at once.
  tester.pumpWidget(host.navigator({page("a"), page("c")}));
  // Including offstage widgets proves that b has left the tree and is not merely hidden under c.
  EXPECT_FALSE(tester.any(find::byKey(key("b")).includingOffstage()));
  EXPECT_DOUBLE_EQ(opacityAbove(tester, "c"), 1.0);
  tester.pumpWidget(host.navigator({page("a")}));
  tester.pump(kDuration / 2);
  // The fade runs backwards now, 1 - 150 / 300 = 0.5, and the route stays in the tree until it
  // ends.
  EXPECT_NEAR(opacityAbove(tester, "c"), 0.5, 1e-9);
  EXPECT_TRUE(tester.any(find::byKey(key("a"))));
  tester.pump(kDuration / 2);
  EXPECT_FALSE(tester.any(find::byKey(key("c")).includingOffstage()));

  // Page objects were replaced each time; the page with the unchanged key kept its state.
  EXPECT_EQ(&tester.state<CounterState>(find::byKey(key("a"))), &stateA);
  EXPECT_EQ(stateA.count, 7);
  EXPECT_TRUE(host.removed.empty());  // the owner removed them: nothing to report
  // Runs the frames still due, so that an error raised in one of them is counted below.
  tester.pumpAndSettle();
  EXPECT_TRUE(tester.errors().empty());
}

// What the user sees of a page: where it is and how opaque.
struct Look {
  Rect rect;
  double opacity = 1;
};

Look lookOf(WidgetTester& t, const std::string& name) {
  Look look{t.getRect(find::byKey(key(name))), 1.0};
  for (Element* e : t.elements(find::ancestor(find::byKey(key(name)), find::byType<Opacity>()))) {
    // The cast is unchecked and relies on the finder having matched by type Opacity.
    look.opacity *= static_cast<const Opacity&>(e->widget()).opacity();
  }
  return look;
}

// Runs each builder in a navigator of its own. Midway the page must differ from its final look in
// place or opacity, whichever the builder uses; at the end it must match exactly.
TEST(NavigatorTest, EveryPageTransitionRunsOverItsDurationAndLandsExactly) {
  struct Case {
    const char* name;
    PageTransitionsBuilder builder;
    bool fullscreenDialog;
    // False means that the lower page is not checked, not that it must stand still.
    bool parallax = false;  // the page below moves too
  };
  const Case cases[] = {
      {"fade", &PageTransitions::fade, false},
      {"fade upwards", &PageTransitions::fadeUpwards, false},
      {"open upwards", &PageTransitions::openUpwards, false},
      {"zoom", &PageTransitions::zoom, false},
      {"fade forwards", &PageTransitions::fadeForwards, false},
      {"predictive back", &PageTransitions::predictiveBack, false},
      {"iOS-style slide", &PageTransitions::cupertino, false, true},
      {"iOS-style full-screen dialog", &PageTransitions::cupertino, true},
  };
  // The size of the tester's default surface, which a page fills at rest.
  const Rect full = Rect::fromLTWH(0, 0, 800, 600);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetTester tester;
    Host host;
    auto next = make<TransitionPage>(TransitionPage::Args{.child = make<Counter>("b"),
                                                          .transitionDuration = kDuration,
                                                          .transitionsBuilder = c.builder,
                                                          .fullscreenDialog = c.fullscreenDialog,
                                                          .key = key("b")});
    // The page below reacts to the new one through its own transition.
    auto below = make<TransitionPage>(TransitionPage::Args{
        .child = make<Counter>("a"), .transitionsBuilder = c.builder, .key = key("a")});
    // Pages in the first list appear without a transition, so the new page has to arrive with a
    // second list to be animated.
    tester.pumpWidget(host.navigator({below}));
    tester.pumpWidget(host.navigator({below, next}));
    tester.pump(kDuration / 2);
    const Look mid = lookOf(tester, "b");
    EXPECT_TRUE(mid.rect != full || mid.opacity < 1.0);
    if (c.parallax) {
      // The page below drifts left by part of a third of the width.
      const double belowLeft = tester.getRect(find::byKey(key("a"))).left;
      // A third of 800 is about 266.7, so midway the left edge must lie strictly between -266.7
      // and 0.
      EXPECT_LT(belowLeft, 0);
      EXPECT_GT(belowLeft, -800.0 / 3);
    }
    tester.pump(kDuration / 2);
    const Look end = lookOf(tester, "b");
    // Compared without tolerance: a leftover offset or scale, however small, would fail here.
    EXPECT_EQ(end.rect, full);
    EXPECT_DOUBLE_EQ(end.opacity, 1.0);
  }
}

// The scope offers a sliding transition to pages that name none. Pages b and c name none, yet
// neither may slide: one has no duration, the other asks for a fade.
TEST(NavigatorTest, PagesWithoutTransitionOrWithAFadeFollowTheirFlags) {
  WidgetTester tester;
  Host host;
  auto app = [&](std::vector<PageRef> pages) {
    return make<PageTransitionsScope>(&PageTransitions::cupertino, host.navigator(pages));
  };
  tester.pumpWidget(app({page("a")}));
  // Zero duration: the page is there at once, whatever transition it names.
  tester.pumpWidget(app(
      {page("a"), make<TransitionPage>(TransitionPage::Args{.child = make<Counter>("b"),
                                                            .transitionDuration = Duration::zero(),
                                                            .key = key("b")})}));
  // Read without advancing time, so a slide that had only just begun would show as a shifted rect.
  EXPECT_EQ(lookOf(tester, "b").rect, Rect::fromLTWH(0, 0, 800, 600));
  EXPECT_FALSE(tester.any(find::byKey(key("a"))));
  // A fading page ignores the ambient transition and only fades.
  tester.pumpWidget(
      app({page("a"), make<TransitionPage>(TransitionPage::Args{.child = make<Counter>("c"),
                                                                .transitionDuration = kDuration,
                                                                .fade = true,
                                                                .key = key("c")})}));
  // This is the midpoint, where a slide taken from the scope would have moved the page. The
  // opacity is only bounded, so the test does not depend on the fade's curve.
  tester.pump(kDuration / 2);
  const Look mid = lookOf(tester, "c");
  EXPECT_EQ(mid.rect, Rect::fromLTWH(0, 0, 800, 600));
  EXPECT_GT(mid.opacity, 0.0);
  EXPECT_LT(mid.opacity, 1.0);
}

TEST(NavigatorTest, BackActionsPopTheTopPageAndReportIt) {
  struct Case {
    const char* name;
    // Takes the tester as a parameter because each case runs in a fresh one.
    std::function<void(WidgetTester&)> goBack;
  };
  const Case cases[] = {
      {"Alt+Left", [](WidgetTester& t) { t.pressKey(Keys::arrowLeft, KeyModifiers::alt); }},
      {"mouse back button",
       [](WidgetTester& t) { t.tapAt(Offset(400, 300), PointerButtons::back); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetTester tester;
    Host host;
    tester.pumpWidget(host.navigator({page("a"), page("b")}));
    c.goBack(tester);
    // The owner hears of the pop before the transition has played out; the page is still fading in
    // the checks that follow.
    EXPECT_EQ(host.removed, std::vector<std::string>{"b"});
    tester.pump(kDuration / 2);
    EXPECT_GT(opacityAbove(tester, "b"), 0.0);
    EXPECT_LT(opacityAbove(tester, "b"), 1.0);
    tester.pumpAndSettle();
    EXPECT_FALSE(tester.any(find::byKey(key("b")).includingOffstage()));
    EXPECT_TRUE(tester.any(find::byKey(key("a"))));
    // The owner follows; the first page is not popped by a further back action.
    tester.pumpWidget(host.navigator({page("a")}));
    c.goBack(tester);
    tester.pumpAndSettle();
    EXPECT_TRUE(tester.any(find::byKey(key("a"))));
    // Still the one entry from the first pop, so the second back action reported nothing.
    EXPECT_EQ(host.removed.size(), 1u);
  }
}

TEST(NavigatorTest, APopGuardBlocksBackAndHearsEveryAttempt) {
  WidgetTester tester;
  Host host;
  // Gets one entry per back attempt: false when the guard held, true when the page was popped.
  std::vector<bool> attempts;
  auto guarded = [&](bool canPop) {
    return page(
        "b", make<PopScope>(PopScope::Args{
                 .canPop = canPop,
                 .onPopInvoked = [&](bool didPop, const std::any&) { attempts.push_back(didPop); },
                 .child = make<Counter>("b")}));
  };
  tester.pumpWidget(host.navigator({page("a"), guarded(false)}));
  tester.pressKey(Keys::arrowLeft, KeyModifiers::alt);
  // Waits a full transition, so a pop that had started by mistake would be over and the page gone.
  tester.pump(kDuration);
  EXPECT_EQ(attempts, std::vector<bool>{false});
  EXPECT_TRUE(tester.any(find::byKey(key("b"))));
  EXPECT_TRUE(host.removed.empty());

  // The owner lets it go (the same page key, new content): the next back pops it.
  tester.pumpWidget(host.navigator({page("a"), guarded(true)}));
  tester.pressKey(Keys::arrowLeft, KeyModifiers::alt);
  tester.pumpAndSettle();
  // The log is not cleared in between: false comes from the blocked attempt, true from the one let
  // through.
  EXPECT_EQ(attempts, (std::vector<bool>{false, true}));
  EXPECT_FALSE(tester.any(find::byKey(key("b"))));
  EXPECT_EQ(host.removed, std::vector<std::string>{"b"});
}

TEST(NavigatorTest, ADialogsBarrierDismissesOnTapOnlyWhenDismissible) {
  for (bool dismissible : {true, false}) {
    SCOPED_TRACE(dismissible ? "dismissible" : "not dismissible");
    WidgetTester tester;
    Host host;
    tester.pumpWidget(host.navigator({page("a")}));
    // The future completes when the route is popped, so it also tells whether the barrier did its
    // work.
    Future<std::any> result = navigatorOf(tester).push(RawDialogRoute::create({
        .pageBuilder = [](BuildContext&, const RouteAnimations&) -> WidgetRef {
          // Keeps taps on the 100 by 100 box from reaching the barrier behind it.
          return make<Center>(
              make<AbsorbPointer>(make<SizedBox>(100, 100, nullptr, key("dialog"))));
        },
        .barrierColor = Color::fromARGB32(0x80000000),
        .barrierDismissible = dismissible,
        .barrierLabel = "Close",
    }));
    tester.pumpAndSettle();
    const auto& barrier = tester.widget<ModalBarrier>(find::byType<ModalBarrier>());
    EXPECT_EQ(barrier.args().color, Color::fromARGB32(0x80000000));
    EXPECT_EQ(barrier.args().semanticsLabel, "Close");
    EXPECT_EQ(barrier.args().dismissible, dismissible);
    EXPECT_TRUE(tester.any(find::byKey(key("a"))));  // a popup leaves the page visible

    tester.tap(find::byKey(key("dialog")));  // the dialog itself is not the barrier
    tester.pump(milliseconds(200));
    EXPECT_TRUE(tester.any(find::byKey(key("dialog"))));

    // The centered box covers 350 to 450 across and 250 to 350 down, so this point hits only the
    // barrier.
    tester.tapAt(Offset(10, 10));
    tester.pumpAndSettle();
    EXPECT_EQ(tester.any(find::byKey(key("dialog"))), !dismissible);
    // A dialog that stays open leaves its result pending.
    EXPECT_EQ(result.isReady(), dismissible);
    EXPECT_TRUE(host.removed.empty());  // a route pushed by hand is no page of the owner's
  }
}

// The sheet is 200 high on a surface of 600, so its top travels from 600 to 400 and back.
TEST(NavigatorTest, ASheetRisesFromTheBottomEdgeAndGoesBackDown) {
  WidgetTester tester;
  Host host;
  tester.pumpWidget(host.navigator({page("a")}));
  navigatorOf(tester).push(ModalSheetRoute::create({
      .pageBuilder = [](BuildContext&, const RouteAnimations&) -> WidgetRef {
        return make<AbsorbPointer>(make<SizedBox>(800, 200, nullptr, key("sheet")));
      },
  }));
  // Builds the new route and starts its animation first; the 125 ms of the next pump then count
  // towards the movement.
  tester.pump();
  tester.pump(milliseconds(125));
  const double midTop = tester.getRect(find::byKey(key("sheet"))).top;
  // Strict bounds show that the sheet is on its way, whatever its duration and curve.
  EXPECT_GT(midTop, 400);
  EXPECT_LT(midTop, 600);
  tester.pumpAndSettle();
  EXPECT_EQ(tester.getRect(find::byKey(key("sheet"))), Rect::fromLTWH(0, 400, 800, 200));
  tester.tapAt(Offset(400, 100));  // the barrier above the sheet
  tester.pumpAndSettle();
  EXPECT_FALSE(tester.any(find::byKey(key("sheet"))));
}

TEST(NavigatorTest, RoutesPushedByHandStayAboveTheirPageAndReturnTheirResult) {
  WidgetTester tester;
  Host host;
  tester.pumpWidget(host.navigator({page("a")}));
  // This route has no page behind it, so a new page list cannot name it; it has to survive by its
  // place above page a.
  Future<std::any> result = navigatorOf(tester).push(PageRouteBuilder::create(
      {.pageBuilder = [](BuildContext&, const RouteAnimations&) -> WidgetRef {
         return make<Counter>("pushed");
       },
       .transitionsBuilder = &linearFade}));
  tester.pumpAndSettle();
  // A rebuild of the owner with the same pages leaves the pushed route where it is.
  tester.pumpWidget(host.navigator({page("a")}));
  EXPECT_TRUE(tester.any(find::byKey(key("pushed"))));
  EXPECT_FALSE(tester.any(find::byKey(key("a"))));

  // The explicit std::string matters: a bare literal would be stored as a const char*, and the
  // any_cast below would throw.
  navigatorOf(tester).pop(std::string("done"));
  tester.pumpAndSettle();
  // Stops the test when there is no result, since the next line reads it.
  ASSERT_TRUE(result.isReady());
  EXPECT_EQ(std::any_cast<std::string>(result.get()), "done");
  EXPECT_TRUE(tester.any(find::byKey(key("a"))));
  // Only page a is left, and the first route cannot be popped.
  EXPECT_FALSE(navigatorOf(tester).canPop());
}

// Both routes hold an autofocus node. The test keeps the nodes itself, so it can compare addresses
// with the tester's primary focus.
TEST(NavigatorTest, TheTopRouteHasTheFocusAndTheOneBelowGetsItBack) {
  WidgetTester tester;
  Host host;
  auto fieldA = std::make_shared<FocusNode>("a");
  auto fieldB = std::make_shared<FocusNode>("b");
  auto focusable = [](const std::shared_ptr<FocusNode>& node) {
    return make<Focus>(
        Focus::Args{.child = SizedBox::expand(), .focusNode = node, .autofocus = true});
  };
  tester.pumpWidget(host.navigator({page("a", focusable(fieldA))}));
  // Focus is handed over in a frame after the one that builds the page.
  tester.pump();
  EXPECT_EQ(tester.primaryFocus(), fieldA.get());

  navigatorOf(tester).push(RawDialogRoute::create(
      {.pageBuilder = [&](BuildContext&, const RouteAnimations&) { return focusable(fieldB); }}));
  tester.pumpAndSettle();
  EXPECT_EQ(tester.primaryFocus(), fieldB.get());

  navigatorOf(tester).pop();
  tester.pumpAndSettle();
  // Nothing asks for this focus again; the navigator restores it when the upper route leaves.
  EXPECT_EQ(tester.primaryFocus(), fieldA.get());
}

TEST(NavigatorTest, AHeroFliesBetweenRoutesWithTheSameTag) {
  WidgetTester tester;
  Host host;
  // Places a hero exactly at the given rect. The shared tag pairs the heroes of two pages, while
  // the key on the child tells which page's child is being shown.
  auto heroAt = [](const std::string& name, Rect r) {
    return make<Stack>(Stack::Args{
        .children = {make<Positioned>(Positioned::Args{
            .left = r.left,
            .top = r.top,
            .child = make<Hero>(Hero::Args{
                .tag = "photo",
                .child = make<SizedBox>(r.width(), r.height(), nullptr, key(name))})})}});
  };
  // The two differ in left, top, width and height, so each can be checked for lying strictly
  // between start and end.
  const Rect from = Rect::fromLTWH(0, 0, 50, 50), to = Rect::fromLTWH(200, 300, 100, 100);
  auto a = page("a", heroAt("small", from));
  tester.pumpWidget(host.navigator({a}));
  tester.pumpWidget(host.navigator({a, page("b", heroAt("large", to))}));
  tester.pump(kDuration / 2);
  // Mid flight: the destination's child flies between both places; both heroes are hidden.
  EXPECT_FALSE(tester.any(find::byKey(key("small"))));
  // One match means that only the flying copy is shown, not the one resting in its page as well.
  // The rect read next needs a single match.
  ASSERT_EQ(tester.count(find::byKey(key("large"))), 1u);
  const Rect mid = tester.getRect(find::byKey(key("large")));
  EXPECT_GT(mid.left, from.left);
  EXPECT_LT(mid.left, to.left);
  EXPECT_GT(mid.top, from.top);
  EXPECT_LT(mid.top, to.top);
  EXPECT_GT(mid.width(), from.width());
  EXPECT_LT(mid.width(), to.width());

  tester.pump(kDuration / 2);
  EXPECT_EQ(tester.getRect(find::byKey(key("large"))), to);
  EXPECT_EQ(tester.count(find::byKey(key("large"))), 1u);

  // And back when the page is popped.
  tester.pumpWidget(host.navigator({a}));
  tester.pump(kDuration / 2);
  // On the way back the lower page is the destination, so its child is the one that flies.
  ASSERT_EQ(tester.count(find::byKey(key("small"))), 1u);
  const Rect back = tester.getRect(find::byKey(key("small")));
  EXPECT_GT(back.left, from.left);
  EXPECT_LT(back.left, to.left);
  tester.pump(kDuration / 2);
  // Lets the remaining frames run, in which the flight ends and the real hero is shown again.
  tester.pumpAndSettle();
  EXPECT_EQ(tester.getRect(find::byKey(key("small"))), from);
  EXPECT_TRUE(tester.errors().empty());
}

}  // namespace
}  // namespace ui
