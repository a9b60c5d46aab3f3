/*
 * Exercises lists, grids, page views, scrollbars and reorderable lists in a simulated window and
 * compares the results with pixel numbers worked out by hand. Each test builds its own tester, so
 * no scroll position or widget state passes from one test to the next. A test pumps a widget tree,
 * moves it through a controller, wheel, touch, key or mouse, then reads the offset and the
 * rectangles of keyed items. Offsets can be read right after a jump or a wheel step, while item
 * rectangles are read after a pump has laid the tree out again. Time moves only through pumps, so
 * an animation is checked by pumping past its duration.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "toolkit/rendering/lazy_viewport.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/focus_manager.h"
#include "toolkit/widgets/layout_builder.h"
#include "toolkit/widgets/page_view.h"
#include "toolkit/widgets/reorderable_list.h"
#include "toolkit/widgets/scroll_notification.h"
#include "toolkit/widgets/scroll_view.h"
#include "toolkit/widgets/scrollable.h"
#include "toolkit/widgets/scrollbar.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

// The id becomes the widget's key, which is how rectOf finds the item again. The width is left
// open so that the surrounding layout decides it; the extent is a height, so this suits vertical
// lists.
WidgetRef item(int id, double extent = 50) {
  return make<SizedBox>(std::nullopt, extent, nullptr, valueKey(id));
}

Rect rectOf(WidgetTester& t, int id) {
  return t.getRect(find::byKey(valueKey(id)));
}

// The cast is to a reference, so a render object of another type throws std::bad_cast instead of
// giving a null pointer.
RenderLazyViewport& lazyViewport(WidgetTester& t) {
  return dynamic_cast<RenderLazyViewport&>(t.renderObject(find::byType<LazyViewport>()));
}

// Reads the position from the Scrollable's state, so it also works for views that were given no
// controller.
ScrollPosition& positionOf(WidgetTester& t) {
  return *t.state<ScrollableState>(find::byType<Scrollable>()).position();
}

// A 100,000-item list of 50-pixel rows in a 600-pixel view: what exists is the visible rows
// and 250 pixels of cache on each side, wherever the list stands.
TEST(ScrollTest, HugeLazyListBuildsOnlyTheVisibleRangeAndCacheWhileAnimating) {
  // Both modes must give the same numbers: measured rows turn out to be 50 pixels too, so an
  // estimate made from them is exact.
  for (bool fixedExtent : {true, false}) {
    SCOPED_TRACE(fixedExtent ? "fixed item extent" : "measured items");
    WidgetTester t({800, 600});
    auto controller = std::make_shared<ScrollController>();
    int builds = 0;
    t.pumpWidget(make<ListView>(
        ListView::Args{.controller = controller,
                       .itemExtent = fixedExtent ? std::optional<double>(50) : std::nullopt,
                       .itemCount = 100000,
                       .itemBuilder = [&](BuildContext&, int i) {
                         ++builds;
                         return item(i);
                       }}));
    auto& viewport = lazyViewport(t);
    // (600 + 250) / 50 rows from the top.
    EXPECT_EQ(viewport.liveChildren().size(), 17u);
    // As many builds as live children means that the first layout built no row twice.
    EXPECT_EQ(builds, 17);
    EXPECT_EQ(positionOf(t).maxScrollExtent(), 100000 * 50.0 - 600);

    // 2,500,000 pixels in a second is on average 20,000 pixels for each 8 ms pump, far more than
    // the visible rows and their cache cover, so successive frames have hardly any rows in common.
    controller->animateTo(2500000, seconds(1));
    std::size_t most = 0;
    int mostBuilt = 0;
    // 140 pumps of 8 ms make 1120 ms, enough to outlast the one-second animation, so the offset
    // checked after the loop is the final one.
    for (int frame = 0; frame < 140; ++frame) {
      const int before = builds;
      const auto framesBefore = t.binding().framesDrawn();
      t.pump(milliseconds(8));
      // A pump need not draw exactly one frame. Builds are therefore divided by the frames
      // actually drawn, and a pump that drew none is left out, which also avoids dividing by zero.
      const int frames = static_cast<int>(t.binding().framesDrawn() - framesBefore);
      most = std::max(most, viewport.liveChildren().size());
      if (frames > 0) mostBuilt = std::max(mostBuilt, (builds - before) / frames);
    }
    EXPECT_EQ(controller->offset(), 2500000);
    // 600 visible + 2 * 250 cache = 22 rows, 23 when the range straddles row edges.
    EXPECT_LE(most, 23u);
    // Both ends are inclusive: 2500000 / 50 = 50000 is the first row, and 600 / 50 = 12 rows end
    // at 50011.
    EXPECT_EQ(viewport.visibleRange(), std::make_pair(50000, 50011));
    EXPECT_EQ(rectOf(t, 50000).top, 0);
    // A frame builds at most the rows it shows and caches (every frame jumps past them all).
    EXPECT_LE(mostBuilt, 23);
  }
}

TEST(ScrollTest, MeasuredItemsCorrectTheirEstimateWhenScrollingBackToTheStart) {
  WidgetTester t({400, 600});
  auto controller = std::make_shared<ScrollController>();
  // Items alternate 30 and 90 pixels; the estimate from the first screen is not exact.
  t.pumpWidget(make<ListView>(ListView::Args{
      .controller = controller, .itemCount = 1000, .itemBuilder = [](BuildContext&, int i) {
        return item(i, i % 2 == 0 ? 30 : 90);
      }}));
  // A pair of items is 120 pixels, so the true content is 60,000 pixels long and this lands near
  // its middle. The items skipped on the way have not been measured.
  controller->jumpTo(30000);
  t.pump();
  // Walk back to the top in wheel-sized steps: the first item must land exactly at 0.
  for (int step = 0; step < 400 && controller->offset() > 0; ++step) {
    t.scrollAt({200, 300}, {0, -120});
    t.pump();
  }
  EXPECT_EQ(controller->offset(), 0);
  EXPECT_EQ(rectOf(t, 0).top, 0);
  // Item 0 is 30 high and item 1 is 90, so item 2 starts at 120. An error left over from the
  // estimate would show up here as a shift.
  EXPECT_EQ(rectOf(t, 1).top, 30);
  EXPECT_EQ(rectOf(t, 2).top, 120);
}

TEST(ScrollTest, JumpToTheMaximumExtentShowsTheLastItemAtTheBottom) {
  WidgetTester t({400, 600});
  auto controller = std::make_shared<ScrollController>();
  t.pumpWidget(make<ListView>(ListView::Args{
      .controller = controller, .itemCount = 40, .itemBuilder = [](BuildContext&, int i) {
        return item(i);
      }}));
  // "From the end" offsets count from the maximum extent: -1 is the end itself.
  const double fromEnd = -1;
  // With fromEnd at -1 the two terms cancel, and the target is the maximum extent itself.
  controller->jumpTo(controller->position().maxScrollExtent() + fromEnd + 1);
  t.pump();
  EXPECT_EQ(controller->offset(), 40 * 50 - 600);
  EXPECT_EQ(rectOf(t, 39).bottom, 600);
  // Past the ends clamps.
  controller->jumpTo(1e9);
  t.pump();
  EXPECT_EQ(controller->offset(), 1400);
  controller->jumpTo(-50);
  // No pump comes before this check: the clamp happens in the jump, not in the next layout.
  EXPECT_EQ(controller->offset(), 0);
}

// A flat copy of one notification, so that a test can check its values after the dispatch is over.
// The delta stays optional, as it is in the notification.
struct Recorded {
  ScrollNotificationKind kind;
  double pixels;
  double maxExtent;
  double viewport;
  std::optional<double> delta;
  ScrollDirection direction;
  int depth;
  double velocity;
};

// The log is held by reference: the listener keeps appending to the caller's vector, and a test
// can clear it between steps without pumping a new tree.
WidgetRef recording(std::vector<Recorded>& log, WidgetRef child) {
  return make<NotificationListener<ScrollNotification>>(
      [&log](const ScrollNotification& n) {
        log.push_back({n.kind, n.metrics.pixels, n.metrics.maxScrollExtent,
                       n.metrics.viewportDimension, n.scrollDelta, n.direction, n.depth,
                       n.velocity});
        return false;
      },
      child);
}

// Reduces the log to its kinds in order of arrival, so that a whole sequence can be compared in
// one expectation.
std::vector<ScrollNotificationKind> kinds(const std::vector<Recorded>& log) {
  std::vector<ScrollNotificationKind> k;
  for (const auto& r : log) k.push_back(r.kind);
  return k;
}

using K = ScrollNotificationKind;

TEST(ScrollTest, NotificationsArriveInOrderWithMetrics) {
  WidgetTester t({400, 600});
  std::vector<Recorded> log;
  auto controller = std::make_shared<ScrollController>();
  t.pumpWidget(recording(log, make<ListView>(ListView::Args{
                                  .controller = controller,
                                  .itemExtent = 50,
                                  .itemCount = 100,
                                  .itemBuilder = [](BuildContext&, int i) { return item(i); }})));
  controller->jumpTo(200);
  // The three notifications are in the log before any pump, so a jump sends them all
  // synchronously. This must be an ASSERT because the lines below index into the log.
  ASSERT_EQ(kinds(log), (std::vector<K>{K::start, K::update, K::end}));
  EXPECT_EQ(log[1].pixels, 200);
  EXPECT_EQ(log[1].delta, 200);
  // 100 rows of 50 pixels less the 600-pixel view: 5000 - 600 = 4400.
  EXPECT_EQ(log[1].maxExtent, 4400);
  EXPECT_EQ(log[1].viewport, 600);

  log.clear();
  controller->animateTo(0, milliseconds(300));
  t.pump();
  // 400 ms goes past the 300 ms animation, so the end notification is in the log by now.
  t.pump(milliseconds(400));
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front().kind, K::start);
  EXPECT_EQ(log.back().kind, K::end);
  double total = 0;
  // Skips the first and last entries, the start and the end. However many frames the animation
  // took, the updates between them must add up to the whole way from 200 back to 0.
  for (std::size_t i = 1; i + 1 < log.size(); ++i) {
    EXPECT_EQ(log[i].kind, K::update);
    total += log[i].delta.value_or(0);
  }
  EXPECT_EQ(total, -200);
  EXPECT_EQ(log.back().pixels, 0);

  // The wheel is the user: the direction goes to reverse (content moves up) and back to idle.
  log.clear();
  t.scrollAt({200, 300}, {0, 60});
  EXPECT_EQ(kinds(log), (std::vector<K>{K::user, K::start, K::update, K::end, K::user}));
  EXPECT_EQ(log[0].direction, ScrollDirection::reverse);
  EXPECT_EQ(log[4].direction, ScrollDirection::idle);
}

TEST(ScrollTest, NestedNotificationsAreToldApartByDepthAndOverscrollIsReported) {
  WidgetTester t({400, 600});
  std::vector<Recorded> log;
  auto inner = std::make_shared<ScrollController>();
  // The listener sits outside a horizontal list whose first 300-pixel child holds a vertical list.
  // What the inner list sends passes the outer one on its way up, which gives it depth 1.
  t.pumpWidget(
      recording(log, make<ListView>(ListView::Args{
                         .axis = Axis::horizontal,
                         .itemCount = 3,
                         .itemBuilder = [inner](BuildContext&, int i) -> WidgetRef {
                           if (i != 0) return make<SizedBox>(300, std::nullopt);
                           return make<SizedBox>(
                               300, std::nullopt,
                               make<ListView>(ListView::Args{
                                   .controller = inner,
                                   .itemExtent = 50,
                                   .itemCount = 20,
                                   .itemBuilder = [](BuildContext&, int j) { return item(j); }}));
                         }})));
  inner->jumpTo(100);
  ASSERT_FALSE(log.empty());
  for (const auto& r : log) EXPECT_EQ(r.depth, 1);

  // A trackpad drag past the end: the refused part comes as overscroll.
  log.clear();
  t.trackpadScrollAt({100, 300}, {}, ScrollPhase::start);
  // The inner list can scroll 20 * 50 - 600 = 400 pixels and stands at 100. Of the 500 asked for
  // it takes 300 and refuses 200. The pointer at x = 100 is within the first child, so the inner
  // list is the one addressed.
  t.trackpadScrollAt({100, 300}, {0, 500}, ScrollPhase::update);
  t.trackpadScrollAt({100, 300}, {}, ScrollPhase::end);
  EXPECT_EQ(inner->offset(), 400);
  auto over = std::find_if(log.begin(), log.end(), [](auto& r) { return r.kind == K::overscroll; });
  ASSERT_NE(over, log.end());
  EXPECT_EQ(kinds(log).front(), K::start);
  EXPECT_EQ(kinds(log).back(), K::user);
  // Kept in a variable because kinds returns a new vector on each call, and the iterators given to
  // std::find must come from the same one.
  const auto k = kinds(log);
  EXPECT_NE(std::find(k.begin(), k.end(), K::end), k.end());
}

TEST(ScrollTest, TouchFlingCarriesOnAndStopsAtTheEdgeWithOverscroll) {
  WidgetTester t({400, 600});
  std::vector<Recorded> log;
  auto controller = std::make_shared<ScrollController>();
  t.pumpWidget(recording(log, make<ListView>(ListView::Args{
                                  .controller = controller,
                                  .itemExtent = 50,
                                  .itemCount = 40,
                                  .itemBuilder = [](BuildContext&, int i) { return item(i); }})));
  // A drag that stops before the release stays where the finger left it; a fast one carries
  // on after the release.
  auto g = t.startGesture({200, 400});
  // Five moves of 30 make 150 pixels of finger travel. The check below asks only for more than
  // 100, so the content need not have followed the finger for the full distance.
  for (int i = 1; i <= 5; ++i) {
    t.pump(milliseconds(20));
    g.moveBy({0, -30});
  }
  const double dragged = controller->offset();
  EXPECT_GT(dragged, 100);
  // The finger rests for 300 ms before it lifts, so the release carries no speed and the offset
  // must stay as it was.
  t.pump(milliseconds(300));
  g.up();
  t.pumpAndSettle(milliseconds(16));
  const double afterSlow = controller->offset();
  EXPECT_EQ(afterSlow, dragged);
  t.flingFrom({200, 400}, {0, -200}, 2000);
  t.pumpAndSettle(milliseconds(16));
  // The finger itself travels 200 pixels, so anything beyond that was covered after the release.
  EXPECT_GT(controller->offset(), afterSlow + 200);
  // Hard into the end: it stops there and the rest is overscroll with a velocity.
  log.clear();
  t.flingFrom({200, 400}, {0, -300}, 8000);
  t.pumpAndSettle(milliseconds(16));
  // The end of the list: 40 * 50 - 600 = 1400.
  EXPECT_EQ(controller->offset(), 1400);
  auto over = std::find_if(log.begin(), log.end(),
                           [](const Recorded& r) { return r.kind == K::overscroll; });
  ASSERT_NE(over, log.end());
  EXPECT_GT(over->velocity, 0);
  EXPECT_EQ(log.back().kind, K::user);
  EXPECT_EQ(log.back().direction, ScrollDirection::idle);
}

TEST(ScrollTest, WheelAndKeysMoveByTheirAmountsAndClamp) {
  WidgetTester t({400, 600});
  auto controller = std::make_shared<ScrollController>();
  t.pumpWidget(make<ListView>(
      ListView::Args{.controller = controller,
                     .itemExtent = 100,
                     .itemCount = 20,
                     .itemBuilder = [](BuildContext&, int i) { return item(i, 100); }}));
  t.scrollAt({200, 300}, {0, 120});
  t.pump();
  EXPECT_EQ(controller->offset(), 120);
  EXPECT_EQ(rectOf(t, 1).top, -20);
  t.scrollAt({200, 300}, {0, -500});
  // 120 - 500 would be -380, which clamps to the start.
  EXPECT_EQ(controller->offset(), 0);

  // Keys go to whatever has the focus, so the scrollable must have it before the first press.
  t.state<ScrollableState>(find::byType<Scrollable>()).focusNode().requestFocus();
  t.pump();
  struct Step {
    const char* key;
    double expected;
  };
  // The steps build on each other, each starting where the last one ended. An arrow moves 50 and a
  // page 480, which is 80% of the 600-pixel view: 0, 50, 530, 480, then End at 20 * 100 - 600 =
  // 1400, where another page down changes nothing.
  for (const Step& s : {Step{"Arrow Down", 50}, Step{"Page Down", 530}, Step{"Arrow Up", 480},
                        Step{"End", 1400}, Step{"Page Down", 1400}, Step{"Home", 0}}) {
    SCOPED_TRACE(s.key);
    t.pressKey(s.key);
    // Key scrolling is animated, so the pump goes 50 ms past its duration before the offset is
    // read.
    t.pump(ScrollableState::kKeyScrollDuration + milliseconds(50));
    EXPECT_EQ(controller->offset(), s.expected);
  }
}

TEST(ScrollTest, ScrollbarThumbDragScrollsProportionallyAndTrackPressPages) {
  WidgetTester t({400, 600});
  auto controller = std::make_shared<ScrollController>();
  // The false in the configuration turns off the automatic scrollbar, so the explicit one is the
  // only bar in the tree and the count below is 1.
  t.pumpWidget(make<Scrollbar>(Scrollbar::Args{
      .child = make<ScrollConfiguration>(
          false, make<SingleChildScrollView>(SingleChildScrollView::Args{
                     .controller = controller, .child = make<SizedBox>(400, 3000)})),
      .controller = controller,
      .style = {.thumbVisibility = true}}));
  // 600 of 3000 pixels show: the thumb is 120 long and travels 480 for a range of 2400.
  EXPECT_EQ(t.count(find::byType<Scrollbar>()), 1u);
  // At y = 60 the thumb, which covers 0 to 120, lies under x = 396, while x = 380 is beside the
  // bar.
  EXPECT_NE(t.pixelAt({396, 60}), t.pixelAt({380, 60}));
  auto g = t.startGesture({396, 60}, PointerDeviceKind::mouse);
  g.moveBy({0, 24});
  g.moveBy({0, 24});
  g.up();
  t.pump();
  // The thumb moved 48 of its 480 pixels of travel, a tenth, so the content moves a tenth of 2400.
  EXPECT_DOUBLE_EQ(controller->offset(), 240);
  // The thumb is now at 48..168: a press below it pages down by most of the view.
  t.tapAt({396, 500});
  t.pump(milliseconds(200));
  // One page is 480 pixels, 80% of the view, the same step as the Page Down key.
  EXPECT_DOUBLE_EQ(controller->offset(), 240 + 480);
  // The content under the bar is not what took the drag: outside the bar the content
  // stays reachable.
  EXPECT_EQ(positionOf(t).pixels(), controller->offset());
}

TEST(ScrollTest, AutomaticScrollbarShowsWhileScrollingUnlessTurnedOff) {
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "automatic" : "turned off");
    WidgetTester t({400, 600});
    WidgetRef view = make<ListView>(
        ListView::Args{.itemExtent = 50, .itemCount = 100, .itemBuilder = [](BuildContext&, int i) {
                         return item(i);
                       }});
    t.pumpWidget(enabled ? view : make<ScrollConfiguration>(false, view));
    // The items paint nothing, so a change of this pixel can only come from the scrollbar. The
    // point is near the top because a 10-pixel scroll of 4400 hardly moves the thumb from there.
    const Color before = t.pixelAt({396, 5});
    t.scrollAt({200, 300}, {0, 10});
    t.pump();
    EXPECT_EQ(t.pixelAt({396, 5}) != before, enabled);
    t.pump(Scrollbar::kFadeDelay + milliseconds(16));
    EXPECT_EQ(t.pixelAt({396, 5}), before);
  }
}

TEST(ScrollTest, ShortContentFillingTheViewportCentersAndLongContentScrolls) {
  for (double childHeight : {100.0, 1000.0}) {
    SCOPED_TRACE(childHeight);
    WidgetTester t({400, 600});
    auto controller = std::make_shared<ScrollController>();
    // The view's height from the layout builder becomes the column's minimum height. Without it
    // the column would be only as tall as its child and centering would have no room to work with.
    t.pumpWidget(make<LayoutBuilder>([&](BuildContext&, const BoxConstraints& c) {
      return make<SingleChildScrollView>(SingleChildScrollView::Args{
          .controller = controller,
          .child = make<ConstrainedBox>(
              BoxConstraints(0, kInfinity, c.maxHeight, kInfinity),
              make<Column>(Column::Args{.mainAxisAlignment = MainAxisAlignment::center,
                                        .children = {item(1, childHeight)}}))});
    }));
    const bool fits = childHeight < 600;
    // The short child is centered at (600 - 100) / 2 = 250. The long one is taller than the
    // minimum, starts at 0 and leaves 1000 - 600 = 400 to scroll.
    EXPECT_EQ(rectOf(t, 1).top, fits ? 250 : 0);
    EXPECT_EQ(controller->position().maxScrollExtent(), fits ? 0 : 400);
    t.scrollAt({200, 300}, {0, 100});
    t.pump();
    EXPECT_EQ(rectOf(t, 1).top, fits ? 250 : -100);
  }
}

TEST(ScrollTest, EnsureVisibleRevealsAKeyedChildWithAnimation) {
  WidgetTester t({400, 600});
  auto controller = std::make_shared<ScrollController>();
  WidgetList children;
  for (int i = 0; i < 30; ++i) children.push_back(item(i, 100));
  // This view is not lazy: all 30 children exist, so the element of item 20 can be looked up while
  // it is still far below the visible part.
  t.pumpWidget(make<SingleChildScrollView>(SingleChildScrollView::Args{
      .controller = controller, .child = make<Column>(std::move(children))}));
  Scrollable::ensureVisible(t.element(find::byKey(valueKey(20))), std::nullopt, milliseconds(300));
  t.pump();
  EXPECT_LT(controller->offset(), 1500);  // on its way, not there yet
  t.pump(milliseconds(400));
  // The least move: item 20 (2000..2100) ends at the bottom edge.
  EXPECT_EQ(controller->offset(), 1500);
  EXPECT_EQ(rectOf(t, 20).bottom, 600);
  // An alignment of 0.0 puts the item's top at the top of the view: 3 * 100 = 300. Without a
  // duration the move is immediate and needs no pump.
  Scrollable::ensureVisible(t.element(find::byKey(valueKey(3))), 0.0);
  EXPECT_EQ(controller->offset(), 300);
}

TEST(ScrollTest, ListOptionsPlaceItems) {
  // One list configuration and the rectangles expected for some of its items, by id; items that
  // are not listed go unchecked.
  struct Case {
    const char* name;
    ListView::Args args;
    std::vector<std::pair<int, Rect>> rects;
  };
  auto builder = [](BuildContext&, int i) { return item(i); };
  // The mirror of builder for a horizontal list: the width is fixed and the height is left to the
  // list.
  auto hbuilder = [](BuildContext&, int i) {
    return make<SizedBox>(50, std::nullopt, nullptr, valueKey(i));
  };
  // Item 2 with separators starts at 2 * (50 + 10) = 120. Reversed, item 0 sits at the bottom, at
  // 600 - 50 = 550. Padding leaves 400 - 10 - 30 = 360 of width. The prototype's 70 pixels
  // override the 50 that the items ask for.
  std::vector<Case> cases = {
      {"separators",
       ListView::Args{
           .itemCount = 3,
           .itemBuilder = builder,
           .separatorBuilder = [](BuildContext&, int) { return make<SizedBox>(std::nullopt, 10); }},
       {{0, Rect::fromLTWH(0, 0, 400, 50)}, {2, Rect::fromLTWH(0, 120, 400, 50)}}},
      {"reverse",
       ListView::Args{.reverse = true, .itemCount = 3, .itemBuilder = builder},
       {{0, Rect::fromLTWH(0, 550, 400, 50)}, {1, Rect::fromLTWH(0, 500, 400, 50)}}},
      {"padding",
       ListView::Args{
           .padding = EdgeInsets::fromLTRB(10, 20, 30, 0), .itemCount = 3, .itemBuilder = builder},
       {{0, Rect::fromLTWH(10, 20, 360, 50)}, {1, Rect::fromLTWH(10, 70, 360, 50)}}},
      {"horizontal",
       ListView::Args{.axis = Axis::horizontal, .itemCount = 3, .itemBuilder = hbuilder},
       {{0, Rect::fromLTWH(0, 0, 50, 600)}, {2, Rect::fromLTWH(100, 0, 50, 600)}}},
      {"prototype",
       ListView::Args{.prototypeItem = make<SizedBox>(std::nullopt, 70),
                      .itemCount = 3,
                      .itemBuilder = builder},
       {{1, Rect::fromLTWH(0, 70, 400, 70)}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetTester t({400, 600});
    t.pumpWidget(make<ListView>(c.args));
    for (auto& [id, rect] : c.rects) EXPECT_EQ(rectOf(t, id), rect);
  }
  // With separators, the last item has none after it: 3 items, 2 gaps.
  WidgetTester t({400, 600});
  t.pumpWidget(make<ListView>(cases[0].args));
  EXPECT_EQ(lazyViewport(t).liveChildren().size(), 5u);
}

TEST(ScrollTest, ShrinkWrappedListInAColumnTakesItsContentsHeight) {
  WidgetTester t({400, 600});
  // The list takes 4 * 50 = 200 pixels and no more, so the item after it in the column starts at
  // 200.
  t.pumpWidget(make<Column>(WidgetList{
      make<ListView>(ListView::Args{.shrinkWrap = true,
                                    .itemCount = 4,
                                    .itemBuilder = [](BuildContext&, int i) { return item(i); }}),
      item(99, 10)}));
  EXPECT_EQ(rectOf(t, 99).top, 200);
}

TEST(ScrollTest, GridPlacesTilesByCountOrMaximumExtentAndBuildsLazily) {
  struct Case {
    const char* name;
    GridView::Args args;
    Rect tile5;
  };
  // Neither side is given, so the tile's rectangle comes from the grid alone.
  auto builder = [](BuildContext&, int i) {
    return make<SizedBox>(std::nullopt, std::nullopt, nullptr, valueKey(i));
  };
  // Tile 5 in three columns starts at 2 * (120 + 20) = 280 across and 60 + 10 = 70 down. In the
  // second case 400 / 110 is rounded up to 4 columns, and the tiles are as high as they are wide.
  std::vector<Case> cases = {
      // (400 - 2 * 20) / 3 = 120 across, 60 high at aspect 2; row 1, column 2.
      {"count",
       {.crossAxisCount = 3,
        .mainAxisSpacing = 10,
        .crossAxisSpacing = 20,
        .childAspectRatio = 2,
        .itemCount = 10000,
        .itemBuilder = builder},
       Rect::fromLTWH(280, 70, 120, 60)},
      // At most 110 across: 4 tiles of 100; row 1, column 1.
      {"max extent",
       {.maxCrossAxisExtent = 110, .itemCount = 10000, .itemBuilder = builder},
       Rect::fromLTWH(100, 100, 100, 100)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetTester t({400, 600});
    t.pumpWidget(make<GridView>(c.args));
    EXPECT_EQ(rectOf(t, 5), c.tile5);
    // 600 visible and 250 cached pixels hold 13 rows of 3 tiles or 9 rows of 4, so 39 or 36 of the
    // 10,000.
    EXPECT_LT(lazyViewport(t).liveChildren().size(), 60u);
  }
}

TEST(ScrollTest, PositionSurvivesRebuildsWithANewWidget) {
  WidgetTester t({400, 600});
  // No controller and no key are given, so the offset can survive only in the state that the
  // second pump keeps.
  auto build = [] {
    return make<ListView>(
        ListView::Args{.itemExtent = 50, .itemCount = 100, .itemBuilder = [](BuildContext&, int i) {
                         return item(i);
                       }});
  };
  t.pumpWidget(build());
  t.scrollAt({200, 300}, {0, 300});
  t.pumpWidget(build());
  EXPECT_EQ(positionOf(t).pixels(), 300);
  // Item 6 starts at 6 * 50 = 300, exactly the offset kept.
  EXPECT_EQ(rectOf(t, 6).top, 0);
}

TEST(ScrollTest, PageViewSnapsToPagesAndReportsPageChanges) {
  WidgetTester t({400, 300});
  auto controller = std::make_shared<PageController>(1);
  std::vector<int> changes;
  t.pumpWidget(make<PageView>(
      PageView::Args{.controller = controller,
                     .onPageChanged = [&](int page) { changes.push_back(page); },
                     .itemCount = 5,
                     .itemBuilder =
                         [](BuildContext&, int i) {
                           return make<SizedBox>(std::nullopt, std::nullopt, nullptr, valueKey(i));
                         }}));
  // The initial page shows whole.
  EXPECT_EQ(controller->page(), 1.0);
  EXPECT_EQ(rectOf(t, 1), Rect::fromLTWH(0, 0, 400, 300));

  // A slow drag of less than half a page that stops before the release settles back.
  auto drag = [&](double dx) {
    auto g = t.startGesture({200, 150});
    for (int i = 1; i <= 10; ++i) {
      t.pump(milliseconds(20));
      g.moveTo({200 + dx * i / 10, 150});
    }
    t.pump(milliseconds(200));
    g.up();
    t.pumpAndSettle(milliseconds(16));
  };
  drag(-150);
  EXPECT_EQ(controller->page(), 1.0);
  drag(-250);
  EXPECT_EQ(controller->page(), 2.0);
  // Neither the initial page nor the drag that settled back is reported.
  EXPECT_EQ(changes, (std::vector<int>{2}));

  // A wheel notch turns one page; the controller jumps and animates to pages.
  t.scrollAt({200, 150}, {0, 30});
  t.pumpAndSettle(milliseconds(16));
  EXPECT_EQ(controller->page(), 3.0);
  controller->animateToPage(0, milliseconds(300));
  t.pumpAndSettle(milliseconds(16));
  EXPECT_EQ(controller->page(), 0.0);
  controller->jumpToPage(4);
  // The animation from page 3 to 0 reports each page it passes, while the jump from 0 to 4 reports
  // only its target. The jump's report arrives without a pump.
  EXPECT_EQ(changes, (std::vector<int>{2, 3, 2, 1, 0, 4}));
}

TEST(ScrollTest, PageViewFractionCentersPagesAndKeepsThePageOnResize) {
  WidgetTester t({400, 300});
  auto controller = std::make_shared<PageController>(0, 0.75);
  auto pages = [&](double width) {
    return make<Center>(make<SizedBox>(
        width, 300,
        make<PageView>(PageView::Args{
            .controller = controller, .itemCount = 3, .itemBuilder = [](BuildContext&, int i) {
              return make<SizedBox>(std::nullopt, std::nullopt, nullptr, valueKey(i));
            }})));
  };
  t.pumpWidget(pages(400));
  // A page takes 0.75 * 400 = 300 pixels, which leaves (400 - 300) / 2 = 50 on each side.
  EXPECT_EQ(rectOf(t, 0), Rect::fromLTWH(50, 0, 300, 300));
  controller->jumpToPage(2);
  t.pump();
  EXPECT_EQ(rectOf(t, 2), Rect::fromLTWH(50, 0, 300, 300));
  // The last page starts two page widths in: 2 * 300 = 600.
  EXPECT_EQ(controller->position().maxScrollExtent(), 600);
  // Narrower: still on the last page.
  t.pumpWidget(pages(200));
  EXPECT_EQ(controller->page(), 2.0);
  // The 200-pixel view is itself centered and starts at x = 100. Its pages are 150 wide with 25 on
  // each side, hence 125.
  EXPECT_EQ(rectOf(t, 2), Rect::fromLTWH(125, 0, 150, 300));
}

TEST(ScrollTest, ReorderableListMovesADraggedItemAndReportsTheMove) {
  for (bool handles : {true, false}) {
    SCOPED_TRACE(handles ? "default handles" : "drag start listeners");
    WidgetTester t({400, 600});
    std::vector<std::pair<int, int>> moves;
    std::vector<int> starts;
    std::vector<int> ends;
    t.pumpWidget(make<ReorderableListView>(ReorderableListView::Args{
        .itemCount = 5,
        .itemBuilder = [handles](BuildContext&, int i) -> WidgetRef {
          if (handles) return item(i);
          // Without default handles an item can be dragged only through a start listener, which is
          // told the item's index.
          return make<KeyedSubtree>(make<ReorderableDragStartListener>(i, item(i)), valueKey(i));
        },
        .buildDefaultDragHandles = handles,
        .onReorder = [&](int from, int to) { moves.emplace_back(from, to); },
        .onReorderStart = [&](int i) { starts.push_back(i); },
        .onReorderEnd = [&](int i) { ends.push_back(i); }}));
    // The list's wrappers carry the item's key too: the item is the innermost match.
    auto itemRect = [&](int id) { return t.getRect(find::byKey(valueKey(id)).last()); };
    // Item 0 dragged down past the middles of items 1 and 2.
    auto g = t.startGesture({200, 25}, PointerDeviceKind::mouse);
    for (int i = 0; i < 13; ++i) {
      g.moveBy({0, 10});
      t.pump();
    }
    // While dragging, the item follows the pointer and the passed items make room.
    EXPECT_EQ(itemRect(0).top, 130);
    // After 130 pixels the middle of item 0 is at 155, past the middles of items 1 and 2 at 75 and
    // 125 but short of item 3's at 175. So items 1 and 2 move up by 50 and item 3 stays.
    EXPECT_EQ(itemRect(1).top, 0);
    EXPECT_EQ(itemRect(2).top, 50);
    EXPECT_EQ(itemRect(3).top, 150);
    g.up();
    t.pump();
    EXPECT_EQ(starts, std::vector<int>{0});
    EXPECT_EQ(ends, std::vector<int>{3});
    // The target counts positions in the list as it was before the move: 3 means in front of item
    // 3. Once item 0 is taken out, that place has index 2.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{0, 3}}));
    EXPECT_EQ(itemRect(0).top, 0);  // the caller reorders; until then nothing moved
  }
}

// An item that remembers which state object it has.
class Probe : public StatefulWidget {
 public:
  explicit Probe(int id) : StatefulWidget(valueKey(id)) {}
  std::unique_ptr<StateBase> createState() const override;
};

// Holds no data: the address of the object is the identity that the test compares.
class ProbeState : public State<Probe> {
 public:
  WidgetRef build(BuildContext&) override { return make<SizedBox>(std::nullopt, 50); }
};

// Defined after ProbeState because make_unique needs the complete type.
std::unique_ptr<StateBase> Probe::createState() const {
  return std::make_unique<ProbeState>();
}

TEST(ScrollTest, KeyedItemsKeepTheirStateWhenItemsAreInsertedBeforeThem) {
  WidgetTester t({400, 600});
  // The builder captures its own copy of ids, since it is called during layout, after the
  // parameter of this lambda is gone.
  auto list = [](std::vector<int> ids) {
    return make<ListView>(
        ListView::Args{.itemCount = static_cast<int>(ids.size()),
                       .itemBuilder = [ids](BuildContext&, int i) { return make<Probe>(ids[i]); }});
  };
  t.pumpWidget(list({1, 2, 3}));
  auto stateOf = [&](int id) { return &t.state<ProbeState>(find::byKey(valueKey(id))); };
  const std::vector<ProbeState*> before = {stateOf(1), stateOf(2), stateOf(3)};
  t.pumpWidget(list({9, 1, 2, 3}));
  // Every index has shifted by one, so matching by position would give the items each other's
  // states. Equal pointers show that the match is by key.
  EXPECT_EQ((std::vector<ProbeState*>{stateOf(1), stateOf(2), stateOf(3)}), before);
  EXPECT_EQ(rectOf(t, 9).top, 0);
  EXPECT_EQ(rectOf(t, 3).top, 150);
  // Removes two items and swaps the order of the remaining pair in one update; 3 and 1 must still
  // keep their states.
  t.pumpWidget(list({3, 1}));
  EXPECT_EQ(stateOf(3), before[2]);
  EXPECT_EQ(stateOf(1), before[0]);
  EXPECT_FALSE(t.any(find::byKey(valueKey(2))));
  EXPECT_EQ(rectOf(t, 1).top, 50);
}

}  // namespace
}  // namespace ui
