/*
 * Tap regions learn whether a press fell inside or outside them, and these tests check that
 * verdict for boxes placed in a 400 x 200 view. Each region appends its name and the verdict to a
 * log shared by the test. Comparing the whole log catches missing, repeated and reordered calls
 * alike. Between presses the log is cleared, and some tests pump a changed tree to see how regions
 * join, leave or fall silent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/pointer_listener.h"
#include "toolkit/widgets/stack.h"
#include "toolkit/widgets/tap_region.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

// A 100 x 100 box at (left, top) that is a tap region named `name`.
WidgetRef regionAt(Log* log, const std::string& name, double left, double top,
                   const void* group = nullptr, bool enabled = true) {
  // The callbacks keep the raw log pointer, so the log must exist for as long as presses are sent.
  // The opaque listener gives the otherwise empty box something that can be hit.
  return make<Positioned>(Positioned::Args{
      .left = left,
      .top = top,
      .width = 100,
      .height = 100,
      .child = make<TapRegion>(TapRegion::Args{
          .onTapOutside = [log, name](const PointerEvent&) { log->push_back(name + " outside"); },
          .onTapInside = [log, name](const PointerEvent&) { log->push_back(name + " inside"); },
          .groupId = group,
          .enabled = enabled,
          .child = make<Listener>(Listener::Args{.behavior = HitTestBehavior::opaque}),
      }),
  });
}

WidgetRef surface(WidgetList children) {
  return make<TapRegionSurface>(
      make<Stack>(Stack::Args{.fit = StackFit::expand, .children = std::move(children)}));
}

TEST(TapRegionTest, PressesAreReportedInsideOrOutsideEachRegion) {
  WidgetTester tester(Size(400, 200));
  Log log;
  tester.pumpWidget(surface({regionAt(&log, "a", 0, 0), regionAt(&log, "b", 200, 0)}));

  tester.tapAt(Offset(50, 50));
  EXPECT_EQ(log, (Log{"a inside", "b outside"}));
  log.clear();
  // On nothing at all: outside for both, and only the press counts (no second call on up).
  tester.tapAt(Offset(150, 150));
  EXPECT_EQ(log, (Log{"a outside", "b outside"}));
  log.clear();
  tester.rightClickAt(Offset(250, 50));
  EXPECT_EQ(log, (Log{"a outside", "b inside"}));
}

TEST(TapRegionTest, ARegionOfTheSameGroupCountsAsInside) {
  WidgetTester tester(Size(400, 200));
  Log log;
  // Only the addresses of these variables matter: they serve as group identities, and their values
  // are not read.
  int groupA = 0, groupB = 0;
  tester.pumpWidget(
      surface({regionAt(&log, "field", 0, 0, &groupA), regionAt(&log, "menu", 200, 0, &groupA),
               regionAt(&log, "other", 300, 100, &groupB)}));
  // The press lies in "menu", which spans x from 200 to 300. "field" is not under it and still
  // reports inside, because both carry the same group.
  tester.tapAt(Offset(250, 50));
  EXPECT_EQ(log, (Log{"field inside", "menu inside", "other outside"}));
  log.clear();
  tester.tapAt(Offset(350, 150));
  EXPECT_EQ(log, (Log{"field outside", "menu outside", "other inside"}));
}

TEST(TapRegionTest, RemovedDisabledAndSurfacelessRegionsHearNothing) {
  WidgetTester tester(Size(400, 200));
  Log log;
  int group = 0;
  tester.pumpWidget(surface({regionAt(&log, "a", 0, 0, &group), regionAt(&log, "b", 200, 0)}));
  tester.pumpWidget(surface({regionAt(&log, "b", 200, 0)}));
  tester.tapAt(Offset(50, 50));
  EXPECT_EQ(log, (Log{"b outside"})) << "the removed region is gone from the registry";

  // A disabled region is silent, and a press in it no longer counts for its group.
  log.clear();
  // Here "b" shares the group of "a". If the disabled "a" still counted, the press in its box
  // would be logged as inside for "b".
  tester.pumpWidget(surface(
      {regionAt(&log, "a", 0, 0, &group, /*enabled=*/false), regionAt(&log, "b", 200, 0, &group)}));
  tester.tapAt(Offset(50, 50));
  EXPECT_EQ(log, (Log{"b outside"}));

  log.clear();
  // The same region without a surface above it. One press falls in its box and one beside it, and
  // neither is reported.
  tester.pumpWidget(
      make<Stack>(Stack::Args{.fit = StackFit::expand, .children = {regionAt(&log, "a", 0, 0)}}));
  tester.tapAt(Offset(50, 50));
  tester.tapAt(Offset(350, 150));
  EXPECT_TRUE(log.empty());
}

TEST(TapRegionTest, ARegionCoveredByAnotherBoxIsNotHit) {
  WidgetTester tester(Size(400, 200));
  Log log;
  // An opaque box on top of the region (a dialog over a field): a press there is outside.
  tester.pumpWidget(surface(
      {regionAt(&log, "a", 0, 0),
       make<Positioned>(Positioned::Args{
           .left = 0,
           .top = 0,
           .width = 50,
           .height = 50,
           .child = make<Listener>(Listener::Args{.behavior = HitTestBehavior::opaque})})}));
  // The point (25, 25) lies in both boxes, and the 50 x 50 cover on top takes the hit. At (75, 75)
  // only the region is left, so the second press is inside.
  tester.tapAt(Offset(25, 25));
  tester.tapAt(Offset(75, 75));
  EXPECT_EQ(log, (Log{"a outside", "a inside"}));
}

}  // namespace
}  // namespace ui
