// The client frame's costs as a user feels them: from a one-property patch on a page of 1,000
// controls to the next presented frame, and from the registration reply to the first frame.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/client_page.h"

namespace zorv {
namespace {

using bench::ClientPage;
using bench::WorkCounters;

// A view of `count` texts in a wrapping row of small boxes.
struct Page : ClientPage {
  void registerControls(int count) {
    auto controls = std::make_shared<ValueList>();
    for (int i = 0; i < count; ++i) controls->push_back(bench::numberBox(i));
    ClientPage::registerControls(std::move(controls));
  }
};

void BM_PatchOneTextOfAThousandControlsToFrame(benchmark::State& state) {
  Page page;
  page.registerControls(1000);
  std::int64_t n = 0;
  WorkCounters counters(page.tester);
  for (auto _ : state) {
    auto patch =
        Value::list({Value::list({0}), Value::list({0, 0, "value", "v" + std::to_string(n++)})});
    page.channel->deliver(
        Message(MessageAction::patchControl,
                std::make_shared<ValueMap>(ValueMap{{"id", 101 + 2 * 500}, {"patch", patch}})));
    page.tester.pump();
  }
  counters.report(state);
}
BENCHMARK(BM_PatchOneTextOfAThousandControlsToFrame)->Unit(benchmark::kMicrosecond);

void BM_RegistrationToFirstFrameOfAThousandControls(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto page = std::make_unique<Page>();
    state.ResumeTiming();
    page->registerControls(1000);
    state.PauseTiming();
    page.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RegistrationToFirstFrameOfAThousandControls)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorv

BENCHMARK_MAIN();
