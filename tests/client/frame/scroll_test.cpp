// Layouts that scroll: "scroll", the method "scroll_to" and the "scroll" events.
#include <gtest/gtest.h>

#include "support/frame_harness.h"

namespace zorv {
namespace {

using testing::control;
using testing::FrameHarness;

// Row i gets the id firstId + i, which is how the tests find a row's rectangle: rows(40, 100) runs
// from id 100 to id 139.
Value rows(int n, std::int64_t firstId) {
  ValueList items;
  for (int i = 0; i < n; ++i) {
    items.push_back(control("Container", firstId + i, {{"height", 40}, {"width", 100}}));
  }
  return Value(std::make_shared<ValueList>(std::move(items)));
}

// Calls the method as the program would. receive() already pumps once and the pump below adds a
// frame, so two frames have run before the caller measures anything. The reply is not looked at.
void scrollTo(FrameHarness& h, std::int64_t id, ValueMap args) {
  // Static, so that calls keep distinct ids across the tests of one process: "c1", "c2" and so on.
  static int call = 0;
  h.receive(MessageAction::invokeControlMethod,
            *Value::map({{"control_id", id},
                         {"call_id", "c" + std::to_string(++call)},
                         {"name", "scroll_to"},
                         {"args", Value(std::make_shared<ValueMap>(std::move(args)))},
                         {"timeout", 5}})
                 .asMap());
  h.pump();
}

TEST(ScrollableControl, ScrollToJumpsCountsFromTheEndAndAnimates) {
  FrameHarness h;
  // 40 rows of 40 px with spacing 10: far taller than the column's 400 px.
  h.show(
      {control("Column", 10, {{"scroll", "auto"}, {"height", 400}, {"controls", rows(40, 100)}})});
  // Row 100's place at offset 0. The checks below measure how far the content has moved from here.
  const double top = h.rectOf(100).top;
  // The content is 40 x 40 + 39 x 10 = 1990 px high, so in a 400 px column the furthest offset is
  // 1590.
  scrollTo(h, 10, *Value::map({{"offset", -1}}).asMap());
  h.pump();
  const ui::Rect last = h.rectOf(139);
  EXPECT_NEAR(last.bottom, h.rectOf(10).bottom, 1.0) << "-1 is the very end";

  scrollTo(h, 10, *Value::map({{"offset", 0}, {"duration", 500}}).asMap());
  // Half of the 500 ms have passed, so row 100 must still be above its resting place. The lower
  // bound comes to about top - 1600, just beyond the 1590 px it started from.
  h.pump(std::chrono::milliseconds(250));
  const double halfway = h.rectOf(100).top;
  EXPECT_LT(halfway, top);
  EXPECT_GT(halfway, last.bottom - 40 * 50);
  // 250 + 300 ms is past the animation's 500 ms.
  h.pump(std::chrono::milliseconds(300));
  EXPECT_NEAR(h.rectOf(100).top, top, 0.5);

  // Offset is absolute and gives 50; had delta won, the row would be at top - 120. The next call's
  // delta then adds to that position: 50 + 100 = 150.
  scrollTo(h, 10, *Value::map({{"delta", 120}, {"offset", 50}}).asMap());
  EXPECT_NEAR(h.rectOf(100).top, top - 50, 0.5) << "offset wins over delta";
  scrollTo(h, 10, *Value::map({{"delta", 100}}).asMap());
  EXPECT_NEAR(h.rectOf(100).top, top - 150, 0.5);
}

TEST(ScrollableControl, WithoutScrollNothingScrollsAndOnScrollReportsTheWheel) {
  FrameHarness h;
  h.show({control("Column", 10, {{"controls", rows(3, 100)}, {"height", 200}}),
          control("Column", 20,
                  {{"scroll", "auto"},
                   {"on_scroll", true},
                   {"height", 200},
                   {"controls", rows(20, 200)}})});
  const double before = h.rectOf(100).top;
  scrollTo(h, 10, *Value::map({{"offset", 30}}).asMap());
  EXPECT_EQ(h.rectOf(100).top, before) << "no scroll view, no effect";

  // Drops what was sent so far, so that the exact list of event types below covers the wheel
  // alone.
  h.clearSent();
  ui::PointerEvent wheel;
  wheel.change = ui::PointerChange::scroll;
  wheel.kind = ui::PointerDeviceKind::mouse;
  wheel.device = 1;
  wheel.position = h.rectOf(20).center();
  wheel.scrollDelta = ui::Offset(0, 40);
  h.tester.sendPointer(wheel);
  h.pump(std::chrono::milliseconds(500));
  std::vector<std::string> types;
  for (const auto& e : h.events("scroll")) {
    EXPECT_EQ(e.target, 20);
    types.push_back(e.data.asMap()->get("event_type").asString());
  }
  // The notch's idle direction comes within the interval of its first direction: dropped.
  EXPECT_EQ(types, (std::vector<std::string>{"user", "start", "update", "end"}));
  // Index 0 is the "user" event and index 2 the "update". A positive wheel delta moves towards the
  // end of the content, which is reported as "reverse".
  const auto events = h.events("scroll");
  EXPECT_EQ(events[0].data.asMap()->get("direction").asString(), "reverse");
  EXPECT_NEAR(events[2].data.asMap()->get("scroll_delta").asDouble(), 40, 0.5);
  const ValueMap& end = *events.back().data.asMap();
  EXPECT_NEAR(end.get("pixels").asDouble(), 40, 0.5);
  EXPECT_NEAR(end.get("viewport_dimension").asDouble(), 200, 0.5);
}

TEST(ScrollableControl, AViewWithScrollMovesUnderTheWheel) {
  FrameHarness h;
  h.show({control("Column", 10, {{"controls", rows(30, 100)}})});
  // Control 3 is the View that registerPage() puts around the controls, so this makes the page's
  // view scroll and not the column.
  h.setProperty(3, "scroll", "auto");
  h.pump();
  const double top = h.rectOf(100).top;
  ui::PointerEvent wheel;
  wheel.change = ui::PointerChange::scroll;
  wheel.kind = ui::PointerDeviceKind::mouse;
  wheel.device = 1;
  wheel.position = ui::Offset(300, 300);
  wheel.scrollDelta = ui::Offset(0, 120);
  h.tester.sendPointer(wheel);
  h.pump(std::chrono::milliseconds(500));
  EXPECT_NEAR(h.rectOf(100).top, top - 120, 0.5);
}

}  // namespace
}  // namespace zorv
