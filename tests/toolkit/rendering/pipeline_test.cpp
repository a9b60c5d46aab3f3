#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "render_test_support.h"
#include "toolkit/painting/image.h"
#include "toolkit/rendering/capture.h"
#include "toolkit/rendering/flex.h"
#include "toolkit/rendering/proxy_box.h"
#include "toolkit/rendering/proxy_effects.h"
#include "toolkit/rendering/rendering_error.h"
#include "toolkit/rendering/shifted_box.h"

namespace ui {
namespace {

using testing::Harness;
using testing::TestBox;

TEST(Pipeline, RelayoutBoundaryStopsLayoutPropagation) {
  Harness h(Size(300, 100));
  // column -> [sized box -> align -> leaf] and [sibling]. The align gets tight constraints
  // from the sized box, so it is a relayout boundary: a change in the leaf re-lays out the
  // leaf and the align only.
  TestBox leaf(Size(10, 10)), sibling(Size(20, 20));
  RenderPositionedBox align(Alignment::topLeft(), std::nullopt, std::nullopt, TextDirection::ltr,
                            &leaf);
  RenderConstrainedBox sized(BoxConstraints::tightFor(50, 50), &align);
  RenderFlex column(Axis::vertical);
  column.addAll({&sized, &sibling});
  h.setChild(&column);
  h.frame();
  ASSERT_TRUE(align.isRelayoutBoundary());
  ASSERT_FALSE(leaf.isRelayoutBoundary());

  h.owner().resetStats();
  const int siblingLayouts = sibling.layouts;
  leaf.setPreferred(Size(30, 30));
  h.frame();
  EXPECT_EQ(h.owner().stats().layouts, 2u);  // the boundary and the leaf
  EXPECT_EQ(sibling.layouts, siblingLayouts);
  EXPECT_EQ(leaf.size(), Size(30, 30));

  // A box whose parent reads its size (the column) is no boundary: the change travels up to
  // the column, which re-lays out the sibling but skips the clean, unchanged first child.
  h.owner().resetStats();
  const int leafLayouts = leaf.layouts;
  sibling.setPreferred(Size(25, 25));
  h.frame();
  EXPECT_EQ(h.owner().stats().layouts, 2u);  // the column and the sibling
  EXPECT_EQ(leaf.layouts, leafLayouts);
  EXPECT_EQ(RenderBox::boxParentData(&sibling)->offset.dy, 50);
  EXPECT_TRUE(column.attached());
  h.setChild(nullptr);
  column.removeAll();
  sized.setChild(nullptr);
  align.setChild(nullptr);
}

TEST(Pipeline, WhatMakesARelayoutBoundary) {
  // A parent that lays its child out with given constraints and parentUsesSize.
  class Probe : public RenderBoxWithChild {
   public:
    BoxConstraints childConstraints;
    bool usesSize = true;

   protected:
    void performLayout() override {
      child_->layout(childConstraints, usesSize);
      setSize(constraints().biggest());
    }
  };
  struct Case {
    const char* name;
    BoxConstraints constraints;
    bool usesSize;
    bool offstage;  // an offstage box is sized by its parent
    bool boundary;
  } cases[] = {
      {"loose, size used", BoxConstraints::loose(Size(50, 50)), true, false, false},
      {"loose, size unused", BoxConstraints::loose(Size(50, 50)), false, false, true},
      {"tight", BoxConstraints::tight(Size(50, 50)), true, false, true},
      {"sized by parent", BoxConstraints::loose(Size(50, 50)), true, true, true},
  };
  for (const auto& k : cases) {
    TestBox leaf(Size(10, 10));
    RenderOffstage child(k.offstage, &leaf);
    Probe probe;
    probe.childConstraints = k.constraints;
    probe.usesSize = k.usesSize;
    probe.setChild(&child);
    probe.layout(BoxConstraints::tight(Size(100, 100)));
    EXPECT_EQ(child.isRelayoutBoundary(), k.boundary) << k.name;
    probe.setChild(nullptr);
    child.setChild(nullptr);
  }
}

TEST(Pipeline, RepaintBoundaryIsReRecordedOnlyWhenDirty) {
  Harness h(Size(200, 100));
  TestBox inside(Size(50, 50), Color::fromARGB32(0xFF00FF00));
  TestBox outside(Size(50, 50), Color::fromARGB32(0xFF0000FF));
  RenderRepaintBoundary boundary(&inside);
  RenderFlex row;
  row.addAll({&boundary, &outside});
  row.setCrossAxisAlignment(CrossAxisAlignment::start);
  h.setChild(&row);
  h.frame();
  EXPECT_EQ(inside.paints, 1);
  EXPECT_EQ(outside.paints, 1);

  // Dirty inside the boundary: only the boundary is re-recorded.
  h.owner().resetStats();
  inside.setColor(Color::fromARGB32(0xFFFF0000));
  h.frame();
  EXPECT_EQ(h.owner().stats().layersRepainted, 1u);
  EXPECT_EQ(inside.paints, 2);
  EXPECT_EQ(outside.paints, 1);
  EXPECT_EQ(h.pixel(25, 25), 0xFFFF0000u);

  // Dirty outside: the view repaints, the boundary's layer is reused as it is.
  h.owner().resetStats();
  outside.setColor(Color::fromARGB32(0xFF000000));
  h.frame();
  EXPECT_EQ(inside.paints, 2);
  EXPECT_EQ(outside.paints, 2);
  EXPECT_EQ(h.pixel(25, 25), 0xFFFF0000u);
  EXPECT_EQ(h.pixel(75, 25), 0xFF000000u);

  // Nothing dirty: no layout, no paint.
  h.owner().resetStats();
  h.frame();
  EXPECT_EQ(h.owner().stats().layouts, 0u);
  EXPECT_EQ(h.owner().stats().paints, 0u);
  h.setChild(nullptr);
  row.removeAll();
  boundary.setChild(nullptr);
}

TEST(Pipeline, CaptureAtPixelRatioTwoGivesTwiceThePixels) {
  Harness h(Size(100, 100));
  TestBox leaf(Size(30, 20), Color::fromARGB32(0xFF112233));
  RenderRepaintBoundary boundary(&leaf);
  RenderPositionedBox align(Alignment::center(), std::nullopt, std::nullopt, TextDirection::ltr,
                            &boundary);
  h.setChild(&align);
  h.frame();

  const auto png1 = captureToPng(boundary, 1.0);
  const auto png2 = captureToPng(boundary, 2.0);
  auto decoded1 = Image::decode(png1);
  auto decoded2 = Image::decode(png2);
  ASSERT_TRUE(decoded1.ok()) << decoded1.error();
  ASSERT_TRUE(decoded2.ok()) << decoded2.error();
  EXPECT_EQ(decoded1.image()->width(), 30);
  EXPECT_EQ(decoded1.image()->height(), 20);
  EXPECT_EQ(decoded2.image()->width(), 60);
  EXPECT_EQ(decoded2.image()->height(), 40);

  const RgbaImage rgba = captureToRgba(boundary, 2.0);
  ASSERT_EQ(rgba.pixels.size(), 60u * 40u * 4u);
  // Every pixel is the box's color: the capture starts at the boundary, not the view.
  EXPECT_EQ(rgba.pixels[0], 0x11);
  EXPECT_EQ(rgba.pixels[1], 0x22);
  EXPECT_EQ(rgba.pixels[2], 0x33);
  EXPECT_EQ(rgba.pixels[3], 0xFF);
  EXPECT_EQ(rgba.pixels[(39 * 60 + 59) * 4 + 2], 0x33);

  // Not a boundary, or not painted yet: nothing to capture.
  EXPECT_TRUE(captureToPng(leaf).empty());
  RenderRepaintBoundary unpainted;
  EXPECT_EQ(captureToImage(unpainted), nullptr);
  h.setChild(nullptr);
  align.setChild(nullptr);
  boundary.setChild(nullptr);
}

TEST(Pipeline, ViewAtPixelRatioTwoPresentsTwiceThePixels) {
  Harness h(Size(40, 30), 2.0);
  PresentedFrame last;
  h.view().setPresentCallback([&](const PresentedFrame& f) { last = f; });
  TestBox leaf(Size(10, 10), Color::fromARGB32(0xFF0000FF));
  RenderPositionedBox align(Alignment::topLeft(), std::nullopt, std::nullopt, TextDirection::ltr,
                            &leaf);
  h.setChild(&align);
  h.frame();
  EXPECT_EQ(last.pixelWidth, 80);
  EXPECT_EQ(last.pixelHeight, 60);
  EXPECT_EQ(h.pixel(19, 19), 0xFF0000FFu);
  EXPECT_EQ(h.pixel(21, 21), 0xFFFFFFFFu);
  h.setChild(nullptr);
  align.setChild(nullptr);
}

TEST(Pipeline, AFailingLayoutIsReportedAndRetriedNextFrame) {
  class Flaky : public TestBox {
   public:
    using TestBox::TestBox;
    bool fail = true;

   protected:
    void performLayout() override {
      if (fail) throw std::runtime_error("bad layout");
      TestBox::performLayout();
    }
  };
  std::string reported;
  setRenderingErrorHandler([&](std::string_view m) { reported = m; });
  Harness h(Size(100, 100));
  Flaky flaky(Size(10, 10), Color::fromARGB32(0xFF0000FF));
  RenderPositionedBox align(Alignment::topLeft(), std::nullopt, std::nullopt, TextDirection::ltr,
                            &flaky);
  h.setChild(&align);
  h.frame();
  EXPECT_NE(reported.find("bad layout"), std::string::npos);
  EXPECT_EQ(h.presented, 1);
  EXPECT_TRUE(h.owner().hasDirtyNodes());

  flaky.fail = false;
  h.frame();
  setRenderingErrorHandler(nullptr);
  EXPECT_EQ(flaky.size(), Size(10, 10));
  EXPECT_EQ(h.pixel(5, 5), 0xFF0000FFu);
  h.setChild(nullptr);
  align.setChild(nullptr);
}

TEST(Pipeline, ResizingTheViewRelaysOutAndTheWholeViewCanBeCaptured) {
  Harness h(Size(100, 50));
  TestBox fill(Size(0, 0), Color::fromARGB32(0xFF0000FF));
  h.setChild(&fill);
  h.frame();
  EXPECT_EQ(fill.size(), Size(100, 50));
  h.view().setConfiguration(ViewConfiguration{Size(120, 70), 1.0});
  h.frame();
  EXPECT_EQ(fill.size(), Size(120, 70));
  const RgbaImage shot = captureToRgba(h.view(), 1.5);
  EXPECT_EQ(shot.width, 180);
  EXPECT_EQ(shot.height, 105);
  ASSERT_FALSE(shot.pixels.empty());
  EXPECT_EQ(shot.pixels[2], 0xFF);  // blue
  EXPECT_EQ(shot.pixels[0], 0x00);
  h.setChild(nullptr);
}

TEST(Pipeline, DestroyingLinkedOrDirtyNodesIsSafe) {
  Harness h(Size(100, 100));
  RenderFlex column(Axis::vertical);
  auto doomed = std::make_unique<TestBox>(Size(10, 10));
  TestBox survivor(Size(10, 10));
  column.addAll({doomed.get(), &survivor});
  h.setChild(&column);
  h.frame();
  // Dirty, then destroyed while still linked: the parent and the owner forget it.
  doomed->setPreferred(Size(20, 20));
  doomed.reset();
  EXPECT_EQ(column.childCount(), 1);
  h.frame();
  EXPECT_EQ(RenderBox::boxParentData(&survivor)->offset.dy, 0);

  // A parent destroyed first leaves its children unlinked, not dangling.
  auto parent = std::make_unique<RenderPadding>(EdgeInsets::all(5));
  TestBox orphan(Size(5, 5));
  parent->setChild(&orphan);
  parent.reset();
  EXPECT_EQ(orphan.parent(), nullptr);
  h.setChild(nullptr);
  column.removeAll();
}

}  // namespace
}  // namespace ui
