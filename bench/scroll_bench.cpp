// Frame cost while scrolling a 100,000-item list of text rows at 1280 × 720: one wheel notch
// per frame, each frame built, laid out, painted and presented into the headless surface.

#include <benchmark/benchmark.h>

#include <string>

#include "toolkit/foundation/frame_scheduler.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/scroll_view.h"
#include "toolkit/widgets/tester.h"
#include "toolkit/widgets/text.h"

namespace {

using namespace ui;

constexpr int kItems = 100000;

WidgetRef row(int i) {
  return make<Padding>(EdgeInsetsGeometry(EdgeInsets::symmetric(12, 6)),
                       make<Text>("Row " + std::to_string(i) + " of the long list: some text"));
}

void scrollFrames(benchmark::State& state, bool fixedExtent) {
  FrameScheduler::instance().reset();
  {
    WidgetTester tester(Size(1280, 720));
    auto controller = std::make_shared<ScrollController>();
    tester.pumpWidget(make<ListView>(ListView::Args{
        .controller = controller,
        .itemExtent = fixedExtent ? std::optional<double>(32) : std::nullopt,
        .itemCount = kItems,
        .itemBuilder = [](BuildContext&, int i) { return row(i); }}));
    // Warm the text caches of the first screens.
    for (int i = 0; i < 20; ++i) {
      tester.scrollAt({640, 360}, {0, 40});
      tester.pump();
    }
    for (auto _ : state) {
      tester.scrollAt({640, 360}, {0, 40});
      tester.pump();
      benchmark::DoNotOptimize(tester.platform().lastFrame());
      if (controller->offset() >= controller->position().maxScrollExtent()) {
        state.PauseTiming();
        controller->jumpTo(0);
        tester.pump();
        state.ResumeTiming();
      }
    }
    state.counters["offset"] = controller->offset();
  }
  FrameScheduler::instance().reset();
}

void BM_ScrollTextRowsFixedExtent(benchmark::State& state) {
  scrollFrames(state, true);
}
BENCHMARK(BM_ScrollTextRowsFixedExtent)->Unit(benchmark::kMillisecond);

void BM_ScrollTextRowsMeasured(benchmark::State& state) {
  scrollFrames(state, false);
}
BENCHMARK(BM_ScrollTextRowsMeasured)->Unit(benchmark::kMillisecond);

// A jump to the middle of the list: the rows of one screen built from nothing.
void BM_JumpIntoTheMiddle(benchmark::State& state) {
  FrameScheduler::instance().reset();
  {
    WidgetTester tester(Size(1280, 720));
    auto controller = std::make_shared<ScrollController>();
    tester.pumpWidget(make<ListView>(ListView::Args{
        .controller = controller,
        .itemExtent = 32,
        .itemCount = kItems,
        .itemBuilder = [](BuildContext&, int i) { return row(i); }}));
    double at = 0;
    for (auto _ : state) {
      at = at > 1.5e6 ? 0 : at + 100000;
      controller->jumpTo(at);
      tester.pump();
      benchmark::DoNotOptimize(tester.platform().lastFrame());
    }
  }
  FrameScheduler::instance().reset();
}
BENCHMARK(BM_JumpIntoTheMiddle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
