/*
 * Checks how pointer events find their widgets: hover regions, presses that leave their target,
 * targets that vanish and wrappers that change hit testing. Each test builds a small tree whose
 * callbacks write to a local log or flag, moves a simulated pointer and compares the result.
 * Positions are picked so that simple arithmetic tells which widget lies under the pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/pointer_listener.h"
#include "toolkit/widgets/stack.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

// The three callbacks copy the name and the log pointer, so nested regions can share one log and
// their entries show the order across regions.
WidgetRef region(Log* log, std::string name, std::string cursor, WidgetRef child,
                 bool opaque = true) {
  return make<MouseRegion>(MouseRegion::Args{
      .onEnter = [log, name](const PointerEvent&) { log->push_back("enter " + name); },
      .onExit = [log, name](const PointerEvent&) { log->push_back("exit " + name); },
      .onHover = [log, name](const PointerEvent&) { log->push_back("hover " + name); },
      .cursor = std::move(cursor),
      .opaque = opaque,
      .child = std::move(child),
  });
}

TEST(PointerTest, MouseRegionsReportEnterHoverExitInCrossingOrderAndSetTheCursor) {
  WidgetTester tester(Size(200, 200));
  Log log;
  // An outer region with an inner one in its top-left quarter.
  tester.pumpWidget(region(&log, "outer", "grab",
                           make<Align>(Alignment::topLeft(),
                                       make<SizedBox>(100.0, 100.0,
                                                      region(&log, "inner", "pointer",
                                                             SizedBox::expand())))));
  // The inner region covers 0 to 100 both ways, so this point lies in the outer one only. A single
  // move gives both enter and hover.
  tester.hoverAt(Offset(150, 150));
  EXPECT_EQ(log, (Log{"enter outer", "hover outer"}));
  EXPECT_EQ(tester.platform().cursor(), "grab");

  log.clear();
  tester.hoverAt(Offset(50, 50));
  // The pointer is still inside the outer region, so that one gets no exit. Hover goes to the
  // deepest region first.
  EXPECT_EQ(log, (Log{"enter inner", "hover inner", "hover outer"}));
  EXPECT_EQ(tester.platform().cursor(), "pointer") << "the deepest region's cursor wins";

  log.clear();
  tester.moveMouseOut();
  EXPECT_EQ(log, (Log{"exit inner", "exit outer"}));
}

// The mouse is placed once; afterwards only the layout changes, and that alone must cause the
// exit.
TEST(PointerTest, ContentMovingUnderAStillMouseEntersAndExits) {
  WidgetTester tester(Size(200, 100));
  Log log;
  // In the 200 by 100 surface the box covers 0 to 50 across on the left and 150 to 200 on the
  // right, so a mouse at x = 25 is inside only the first.
  auto tree = [&](bool left) {
    return make<Align>(left ? Alignment::centerLeft() : Alignment::centerRight(),
                       make<SizedBox>(50.0, 50.0, region(&log, "box", "", SizedBox::expand())));
  };
  tester.pumpWidget(tree(true));
  tester.hoverAt(Offset(25, 50));
  EXPECT_EQ(log, (Log{"enter box", "hover box"}));
  log.clear();
  tester.pumpWidget(tree(false));
  EXPECT_EQ(log, (Log{"exit box"}));
  // No region lies under the mouse any more, so the cursor falls back.
  EXPECT_EQ(tester.platform().cursor(), "default");
}

TEST(PointerTest, APressedPointerKeepsItsTargetsUntilReleased) {
  WidgetTester tester(Size(200, 200));
  std::vector<std::pair<std::string, Offset>> events;
  // Returns a callback that owns its copy of the kind but refers to the shared list, so all three
  // kinds land there in order.
  auto record = [&](std::string kind) {
    return [&events, kind](const PointerEvent& e) { events.push_back({kind, e.localPosition}); };
  };
  tester.pumpWidget(make<Align>(
      Alignment::topLeft(),
      make<Padding>(EdgeInsets::all(10),
                    make<Listener>(Listener::Args{.onPointerDown = record("down"),
                                                  .onPointerMove = record("move"),
                                                  .onPointerUp = record("up"),
                                                  .behavior = HitTestBehavior::opaque,
                                                  .child = SizedBox::square(40)}))));
  // The padding puts the box at 10 to 50, so the press at (20, 20) is (10, 10) inside it. Two
  // moves of 50 end at (120, 20), or (110, 10) in the box, well past its width of 40. Down, two
  // moves and up make four events.
  tester.dragFrom(Offset(20, 20), Offset(100, 0), 2);
  // The moves leave the box, and still reach it in its own coordinates.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0], std::make_pair(std::string("down"), Offset(10, 10)));
  EXPECT_EQ(events[2], std::make_pair(std::string("move"), Offset(110, 10)));
  EXPECT_EQ(events[3].first, "up");

  events.clear();
  tester.tapAt(Offset(150, 150));
  EXPECT_TRUE(events.empty()) << "a press elsewhere does not reach the box";
}

TEST(PointerTest, ATargetRemovedWhileAPointerIsDownGetsNoMoreEvents) {
  WidgetTester tester(Size(100, 100));
  int ups = 0;
  bool show = true;
  // Reads the flag on each call, so the same lambda builds the tree with and without the listener.
  auto tree = [&] {
    return show ? WidgetRef(make<Listener>(Listener::Args{
                      .onPointerUp = [&](const PointerEvent&) { ++ups; },
                      .behavior = HitTestBehavior::opaque,
                      .child = SizedBox::expand()}))
                : WidgetRef(SizedBox::expand());
  };
  tester.pumpWidget(tree());
  TestGesture g = tester.startGesture(Offset(50, 50));
  show = false;
  tester.pumpWidget(tree());
  // The press had hit the listener, which is gone by now; the release must neither call it nor
  // raise an error.
  g.up();
  EXPECT_EQ(ups, 0);
  EXPECT_TRUE(tester.errors().empty());
}

// Puts two full-size listeners on top of each other and wraps the front one in each case's widget.
// The two flags then tell whether the wrapper lets the press through to its child, to what lies
// behind, to both or to neither.
TEST(PointerTest, HitTestBehaviorsDecideWhatBehindIsReached) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    WidgetRef (*wrap)(WidgetRef);
    bool frontHit;
    bool backHit;
  };
  std::vector<Case> cases = {
      {"ignore", [](WidgetRef c) -> WidgetRef { return make<IgnorePointer>(c); }, false, true},
      {"absorb", [](WidgetRef c) -> WidgetRef { return make<AbsorbPointer>(c); }, false, false},
      {"transparent", [](WidgetRef c) -> WidgetRef { return make<HitTestTransparent>(c); }, true,
       true},
      {"plain", [](WidgetRef c) { return c; }, true, false},
  };
  for (const Case& c : cases) {
    WidgetTester tester(Size(100, 100));
    bool front = false, back = false;
    auto listener = [](bool* hit) {
      return make<Listener>(Listener::Args{.onPointerDown = [hit](const PointerEvent&) { *hit = true; },
                                           .behavior = HitTestBehavior::opaque,
                                           .child = SizedBox::expand()});
    };
    // Later children of a Stack lie on top, so the wrapped listener is tested before the one
    // behind it.
    tester.pumpWidget(make<Stack>(WidgetList{listener(&back), c.wrap(listener(&front))}));
    tester.tapAt(Offset(50, 50));
    EXPECT_EQ(front, c.frontHit) << c.name;
    EXPECT_EQ(back, c.backHit) << c.name;
  }
}

}  // namespace
}  // namespace ui
