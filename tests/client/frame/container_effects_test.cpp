// A container's backdrop blur and color filter, probed on the drawn pixels.

#include <gtest/gtest.h>

#include "support/frame_harness.h"

namespace zorv {
namespace {

using testing::control;
using testing::FrameHarness;

// Red on the left half of a 200 × 100 stack, blue on the right, and `over` on top.
Value stripes(Value over) {
  auto half = [](std::int64_t id, double left, const char* color) {
    return control(
        "Container", id,
        {{"left", left}, {"top", 0}, {"width", 100}, {"height", 100}, {"bgcolor", color}});
  };
  return control(
      "Stack", 20,
      {{"_internals", Value::map({{"host_positioned", true}})},
       {"width", 200},
       {"height", 100},
       {"controls", Value::list({half(21, 0, "#ff0000"), half(22, 100, "#0000ff"), over})}});
}

bool mixed(ui::Color c) {
  return c.red8() > 40 && c.blue8() > 40;
}

TEST(ContainerEffects, TheBlurSoftensOnlyWhatLiesBehindTheBox) {
  FrameHarness h;
  h.show({stripes(control(
      "Container", 23, {{"left", 80}, {"top", 0}, {"width", 40}, {"height", 50}, {"blur", 6}}))});
  ui::Rect stack = h.rectOf(20);
  // Under the box the edge between red and blue is blurred...
  EXPECT_TRUE(mixed(h.pixelAt(stack.topLeft() + ui::Offset(98, 25))));
  EXPECT_TRUE(mixed(h.pixelAt(stack.topLeft() + ui::Offset(102, 25))));
  // ...below it the edge stays sharp.
  EXPECT_EQ(h.pixelAt(stack.topLeft() + ui::Offset(98, 75)), ui::Color::fromARGB32(0xFFFF0000));
  EXPECT_EQ(h.pixelAt(stack.topLeft() + ui::Offset(102, 75)), ui::Color::fromARGB32(0xFF0000FF));
}

TEST(ContainerEffects, TheColorFilterTintsTheWholeBox) {
  FrameHarness h;
  h.show(
      {control("Container", 10,
               {{"width", 60},
                {"height", 60},
                {"bgcolor", "#ff0000"},
                {"content",
                 control("Container", 11, {{"width", 20}, {"height", 20}, {"bgcolor", "#00ff00"}})},
                {"color_filter", Value::map({{"color", "#0000ff"}, {"blend_mode", "srcIn"}})}})});
  ui::Rect r = h.rectOf(10);
  EXPECT_EQ(h.pixelAt(r.topLeft() + ui::Offset(5, 5)), ui::Color::fromARGB32(0xFF0000FF));
  EXPECT_EQ(h.pixelAt(r.topLeft() + ui::Offset(40, 40)), ui::Color::fromARGB32(0xFF0000FF));
}

}  // namespace
}  // namespace zorv
