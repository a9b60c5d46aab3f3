#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render_test_support.h"
#include "toolkit/rendering/shifted_box.h"
#include "toolkit/rendering/transform_box.h"

namespace ui {
namespace {

using testing::Harness;
using testing::TestBox;

constexpr double kPi = std::numbers::pi;

void expectNear(Offset a, Offset b) {
  EXPECT_NEAR(a.dx, b.dx, 1e-9) << a << " vs " << b;
  EXPECT_NEAR(a.dy, b.dy, 1e-9) << a << " vs " << b;
}

TEST(RenderRotatedBox, QuarterTurnsSwapSizeAndMapPoints) {
  struct Case {
    int turns;
    Size size;
    Offset childOrigin;  // where the child's (0, 0) lands
  } cases[] = {{0, {40, 10}, {0, 0}},  {1, {10, 40}, {10, 0}}, {2, {40, 10}, {40, 10}},
               {3, {10, 40}, {0, 40}}, {5, {10, 40}, {10, 0}}, {-1, {10, 40}, {0, 40}}};
  for (const auto& k : cases) {
    TestBox child(Size(40, 10));
    RenderRotatedBox box(k.turns, &child);
    box.layout(BoxConstraints::loose(Size(100, 100)), true);
    EXPECT_EQ(box.size(), k.size) << k.turns;
    expectNear(child.localToGlobal(Offset(), &box), k.childOrigin);

    // A hit at the rotated position reaches the child at the matching local point.
    BoxHitTestResult result;
    const Offset global = child.localToGlobal(Offset(5, 5), &box);
    ASSERT_TRUE(box.hitTest(result, global)) << k.turns;
    ASSERT_TRUE(result.contains(&child));
    expectNear(result.path().front().localPosition, Offset(5, 5));
    box.setChild(nullptr);
  }
}

// A 40 x 20 child under a transform box that sits at (50, 50) in a 200 x 200 view.
struct TransformFixture {
  Harness h{Size(200, 200)};
  TestBox child{Size(40, 20), Color::fromARGB32(0xFF0000FF)};
  RenderTransform transform;
  RenderPadding padding{EdgeInsets::fromLTRB(50, 50, 0, 0)};
  RenderPositionedBox align{Alignment::topLeft()};
  TransformFixture() {
    transform.setChild(&child);
    padding.setChild(&transform);
    align.setChild(&padding);
    h.setChild(&align);
  }
  ~TransformFixture() {
    h.setChild(nullptr);
    align.setChild(nullptr);
    padding.setChild(nullptr);
    transform.setChild(nullptr);
  }
  bool hits(Offset global) {
    HitTestResult result;
    h.view().hitTest(result, global);
    return result.contains(&child);
  }
};

TEST(RenderTransform, OriginAndAlignmentPickThePivot) {
  struct Case {
    const char* name;
    std::optional<Offset> origin;
    std::optional<AlignmentGeometry> alignment;
    Offset topLeftLandsAt;  // the child's (0, 0), in the transform box's coordinates
  } cases[] = {
      // Scaling by 2 about the top-left leaves (0, 0) where it is.
      {"none", std::nullopt, std::nullopt, {0, 0}},
      // About the centre (20, 10): (0, 0) goes to (-20, -10).
      {"center alignment", std::nullopt, Alignment::center(), {-20, -10}},
      {"origin", Offset(40, 20), std::nullopt, {-40, -20}},
      // Origin and alignment add up.
      {"both", Offset(10, 0), Alignment::center(), {-30, -10}},
      // Directional alignment resolves against the text direction (ltr: start is left).
      {"directional", std::nullopt, AlignmentDirectional::centerEnd(), {-40, -10}},
  };
  for (const auto& k : cases) {
    TransformFixture f;
    f.transform.setTransform(Matrix4::scaling(2, 2));
    f.transform.setOrigin(k.origin);
    f.transform.setAlignment(k.alignment);
    f.h.frame();
    expectNear(f.child.localToGlobal(Offset(), &f.transform), k.topLeftLandsAt);
  }
}

TEST(RenderTransform, PaintAndHitTestsFollowTheTransform) {
  TransformFixture f;
  // A quarter turn about the child's centre: the 40 x 20 box becomes 20 x 40, centred on
  // (70, 60) in the view.
  f.transform.setTransform(Matrix4::rotationZ(kPi / 2));
  f.transform.setAlignment(Alignment::center());
  f.h.frame();
  EXPECT_EQ(f.h.pixel(70, 45), 0xFF0000FFu);  // inside the turned box only
  EXPECT_EQ(f.h.pixel(55, 55), 0xFFFFFFFFu);  // inside the untransformed box only
  EXPECT_TRUE(f.hits(Offset(70, 45)));
  EXPECT_FALSE(f.hits(Offset(55, 55)));

  // With transformHitTests off, hits use the layout position while paint stays transformed.
  f.transform.setTransformHitTests(false);
  EXPECT_FALSE(f.hits(Offset(70, 45)));
  EXPECT_TRUE(f.hits(Offset(55, 55)));
}

TEST(RenderTransform, TranslationAndSingularMatrices) {
  TransformFixture f;
  f.transform.setTransform(Matrix4::translation(30, 0));
  f.h.frame();
  EXPECT_EQ(f.h.pixel(85, 55), 0xFF0000FFu);
  EXPECT_TRUE(f.hits(Offset(85, 55)));
  EXPECT_FALSE(f.hits(Offset(55, 55)));

  // Flattened to nothing: nothing drawn, nothing hit, nothing fails.
  f.transform.setTransform(Matrix4::scaling(0, 1));
  f.h.frame();
  EXPECT_EQ(f.h.pixel(55, 55), 0xFFFFFFFFu);
  EXPECT_FALSE(f.hits(Offset(50, 55)));
}

TEST(RenderFittedBox, FitsAndAlignsTheChild) {
  struct Case {
    BoxFit fit;
    AlignmentGeometry alignment;
    Size size;
    Offset childOrigin;
    double scale;
  } cases[] = {
      // A 40 x 20 child into a box 100 wide and at most 100 high.
      {BoxFit::contain, Alignment::center(), {100, 50}, {0, 0}, 2.5},
      {BoxFit::scaleDown, Alignment::center(), {100, 20}, {30, 0}, 1},
      {BoxFit::none, Alignment::center(), {100, 50}, {30, 15}, 1},
      {BoxFit::none, Alignment::topLeft(), {100, 50}, {0, 0}, 1},
  };
  for (const auto& k : cases) {
    TestBox child(Size(40, 20));
    RenderFittedBox box(k.fit, k.alignment);
    box.setChild(&child);
    box.layout(BoxConstraints(100, 100, 0, 100), true);
    EXPECT_EQ(box.size(), k.size) << static_cast<int>(k.fit);
    expectNear(child.localToGlobal(Offset(), &box), k.childOrigin);
    expectNear(child.localToGlobal(Offset(4, 0), &box), k.childOrigin + Offset(4 * k.scale, 0));
    box.setChild(nullptr);
  }
  // Tight and of another aspect: cover fills and crops, contain letterboxes.
  TestBox child(Size(40, 20));
  RenderFittedBox cover(BoxFit::cover, Alignment::center(), TextDirection::ltr, Clip::hardEdge,
                        &child);
  cover.layout(BoxConstraints::tight(Size(50, 50)), true);
  expectNear(child.localToGlobal(Offset(), &cover), Offset(-25, 0));  // 100 x 50, centred
  cover.setFit(BoxFit::contain);
  cover.layout(BoxConstraints::tight(Size(50, 50)), true);
  expectNear(child.localToGlobal(Offset(), &cover), Offset(0, 12.5));
  cover.setChild(nullptr);
}

}  // namespace
}  // namespace ui
