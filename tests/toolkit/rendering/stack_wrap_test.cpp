/*
 * Lays out real stacks and wraps of fixed-size boxes and compares sizes and offsets with numbers
 * worked out by hand. The geometry tests call layout() directly on the render object. The clipping
 * and indexed-stack tests need pixels, so they hang the stack under an aligning box in a Harness,
 * run a frame and read the surface back. Boxes are joined by raw pointers, so a tree held by a
 * Harness is taken apart from the top before its boxes go out of scope.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render_test_support.h"
#include "toolkit/rendering/shifted_box.h"
#include "toolkit/rendering/stack.h"
#include "toolkit/rendering/wrap.h"

namespace ui {
namespace {

using testing::Harness;
using testing::offsetOf;
using testing::rectOf;
using testing::TestBox;

// An axis with two edges set is stretched: left 10 and right 30 in 200 leave 160. With one edge
// the child keeps its wanted or given size and is measured from that edge: right 5 puts a 20 wide
// child at 200 - 5 - 20 = 175. With no edge the alignment places it, here at 0.
TEST(RenderStack, PositionedChildrenByAnyEdgeOrSize) {
  struct Edges {
    // An edge left out of a case stays nullopt, which differs from 0: 0 pins the child to that
    // edge.
    std::optional<double> left{}, top{}, right{}, bottom{}, width{}, height{};
  };
  struct Case {
    const char* name;
    Edges data;
    Rect expected;  // in a 200 x 100 stack; the child wants 20 x 10
  } cases[] = {
      {"left top", {.left = 5, .top = 7}, Rect::fromLTWH(5, 7, 20, 10)},
      {"right bottom", {.right = 5, .bottom = 7}, Rect::fromLTWH(175, 83, 20, 10)},
      {"left right stretch", {.left = 10, .top = 0, .right = 30}, Rect::fromLTWH(10, 0, 160, 10)},
      {"top bottom stretch", {.top = 10, .bottom = 20}, Rect::fromLTWH(0, 10, 20, 70)},
      {"width height",
       {.left = 0, .top = 0, .width = 50, .height = 60},
       Rect::fromLTWH(0, 0, 50, 60)},
      {"width only, aligned", {.width = 50}, Rect::fromLTWH(0, 0, 50, 10)},
      {"right with width", {.right = 0, .width = 40}, Rect::fromLTWH(160, 0, 40, 10)},
  };
  for (const auto& k : cases) {
    // The unpositioned base gives the stack its 200 x 100 size; the constraints would allow 400 x
    // 400.
    TestBox base(Size(200, 100)), positioned(Size(20, 10));
    RenderStack stack;
    stack.addAll({&base, &positioned});
    auto* data = RenderStack::stackParentData(&positioned);
    data->left = k.data.left;
    data->top = k.data.top;
    data->right = k.data.right;
    data->bottom = k.data.bottom;
    data->width = k.data.width;
    data->height = k.data.height;
    stack.layout(BoxConstraints::loose(Size(400, 400)), true);
    EXPECT_EQ(stack.size(), Size(200, 100)) << k.name;
    EXPECT_EQ(rectOf(&positioned), k.expected) << k.name;
  }
}

// The stack may be 50 to 100 wide and 40 to 80 high. Loose drops the minimums and the child keeps
// 30 x 20, expand forces the maximums, and passthrough hands on the stack's own limits, which
// raise the child to 50 x 40.
TEST(RenderStack, FitAndAlignment) {
  struct Case {
    StackFit fit;
    Size childSize;
  } cases[] = {{StackFit::loose, {30, 20}},
               {StackFit::expand, {100, 80}},
               {StackFit::passthrough, {50, 40}}};
  for (const auto& k : cases) {
    TestBox child(Size(30, 20));
    RenderStack stack(Alignment::bottomRight(), TextDirection::ltr, k.fit);
    stack.add(&child);
    stack.layout(BoxConstraints(50, 100, 40, 80), true);
    EXPECT_EQ(child.size(), k.childSize) << static_cast<int>(k.fit);
    EXPECT_EQ(offsetOf(&child), Offset(stack.size().width - child.size().width,
                                       stack.size().height - child.size().height));
  }
  // The default alignment is the top start corner, which is the right in right-to-left text.
  TestBox child(Size(30, 20)), big(Size(100, 50));
  RenderStack rtl(AlignmentDirectional::topStart(), TextDirection::rtl);
  rtl.addAll({&big, &child});
  rtl.layout(BoxConstraints::loose(Size(300, 300)), true);
  EXPECT_EQ(offsetOf(&child), Offset(70, 0));
}

TEST(RenderStack, OnlyPositionedChildrenTakeTheBiggestSize) {
  TestBox child(Size(30, 20));
  RenderStack stack;
  stack.add(&child);
  // One edge is enough to make the child positioned, so it no longer counts towards the stack's
  // size.
  RenderStack::stackParentData(&child)->left = 0;
  stack.layout(BoxConstraints::loose(Size(120, 90)), true);
  EXPECT_EQ(stack.size(), Size(120, 90));
  // Unbounded: no infinite size, the minimum instead.
  stack.layout(BoxConstraints(0, kInfinity, 10, kInfinity), true);
  EXPECT_EQ(stack.size(), Size(0, 10));
}

TEST(RenderStack, OverflowIsClippedUnlessClipNone) {
  for (Clip clip : {Clip::hardEdge, Clip::none}) {
    Harness h(Size(100, 100));
    TestBox base(Size(40, 40), Color::fromARGB32(0xFF00FF00));
    TestBox sticking(Size(30, 30), Color::fromARGB32(0xFFFF0000));
    RenderStack stack(Alignment::topLeft(), TextDirection::ltr, StackFit::loose, clip);
    stack.addAll({&base, &sticking});
    RenderStack::stackParentData(&sticking)->left = 25;
    RenderStack::stackParentData(&sticking)->top = 25;
    // The aligning box lets the stack shrink to its base, 40 x 40. The red box covers 25 to 55 on
    // both axes, so it sticks out by 15.
    RenderPositionedBox align(Alignment::topLeft(), std::nullopt, std::nullopt, TextDirection::ltr,
                              &stack);
    h.setChild(&align);
    h.frame();
    EXPECT_TRUE(stack.hasVisualOverflow());
    EXPECT_EQ(h.pixel(30, 30), 0xFFFF0000u);
    EXPECT_EQ(h.pixel(50, 50), clip == Clip::none ? 0xFFFF0000u : 0xFFFFFFFFu);
    // The harness was declared first and so is destroyed last; without this its view would still
    // point at boxes that are already gone.
    h.setChild(nullptr);
    align.setChild(nullptr);
    stack.removeAll();
  }
}

TEST(RenderIndexedStack, ShowsAndHitsOnlyTheIndexedChild) {
  Harness h(Size(100, 100));
  TestBox first(Size(50, 50), Color::fromARGB32(0xFFFF0000));
  TestBox second(Size(80, 20), Color::fromARGB32(0xFF0000FF));
  RenderIndexedStack stack(1, Alignment::topLeft());
  stack.addAll({&first, &second});
  RenderPositionedBox align(Alignment::topLeft(), std::nullopt, std::nullopt, TextDirection::ltr,
                            &stack);
  h.setChild(&align);
  h.frame();
  EXPECT_EQ(stack.size(), Size(80, 50));  // sized by every child
  EXPECT_EQ(h.pixel(10, 10), 0xFF0000FFu);
  // (10, 30) lies in the hidden first box but below the 20 high second one, so neither paint nor
  // hit may find the first box there.
  EXPECT_EQ(h.pixel(10, 30), 0xFFFFFFFFu);
  BoxHitTestResult result;
  stack.hitTest(result, Offset(10, 30));
  EXPECT_FALSE(result.contains(&first));

  stack.setIndex(0);
  h.frame();
  EXPECT_EQ(h.pixel(10, 30), 0xFFFF0000u);
  stack.setIndex(7);  // out of range: nothing shown, nothing fails
  h.frame();
  EXPECT_EQ(h.pixel(10, 10), 0xFFFFFFFFu);
  h.setChild(nullptr);
  align.setChild(nullptr);
  stack.removeAll();
}

// Five 30 x 10 children (the third 20 high) in a wrap 100 wide: runs of 3 and 2 with spacing 5.
struct WrapFixture {
  // Declared before the wrap, so the boxes outlive it. Being on the heap, they keep their
  // addresses as the vector grows.
  std::vector<std::unique_ptr<TestBox>> boxes;
  RenderWrap wrap;
  WrapFixture() {
    for (int i = 0; i < 5; ++i) {
      boxes.push_back(std::make_unique<TestBox>(Size(30, i == 2 ? 20 : 10)));
      wrap.add(boxes.back().get());
    }
    wrap.setSpacing(5);
    wrap.setRunSpacing(4);
  }
  ~WrapFixture() { wrap.removeAll(); }
  Offset at(int i) const { return offsetOf(boxes[i].get()); }
};

// Three boxes and two gaps fill the width exactly, 3 * 30 + 2 * 5 = 100, and an exact fit does not
// break the run. A fourth would need 135.
TEST(RenderWrap, RunsWithSpacingAndRunSpacing) {
  WrapFixture f;
  f.wrap.layout(BoxConstraints::loose(Size(100, 200)), true);
  EXPECT_EQ(f.wrap.runCount(), 2);
  EXPECT_EQ(f.at(0), Offset(0, 0));
  EXPECT_EQ(f.at(1), Offset(35, 0));
  EXPECT_EQ(f.at(2), Offset(70, 0));
  EXPECT_EQ(f.at(3), Offset(0, 24));  // first run is 20 high, then 4 of run spacing
  EXPECT_EQ(f.at(4), Offset(35, 24));
  EXPECT_EQ(f.wrap.size(), Size(100, 34));
  EXPECT_EQ(f.wrap.getMinIntrinsicHeight(100), 34);
  EXPECT_EQ(f.wrap.getMaxIntrinsicWidth(kInfinity), 170);
}

TEST(RenderWrap, AlignmentRunAlignmentAndCrossAlignment) {
  struct Case {
    // The first run is full, so this shows only in the second, 65 wide with 35 to spare: end
    // starts it at 35, center at 17.5, spaceBetween at 0.
    WrapAlignment alignment;
    // The runs take 20 + 4 + 10 = 34 of 100, leaving 66: end moves both down by 66, center by 33.
    WrapAlignment runAlignment;
    // A 10 high box in the 20 high first run moves down by 5 for center and 10 for end, hence 66 +
    // 10 = 76.
    WrapCrossAlignment cross;
    Offset second;  // child 1
    Offset fourth;  // child 3 (second run)
    Offset first;   // child 0
  } cases[] = {
      {WrapAlignment::end,
       WrapAlignment::start,
       WrapCrossAlignment::start,
       {35, 0},
       {35, 24},
       {0, 0}},
      {WrapAlignment::center,
       WrapAlignment::start,
       WrapCrossAlignment::center,
       {35, 5},
       {17.5, 24},
       {0, 5}},
      {WrapAlignment::spaceBetween,
       WrapAlignment::end,
       WrapCrossAlignment::end,
       {35, 76},
       {0, 90},
       {0, 76}},
      {WrapAlignment::start,
       WrapAlignment::center,
       WrapCrossAlignment::start,
       {35, 33},
       {0, 57},
       {0, 33}},
  };
  for (const auto& k : cases) {
    WrapFixture f;
    f.wrap.setAlignment(k.alignment);
    f.wrap.setRunAlignment(k.runAlignment);
    f.wrap.setCrossAxisAlignment(k.cross);
    // Tight, because under loose constraints the wrap would be just 34 high, with no space for the
    // run alignment to share out.
    f.wrap.layout(BoxConstraints::tight(Size(100, 100)), true);
    EXPECT_EQ(f.at(0), k.first) << static_cast<int>(k.alignment);
    EXPECT_EQ(f.at(1), k.second) << static_cast<int>(k.alignment);
    EXPECT_EQ(f.at(3), k.fourth) << static_cast<int>(k.alignment);
  }
}

TEST(RenderWrap, VerticalAndReversedDirections) {
  WrapFixture f;
  f.wrap.setDirection(Axis::vertical);
  f.wrap.layout(BoxConstraints::loose(Size(200, 40)), true);
  // Columns of at most 40: 10 + 5 + 10 = 25, then 20 does not fit.
  EXPECT_EQ(f.wrap.runCount(), 3);
  EXPECT_EQ(f.at(1), Offset(0, 15));
  // One column width of 30 plus 4 of run spacing. This column holds 20 + 5 + 10 = 35, which leaves
  // the fifth box for a third.
  EXPECT_EQ(f.at(2), Offset(34, 0));

  WrapFixture rtl;
  rtl.wrap.setTextDirection(TextDirection::rtl);
  rtl.wrap.layout(BoxConstraints::tight(Size(100, 100)), true);
  EXPECT_EQ(rtl.at(0), Offset(70, 0));
  EXPECT_EQ(rtl.at(3), Offset(70, 24));
}

}  // namespace
}  // namespace ui
