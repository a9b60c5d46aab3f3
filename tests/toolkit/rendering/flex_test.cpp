#include "toolkit/rendering/flex.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "render_test_support.h"
#include "toolkit/rendering/proxy_box.h"
#include "toolkit/rendering/rendering_error.h"
#include "toolkit/rendering/shifted_box.h"

namespace ui {
namespace {

using testing::Harness;
using testing::offsetOf;
using testing::rectOf;
using testing::TestBox;

// Three children of widths 10, 20, 30 and heights 10, 20, 30 in a row of 200 x 100.
struct RowFixture {
  TestBox a{Size(10, 10)}, b{Size(20, 20)}, c{Size(30, 30)};
  RenderFlex flex;
  RowFixture() { flex.addAll({&a, &b, &c}); }
  std::vector<double> xs() const { return {offsetOf(&a).dx, offsetOf(&b).dx, offsetOf(&c).dx}; }
  std::vector<double> ys() const { return {offsetOf(&a).dy, offsetOf(&b).dy, offsetOf(&c).dy}; }
  void layout(BoxConstraints c = BoxConstraints::tight(Size(200, 100))) { flex.layout(c, true); }
};

TEST(RenderFlex, MainAxisAlignmentWithAndWithoutSpacing) {
  // Free space is 200 - 60 = 140 without spacing, 120 with spacing 10.
  struct Case {
    MainAxisAlignment alignment;
    double spacing;
    std::vector<double> xs;
  } cases[] = {
      {MainAxisAlignment::start, 0, {0, 10, 30}},
      {MainAxisAlignment::end, 0, {140, 150, 170}},
      {MainAxisAlignment::center, 0, {70, 80, 100}},
      {MainAxisAlignment::spaceBetween, 0, {0, 80, 170}},
      {MainAxisAlignment::spaceAround, 0, {140.0 / 6, 10 + 140.0 / 2, 30 + 140.0 * 5 / 6}},
      {MainAxisAlignment::spaceEvenly, 0, {35, 80, 135}},
      {MainAxisAlignment::start, 10, {0, 20, 50}},
      {MainAxisAlignment::end, 10, {120, 140, 170}},
      {MainAxisAlignment::center, 10, {60, 80, 110}},
      {MainAxisAlignment::spaceBetween, 10, {0, 80, 170}},
      {MainAxisAlignment::spaceEvenly, 10, {30, 80, 140}},
  };
  for (const auto& k : cases) {
    RowFixture f;
    f.flex.setMainAxisAlignment(k.alignment);
    f.flex.setSpacing(k.spacing);
    f.layout();
    const auto xs = f.xs();
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(xs[i], k.xs[i], 1e-9) << "alignment " << static_cast<int>(k.alignment)
                                        << " spacing " << k.spacing << " child " << i;
    }
  }
}

TEST(RenderFlex, CrossAxisAlignment) {
  struct Case {
    CrossAxisAlignment alignment;
    VerticalDirection vertical;
    std::vector<double> ys;
  } cases[] = {
      {CrossAxisAlignment::start, VerticalDirection::down, {0, 0, 0}},
      {CrossAxisAlignment::end, VerticalDirection::down, {90, 80, 70}},
      {CrossAxisAlignment::center, VerticalDirection::down, {45, 40, 35}},
      {CrossAxisAlignment::start, VerticalDirection::up, {90, 80, 70}},
      {CrossAxisAlignment::stretch, VerticalDirection::down, {0, 0, 0}},
  };
  for (const auto& k : cases) {
    RowFixture f;
    f.flex.setCrossAxisAlignment(k.alignment);
    f.flex.setVerticalDirection(k.vertical);
    f.layout();
    EXPECT_EQ(f.ys(), k.ys) << static_cast<int>(k.alignment);
    if (k.alignment == CrossAxisAlignment::stretch) {
      EXPECT_EQ(f.a.size().height, 100);
      EXPECT_EQ(f.c.size().height, 100);
    }
  }
}

TEST(RenderFlex, BaselineAlignmentLinesUpBaselines) {
  TestBox a(Size(10, 30), Color::black(), 20.0), b(Size(10, 50), Color::black(), 10.0);
  RenderFlex flex(Axis::horizontal, MainAxisAlignment::start, MainAxisSize::min,
                  CrossAxisAlignment::baseline);
  flex.addAll({&a, &b});
  flex.layout(BoxConstraints::loose(Size(200, 200)), true);
  EXPECT_EQ(offsetOf(&a).dy + 20, offsetOf(&b).dy + 10);
  EXPECT_EQ(offsetOf(&a).dy, 0);
  // 20 above the baseline, 40 below (b's 50 - 10).
  EXPECT_EQ(flex.size(), Size(20, 60));
  EXPECT_EQ(flex.getDistanceToBaseline(TextBaseline::alphabetic), 20);
}

TEST(RenderFlex, BaselineFollowsNewConstraints) {
  // A centered child's baseline moves with the height the row gives it; nothing marks the
  // child dirty when only the row's constraints change.
  TestBox text(Size(20, 20), Color::black(), 16.0), label(Size(10, 10), Color::black(), 8.0);
  RenderPositionedBox centered(Alignment::center(), std::nullopt, std::nullopt, TextDirection::ltr,
                               &text);
  RenderFlex row(Axis::horizontal, MainAxisAlignment::start, MainAxisSize::max,
                 CrossAxisAlignment::baseline);
  row.addAll({&centered, &label});
  struct Step {
    double height;
    double labelY;  // centered's baseline (height - 20) / 2 + 16, less label's 8
  };
  for (const Step& step : {Step{100, 48}, Step{60, 28}, Step{100, 48}}) {
    row.layout(BoxConstraints::tight(Size(200, step.height)), true);
    EXPECT_EQ(offsetOf(&label).dy, step.labelY) << "row height " << step.height;
    EXPECT_EQ(row.getDistanceToBaseline(TextBaseline::alphabetic), step.labelY + 8);
  }
  centered.setChild(nullptr);
}

TEST(RenderFlex, TextDirectionAndVerticalDirectionReverseTheMainAxis) {
  RowFixture row;
  row.flex.setTextDirection(TextDirection::rtl);
  row.layout();
  EXPECT_EQ(row.xs(), (std::vector<double>{190, 170, 140}));

  TestBox a(Size(10, 10)), b(Size(20, 20));
  RenderFlex column(Axis::vertical);
  column.setVerticalDirection(VerticalDirection::up);
  column.setSpacing(5);
  column.addAll({&a, &b});
  column.layout(BoxConstraints::tight(Size(100, 100)), true);
  EXPECT_EQ(offsetOf(&a).dy, 90);
  EXPECT_EQ(offsetOf(&b).dy, 65);

  // In a column, right-to-left text puts the cross-axis start on the right.
  column.setTextDirection(TextDirection::rtl);
  column.setCrossAxisAlignment(CrossAxisAlignment::start);
  column.layout(BoxConstraints::tight(Size(100, 100)), true);
  EXPECT_EQ(offsetOf(&a).dx, 90);
  EXPECT_EQ(offsetOf(&b).dx, 80);
  column.removeAll();
}

TEST(RenderFlex, MainAxisSizeMinShrinkWraps) {
  RowFixture f;
  f.flex.setMainAxisSize(MainAxisSize::min);
  f.flex.setSpacing(4);
  f.layout(BoxConstraints::loose(Size(200, 100)));
  EXPECT_EQ(f.flex.size(), Size(68, 30));
}

TEST(RenderFlex, ExpandedTightVersusLooseFit) {
  TestBox fixed(Size(40, 10)), tight(Size(10, 10)), loose(Size(10, 10));
  RenderFlex flex;
  flex.addAll({&fixed, &tight, &loose});
  RenderFlex::flexParentData(&tight)->flex = 1;
  RenderFlex::flexParentData(&loose)->flex = 2;
  RenderFlex::flexParentData(&loose)->fit = FlexFit::loose;
  flex.layout(BoxConstraints::tight(Size(190, 20)), true);
  // 150 free: tight gets 50 exactly, loose may take up to 100 but wants 10.
  EXPECT_EQ(tight.size().width, 50);
  EXPECT_EQ(loose.size().width, 10);
  EXPECT_EQ(offsetOf(&loose).dx, 90);
  EXPECT_EQ(tight.constraints().maxWidth, 50);
  EXPECT_EQ(loose.constraints().maxWidth, 100);
}

TEST(RenderFlex, FlexibleChildInUnboundedAxisIsAnErrorShownInPlace) {
  std::vector<std::string> errors;
  setRenderingErrorHandler([&](std::string_view m) { errors.emplace_back(m); });
  // A column holding a row holding a row with an expanded child that fills: the inner row
  // has unbounded room both ways.
  TestBox fill(Size(1e9, 1e9), Color::fromARGB32(0xFF00FF00));
  RenderConstrainedBox expand(BoxConstraints::expand(), &fill);
  TestBox beside(Size(20, 10)), after(Size(30, 15));
  RenderFlex inner(Axis::horizontal);
  inner.addAll({&expand, &beside});
  RenderFlex::flexParentData(&expand)->flex = 1;
  RenderFlex outer(Axis::horizontal, MainAxisAlignment::start, MainAxisSize::min);
  outer.addAll({&inner});
  RenderFlex column(Axis::vertical, MainAxisAlignment::start, MainAxisSize::max,
                    CrossAxisAlignment::start);
  column.addAll({&outer, &after});
  Harness h(Size(200, 300));
  h.setChild(&column);
  h.frame();

  EXPECT_TRUE(inner.hasUnboundedFlexError());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("unbounded width"), std::string::npos) << errors[0];
  // Finite sizes, and the siblings keep their places.
  EXPECT_EQ(expand.size(), Size(100, 100));
  EXPECT_EQ(inner.size(), Size(120, 100));
  EXPECT_EQ(offsetOf(&beside), Offset(100, 45));
  EXPECT_EQ(offsetOf(&after), Offset(0, 100));
  // The error box stands where the expanded child is; its siblings paint as usual.
  EXPECT_EQ(h.pixel(10, 50), 0xFFB00020u);
  EXPECT_EQ(h.pixel(110, 50), 0xFFFF0000u);
  EXPECT_EQ(h.pixel(10, 105), 0xFFFF0000u);

