// The frame's tooltip and badge wrappers: what the Python program's values turn into.

#include <gtest/gtest.h>

#include "support/frame_harness.h"
#include "toolkit/material/badge.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/widgets/tooltip.h"

namespace zorv {
namespace {

using testing::control;
using testing::FrameHarness;

// The fixed 100 by 40 size gives each control a non-empty rectangle, so the hover test has a
// center to aim at even though the container has no content.
Value box(std::int64_t id, ValueMap props) {
  props.set("width", 100);
  props.set("height", 40);
  return control("Container", id, std::move(props));
}

// Searches below the control's own element and hands out the widget's arguments by reference. They
// belong to the current tree, so read them before anything rebuilds the control. A missing tooltip
// throws, which lets a test assert absence with EXPECT_THROW.
const ui::Tooltip::Args& tooltipOf(FrameHarness& h, std::int64_t id) {
  auto found =
      h.tester.elements(ui::find::descendant(h.findControl(id), ui::find::byType<ui::Tooltip>()));
  if (found.empty()) throw std::runtime_error("no tooltip");
  return static_cast<const ui::Tooltip&>(found.front()->widget()).args();
}

// The same search as tooltipOf, but here a missing badge is an ordinary answer: null. Assert the
// pointer before reading through it.
const ui::Badge::Args* badgeOf(FrameHarness& h, std::int64_t id) {
  auto found =
      h.tester.elements(ui::find::descendant(h.findControl(id), ui::find::byType<ui::Badge>()));
  return found.empty() ? nullptr : &static_cast<const ui::Badge&>(found.front()->widget()).args();
}

TEST(TooltipWrapper, ATextShowsAfterHoveringFor800Milliseconds) {
  FrameHarness h;
  h.show({box(10, {{"tooltip", "Hi"}})});
  h.tester.hoverAt(h.rectOf(10).center());
  // 790 ms stays 10 short of the wait and the next 20 reach 810, just past it. The separate 200 ms
  // then leave time for frames after the wait has run out.
  h.pump(std::chrono::milliseconds(790));
  EXPECT_FALSE(h.tester.any(ui::find::text("Hi")));
  h.pump(std::chrono::milliseconds(20));
  h.pump(std::chrono::milliseconds(200));
  EXPECT_TRUE(h.tester.any(ui::find::text("Hi")));
}

TEST(TooltipWrapper, AMapSetsTheLookAndTimingAndItsBoxStartsFromCornersOf4) {
  FrameHarness h;
  // One case per box: 10 sets only a color, 11 only text and behavior, 12 a decoration without a
  // color, and 13 is left out through skip_properties.
  h.show({box(10, {{"tooltip", Value::map({{"message", "colored"}, {"bgcolor", "#ff0000"}})}}),
          box(11, {{"tooltip", Value::map({{"message", "plain"},
                                           {"wait_duration", 100},
                                           {"prefer_below", false},
                                           {"vertical_offset", 5},
                                           {"trigger_mode", "TAP"},
                                           {"tap_to_dismiss", false}})}}),
          box(12, {{"tooltip", Value::map({{"message", "rounder"},
                                           {"decoration", Value::map({{"border_radius", 9}})}})}}),
          box(13, {{"tooltip", "skipped"},
                   {"_internals", Value::map({{"skip_properties", Value::list({"tooltip"})}})}})});
  const auto& colored = tooltipOf(h, 10);
  // A bgcolor alone is enough to create a decoration. The six-digit #ff0000 carries no alpha and
  // comes out opaque, 0xFFFF0000.
  ASSERT_TRUE(colored.decoration);
  EXPECT_EQ(colored.decoration->color, ui::Color::fromARGB32(0xFFFF0000));
  EXPECT_EQ(colored.decoration->borderRadius, ui::BorderRadius::circular(4));

  const auto& plain = tooltipOf(h, 11);
  EXPECT_EQ(plain.message, "plain");
  EXPECT_FALSE(plain.decoration) << "the toolkit's own look without bgcolor and decoration";
  EXPECT_EQ(plain.waitDuration, std::chrono::milliseconds(100));
  EXPECT_FALSE(plain.preferBelow);
  EXPECT_EQ(plain.verticalOffset, 5);
  EXPECT_EQ(plain.triggerMode, ui::TooltipTriggerMode::tap);
  EXPECT_FALSE(plain.enableTapToDismiss);

  // A decoration replaces only the fields it sets: the grey of the light theme stays.
  const auto& rounder = tooltipOf(h, 12);
  ASSERT_TRUE(rounder.decoration);
  EXPECT_EQ(rounder.decoration->borderRadius, ui::BorderRadius::circular(9));
  // The leading 0xE6 is alpha, 230 of 255, so this grey is about 90 percent opaque.
  EXPECT_EQ(rounder.decoration->color, ui::Color::fromARGB32(0xE6616161));

  // A skipped property adds no Tooltip widget at all, so the lookup itself fails.
  EXPECT_THROW(tooltipOf(h, 13), std::runtime_error);
}

TEST(BadgeWrapper, TextsAndBadgeControlsMakeBadgesThatFollowTheirControl) {
  FrameHarness h;
  h.show({box(10, {{"badge", 3}}),
          box(11, {{"badge", control("Badge", 20,
                                     {{"label", "new"},
                                      {"bgcolor", "#00ff00"},
                                      {"text_color", "#0000ff"},
                                      {"offset", Value::map({{"x", 1}, {"y", 2}})},
                                      {"small_size", 4}})}}),
          box(12, {{"badge", control("Badge", 21, {})}}),
          box(13, {{"badge", "x"},
                   {"_internals", Value::map({{"skip_properties", Value::list({"badge"})}})}})});
  // A bare value needs no Badge control: the integer 3 becomes the label text "3".
  ASSERT_TRUE(badgeOf(h, 10));
  EXPECT_TRUE(h.tester.any(ui::find::text("3")));

  const ui::Badge::Args* own = badgeOf(h, 11);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->backgroundColor, ui::Color::fromARGB32(0xFF00FF00));
  EXPECT_EQ(own->textColor, ui::Color::fromARGB32(0xFF0000FF));
  EXPECT_EQ(own->offset, ui::Offset(1, 2));
  EXPECT_EQ(own->smallSize, 4);
  EXPECT_TRUE(h.tester.any(ui::find::text("new")));

  const ui::Badge::Args* dot = badgeOf(h, 12);
  ASSERT_TRUE(dot);
  EXPECT_FALSE(dot->label) << "no label: the small dot";
  // As with the tooltip, skipping leaves the box without any Badge widget, hence null.
  EXPECT_FALSE(badgeOf(h, 13));

  // The badge control is the boxed control's: a change of it redraws the box.
  h.setProperty(20, "label_visible", Value(false));
  // The change went to control 20, which is only the value of box 11's badge property, yet the
  // label drawn around box 11 goes away.
  EXPECT_FALSE(h.tester.any(ui::find::text("new")));
}

}  // namespace
}  // namespace zorv
