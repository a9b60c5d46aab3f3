// The common wrappers as the Python program sees them: alignment inside layouts, absolute
// positioning only where a parent hosts it, flex shares, opacity, animations with their end
// event, and throttled size reports.

#include <gtest/gtest.h>

#include "client/src/widgets/error_control.h"
#include "support/frame_harness.h"

namespace zorv {
namespace {

using testing::control;
using testing::FrameHarness;

Value list(ValueList items) {
  return Value(std::make_shared<ValueList>(std::move(items)));
}
Value box(std::int64_t id, ValueMap props) {
  return control("Container", id, std::move(props));
}

TEST(Wrappers, AColumnCentersShortContent) {
  FrameHarness h;
  h.show({box(10, {{"height", 300},
                   {"width", 200},
                   {"content",
                    control("Column", 11,
                            {{"alignment", "center"},
                             {"horizontal_alignment", "center"},
                             {"controls", list({box(12, {{"width", 40}, {"height", 20}})})}})}})});
  ui::Rect outer = h.rectOf(10);
  ui::Rect inner = h.rectOf(12);
  EXPECT_DOUBLE_EQ(inner.center().dx, outer.center().dx);
  EXPECT_DOUBLE_EQ(inner.center().dy, outer.center().dy);
}

TEST(Wrappers, AbsolutePositionNeedsAHostingParent) {
  FrameHarness h;
  Value hosting = Value::map({{"host_positioned", true}});
  h.show({control("Column", 10, {{"controls", list({box(11, {{"left", 10}, {"width", 5}})})}}),
          control("Stack", 20,
                  {{"_internals", hosting},
                   {"width", 200},
                   {"height", 100},
                   {"controls",
                    list({box(21, {{"left", 30}, {"top", 7}, {"width", 5}, {"height", 5}})})}})});
  // In a column: the positioning error box in place of the control.
  EXPECT_TRUE(h.tester.any(ui::find::text("Error displaying Container")));
  EXPECT_TRUE(h.tester.any(ui::find::textContaining("inside Stack control only")));
  // In a stack that hosts positioned children: placed at the distances.
  ui::Offset offset = h.rectOf(21).topLeft() - h.rectOf(20).topLeft();
  EXPECT_DOUBLE_EQ(offset.dx, 30);
  EXPECT_DOUBLE_EQ(offset.dy, 7);
}

TEST(Wrappers, ExpandTakesATightOrLooseShareOnlyInsideAHostingParent) {
  FrameHarness h;
  Value expanding = Value::map({{"host_expanded", true}});
  auto row = [&](std::int64_t id, Value internals, ValueList children) {
    return control(
        "Row", id,
        {{"_internals", internals}, {"spacing", 0}, {"width", 600}, {"controls", list(children)}});
  };
  h.show({row(10, expanding,
              {box(11, {{"expand", true}, {"height", 10}}),
               box(12, {{"width", 100}, {"height", 10}})}),
          row(20, expanding,
              {box(21, {{"expand", 2},
                        {"expand_loose", true},
                        {"height", 10},
                        {"content", box(22, {{"width", 50}, {"height", 10}})}}),
               box(23, {{"expand", 1}, {"height", 10}})}),
          row(30, Value(), {box(31, {{"expand", true}, {"width", 40}, {"height", 10}})})});
  // Tight, weight 1, beside a fixed 100: the rest of the 600.
  EXPECT_DOUBLE_EQ(h.rectOf(11).width(), 500);
  // Loose, weight 2 of 3: may be smaller than its 400 share, so it keeps its content's width.
  EXPECT_DOUBLE_EQ(h.rectOf(21).width(), 50);
  EXPECT_DOUBLE_EQ(h.rectOf(23).width(), 200);
  // The parent does not host expanded children: no effect.
  EXPECT_DOUBLE_EQ(h.rectOf(31).width(), 40);
}

TEST(Wrappers, HalfOpacityBlendsWithThePageBackground) {
  FrameHarness h;
  h.show({box(10, {{"width", 50}, {"height", 50}, {"bgcolor", "#ff0000"}, {"opacity", 0.5}}),
          box(11, {{"width", 50}, {"height", 50}, {"bgcolor", "#ff0000"}})});
  ui::Color background = h.pixelAt(ui::Offset(700, 500));
  ui::Color half = h.pixelAt(h.rectOf(10).center());
  ui::Color full = h.pixelAt(h.rectOf(11).center());
  EXPECT_EQ(full.red8(), 255);
  EXPECT_NEAR(half.red8(), (255 + background.red8()) / 2, 2);
  EXPECT_NEAR(half.green8(), background.green8() / 2, 2);
}

TEST(Wrappers, AnimatedOpacityRunsLinearlyOverItsDurationAndReportsItsEnd) {
  FrameHarness h;
  h.show({box(10, {{"width", 50},
                   {"height", 50},
                   {"bgcolor", "#000000"},
                   {"opacity", 1.0},
                   {"animate_opacity", 300},
                   {"on_animation_end", true}})});
  ui::Offset center = h.rectOf(10).center();
  int background = h.pixelAt(ui::Offset(700, 500)).red8();
  EXPECT_EQ(h.pixelAt(center).red8(), 0);  // shown at once on first display
  h.setProperty(10, "opacity", 0.0);
  h.pump(std::chrono::milliseconds(150));
  EXPECT_NEAR(h.pixelAt(center).red8(), background / 2, 3);  // linear: half way at 150 ms
  EXPECT_TRUE(h.events("animation_end").empty());
  h.pump(std::chrono::milliseconds(160));
  EXPECT_EQ(h.pixelAt(center).red8(), background);
  auto ends = h.events("animation_end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].target, 10);
  EXPECT_EQ(ends[0].data.asString(), "opacity");
}

TEST(Wrappers, SizeReportsComeAtOnceThenAtMostOncePerInterval) {
  FrameHarness h;
  h.show({box(
      10,
      {{"width", 10}, {"height", 10}, {"on_size_change", true}, {"size_change_interval", 10}})});
  auto sizes = [&] {
    std::vector<double> widths;
    for (const auto& e : h.events("size_change"))
      widths.push_back(e.data.asMap()->get("w").asDouble());
    return widths;
  };
  EXPECT_EQ(sizes(), std::vector<double>{10});  // the first size at once
  h.clearSent();
  // Five changes within the interval: nothing more until it has passed, then the last one.
  for (int w = 11; w <= 15; ++w) {
    h.setProperty(10, "width", w);
    h.pump(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(sizes(), std::vector<double>{});
  h.pump(std::chrono::milliseconds(10));
  EXPECT_EQ(sizes(), std::vector<double>{15});
  const auto& data = *h.events("size_change").back().data.asMap();
  EXPECT_TRUE(data.get("w").isDouble());
  EXPECT_DOUBLE_EQ(data.get("h").asDouble(), 10);
}

}  // namespace
}  // namespace zorv
