/*
 * Checks a vertical flex as an ordered list of children: adding, inserting, moving and removing
 * must keep the child list, the parent links and the next layout in step. One column goes through
 * the whole sequence, so each check depends on the order left by the steps before it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render_test_support.h"
#include "toolkit/rendering/flex.h"

namespace ui {
namespace {

using testing::offsetOf;
using testing::TestBox;

TEST(RenderBoxContainer, InsertMoveRemoveKeepOrderAndLayout) {
  // The four heights differ, so each offset below shows which boxes were laid out before it.
  TestBox a(Size(10, 10)), b(Size(10, 20)), c(Size(10, 30)), d(Size(10, 40));
  RenderFlex column(Axis::vertical, MainAxisAlignment::start, MainAxisSize::min);
  column.add(&a);
  column.add(&c);
  column.insert(&b, &a);       // after a
  column.insert(&d, nullptr);  // first
  EXPECT_EQ(column.children(), (std::vector<RenderBox*>{&d, &a, &b, &c}));
  EXPECT_EQ(column.childAfter(&a), &b);
  EXPECT_EQ(column.childBefore(&d), nullptr);

  column.move(&d, &c);       // to the end
  column.move(&b, nullptr);  // to the front
  EXPECT_EQ(column.children(), (std::vector<RenderBox*>{&b, &a, &c, &d}));
  column.layout(BoxConstraints::loose(Size(100, 500)), true);
  EXPECT_EQ(offsetOf(&b).dy, 0);
  EXPECT_EQ(offsetOf(&a).dy, 20);
  EXPECT_EQ(offsetOf(&c).dy, 30);
  EXPECT_EQ(offsetOf(&d).dy, 60);

  column.remove(&a);
  EXPECT_EQ(a.parent(), nullptr);
  // Without a, b's 20 puts c at 20, and the shrink-wrapped column is 20 + 30 + 40 = 90 high.
  column.layout(BoxConstraints::loose(Size(100, 500)), true);
  EXPECT_EQ(offsetOf(&c).dy, 20);
  EXPECT_EQ(column.size().height, 90);

  // Inserting a child that is already here moves it; inserting itself is refused.
  column.insert(&d, nullptr);
  EXPECT_EQ(column.children(), (std::vector<RenderBox*>{&d, &b, &c}));
  column.insert(&column, nullptr);
  EXPECT_EQ(column.childCount(), 3);
  column.removeAll();
  EXPECT_EQ(b.parent(), nullptr);
}

}  // namespace
}  // namespace ui
