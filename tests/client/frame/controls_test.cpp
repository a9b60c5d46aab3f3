// The first renderers as the Python program sees them: the payloads of container events, a
// disabled container, texts with clickable spans, and a responsive row's breakpoints.

#include <gtest/gtest.h>

#include "client/src/controls/responsive_row_control.h"
#include "client/src/utils/url_opener.h"
#include "support/frame_harness.h"

namespace zorv {
namespace {

using testing::control;
using testing::FrameHarness;

// Shows containers, texts and a responsive row in a test frame, plays mouse input on them and
// checks the events sent back, the addresses opened and the resulting layout. Expected positions
// are computed from the rendered rectangles, so the tests do not depend on where the page places a
// control. The event log keeps growing during a test, so a later count includes earlier events.
// This helper wraps child controls in a list value for the trees below.
Value list(ValueList items) {
  return Value(std::make_shared<ValueList>(std::move(items)));
}

TEST(ContainerControl, ClickHoverAndTapDownReachTheProgramWithTheirPayloads) {
  FrameHarness h;
  h.show({control("Container", 10,
                  {{"width", 100},
                   {"height", 60},
                   {"bgcolor", "blue"},
                   {"on_click", true},
                   {"on_hover", true},
                   {"on_tap_down", true}})});
  ui::Rect rect = h.rectOf(10);
  // The offset (30, 20) is what the local position in the tap_down payload must repeat, while the
  // global position must equal the whole sum.
  ui::Offset at = rect.topLeft() + ui::Offset(30, 20);
  h.tester.hoverAt(at);
  h.tester.tapAt(at);
  h.tester.moveMouseOut();
  std::vector<std::string> names;
  for (const auto& e : h.events()) {
    // This event does not come from the container, so it is skipped before the target check.
    if (e.name == "platform_brightness_change") continue;
    EXPECT_EQ(e.target, 10);
    names.push_back(e.name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"hover", "tap_down", "click", "hover"}));
  auto hovers = h.events("hover");
  // The hover payload is true on entry and false on exit.
  EXPECT_TRUE(hovers[0].data.asBool());
  EXPECT_FALSE(hovers[1].data.asBool());
  const ValueMap& down = *h.events("tap_down")[0].data.asMap();
  EXPECT_EQ(down.get("k").asString(), "mouse");
  EXPECT_DOUBLE_EQ(down.get("l").asMap()->get("x").asDouble(), 30);
  EXPECT_DOUBLE_EQ(down.get("l").asMap()->get("y").asDouble(), 20);
  EXPECT_DOUBLE_EQ(down.get("g").asMap()->get("x").asDouble(), at.dx);
  EXPECT_DOUBLE_EQ(down.get("g").asMap()->get("y").asDouble(), at.dy);
  EXPECT_EQ(h.tester.platform().cursor(), "default");
}

// Box 10 listens but is disabled, and box 11 is enabled but has no listeners; both must stay
// silent.
TEST(ContainerControl, DisabledOrUnsubscribedBoxesSendNothing) {
  FrameHarness h;
  h.show({control("Container", 10,
                  {{"width", 100},
                   {"height", 40},
                   {"on_click", true},
                   {"on_hover", true},
                   {"disabled", true}}),
          control("Container", 11, {{"width", 100}, {"height", 40}})});
  for (std::int64_t id : {10, 11}) {
    h.tester.hoverAt(h.rectOf(id).center());
    h.tester.tapAt(h.rectOf(id).center());
  }
  EXPECT_TRUE(h.events("click").empty());
  EXPECT_TRUE(h.events("hover").empty());
  // Enabling it again makes it react.
  h.setProperty(10, "disabled", false);
  h.tester.tapAt(h.rectOf(10).center());
  EXPECT_EQ(h.events("click").size(), 1u);
}

TEST(ContainerControl, AUrlOpensOnTapAndTheClickGoesOutOnlyWhenAsked) {
  FrameHarness h;
  std::vector<std::string> opened;
  // The opener records addresses in a local vector, so the previous one must be restored before
  // the test ends.
  UrlOpener previous = setUrlOpener([&](const UrlRequest& r) { opened.push_back(r.url); });
  h.show(
      {control("Container", 10, {{"width", 100}, {"height", 40}, {"url", "https://a.example"}}),
       control("Container", 11,
               {{"width", 100},
                {"height", 40},
                {"on_click", true},
                {"url", Value::map({{"url", "https://b.example"}, {"target", "_blank"}})}}),
       control("Container", 12, {{"width", 100}, {"height", 40}, {"on_click", true}, {"url", 5}})});
  for (std::int64_t id : {10, 11, 12}) h.tester.tapAt(h.rectOf(id).center());
  setUrlOpener(previous);
  // Box 10 opens its address without a click event, and box 11 gives its address as a map and does
  // both. Box 12 has a number as its address, which opens nothing but does not block its click.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://a.example", "https://b.example"}));
  // Tapping in id order makes the order of targets predictable.
  auto clicks = h.events("click");
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].target, 11);
  EXPECT_EQ(clicks[1].target, 12);
}

