// Layout and paint costs of the render tree alone (no widgets): a page of 1,000 boxes, and a
// one-leaf change in a tree of 10,000 render objects that stays inside its boundaries.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "toolkit/painting/canvas.h"
#include "toolkit/rendering/flex.h"
#include "toolkit/rendering/painting_context.h"
#include "toolkit/rendering/pipeline_owner.h"
#include "toolkit/rendering/proxy_box.h"
#include "toolkit/rendering/proxy_effects.h"
#include "toolkit/rendering/render_view.h"
#include "toolkit/rendering/shifted_box.h"
#include "toolkit/rendering/wrap.h"

namespace {

using namespace ui;

// Drives the render tree by hand through a pipeline owner, in the order layout, compositing bits,
// paint. The first benchmark builds, draws and tears down a whole page in each iteration, so
// construction is part of its figure; the second keeps one tree and dirties a single leaf per
// iteration. Parents hold raw pointers to boxes the page owns, so the view must let go of the wrap
// before the page dies.
class ColorBox : public RenderBox {
 public:
  explicit ColorBox(Size s, Color c) : preferred_(s), color_(c) {}
  void setPreferred(Size s) {
    preferred_ = s;
    markNeedsLayout();
  }
  void paint(PaintingContext& context, Offset offset) override {
    context.canvas().drawRect(Rect::fromOriginSize(offset, size()), Paint(color_));
  }

 protected:
  // The preferred size is only a wish: under tight constraints the box takes their size, whatever
  // setPreferred was given.
  void performLayout() override { setSize(constraints().constrain(preferred_)); }

 private:
  Size preferred_;
  Color color_;
};

// Rows of padded boxes in a wrap: `count` leaves, each under a padding.
struct Page {
  // Owns the boxes; `leaves` and the links from parent to child are raw pointers into it.
  std::vector<std::unique_ptr<RenderBox>> nodes;
  std::unique_ptr<RenderWrap> wrap = std::make_unique<RenderWrap>(Axis::horizontal);
  std::vector<ColorBox*> leaves;

  explicit Page(int count, bool boundaries = false) {
    for (int i = 0; i < count; ++i) {
      // Widths cycle from 20 to 26. The product wraps modulo 2^32 and the OR forces full alpha: i
      // = 1 gives 0x9E3779B1, then 0xFF3779B1.
      auto leaf = std::make_unique<ColorBox>(Size(20 + i % 7, 12),
                                             Color::fromARGB32(0xFF000000u | (i * 2654435761u)));
      leaves.push_back(leaf.get());
      RenderBox* top = leaf.get();
      nodes.push_back(std::move(leaf));
      auto pad = std::make_unique<RenderPadding>(EdgeInsets::all(2), TextDirection::ltr, top);
      top = pad.get();
      nodes.push_back(std::move(pad));
      if (boundaries) {
        // A fixed-size cell that repaints alone: the shape a list item has.
        auto sized = std::make_unique<RenderConstrainedBox>(BoxConstraints::tightFor(32, 20), top);
        top = sized.get();
        nodes.push_back(std::move(sized));
        auto boundary = std::make_unique<RenderRepaintBoundary>(top);
        top = boundary.get();
        nodes.push_back(std::move(boundary));
      }
      wrap->add(top);
    }
  }
  // Unlinks the wrap and the single-child boxes while all nodes are still alive, so none is left
  // pointing at a freed child.
  ~Page() {
    wrap->removeAll();
    for (auto& n : nodes) {
      if (auto* c = dynamic_cast<RenderBoxWithChild*>(n.get())) c->setChild(nullptr);
    }
  }
};

void BM_LayoutAndPaintThousandBoxPage(benchmark::State& state) {
  for (auto _ : state) {
    PipelineOwner owner;
    RenderView view(ViewConfiguration{Size(1280, 720), 1.0});
    view.prepareInitialFrame(owner);
    Page page(1000);
    view.setChild(page.wrap.get());
    owner.flushLayout();
    owner.flushCompositingBits();
    owner.flushPaint();
    view.compositeFrame();
    // The page is destroyed before the view, in reverse order of declaration, so the view drops
    // the wrap first.
    view.setChild(nullptr);
  }
}
BENCHMARK(BM_LayoutAndPaintThousandBoxPage)->Unit(benchmark::kMillisecond);

void BM_OneLeafChangeInTenThousandNodes(benchmark::State& state) {
  PipelineOwner owner;
  RenderView view(ViewConfiguration{Size(1280, 720), 1.0});
  view.prepareInitialFrame(owner);
  Page page(2500, true);  // 4 render objects per item
  view.setChild(page.wrap.get());
  owner.flushLayout();
  owner.flushCompositingBits();
  owner.flushPaint();
  int i = 0;
  for (auto _ : state) {
    // The widths run 21, 22, 23, 24, 20 in turn, so consecutive frames never ask for the same
    // size.
    page.leaves[1234]->setPreferred(Size(20 + (++i % 5), 12));
    owner.flushLayout();
    owner.flushCompositingBits();
    owner.flushPaint();
  }
  state.counters["layouts/frame"] = benchmark::Counter(static_cast<double>(owner.stats().layouts),
                                                       benchmark::Counter::kAvgIterations);
  view.setChild(nullptr);
}
BENCHMARK(BM_OneLeafChangeInTenThousandNodes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
