/*
 * Checks how an Overlay orders, hides and rebuilds its entries. A Layers object makes full-size
 * entries that log their taps and count their builds; tests insert, remove or change them, pump a
 * frame and compare the logs and the tree. Changes to entries reach the widget tree with the next
 * pump, while the overlay's own list can be read from its state.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/overlay.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

// Full-size layers that log taps and count their builds.
struct Layers {
  std::vector<std::string> taps;
  // Counts per name, so a rebuild of one entry can be told from a rebuild of all.
  std::map<std::string, int> builds;

  // The builder captures this, so the entry keeps writing to the Layers object that made it.
  OverlayEntryRef entry(const std::string& name, bool opaque = false, bool maintainState = false) {
    return OverlayEntry::create({.builder = [this, name](BuildContext&) -> WidgetRef {
                                   ++builds[name];
                                   return make<GestureDetector>(GestureDetector::Args{
                                       .onTap = [this, name] { taps.push_back(name); },
                                       .behavior = HitTestBehavior::opaque,
                                       .child = SizedBox::expand(nullptr, valueKey(name))});
                                 },
                                 .opaque = opaque,
                                 .maintainState = maintainState});
  }
};

OverlayState& overlayOf(WidgetTester& t) {
  return t.state<OverlayState>(find::byType<Overlay>());
}

TEST(OverlayTest, EntriesStackInOrderAndComeAndGo) {
  WidgetTester tester;
  Layers layers;
  auto bottom = layers.entry("bottom");
  tester.pumpWidget(make<Overlay>(Overlay::Args{.initialEntries = {bottom}}));
  auto top = layers.entry("top");
  auto middle = layers.entry("middle");
  auto lowest = layers.entry("lowest");
  overlayOf(tester).insert(top);
  // The list goes from {bottom, top} to {bottom, middle, top}.
  overlayOf(tester).insert(middle, /*below=*/top.get());
  overlayOf(tester).insert(lowest, nullptr, /*above=*/nullptr);  // plain insert: on top
  // Taken out before any frame was pumped, then inserted again: an entry can be reused after its
  // removal.
  lowest->remove();
  overlayOf(tester).insert(lowest, /*below=*/bottom.get());
  tester.pump();
  std::vector<std::string> order;
  for (const auto& e : overlayOf(tester).entries()) {
    for (const auto& [name, entry] :
         std::map<std::string, OverlayEntry*>{{"bottom", bottom.get()},
                                              {"top", top.get()},
                                              {"middle", middle.get()},
                                              {"lowest", lowest.get()}}) {
      // Entries carry no name, so each is recognized by its address.
      if (entry == e.get()) order.push_back(name);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"lowest", "bottom", "middle", "top"}));

  // The topmost entry takes the tap; once removed, the next one does.
  tester.tapAt(Offset(10, 10));
  // The entry detaches at once, as the next check shows; its widgets are looked for only after a
  // pump.
  top->remove();
  EXPECT_FALSE(top->inserted());
  tester.pump();
  tester.tapAt(Offset(10, 10));
  EXPECT_EQ(layers.taps, (std::vector<std::string>{"top", "middle"}));
  EXPECT_FALSE(tester.any(find::byKey(valueKey(std::string("top"))).includingOffstage()));
  EXPECT_TRUE(tester.errors().empty());
}

// Of the two covered entries, only the one with maintainState may stay in the tree, and it must be
// offstage.
TEST(OverlayTest, AnOpaqueEntryHidesTheOnesBelowAndOnlyStatefulOnesStayBuilt) {
  WidgetTester tester;
  Layers layers;
  auto dropped = layers.entry("dropped");
  auto kept = layers.entry("kept", false, /*maintainState=*/true);
  auto cover = layers.entry("cover", /*opaque=*/true);
  tester.pumpWidget(make<Overlay>(Overlay::Args{.initialEntries = {dropped, kept, cover}}));
  auto byName = [](const std::string& n) { return find::byKey(valueKey(n)); };
  EXPECT_FALSE(tester.any(byName("dropped").includingOffstage()));
  EXPECT_FALSE(tester.any(byName("kept")));
  // Remembered by address, to show later that uncovering moved this subtree onstage instead of
  // building a new one.
  Element* keptElement = &tester.element(byName("kept").includingOffstage());

  cover->setOpaque(false);
  tester.pump();
  EXPECT_TRUE(tester.any(byName("dropped")));
  EXPECT_EQ(&tester.element(byName("kept")), keptElement);  // the same subtree, now onstage

  // Rebuilding one entry leaves the others alone.
  const auto before = layers.builds;
  // The counts were copied beforehand because this rebuild changes the map they are compared with.
  kept->markNeedsBuild();
  tester.pump();
  EXPECT_EQ(layers.builds["kept"], before.at("kept") + 1);
  EXPECT_EQ(layers.builds["dropped"], before.at("dropped"));
  EXPECT_EQ(layers.builds["cover"], before.at("cover"));
}

}  // namespace
}  // namespace ui