TEST(TextControl, SpansFollowTheValueAndTheirClicksGoToTheSpanControls) {
  FrameHarness h;
  h.show({control("Text", 10,
                  {{"value", "Hello "},
                   {"size", 20},
                   {"spans", list({control("TextSpan", 11, {{"text", "world"}, {"on_click", true}}),
                                   control("TextSpan", 12, {{"text", "!"}})})}})});
  ASSERT_TRUE(h.tester.any(ui::find::text("Hello world!")));
  ui::Rect rect = h.tester.getRect(ui::find::text("Hello world!"));
  // "world" sits right of "Hello " and left of "!".
  h.tester.tapAt(rect.topLeft() + ui::Offset(rect.width() * 0.7, rect.height() / 2));
  // Five pixels in is still on "Hello ", the text's own value, so this tap must add no click.
  h.tester.tapAt(rect.topLeft() + ui::Offset(5, rect.height() / 2));
  auto clicks = h.events("click");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].target, 11);
  // A span's own change redraws the text that shows it.
  h.setProperty(12, "text", "?");
  EXPECT_TRUE(h.tester.any(ui::find::text("Hello world?")));
}

TEST(ResponsiveRowControl, BreakpointsFollowThePageWidth) {
  ValueMap breakpoints{{"xs", 0}, {"sm", 576}, {"md", 768}, {"lg", 992}};
  // The 12 is the base value, used when no breakpoint in the map applies.
  auto number = [&](Value v, double width) {
    return getBreakpointNumber(parseResponsiveNumber(v, 12), breakpoints, width);
  };
  Value smMd = Value::map({{"sm", 6}, {"md", 4}});
  // At 800 both minimums, 576 and 768, are met and the larger one, md, gives 4. At 600 just sm is
  // met, giving 6, and at 500 neither is, leaving 12.
  EXPECT_EQ(number(smMd, 800), 4);
  EXPECT_EQ(number(smMd, 600), 6);
  EXPECT_EQ(number(smMd, 500), 12);  // the base value
  // A plain number applies whatever the width.
  EXPECT_EQ(number(Value(3), 2000), 3);
  EXPECT_EQ(number(Value::map({{"md", 4}, {"sm", 6}}), 800), 4);  // the larger minimum wins

  FrameHarness h;  // an 800-wide page: "md"
  h.show({control("ResponsiveRow", 10,
                  {{"spacing", 0},
                   {"controls", list({control("Container", 11, {{"col", smMd}, {"height", 10}}),
                                      control("Container", 12, {{"col", 0}, {"height", 10}})})}})});
  double rowWidth = h.rectOf(10).width();
  // Four of twelve columns is a third of the row. The spacing of 0 keeps gaps out of the sum.
  EXPECT_NEAR(h.rectOf(11).width(), rowWidth * 4 / 12, 0.01);
  EXPECT_FALSE(h.tester.any(h.findControl(12)));  // 0 columns: not shown
}

}  // namespace
}  // namespace zorv

namespace zorv {
namespace {

TEST(TextControl, SelectableTextReportsTapsAndDraggedSelections) {
  testing::FrameHarness h;
  h.show({testing::control("Text", 10,
                           {{"value", "select me please"},
                            {"selectable", true},
                            {"on_tap", true},
                            {"on_selection_change", true}})});
  ui::Rect rect = h.tester.getRect(ui::find::text("select me please"));
  ui::Offset start = rect.topLeft() + ui::Offset(2, rect.height() / 2);
  // Starts 2 pixels inside the text and drags right by half its width.
  h.tester.dragFrom(start, ui::Offset(rect.width() / 2, 0));
  h.pump();
  auto changes = h.events("selection_change");
  ASSERT_FALSE(changes.empty());
  // Reads the last change, since a drag may report several while it moves.
  const ValueMap& last = *changes.back().data.asMap();
  // The text is expected whole although the drag covers half the width; the range is reported
  // separately in selection.
  EXPECT_EQ(last.get("selected_text").asString(), "select me please");
  EXPECT_EQ(last.get("cause").asString(), "drag");
  EXPECT_GT(last.get("selection").asMap()->get("extent_offset").asInt(), 0);
  // Separates the tap from the drag, so the two are not taken as one gesture.
  h.pump(std::chrono::seconds(1));
  h.tester.tapAt(rect.center());
  h.pump();
  // One event means that the tap was reported and the earlier drag was not counted as a tap.
  EXPECT_EQ(h.events("tap").size(), 1u);
}

}  // namespace
}  // namespace zorv
