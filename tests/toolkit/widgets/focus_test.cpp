/*
 * Checks where the focus goes: by Tab and arrow keys, by direct request, and when the tree changes
 * under it. Focusable boxes are placed at fixed rectangles, so the expected order follows from
 * plain geometry, and the focus is read back as the debug label of the primary focus node. Several
 * tests pump a second tree over the first to see what survives a rebuild. Steps within a test
 * build on each other, since each key press starts from the focus the previous step left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/focus_scope.h"
#include "toolkit/widgets/focus_traversal.h"
#include "toolkit/widgets/media_query.h"
#include "toolkit/widgets/stack.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

using Names = std::vector<std::string>;

// A focusable box called `name`, placed at `rect` in the surrounding Stack.
WidgetRef boxAt(const std::string& name, Rect rect, Focus::Args extra = {}) {
  // Overwrites any label or child in extra; the other arguments, such as flags, node and
  // callbacks, pass through. The expanding child fills the Positioned, so the focus rectangle
  // equals rect.
  extra.debugLabel = name;
  extra.child = SizedBox::expand();
  return make<Positioned>(Positioned::Args{.left = rect.left,
                                           .top = rect.top,
                                           .width = rect.width(),
                                           .height = rect.height(),
                                           .child = make<Focus>(std::move(extra))});
}

WidgetRef stack(WidgetList children) {
  return make<Stack>(std::move(children));
}

std::string focusedName(WidgetTester& tester) {
  FocusNode* n = tester.primaryFocus();
  return n ? n->debugLabel() : "<none>";
}

// Returns the first match below the root scope. The pointer is not owned, and it is never null
// because a missing label throws, so callers can dereference it directly.
FocusNode* byLabel(WidgetTester& tester, const std::string& label) {
  for (FocusNode* n : tester.binding().focusManager().rootScope().descendants()) {
    if (n->debugLabel() == label) return n;
  }
  throw TesterError("no focus node " + label);
}

// The names focused by `count` presses of Tab (or Shift+Tab).
Names tabOrder(WidgetTester& tester, int count, bool shift = false) {
  // Starts from the current focus, so consecutive calls continue one walk. A name is recorded
  // after every press, even one that leaves the focus in place, which then shows as a repeated
  // name.
  Names names;
  for (int i = 0; i < count; ++i) {
    tester.pressTab(shift);
    names.push_back(focusedName(tester));
  }
  return names;
}

TEST(FocusTraversalTest, TabFollowsEachPolicyAndWrapsAround) {
  // Declared out of reading order on purpose; "d" is taller and shares the first row.
  auto boxes = [](std::function<WidgetRef(WidgetRef)> wrapC = {}) {
    // a and b span y 0 to 40 and d spans 20 to 80, so these three overlap as one row. c starts at
    // 100, below d's bottom edge, and forms the second row.
    WidgetRef c = boxAt("c", Rect::fromLTWH(0, 100, 50, 40));
    return WidgetList{boxAt("b", Rect::fromLTWH(100, 0, 50, 40)), wrapC ? wrapC(c) : c,
                      boxAt("a", Rect::fromLTWH(0, 0, 50, 40)),
                      boxAt("d", Rect::fromLTWH(200, 20, 50, 60))};
  };
  auto group = [](std::shared_ptr<FocusTraversalPolicy> policy, WidgetList children) {
    return make<FocusTraversalGroup>(
        FocusTraversalGroup::Args{.child = stack(std::move(children)), .policy = policy});
  };
  struct Case {
    const char* name;
    WidgetRef tree;
    Names forward;
  };
  // Each forward list has five names for four boxes, the last repeating the first to show the
  // wrap. Widget order is the declaration order b, c, a, d. In the numeric case only c carries an
  // order, so it leads and a, b, d follow by position.
  std::vector<Case> cases = {
      {"reading order, rows by overlap", stack(boxes()), {"a", "b", "d", "c", "a"}},
      {"reading order right to left",
       make<Directionality>(TextDirection::rtl, stack(boxes())),
       {"d", "b", "a", "c", "d"}},
      {"widget order",
       group(std::make_shared<WidgetOrderTraversalPolicy>(), boxes()),
       {"b", "c", "a", "d", "b"}},
      {"numeric order first, the rest in reading order",
       group(std::make_shared<OrderedTraversalPolicy>(),
             boxes([](WidgetRef c) { return make<FocusTraversalOrder>(1.0, c); })),
       {"c", "a", "b", "d", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetTester tester(Size(400, 300));
    tester.pumpWidget(c.tree);
    // Nothing is focused in the fresh tree, so the first press enters at the first name.
    EXPECT_EQ(tabOrder(tester, 5), c.forward);
    // Shift+Tab walks the same cycle backwards.
    EXPECT_EQ(tabOrder(tester, 4, true), Names(c.forward.rbegin() + 1, c.forward.rend()));
  }
}

TEST(FocusTraversalTest, GroupsKeepTheirMembersTogether) {
  // Two columns side by side: reading order alone would zig-zag a1 b1 a2 b2.
  auto column = [](const char* top, const char* bottom, double x) {
    return make<FocusTraversalGroup>(FocusTraversalGroup::Args{
        .child = make<Positioned>(
            Positioned::Args{.left = x,
                             .top = 0,
                             .width = 50,
                             .height = 200,
                             .child = stack({boxAt(top, Rect::fromLTWH(0, 0, 50, 40)),
                                             boxAt(bottom, Rect::fromLTWH(0, 100, 50, 40))})})});
  };
  WidgetTester tester(Size(400, 300));
  // The right-hand column is declared first, so the expected order shows that the groups
  // themselves are sorted by position, x 0 before x 100.
  tester.pumpWidget(stack({column("b1", "b2", 100), column("a1", "a2", 0)}));
  EXPECT_EQ(tabOrder(tester, 5), (Names{"a1", "a2", "b1", "b2", "a1"}));
}

TEST(FocusTraversalTest, TraversalPassesOverWhatCannotTakeTheFocus) {
  WidgetTester tester(Size(400, 300));
  // The wrapper refuses the focus itself and takes its descendants out of traversal only; they
  // still accept a direct request.
  auto notTraversable = make<Focus>(Focus::Args{
      .child = stack({boxAt("hidden", Rect::fromLTWH(0, 200, 40, 40))}),
      .canRequestFocus = false,
      .descendantsAreTraversable = false,
  });
  // Here the descendants lose the focus altogether, so both Tab and a direct request fail.
  auto disabled = make<Focus>(Focus::Args{
      .child = stack({boxAt("disabled", Rect::fromLTWH(200, 200, 40, 40))}),
      .canRequestFocus = false,
      .descendantsAreFocusable = false,
  });
  tester.pumpWidget(stack({
      boxAt("a", Rect::fromLTWH(0, 0, 40, 40)),
      boxAt("skip", Rect::fromLTWH(50, 0, 40, 40), {.skipTraversal = true}),
      boxAt("off", Rect::fromLTWH(100, 0, 40, 40), {.canRequestFocus = false}),
      boxAt("b", Rect::fromLTWH(150, 0, 40, 40)),
      notTraversable,
      disabled,
  }));
  // The third press wraps from b to a, so neither of the boxes at y 200 is part of the cycle.
  EXPECT_EQ(tabOrder(tester, 3), (Names{"a", "b", "a"}));

  // Skipped by traversal, yet focusable on request; only the other one refuses.
  byLabel(tester, "skip")->requestFocus();
  EXPECT_EQ(focusedName(tester), "skip");
  byLabel(tester, "hidden")->requestFocus();
  EXPECT_EQ(focusedName(tester), "hidden");
  // Neither refused request clears or moves the focus, so one check after both is enough: "hidden"
  // still has it.
  byLabel(tester, "off")->requestFocus();
  byLabel(tester, "disabled")->requestFocus();
  EXPECT_EQ(focusedName(tester), "hidden");
}

TEST(FocusTraversalTest, DisablingASubtreeTakesTheFocusOutOfIt) {
  auto tree = [](bool enabled) {
    // The structure is the same for both values, so the second pump updates the existing Focus
    // widgets and changes nothing but the flag.
    return stack({boxAt("a", Rect::fromLTWH(0, 0, 40, 40)),
                  make<Focus>(Focus::Args{
                      .child = stack({boxAt("b", Rect::fromLTWH(50, 0, 40, 40))}),
                      .canRequestFocus = false,
                      .descendantsAreFocusable = enabled,
                  })});
  };
  WidgetTester tester(Size(400, 300));
  tester.pumpWidget(tree(true));
  // Visiting a before b leaves a as the earlier focus to fall back on.
  EXPECT_EQ(tabOrder(tester, 2), (Names{"a", "b"}));
  tester.pumpWidget(tree(false));
  EXPECT_EQ(focusedName(tester), "a");
  // a is the only stop left, so each Tab wraps round to it.
  EXPECT_EQ(tabOrder(tester, 2), (Names{"a", "a"}));
}

TEST(FocusTraversalTest, ArrowsMoveToTheNearestNeighbourInTheirDirection) {
  // A 3 x 3 grid; "wide" spans most of a fourth row, more of h than of i.
  WidgetList cells;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // Row 1, column 2 gives 'a' + 3 + 2 = 'f' at (120, 60). Boxes of 40 on a pitch of 60 leave
      // gaps of 20, so neighbours never overlap.
      cells.push_back(boxAt(std::string(1, char('a' + row * 3 + col)),
                            Rect::fromLTWH(col * 60.0, row * 60.0, 40, 40)));
    }
  }
  // It covers x 50 to 150, overlapping h (60 to 100) by 40 and i (120 to 160) by 30. Its centre is
  // at 100, 20 away from h's centre and 40 away from i's.
  cells.push_back(boxAt("wide", Rect::fromLTWH(50, 180, 100, 40)));
  WidgetTester tester(Size(400, 300));
  tester.pumpWidget(stack(cells));

  struct Step {
    const char* key;
    const char* expected;
    // The expected result of pressKey: false where no neighbour exists and the focus stays put.
    bool used;
  };
  // a b c
  // d e f
  // g h i
  //   wide
  const Step steps[] = {
      {Keys::arrowDown, "a", true},  // nothing focused: start from the top
      {Keys::arrowRight, "b", true}, {Keys::arrowDown, "e", true},
      {Keys::arrowRight, "f", true}, {Keys::arrowRight, "f", false},  // edge: nothing
      {Keys::arrowDown, "i", true},  {Keys::arrowDown, "wide", true},
      {Keys::arrowUp, "h", true},  // both overlap it; h is nearer its centre
      {Keys::arrowLeft, "g", true},  {Keys::arrowUp, "d", true},
  };
  // One tester runs through all steps, so each step starts at the box the previous one expected;
  // inserting or reordering steps changes those after it.
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.key) + " -> " + s.expected);
    bool used = tester.pressKey(s.key);
    EXPECT_EQ(focusedName(tester), s.expected);
    EXPECT_EQ(used, s.used);
  }
}

TEST(FocusScopeTest, AScopeKeepsTabInsideAndRemembersItsFocusedChild) {
  auto dialogScope = std::make_shared<FocusScopeNode>("dialog");
  WidgetTester tester(Size(400, 300));
  tester.pumpWidget(stack({
      boxAt("page1", Rect::fromLTWH(0, 0, 40, 40)),
      boxAt("page2", Rect::fromLTWH(50, 0, 40, 40)),
      make<FocusScope>(Focus::Args{
          .child = stack({boxAt("ok", Rect::fromLTWH(0, 100, 40, 40)),
                          boxAt("cancel", Rect::fromLTWH(50, 100, 40, 40))}),
          .focusNode = dialogScope,
      }),
  }));
  // From the root, Tab walks into the dialog too; once inside, it stays there.
  EXPECT_EQ(tabOrder(tester, 4), (Names{"page1", "page2", "ok", "cancel"}));
  // The focus is on "cancel", the last box of all. Without the scope the next press would wrap to
  // "page1"; inside it the walk wraps to "ok".
  EXPECT_EQ(tabOrder(tester, 2), (Names{"ok", "cancel"}));

  // Focus elsewhere, then back to the scope: it hands the focus to "cancel" again.
  byLabel(tester, "page1")->requestFocus();
  dialogScope->requestFocus();
  EXPECT_EQ(focusedName(tester), "cancel");

  // A remembered child that can no longer take the focus is passed over.
  byLabel(tester, "page1")->requestFocus();
  // Done while "page1" has the focus, so only the scope's memory of "cancel" is affected, not the
  // current focus.
  byLabel(tester, "cancel")->setCanRequestFocus(false);
  dialogScope->requestFocus();
  EXPECT_EQ(focusedName(tester), "ok");
}

TEST(FocusScopeTest, AFocusMovedToAnotherScopeKeepsTheFocusAndChangesScope) {
  auto first = std::make_shared<FocusScopeNode>("first");
  auto second = std::make_shared<FocusScopeNode>("second");
  auto moving = std::make_shared<FocusNode>("moving");
  // The global key lets the Focus move to another parent with its state instead of being removed
  // and created again.
  auto key = GlobalKey::create();
  auto tree = [&](bool inFirst) {
    auto moved =
        make<Focus>(Focus::Args{.child = SizedBox::square(10), .focusNode = moving, .key = key});
    auto scope = [&](std::shared_ptr<FocusScopeNode> node, bool holds) {
      return make<FocusScope>(Focus::Args{
          .child = make<SizedBox>(20.0, 20.0, holds ? moved : nullptr), .focusNode = node});
    };
    // Exactly one scope holds the moving widget, so the key occurs once in each tree.
    return make<Row>(WidgetList{scope(first, inFirst), scope(second, !inFirst)});
  };
  WidgetTester tester(Size(400, 300));
  tester.pumpWidget(tree(true));
  moving->requestFocus();
  tester.pumpWidget(tree(false));
  EXPECT_TRUE(moving->hasPrimaryFocus());
  // The scopes must agree with the move: the new one becomes the enclosing scope and remembers the
  // node, while the old one forgets it rather than keeping a child that has left.
  EXPECT_EQ(moving->enclosingScope(), second.get());
  EXPECT_TRUE(second->hasFocus());
  EXPECT_FALSE(first->hasFocus());
  EXPECT_EQ(first->focusedChild(), nullptr);
  EXPECT_EQ(second->focusedChild(), moving.get());
}

TEST(FocusScopeTest, RemovingTheFocusedWidgetFallsBackToThePreviousOne) {
  WidgetTester tester(Size(400, 300));
  auto tree = [&](bool withB) {
    WidgetList children{boxAt("a", Rect::fromLTWH(0, 0, 40, 40))};
    if (withB) children.push_back(boxAt("b", Rect::fromLTWH(50, 0, 40, 40)));
    return stack(children);
  };
  tester.pumpWidget(tree(true));
  // Two presses focus a and then b, which gives the removal below an earlier node to return to.
  tabOrder(tester, 2);
  ASSERT_EQ(focusedName(tester), "b");
  tester.pumpWidget(tree(false));
  EXPECT_EQ(focusedName(tester), "a");
  // Pumping the same tree again checks that the removed node leaves nothing behind that fails in a
  // later frame.
  tester.pumpWidget(tree(false));
  EXPECT_TRUE(tester.errors().empty());
}

TEST(FocusTest, AutofocusTakesTheFocusOnceAndReportsChangesAfterTheFrame) {
  WidgetTester tester(Size(400, 300));
  std::vector<std::string> log;
  // The callback copies name, because the parameter is a reference that ends with this call, and
  // refers to log, which lasts for the test.
  auto tracked = [&](const std::string& name, Rect r, bool autofocus) {
    return boxAt(name, r, {.autofocus = autofocus, .onFocusChange = [&log, name](bool has) {
                             log.push_back(name + (has ? " focus" : " blur"));
                           }});
  };
  int builds = 0;
  bool shownFocused = false;
  // A descendant that reads the focus of the nearest Focus rebuilds when it changes.
  auto reader = make<Positioned>(Positioned::Args{
      .left = 0,
      .top = 200,
      .width = 40,
      .height = 40,
      .child = make<Focus>(Focus::Args{.child = make<Builder>([&](BuildContext& context) {
                                         ++builds;
                                         // Reading the focus through the context also makes this
                                         // builder depend on it, which is what causes the rebuild
                                         // counted below.
                                         shownFocused = Focus::isAt(context);
                                         return SizedBox::expand();
                                       }),
                                       .debugLabel = "reader"})});
  tester.pumpWidget(stack({tracked("first", Rect::fromLTWH(0, 0, 40, 40), true),
                           tracked("second", Rect::fromLTWH(50, 0, 40, 40), true), reader}));
  EXPECT_EQ(focusedName(tester), "first") << "the first autofocus in a scope wins";
  EXPECT_EQ(log, (std::vector<std::string>{"first focus"}));

  log.clear();
  tester.pressTab();
  // The node losing the focus reports before the one gaining it.
  EXPECT_EQ(log, (std::vector<std::string>{"first blur", "second focus"}));

  tester.pressTab();
  EXPECT_EQ(focusedName(tester), "reader");
  // Taken after the press: the focus has already moved, but the builder runs again only in the
  // next pump.
  int before = builds;
  tester.pump();
  EXPECT_EQ(builds, before + 1);
  EXPECT_TRUE(shownFocused);
  // A rebuild with the same widgets does not take the focus again.
  tester.pumpWidget(stack({tracked("first", Rect::fromLTWH(0, 0, 40, 40), true),
                           tracked("second", Rect::fromLTWH(50, 0, 40, 40), true), reader}));
  // The new widgets still ask for autofocus, but they update Focus widgets that are already
  // mounted, so the request is not repeated.
  EXPECT_EQ(focusedName(tester), "reader");
}

TEST(FocusTest, ACallersNodeCanBeFocusedUnfocusedAndOutlivesItsWidget) {
  // The test shares ownership of the node, so it can still be queried after the widget that used
  // it is gone.
  auto node = std::make_shared<FocusNode>("kept");
  WidgetTester tester(Size(400, 300));
  tester.pumpWidget(stack({boxAt("other", Rect::fromLTWH(0, 0, 40, 40)),
                           boxAt("kept", Rect::fromLTWH(50, 0, 40, 40), {.focusNode = node})}));
  node->requestFocus();
  EXPECT_TRUE(node->hasPrimaryFocus());
  // hasFocus also holds for ancestors of the focused node, whereas hasPrimaryFocus is for the node
  // itself.
  EXPECT_TRUE(tester.binding().focusManager().rootScope().hasFocus());
  EXPECT_EQ(tester.focusedElement(), node->context());

  node->unfocus();
  EXPECT_FALSE(node->hasFocus());
  // Giving up the focus hands it to the root scope, not to "other", which never had it.
  EXPECT_EQ(tester.primaryFocus(), &tester.binding().focusManager().rootScope());

  // Focused again so that the node is removed while it holds the focus.
  node->requestFocus();
  tester.pumpWidget(stack({boxAt("other", Rect::fromLTWH(0, 0, 40, 40))}));
  EXPECT_FALSE(node->attached());
  EXPECT_FALSE(node->hasFocus());
  node->requestFocus();  // detached: nothing happens
  EXPECT_EQ(tester.primaryFocus(), &tester.binding().focusManager().rootScope());
}

TEST(FocusTest, HighlightModeFollowsTheLastKindOfInput) {
  WidgetTester tester(Size(400, 300));
  tester.pumpWidget(stack({boxAt("a", Rect::fromLTWH(0, 0, 40, 40))}));
  FocusManager& fm = tester.binding().focusManager();
  std::vector<FocusHighlightMode> seen;
  // Records the mode at each notification, so seen lists changes rather than inputs.
  ListenerRegistration reg(&fm.highlightModeListenable(),
                           [&] { seen.push_back(fm.highlightMode()); });
  auto touchTap = [&](PointerDeviceKind kind) {
    TestGesture g = tester.startGesture(Offset(10, 10), kind);
    g.up();
  };
  EXPECT_EQ(fm.highlightMode(), FocusHighlightMode::traditional);
  touchTap(PointerDeviceKind::touch);
  tester.pressKey(Keys::arrowDown);
  touchTap(PointerDeviceKind::stylus);
  touchTap(PointerDeviceKind::touch);  // no change, no notification
  tester.tapAt(Offset(200, 200));      // a mouse click is desktop use again
  tester.tapAt(Offset(10, 10));
  // Six inputs give four entries: the second touch in a row and the second mouse click find the
  // mode already set and notify nobody.
  EXPECT_EQ(seen, (std::vector<FocusHighlightMode>{
                      FocusHighlightMode::touch, FocusHighlightMode::traditional,
                      FocusHighlightMode::touch, FocusHighlightMode::traditional}));
  fm.setHighlightStrategy(FocusHighlightStrategy::alwaysTraditional);
  EXPECT_EQ(fm.highlightMode(), FocusHighlightMode::traditional);
  // The mode was traditional even before the strategy was set, so this touch, which would
  // otherwise switch it, is the step that proves the override.
  touchTap(PointerDeviceKind::touch);
  EXPECT_EQ(fm.highlightMode(), FocusHighlightMode::traditional);
}

}  // namespace
}  // namespace ui
