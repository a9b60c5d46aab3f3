// The widget framework's frame costs: a whole page built, laid out, painted and presented,
// and one leaf of a large tree updated.

#include <benchmark/benchmark.h>

#include "toolkit/foundation/frame_scheduler.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/platform/headless_platform.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/wrap.h"

namespace {

using namespace ui;

// 1,000 decorated boxes with margins and rounded corners, in runs across a 1280 × 720 page.
WidgetRef page() {
  WidgetList boxes;
  for (int i = 0; i < 1000; ++i) {
    auto d = std::make_shared<BoxDecoration>();
    d->color = Color::fromARGB32(0xFF000000u | (0x3050u + i * 2654435761u % 0xFFFFFFu));
    d->borderRadius = BorderRadius::circular(3);
    boxes.push_back(make<Container>(Container::Args{.decoration = d,
                                                    .width = 30,
                                                    .height = 14,
                                                    .margin = EdgeInsets::all(2)}));
  }
  return make<Wrap>(Wrap::Args{.children = std::move(boxes)});
}

void BM_ToolkitPage1000Boxes(benchmark::State& state) {
  ManualClock clock;
  ScopedClock scoped(clock);
  FrameScheduler::instance().reset();
  HeadlessPlatform platform(Size(1280, 720));
  WidgetsBinding binding(platform);
  for (auto _ : state) {
    // A fresh page each time: every element, render object and layer is new.
    binding.runApp(page());
    binding.drawFrame();
    benchmark::DoNotOptimize(platform.lastFrame());
    // Tearing the page down is not part of the figure.
    state.PauseTiming();
    binding.runApp(SizedBox::shrink());
    binding.drawFrame();
    state.ResumeTiming();
  }
  FrameScheduler::instance().reset();
}
BENCHMARK(BM_ToolkitPage1000Boxes)->Unit(benchmark::kMillisecond);

class Leaf : public StatefulWidget {
 public:
  using StatefulWidget::StatefulWidget;
  std::unique_ptr<StateBase> createState() const override;
};

class LeafState : public State<Leaf> {
 public:
  double width = 4;
  WidgetRef build(BuildContext&) override {
    return make<Align>(Alignment::topLeft(), make<SizedBox>(width, 4.0));
  }
};

std::unique_ptr<StateBase> Leaf::createState() const { return std::make_unique<LeafState>(); }

// 100 rows in repaint boundaries of 100 cells each: 20,000 widgets over 10,000 leaves.
void BM_ToolkitOneLeafUpdateIn10000(benchmark::State& state) {
  ManualClock clock;
  ScopedClock scoped(clock);
  FrameScheduler::instance().reset();
  HeadlessPlatform platform(Size(1280, 720));
  WidgetsBinding binding(platform);
  WidgetList rows;
  auto key = GlobalKey::create();
  for (int r = 0; r < 100; ++r) {
    WidgetList cells;
    for (int c = 0; c < 100; ++c) {
      KeyRef k = r == 42 && c == 42 ? KeyRef(key) : KeyRef();
      cells.push_back(make<SizedBox>(12.0, 7.0, make<Leaf>(k)));
    }
    rows.push_back(make<RepaintBoundary>(make<Row>(cells)));
  }
  binding.runApp(make<Column>(rows));
  binding.drawFrame();
  auto* leaf = key->currentStateAs<LeafState>();
  double w = 4;
  for (auto _ : state) {
    w = w == 4 ? 8 : 4;
    leaf->setState([&] { leaf->width = w; });
    binding.drawFrame();
  }
  FrameScheduler::instance().reset();
}
BENCHMARK(BM_ToolkitOneLeafUpdateIn10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
