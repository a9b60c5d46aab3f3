#include <gtest/gtest.h>

#include <cmath>

#include "render_test_support.h"
#include "toolkit/rendering/proxy_box.h"
#include "toolkit/rendering/shifted_box.h"

namespace ui {
namespace {

using testing::offsetOf;
using testing::TestBox;

TEST(RenderPadding, InsetsTheChildAndResolvesDirection) {
  TestBox child(Size(20, 10));
  RenderPadding padding(EdgeInsetsDirectional::fromSTEB(5, 1, 7, 3), TextDirection::ltr, &child);
  padding.layout(BoxConstraints::loose(Size(100, 100)), true);
  EXPECT_EQ(padding.size(), Size(32, 14));
  EXPECT_EQ(offsetOf(&child), Offset(5, 1));
  padding.setTextDirection(TextDirection::rtl);
  padding.layout(BoxConstraints::loose(Size(100, 100)), true);
  EXPECT_EQ(offsetOf(&child), Offset(7, 1));

  EXPECT_EQ(padding.getMaxIntrinsicWidth(kInfinity), 32);
  EXPECT_EQ(padding.getMinIntrinsicHeight(kInfinity), 14);
  // Tight constraints smaller than the padding: the child gets zero, nothing negative.
  padding.layout(BoxConstraints::tight(Size(4, 2)), true);
  EXPECT_EQ(child.size(), Size(0, 0));
  EXPECT_EQ(padding.size(), Size(4, 2));
  // Negative insets are taken as zero.
  padding.setPadding(EdgeInsets::all(-5));
  padding.layout(BoxConstraints::loose(Size(100, 100)), true);
  EXPECT_EQ(padding.size(), Size(20, 10));
  padding.setChild(nullptr);
}

TEST(RenderPositionedBox, AlignsAndShrinkWrapsByFactors) {
  struct Case {
    AlignmentGeometry alignment;
    std::optional<double> widthFactor, heightFactor;
    BoxConstraints constraints;
    Size size;
    Offset childOffset;
  } cases[] = {
      {Alignment::center(), {}, {}, BoxConstraints::loose(Size(100, 50)), {100, 50}, {40, 20}},
      {Alignment::bottomRight(), {}, {}, BoxConstraints::loose(Size(100, 50)), {100, 50}, {80, 40}},
      {Alignment::center(), 2.0, 3.0, BoxConstraints::loose(Size(100, 50)), {40, 30}, {10, 10}},
      // Unbounded: shrink-wraps the child instead of becoming infinite.
      {Alignment::center(), {}, {}, BoxConstraints(), {20, 10}, {0, 0}},
      {AlignmentDirectional::centerStart(),
       {},
       {},
       BoxConstraints::tight(Size(100, 50)),
       {100, 50},
       {0, 20}},
  };
  for (const auto& k : cases) {
    TestBox child(Size(20, 10));
    RenderPositionedBox box(k.alignment, k.widthFactor, k.heightFactor, TextDirection::ltr, &child);
    box.layout(k.constraints, true);
    EXPECT_EQ(box.size(), k.size);
    EXPECT_EQ(offsetOf(&child), k.childOffset);
    box.setChild(nullptr);
  }
}

TEST(RenderConstrainedBox, SizedAndConstrainedBoxes) {
  TestBox child(Size(500, 5));
  RenderConstrainedBox box(BoxConstraints::tightFor(50, std::nullopt), &child);
  box.layout(BoxConstraints::loose(Size(100, 100)), true);
  EXPECT_EQ(box.size(), Size(50, 5));
  // The incoming constraints win over the additional ones.
  box.layout(BoxConstraints::tight(Size(80, 80)), true);
  EXPECT_EQ(box.size(), Size(80, 80));
  EXPECT_EQ(box.getMaxIntrinsicWidth(kInfinity), 50);
  box.setChild(nullptr);
  // Without a child a SizedBox is its size, a ConstrainedBox its minimum.
  RenderConstrainedBox empty(BoxConstraints(10, 60, 20, 70));
  empty.layout(BoxConstraints::loose(Size(100, 100)), true);
  EXPECT_EQ(empty.size(), Size(10, 20));
}

TEST(RenderLimitedBox, LimitsOnlyUnboundedAxes) {
  RenderConstrainedBox expand(BoxConstraints::expand());
  RenderLimitedBox limited(30, 40, &expand);
  limited.layout(BoxConstraints(0, kInfinity, 0, 100), true);
  EXPECT_EQ(limited.size(), Size(30, 100));
  limited.setChild(nullptr);
}

TEST(RenderAspectRatio, KeepsTheRatioWithinConstraints) {
  struct Case {
    double ratio;
    BoxConstraints c;
    Size size;
  } cases[] = {
      {2.0, BoxConstraints::loose(Size(100, 100)), {100, 50}},
      {0.5, BoxConstraints::loose(Size(100, 100)), {50, 100}},
      {2.0, BoxConstraints(0, kInfinity, 0, 30), {60, 30}},
      {2.0, BoxConstraints::tight(Size(10, 10)), {10, 10}},
      {-3.0, BoxConstraints::loose(Size(100, 80)), {80, 80}},  // invalid ratio taken as 1
  };
  for (const auto& k : cases) {
    TestBox child;
    RenderAspectRatio box(k.ratio, &child);
    box.layout(k.c, true);
    EXPECT_EQ(box.size(), k.size) << k.ratio;
    EXPECT_EQ(child.size(), k.size);
    box.setChild(nullptr);
  }
  // Unbounded both ways takes the child's intrinsic width instead of failing.
  TestBox child(Size(40, 7));
  RenderAspectRatio free(4.0, &child);
  free.layout(BoxConstraints(), true);
  EXPECT_EQ(free.size(), Size(40, 10));
  free.setChild(nullptr);
}

TEST(RenderFractionallySizedBox, SizesByFractionOfTheRoom) {
  TestBox child;
  RenderFractionallySizedBox box(0.5, 0.25, Alignment::bottomRight(), TextDirection::ltr, &child);
  box.layout(BoxConstraints::tight(Size(200, 100)), true);
  EXPECT_EQ(child.size(), Size(100, 25));
  EXPECT_EQ(offsetOf(&child), Offset(100, 75));
  // A fraction of nothing bounded leaves that axis to the child.
  TestBox wide(Size(30, 30));
  box.setChild(&wide);
  box.layout(BoxConstraints(0, kInfinity, 0, 100), true);
  EXPECT_EQ(wide.size(), Size(30, 25));
  box.setChild(nullptr);
}

TEST(RenderFractionallySizedBox, IntrinsicsScaleTheChildsByTheFactors) {
  // The child of a box of height h is h * heightFactor high; the box is as wide as its
  // child's width over widthFactor. A square child shows both halves of the rule.
  RenderAspectRatio square(1.0);
  RenderFractionallySizedBox box(0.5, 0.25, Alignment::center(), TextDirection::ltr, &square);
  struct Case {
    const char* name;
    double value;
    double expected;
  };
  const Case cases[] = {
      {"min width at height 100", box.getMinIntrinsicWidth(100), 25 / 0.5},
      {"max width at height 100", box.getMaxIntrinsicWidth(100), 25 / 0.5},
      {"min height at width 100", box.getMinIntrinsicHeight(100), 50 / 0.25},
      {"max height at width 100", box.getMaxIntrinsicHeight(100), 50 / 0.25},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.value, c.expected) << c.name;
  box.setChild(nullptr);

  // Sized to its intrinsic width, the box leaves its child square.
  RenderAspectRatio child(1.0);
  RenderFractionallySizedBox half(0.5, 0.5, Alignment::center(), TextDirection::ltr, &child);
  RenderIntrinsicWidth intrinsic(std::nullopt, std::nullopt, &half);
  intrinsic.layout(BoxConstraints(0, 800, 100, 100), true);
  EXPECT_EQ(intrinsic.size(), Size(100, 100));
  EXPECT_EQ(child.size(), Size(50, 50));
  intrinsic.setChild(nullptr);
  half.setChild(nullptr);
}

TEST(RenderIntrinsicWidth, SizesToTheChildsIntrinsicWidthWithSteps) {
  TestBox child(Size(33, 10));
  RenderConstrainedBox stretch(BoxConstraints::expand(std::nullopt, std::nullopt), &child);
  RenderIntrinsicWidth box(std::nullopt, std::nullopt, &stretch);
  box.layout(BoxConstraints::loose(Size(200, 100)), true);
  EXPECT_EQ(box.size().width, 33);
  box.setStepWidth(10);
  box.layout(BoxConstraints::loose(Size(200, 100)), true);
  EXPECT_EQ(box.size().width, 40);
  box.setChild(nullptr);
  stretch.setChild(nullptr);

  TestBox tall(Size(10, 44));
  RenderConstrainedBox fill(BoxConstraints::expand(), &tall);
  RenderIntrinsicHeight ih(&fill);
  ih.layout(BoxConstraints::loose(Size(100, 100)), true);
  EXPECT_EQ(ih.size(), Size(100, 44));
  ih.setChild(nullptr);
  fill.setChild(nullptr);
}

TEST(RenderOverflowBoxes, ChildMayOverflowAndUnconstrainedClips) {
  TestBox child(Size(300, 300));
  RenderConstrainedOverflowBox overflow(std::nullopt, 500.0, std::nullopt, 500.0,
                                        Alignment::center(), TextDirection::ltr, &child);
  overflow.layout(BoxConstraints::tight(Size(100, 100)), true);
  EXPECT_EQ(overflow.size(), Size(100, 100));
  EXPECT_EQ(child.size(), Size(300, 300));
  EXPECT_EQ(offsetOf(&child), Offset(-100, -100));
  // Unbounded: a finite size and a finite child position, not infinities.
  overflow.layout(BoxConstraints(0, kInfinity, 20, 20), true);
  EXPECT_EQ(overflow.size(), Size(0, 20));
  EXPECT_TRUE(offsetOf(&child).isFinite());
  overflow.setChild(nullptr);

  RenderUnconstrainedBox free(std::nullopt, Alignment::topLeft(), Clip::hardEdge,
                              TextDirection::ltr, &child);
  free.layout(BoxConstraints::loose(Size(100, 100)), true);
  EXPECT_EQ(child.size(), Size(300, 300));
  EXPECT_EQ(free.size(), Size(100, 100));
  EXPECT_TRUE(free.overflows());
  // Setting the limits it already has is no change (a rebuild sets them every time).
  overflow.layout(BoxConstraints::tight(Size(100, 100)), true);
  overflow.setLimits(std::nullopt, 500.0, std::nullopt, 500.0);
  EXPECT_FALSE(overflow.needsLayout());
  overflow.setLimits(std::nullopt, 400.0, std::nullopt, 500.0);
  EXPECT_TRUE(overflow.needsLayout());

  free.setConstrainedAxis(Axis::horizontal);
  free.layout(BoxConstraints::loose(Size(100, 100)), true);
  EXPECT_EQ(child.size(), Size(100, 300));
  free.setChild(nullptr);
}

TEST(RenderBox, BadConstraintsAndOversizedResultsAreRepaired) {
  // A child that ignores its constraints is clamped into them.
  class Greedy : public TestBox {
   protected:
    void performLayout() override { setSize(Size(1e6, std::nan(""))); }
  } greedy;
  greedy.layout(BoxConstraints(10, 50, 10, 50), true);
  EXPECT_EQ(greedy.size(), Size(50, 10));
  // Inverted or NaN constraints from outside values are normalized before use.
  TestBox child(Size(20, 20));
  child.layout(BoxConstraints(30, 10, std::nan(""), 5), true);
  EXPECT_TRUE(child.constraints().isNormalized());
  EXPECT_EQ(child.size(), Size(30, 5));
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

class CountingIntrinsics : public testing::TestBox {
 public:
  using TestBox::TestBox;
  mutable int computed = 0;

 protected:
  double computeMaxIntrinsicWidth(double h) const override {
    ++computed;
    return TestBox::computeMaxIntrinsicWidth(h);
  }
};

TEST(RenderBox, IntrinsicsAreCachedQueriesAndTheirUsersRelayoutOnChange) {
  testing::Harness h(Size(200, 100));
  CountingIntrinsics leaf(Size(30, 10));
  // The sized box gives the leaf tight constraints, so the leaf alone is a relayout boundary;
  // but the intrinsic-width box above asked for the leaf's intrinsic width, so a change in the
  // leaf must reach it.
  RenderConstrainedBox fill(BoxConstraints::expand(), &leaf);
  RenderIntrinsicWidth intrinsic(std::nullopt, std::nullopt, &fill);
  RenderPositionedBox align(Alignment::topLeft(), std::nullopt, std::nullopt, TextDirection::ltr,
                            &intrinsic);
  h.setChild(&align);
  h.frame();
  EXPECT_EQ(intrinsic.size().width, 30);
  const int computed = leaf.computed;
  const int layouts = leaf.layouts;
  EXPECT_EQ(leaf.getMaxIntrinsicWidth(kInfinity), 30);
  EXPECT_EQ(leaf.getMaxIntrinsicWidth(kInfinity), 30);
  EXPECT_EQ(leaf.computed, computed + 1);  // a new argument once, then cached
  EXPECT_EQ(leaf.layouts, layouts);        // a query never lays out

  leaf.setPreferred(Size(70, 10));
  h.frame();
  EXPECT_EQ(intrinsic.size().width, 70);
  h.setChild(nullptr);
  align.setChild(nullptr);
  intrinsic.setChild(nullptr);
  fill.setChild(nullptr);
}

}  // namespace
}  // namespace ui
