/*
 * Checks boxes that change how a child is painted or hit: decorations, opacity, color filters,
 * clips, backdrop blur, shader masks, offstage and custom painters. Most tests mount a small tree
 * in a harness, draw a frame and compare single pixels with the color expected there, then change
 * a property and draw again. The boxes are locals linked by plain pointers, so a test takes its
 * tree apart before they go out of scope, by hand or through the fixture's guard.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "render_test_support.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/painting/gradient.h"
#include "toolkit/rendering/clip_box.h"
#include "toolkit/rendering/custom_paint.h"
#include "toolkit/rendering/decorated_box.h"
#include "toolkit/rendering/proxy_box.h"
#include "toolkit/rendering/proxy_effects.h"
#include "toolkit/rendering/rendering_error.h"
#include "toolkit/rendering/shifted_box.h"
#include "toolkit/rendering/stack.h"

namespace ui {
namespace {

using testing::Harness;
using testing::TestBox;

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// Shift 16 picks red, 8 green and 0 blue. Green is the one to watch for red over white: it is 0 in
// pure red, 255 in white and in between for a blend.
int channel(std::uint32_t argb, int shift) {
  return (argb >> shift) & 0xFF;
}

// An effect box at (0, 0), sized 100 x 100, over a white view; the effect wraps a red leaf
// that fills it.
struct EffectFixture {
  Harness h{Size(100, 100)};
  TestBox leaf{Size(100, 100), Color::fromARGB32(kRed)};

  // Unmounts the effect when it goes out of scope: declared after the effect, it ends first,
  // while the effect is still alive.
  class [[nodiscard]] Mounted {
   public:
    Mounted(EffectFixture& f, RenderBoxWithChild& box) : f_(f), box_(box) {}
    // The view lets go of the effect first, then the effect of the leaf. The leaf and the harness
    // belong to the fixture and outlive the effect, so neither may stay linked to it.
    ~Mounted() {
      f_.h.setChild(nullptr);
      box_.setChild(nullptr);
    }
    // A copy would unmount the effect a second time. mount() can still return the guard by value,
    // because the object is built directly in the caller's variable.
    Mounted(const Mounted&) = delete;
    Mounted& operator=(const Mounted&) = delete;

   private:
    EffectFixture& f_;
    RenderBoxWithChild& box_;
  };

  // Draws one frame before returning, so pixels can be read at once. The caller has to keep the
  // guard in a variable: a discarded one would unmount the effect on the same line.
  Mounted mount(RenderBoxWithChild& box) {
    box.setChild(&leaf);
    h.setChild(&box);
    h.frame();
    return Mounted(*this, box);
  }
};

TEST(RenderDecoratedBox, BackgroundBehindAndForegroundInFrontOfTheChild) {
  auto decoration = std::make_shared<BoxDecoration>();
  decoration->color = Color::fromARGB32(kBlue);
  for (auto position : {DecorationPosition::background, DecorationPosition::foreground}) {
    Harness h(Size(100, 100));
    // Centered in 100 x 100, the leaf covers 30 to 70 both ways: (5, 5) shows the decoration
    // alone, while at (50, 50) the two overlap and the one painted last wins.
    TestBox leaf(Size(40, 40), Color::fromARGB32(kRed));
    RenderPositionedBox align(Alignment::center(), std::nullopt, std::nullopt, TextDirection::ltr,
                              &leaf);
    RenderDecoratedBox box(decoration, position, TextDirection::ltr, &align);
    h.setChild(&box);
    h.frame();
    EXPECT_EQ(h.pixel(5, 5), kBlue);
    EXPECT_EQ(h.pixel(50, 50), position == DecorationPosition::background ? kRed : kBlue);
    h.setChild(nullptr);
    box.setChild(nullptr);
    align.setChild(nullptr);
  }
}

TEST(RenderDecoratedBox, HitsFollowTheDecoratedShape) {
  auto circle = std::make_shared<BoxDecoration>();
  circle->color = Color::fromARGB32(kBlue);
  circle->shape = BoxShape::circle;
  RenderDecoratedBox box(circle);
  // Hit testing needs a size but no painting, so layout alone is enough here. The circle has
  // radius 50 around (50, 50); (3, 3) is about 66 away from that center and misses.
  box.layout(BoxConstraints::tight(Size(100, 100)));
  BoxHitTestResult inside, corner;
  EXPECT_TRUE(box.hitTest(inside, Offset(50, 50)));
  EXPECT_FALSE(box.hitTest(corner, Offset(3, 3)));
}

TEST(RenderOpacity, BlendsTheChildAndSkipsItWhenTransparent) {
  EffectFixture f;
  RenderOpacity opacity(0.5);
  auto mounted = f.mount(opacity);
  const auto p = f.h.pixel(50, 50);
  EXPECT_NEAR(channel(p, 16), 255, 1);
  EXPECT_NEAR(channel(p, 8), 128, 2);  // half red over white
  EXPECT_TRUE(opacity.needsCompositing());

  // The leaf has been painted already, so the check compares with this count instead of expecting
  // zero.
  const int paints = f.leaf.paints;
  opacity.setOpacity(0);
  f.h.frame();
  EXPECT_EQ(f.h.pixel(50, 50), kWhite);
  EXPECT_EQ(f.leaf.paints, paints);  // not painted at all
  // Still there for hit testing (a fading button can be tapped).
  BoxHitTestResult result;
  EXPECT_TRUE(opacity.hitTest(result, Offset(10, 10)));

  opacity.setOpacity(1);
  f.h.frame();
  EXPECT_EQ(f.h.pixel(50, 50), kRed);
  // Full opacity needs no compositing, unlike the 0.5 above, so the flag has to be worked out
  // again when the value changes.
  EXPECT_FALSE(opacity.needsCompositing());
}

TEST(RenderColorFiltered, FiltersTheChildsPixels) {
  EffectFixture f;
  // Swap red and blue.
  RenderColorFiltered filtered(ColorFilter::matrix({0, 0, 1, 0, 0,  //
                                                    0, 1, 0, 0, 0,  //
                                                    1, 0, 0, 0, 0,  //
                                                    0, 0, 0, 1, 0}));
  // The first matrix row makes red out of the input's blue and the third makes blue out of its
  // red, so the leaf's (255, 0, 0) comes out as (0, 0, 255).
  auto mounted = f.mount(filtered);
  EXPECT_EQ(f.h.pixel(50, 50), kBlue);
}

TEST(RenderClips, HardEdgesAreCrispAndAntiAliasedEdgesBlend) {
  {
    EffectFixture f;
    // The left edge at 10.5 cuts pixel column 10 in half, which is where the two clip behaviors
    // differ.
    RenderClipRect clip([](Size) { return Rect::fromLTRB(10.5, 10, 60, 60); }, Clip::hardEdge);
    auto mounted = f.mount(clip);
    EXPECT_EQ(f.h.pixel(30, 30), kRed);
    EXPECT_EQ(f.h.pixel(70, 30), kWhite);
    // A hard edge on a half pixel is all or nothing.
    const auto edge = f.h.pixel(10, 30);
    EXPECT_TRUE(edge == kRed || edge == kWhite) << std::hex << edge;
    clip.setClipBehavior(Clip::antiAlias);
    f.h.frame();
    const auto soft = f.h.pixel(10, 30);
    // Half coverage of red over white gives a green of about 128; the wide range leaves room for
    // how the edge is rasterized.
    EXPECT_GT(channel(soft, 8), 20);
    EXPECT_LT(channel(soft, 8), 235);
  }
  {
    EffectFixture f;
    RenderClipOval oval;
    auto mounted = f.mount(oval);
    EXPECT_EQ(f.h.pixel(50, 50), kRed);
    EXPECT_EQ(f.h.pixel(3, 3), kWhite);
    BoxHitTestResult result;
    // The oval limits hits as well as paint: this corner is inside the box's bounds but outside
    // the shape.
    EXPECT_FALSE(oval.hitTest(result, Offset(3, 3)));
    EXPECT_TRUE(oval.hitTest(result, Offset(50, 50)));
  }
  {
    EffectFixture f;
    RenderClipRRect rrect(BorderRadius::circular(30));
    auto mounted = f.mount(rrect);
    // The top edge is straight between x = 30 and x = 70, so (50, 2) stays red. The pixel at (2,
    // 2) is about 39 from the corner's arc center (30, 30), beyond the radius of 30.
    EXPECT_EQ(f.h.pixel(50, 2), kRed);
    EXPECT_EQ(f.h.pixel(2, 2), kWhite);
    EXPECT_EQ(f.h.pixel(97, 97), kWhite);
  }
}

TEST(RenderClips, ClipAppliesToARepaintBoundaryBuiltBeforeAttaching) {
  // A leaf that paints into its own layer, assembled detached under a clip (as the widgets
  // layer does) and then inserted: the clip must know a layer is below it.
  class BoundaryLeaf : public TestBox {
   public:
    using TestBox::TestBox;
    bool isRepaintBoundary() const override { return true; }
  } leaf(Size(100, 100), Color::fromARGB32(kRed));
  RenderClipRect clip([](Size) { return Rect::fromLTRB(0, 0, 50, 50); }, Clip::hardEdge, &leaf);
  Harness h(Size(100, 100));
  h.setChild(&clip);
  h.frame();
  EXPECT_TRUE(clip.needsCompositing());
  EXPECT_EQ(h.pixel(25, 25), kRed);
  // The leaf fills the whole 100 x 100, so red here would mean that the clip didn't reach the
  // leaf's own layer.
  EXPECT_EQ(h.pixel(75, 75), kWhite);
  h.setChild(nullptr);
  clip.setChild(nullptr);
}

TEST(RenderBackdropFilter, BlursWhatIsBehindWithinTheClip) {
  Harness h(Size(100, 100));
  // Behind: a hard red/white edge at x = 50. In front: a clipped backdrop blur over the
  // right half, with an empty child.
  TestBox edge(Size(50, 100), Color::fromARGB32(kRed));
  TestBox nothing(Size(100, 100), Color::transparent());
  RenderBackdropFilter blur(ImageFilter::blur(6, 6));
  blur.setChild(&nothing);
  // The clip spans the full width and the rows from 0 to 50, so row 25 is filtered and row 75
  // isn't.
  RenderClipRect clip([](Size) { return Rect::fromLTRB(0, 0, 100, 50); }, Clip::hardEdge, &blur);
  RenderStack stack(Alignment::topLeft());
  // The edge has to come first: the filter works on what has been painted before it.
  stack.addAll({&edge, &clip});
  h.setChild(&stack);
  h.frame();
  // Inside the clip the edge is soft; below it, still hard.
  const auto soft = h.pixel(52, 25);
  // Two pixels right of the edge, the blur mixes red into white and pulls green below 255. Without
  // the blur it would be exactly 255, as in row 75.
  EXPECT_GT(channel(soft, 8), 5);
  EXPECT_LT(channel(soft, 8), 250);
  EXPECT_EQ(h.pixel(52, 75), kWhite);
  EXPECT_EQ(h.pixel(47, 75), kRed);
  h.setChild(nullptr);
  stack.removeAll();
  clip.setChild(nullptr);
  blur.setChild(nullptr);
}

TEST(RenderShaderMask, GradientMaskFadesTheChild) {
  EffectFixture f;
  RenderShaderMask mask(
      [](const Rect& bounds) {
        LinearGradient g;
        // With dstIn the child keeps its own color, scaled by the mask's alpha. Only the fade from
        // opaque to transparent counts; the black never shows.
        g.colors = {Color::black(), Color::transparent()};
        return g.createShader(bounds);
      },
      BlendMode::dstIn);
  auto mounted = f.mount(mask);
  const auto left = f.h.pixel(2, 50);
  const auto right = f.h.pixel(97, 50);
  EXPECT_LT(channel(left, 8), 20);    // nearly pure red
  EXPECT_GT(channel(right, 8), 230);  // nearly white
}

TEST(RenderOffstage, LaysOutButNeitherPaintsNorHits) {
  EffectFixture f;
  RenderOffstage offstage(true);
  // Loosens the constraints, so the offstage box is free to shrink to nothing while its child is
  // still laid out at full size.
  RenderPositionedBox align(Alignment::topLeft());
  align.setChild(&offstage);
  offstage.setChild(&f.leaf);
  f.h.setChild(&align);
  f.h.frame();
  EXPECT_EQ(offstage.size(), Size(0, 0));
  EXPECT_EQ(f.leaf.size(), Size(100, 100));
  EXPECT_EQ(f.h.pixel(50, 50), kWhite);
  HitTestResult result;
  // Goes through the view, so the whole path down to the leaf is tested. Other boxes may be hit;
  // only the leaf must be missing from the result.
  f.h.view().hitTest(result, Offset(50, 50));
  EXPECT_FALSE(result.contains(&f.leaf));

  offstage.setOffstage(false);
  f.h.frame();
  EXPECT_EQ(f.h.pixel(50, 50), kRed);
  f.h.setChild(nullptr);
  align.setChild(nullptr);
  offstage.setChild(nullptr);
}

// Fills its box with one color and counts its paints in an int owned by the test, so the count
// carries on when one painter replaces another. That int must outlive the painter.
class CountingPainter : public CustomPainter {
 public:
  CountingPainter(Color color, int* paints, bool fail = false, Listenable* repaint = nullptr)
      : CustomPainter(repaint), color_(color), paints_(paints), fail_(fail) {}
  void paint(Canvas& canvas, Size size) override {
    // Counted before anything can throw, so a failing paint counts too.
    ++*paints_;
    canvas.save();  // left open on purpose: the box must restore it
    canvas.drawRect(Rect::fromOriginSize(Offset(), size), Paint(color_));
    if (fail_) throw std::runtime_error("no ink");
  }
  bool shouldRepaint(const CustomPainter& old) const override {
    // Only the color decides. The cast relies on the old painter being a CountingPainter as well,
    // which holds for the painters used in these tests.
    return static_cast<const CountingPainter&>(old).color_ != color_;
  }

 private:
  Color color_;
  int* paints_;
  bool fail_;
};

TEST(RenderCustomPaint, PaintsBehindAndInFrontAndRepaintsOnlyWhenAsked) {
  Harness h(Size(100, 100));
  int back = 0, front = 0;
  TestBox leaf(Size(20, 20), Color::fromARGB32(kRed));
  RenderPositionedBox align(Alignment::center(), std::nullopt, std::nullopt, TextDirection::ltr,
                            &leaf);
  RenderCustomPaint paint(std::make_shared<CountingPainter>(Color::fromARGB32(kBlue), &back));
  paint.setChild(&align);
  h.setChild(&paint);
  h.frame();
  EXPECT_EQ(h.pixel(5, 5), kBlue);
  EXPECT_EQ(h.pixel(50, 50), kRed);

  // An equal painter costs no repaint; a different one does.
  paint.setPainter(std::make_shared<CountingPainter>(Color::fromARGB32(kBlue), &back));
  h.frame();
  EXPECT_EQ(back, 1);
  paint.setForegroundPainter(
      std::make_shared<CountingPainter>(Color::fromARGB32(0x8000FF00), &front));
  h.frame();
  // Both painters belong to the same box, so adding a foreground paints the background again too.
  EXPECT_EQ(back, 2);
  EXPECT_EQ(front, 1);
  EXPECT_NE(h.pixel(50, 50), kRed);  // the foreground tints the child

  // A repaint listenable repaints without a new painter.
  ValueNotifier<int> ticks(0);
  paint.setForegroundPainter(nullptr);
  paint.setPainter(
      std::make_shared<CountingPainter>(Color::fromARGB32(kBlue), &back, false, &ticks));
  h.frame();
  // Read after the frame that follows the swap, so that only the notifier's repaint is counted
  // below.
  const int before = back;
  ticks.setValue(1);
  h.frame();
  EXPECT_EQ(back, before + 1);
  h.setChild(nullptr);
  paint.setChild(nullptr);
  align.setChild(nullptr);
}

TEST(RenderCustomPaint, AThrowingPainterIsReportedAndTheFrameGoesOn) {
  std::string reported;
  // Copies the message into a string, since the view handed to the handler may not outlast the
  // call.
  setRenderingErrorHandler([&](std::string_view m) { reported = m; });
  Harness h(Size(50, 50));
  int paints = 0;
  RenderCustomPaint paint(
      std::make_shared<CountingPainter>(Color::fromARGB32(kBlue), &paints, true));
  h.setChild(&paint);
  h.frame();
  // The handler refers to a local of this test, so it must be removed before the test ends.
  setRenderingErrorHandler(nullptr);
  EXPECT_EQ(paints, 1);
  EXPECT_NE(reported.find("no ink"), std::string::npos);
  // The throw comes with a canvas save still open, and the frame is presented all the same.
  EXPECT_EQ(h.presented, 1);
  h.setChild(nullptr);
}

}  // namespace
}  // namespace ui
