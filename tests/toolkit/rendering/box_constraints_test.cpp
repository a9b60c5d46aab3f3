/*
 * Checks the arithmetic on width and height ranges, whose constructor takes minimum and maximum
 * width, then minimum and maximum height. Expected values are exact, and infinity stands for an
 * axis without an upper limit.
 */
#include "toolkit/rendering/box_constraints.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ui {
namespace {

TEST(BoxConstraints, FactoriesAndPredicates) {
  const auto tight = BoxConstraints::tight(Size(10, 20));
  EXPECT_TRUE(tight.isTight());
  EXPECT_EQ(tight.smallest(), Size(10, 20));

  const auto loose = BoxConstraints::loose(Size(10, 20));
  EXPECT_FALSE(loose.isTight());
  EXPECT_EQ(loose.smallest(), Size(0, 0));
  EXPECT_EQ(loose.biggest(), Size(10, 20));

  const auto tightWidth = BoxConstraints::tightFor(30);
  EXPECT_TRUE(tightWidth.hasTightWidth());
  EXPECT_FALSE(tightWidth.hasTightHeight());
  EXPECT_FALSE(tightWidth.hasBoundedHeight());

  // The omitted width becomes infinite, while the height takes the given 5.
  const auto expand = BoxConstraints::expand(std::nullopt, 5);
  EXPECT_TRUE(expand.hasInfiniteWidth());
  EXPECT_EQ(expand.minHeight, 5);

  // An infinite argument leaves its axis loose, from 0 up without limit, instead of tight at
  // infinity.
  const auto finite = BoxConstraints::tightForFinite(kInfinity, 7);
  EXPECT_EQ(finite.minWidth, 0);
  EXPECT_FALSE(finite.hasBoundedWidth());
  EXPECT_TRUE(finite.hasTightHeight());
}

TEST(BoxConstraints, ConstrainEnforceDeflate) {
  const BoxConstraints c(10, 100, 20, 50);
  struct Case {
    Size in;
    Size out;
  } cases[] = {{{0, 0}, {10, 20}},
               {{50, 30}, {50, 30}},
               {{500, 500}, {100, 50}},
               {{kInfinity, 0}, {100, 20}}};
  for (const auto& k : cases) EXPECT_EQ(c.constrain(k.in), k.out) << k.in;

  // Enforcing keeps the result inside the outer constraints whatever the inner ones were.
  const BoxConstraints inner(0, 500, 30, 40);
  const auto enforced = inner.enforce(c);
  // Width 0..500 is clamped into 10..100; height 30..40 already lies within 20..50 and stays.
  EXPECT_EQ(enforced, BoxConstraints(10, 100, 30, 40));

  const auto deflated = c.deflate(EdgeInsets::fromLTRB(5, 10, 15, 30));
  // The insets take 20 off the width and 40 off the height: minimums 10 and 20 stop at 0, maximums
  // 100 and 50 become 80 and 10.
  EXPECT_EQ(deflated, BoxConstraints(0, 80, 0, 10));
  // Deflating more than there is leaves zero, never a negative range.
  const auto over = c.deflate(EdgeInsets::all(200));
  EXPECT_TRUE(over.isNormalized());
  EXPECT_EQ(over.maxWidth, 0);
}

TEST(BoxConstraints, NormalizeRepairsBadRanges) {
  const BoxConstraints bad(50, 10, -5, std::nan(""));
  EXPECT_FALSE(bad.isNormalized());
  const auto n = bad.normalize();
  EXPECT_TRUE(n.isNormalized());
  // The maximum width 10 is raised to the minimum 50, the negative minimum becomes 0, and the NaN
  // maximum becomes unbounded.
  EXPECT_EQ(n, BoxConstraints(50, 50, 0, kInfinity));
}

TEST(BoxConstraints, AspectRatioAndLerp) {
  const BoxConstraints c(0, 100, 0, 100);
  EXPECT_EQ(c.constrainSizeAndAttemptToPreserveAspectRatio(Size(200, 100)), Size(100, 50));
  // Ratio 0.25: the height is cut from 200 to 100, and the width follows as 100 * 0.25 = 25.
  EXPECT_EQ(c.constrainSizeAndAttemptToPreserveAspectRatio(Size(50, 200)), Size(25, 100));

  const auto mid =
      lerp(BoxConstraints(0, 100, 0, kInfinity), BoxConstraints(100, 200, 0, kInfinity), 0.5);
  EXPECT_EQ(mid.minWidth, 50);
  EXPECT_EQ(mid.maxWidth, 150);
  // Plain interpolation would compute infinity minus infinity, which is NaN and would fail this
  // check.
  EXPECT_TRUE(std::isinf(mid.maxHeight));
}

}  // namespace
}  // namespace ui
