#include <gtest/gtest.h>

#include <vector>

#include "render_test_support.h"
#include "toolkit/rendering/proxy_effects.h"
#include "toolkit/rendering/shifted_box.h"
#include "toolkit/rendering/stack.h"

namespace ui {
namespace {

using testing::Harness;
using testing::TestBox;

std::vector<RenderObject*> targets(const HitTestResult& r) {
  std::vector<RenderObject*> out;
  for (const auto& e : r.path()) out.push_back(e.target);
  return out;
}

// A stack of two overlapping boxes in a 100 x 100 view: `back` (0..60) under `front`
// (40..100, through a padding), each wrapped in a pointer-behaviour box chosen by the test.
struct Overlap {
  Harness h{Size(100, 100)};
  TestBox back{Size(60, 60)};
  TestBox front{Size(60, 60)};
  RenderPadding shift{EdgeInsets::fromLTRB(40, 40, 0, 0)};
  RenderStack stack{Alignment::topLeft()};
  // Takes the tree apart when it goes out of scope: declared after the wrap, it ends first,
  // while the wrap is still alive.
  class [[nodiscard]] Mounted {
   public:
    Mounted(Overlap& o, RenderProxyBox& wrap) : o_(o), wrap_(wrap) {}
    ~Mounted() {
      o_.h.setChild(nullptr);
      o_.stack.removeAll();
      o_.shift.setChild(nullptr);
      wrap_.setChild(nullptr);
    }
    Mounted(const Mounted&) = delete;
    Mounted& operator=(const Mounted&) = delete;

   private:
    Overlap& o_;
    RenderProxyBox& wrap_;
  };

  Mounted mount(RenderProxyBox& wrap) {
    wrap.setChild(&front);
    shift.setChild(&wrap);
    stack.addAll({&back, &shift});
    h.setChild(&stack);
    h.frame();
    return Mounted(*this, wrap);
  }
  HitTestResult at(Offset p) {
    HitTestResult r;
    h.view().hitTest(r, p);
    return r;
  }
};

TEST(HitTest, PathRunsFromTheDeepestTargetUpAndFrontFirst) {
  Overlap o;
  RenderProxyBox plain;
  auto mounted = o.mount(plain);
  const auto r = o.at(Offset(50, 50));
  const std::vector<RenderObject*> expected{&o.front, &plain, &o.shift, &o.stack, &o.h.view()};
  EXPECT_EQ(targets(r), expected);
  // Local positions and transforms are those of each target.
  EXPECT_EQ(r.path()[0].localPosition, Offset(10, 10));
  EXPECT_EQ(r.path()[0].transform.transformPoint(Offset(50, 50)), Offset(10, 10));
  EXPECT_FALSE(r.contains(&o.back));  // the front one wins and stops the search

  const auto behind = o.at(Offset(20, 20));
  EXPECT_EQ(behind.path().front().target, &o.back);
}

TEST(HitTest, PointerBehaviourBoxes) {
  {
    Overlap o;
    RenderIgnorePointer ignore(true);
    auto mounted = o.mount(ignore);
    const auto r = o.at(Offset(50, 50));
    EXPECT_FALSE(r.contains(&o.front));
    EXPECT_TRUE(r.contains(&o.back));  // what is behind still gets it
    ignore.setIgnoring(false);
    EXPECT_TRUE(o.at(Offset(50, 50)).contains(&o.front));
  }
  {
    Overlap o;
    RenderAbsorbPointer absorb(true);
    auto mounted = o.mount(absorb);
    const auto r = o.at(Offset(50, 50));
    EXPECT_FALSE(r.contains(&o.front));
    EXPECT_FALSE(r.contains(&o.back));  // swallowed
  }
  {
    Overlap o;
    RenderHitTestTransparent transparent(true);
    auto mounted = o.mount(transparent);
    const auto r = o.at(Offset(50, 50));
    EXPECT_TRUE(r.contains(&o.front));
    EXPECT_TRUE(r.contains(&o.back));  // both layers receive the pointer
  }
}

TEST(HitTest, BehaviourOpaqueTranslucentDeferToChild) {
  struct Case {
    HitTestBehavior behavior;
    bool selfHitOnEmptyArea;
    bool reportsHitOnEmptyArea;
  } cases[] = {{HitTestBehavior::deferToChild, false, false},
               {HitTestBehavior::opaque, true, true},
               {HitTestBehavior::translucent, true, false}};
  for (const auto& k : cases) {
    TestBox small(Size(10, 10));
    RenderPositionedBox align(Alignment::topLeft(), std::nullopt, std::nullopt, TextDirection::ltr,
                              &small);
    RenderProxyBoxWithHitTestBehavior box(k.behavior, &align);
    box.layout(BoxConstraints::tight(Size(100, 100)));
    BoxHitTestResult r;
    const bool hit = box.hitTest(r, Offset(50, 50));  // outside the small child
    EXPECT_EQ(r.contains(&box), k.selfHitOnEmptyArea) << static_cast<int>(k.behavior);
    EXPECT_EQ(hit, k.reportsHitOnEmptyArea) << static_cast<int>(k.behavior);
    BoxHitTestResult onChild;
    EXPECT_TRUE(box.hitTest(onChild, Offset(5, 5)));
    EXPECT_TRUE(onChild.contains(&small));
    EXPECT_TRUE(onChild.contains(&box));
    box.setChild(nullptr);
    align.setChild(nullptr);
  }
}

}  // namespace
}  // namespace ui