  // Reported once, not every frame.
  inner.markNeedsLayout();
  h.frame();
  EXPECT_EQ(errors.size(), 1u);
  // Expanded into the outer row, the inner row has a bounded width and flexes. Its height
  // is still unbounded, so the filling child would be infinitely tall: that is reported too,
  // and its size stays finite.
  outer.setMainAxisSize(MainAxisSize::max);
  RenderFlex::flexParentData(&inner)->flex = 1;
  outer.markNeedsLayout();
  h.frame();
  EXPECT_FALSE(inner.hasUnboundedFlexError());
  EXPECT_EQ(inner.size().width, 200);
  EXPECT_EQ(expand.size(), Size(180, 0));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[1].find("infinitely big"), std::string::npos) << errors[1];
  h.setChild(nullptr);
  setRenderingErrorHandler(nullptr);
}

TEST(RenderFlex, IntrinsicSizes) {
  TestBox a(Size(30, 10)), b(Size(20, 40));
  RenderFlex flex;
  flex.setSpacing(5);
  flex.addAll({&a, &b});
  EXPECT_EQ(flex.getMaxIntrinsicWidth(kInfinity), 55);
  EXPECT_EQ(flex.getMinIntrinsicHeight(kInfinity), 40);
  RenderFlex::flexParentData(&b)->flex = 2;
  // Each flex unit must hold b's 20 at flex 2: 10 per unit, 2 units.
  EXPECT_EQ(flex.getMaxIntrinsicWidth(kInfinity), 55);
}

TEST(RenderFlex, OverflowIsClippedNotPainted) {
  Harness h(Size(100, 50));
  TestBox a(Size(80, 50), Color::fromARGB32(0xFF0000FF)),
      b(Size(80, 50), Color::fromARGB32(0xFFFF0000));
  RenderFlex flex;
  flex.addAll({&a, &b});
  RenderConstrainedBox holder(BoxConstraints::tightFor(60, 50), &flex);
  RenderPositionedBox align(Alignment::topLeft(), std::nullopt, std::nullopt, TextDirection::ltr,
                            &holder);
  h.setChild(&align);
  h.frame();
  EXPECT_NEAR(flex.overflow(), 100, 1e-9);
  EXPECT_EQ(h.pixel(10, 10), 0xFF0000FFu);
  EXPECT_EQ(h.pixel(59, 10), 0xFF0000FFu);
  // b starts at 80 but the row ends at 60: nothing of it shows.
  EXPECT_EQ(h.pixel(85, 10), 0xFFFFFFFFu);
  align.setChild(nullptr);
  holder.setChild(nullptr);
}

}  // namespace
}  // namespace ui
