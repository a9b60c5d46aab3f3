#pragma once

// A page of the client in a headless tester, fed by a channel that plays the Python program:
// what the frame benchmarks share.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench/support/session_fakes.h"
#include "client/src/utils/debug_print.h"
#include "client/src/zorv_app.h"
#include "toolkit/widgets/tester.h"

namespace zorv::bench {

// A silent channel that hands the session what the benchmark plays as the Python program.
class LoopChannel : public SilentChannel {
 public:
  explicit LoopChannel(ChannelMessageCallback onMessage) : onMessage_(std::move(onMessage)) {}
  void deliver(Message message) { onMessage_(std::move(message)); }

 private:
  ChannelMessageCallback onMessage_;
};

// What the frames of the timed loop did per iteration: the figures that explain the time.
struct WorkCounters {
  explicit WorkCounters(ui::WidgetTester& tester) : binding(tester.binding()) { reset(); }
  void reset() {
    binding.pipelineOwner().resetStats();
    rebuilds = binding.buildOwner().rebuildCount();
    presented = binding.framesPresented();
  }
  void report(benchmark::State& state) const {
    const auto& stats = binding.pipelineOwner().stats();
    const double n = static_cast<double>(state.iterations());
    if (n == 0) return;
    state.counters["builds"] =
        static_cast<double>(binding.buildOwner().rebuildCount() - rebuilds) / n;
    state.counters["layouts"] = static_cast<double>(stats.layouts) / n;
    state.counters["paints"] = static_cast<double>(stats.paints) / n;
    state.counters["layers"] = static_cast<double>(stats.layersRepainted) / n;
    state.counters["frames"] = static_cast<double>(binding.framesPresented() - presented) / n;
  }
  ui::WidgetsBinding& binding;
  std::uint64_t rebuilds = 0;
  std::uint64_t presented = 0;
};

struct ClientPage {
  ui::WidgetTester tester{ui::Size(1280, 720)};
  ScopedDebugPrintHook quiet{[](std::string_view) {}};
  LoopChannel* channel = nullptr;

  ClientPage() {
    ZorvBackendOptions options = backendOptions(
        [this](const std::string&, bool, ChannelDisconnectCallback,
               ChannelMessageCallback onMessage) -> std::unique_ptr<ZorvBackendChannel> {
          auto c = std::make_unique<LoopChannel>(std::move(onMessage));
          channel = c.get();
          return c;
        });
    tester.pumpWidget(ui::make<ZorvApp>(options));
    tester.pump();
    tester.pump();
  }
  ~ClientPage() {
    tester.pumpWidget(nullptr);
    tester.pump();
  }

  // A view of one wrapping row of `controls`; pumps the first frame.
  void registerControls(std::shared_ptr<ValueList> controls) {
    auto page = std::make_shared<ValueMap>();
    page->set("views",
              Value::list({Value::map(
                  {{"_c", "View"},
                   {"_i", 3},
                   {"controls", Value::list({Value::map({{"_c", "Row"},
                                                         {"_i", 4},
                                                         {"wrap", true},
                                                         {"spacing", 2},
                                                         {"controls", Value(controls)}})})}})}));
    channel->deliver(
        Message(MessageAction::registerClient,
                std::make_shared<ValueMap>(ValueMap{
                    {"session_id", "s"}, {"page_patch", Value(page)}, {"error", Value()}})));
    tester.pump();
  }
};

// A small box with a number in it: the filler of the benchmark pages.
inline Value numberBox(int i) {
  return Value::map(
      {{"_c", "Container"},
       {"_i", 100 + 2 * i},
       {"width", 60},
       {"height", 20},
       {"bgcolor", i % 2 ? "blue100" : "amber100"},
       {"content",
        Value::map({{"_c", "Text"}, {"_i", 101 + 2 * i}, {"value", std::to_string(i)}})}});
}

}  // namespace zorv::bench
