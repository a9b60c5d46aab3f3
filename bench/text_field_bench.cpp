// Typing into a text field on a page of 1,000 controls: from the key to the presented frame,
// with the value write-back and the "change" event on the way.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "client/src/utils/debug_print.h"
#include "client/src/zorv_app.h"
#include "toolkit/rendering/editable.h"
#include "toolkit/widgets/editable_text.h"
#include "toolkit/widgets/hardware_keyboard.h"
#include "toolkit/widgets/tester.h"

namespace zorv {
namespace {

class StillWindow : public WindowStateSource {
 public:
  ui::Future<WindowState> getWindowState() override { return ui::readyFuture(WindowState{}); }
};

// A channel that connects at once, drops what the session sends and hands it what the
// benchmark plays as the Python program.
class LoopChannel : public ZorvBackendChannel {
 public:
  explicit LoopChannel(ChannelMessageCallback onMessage) : onMessage_(std::move(onMessage)) {}
  ui::Future<void> connect() override { return ui::readyFuture(); }
  void send(const Message&) override {}
  void disconnect() override {}
  bool isLocalConnection() const override { return true; }
  int defaultReconnectIntervalMs() const override { return 200; }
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

struct Page {
  ui::WidgetTester tester{ui::Size(1280, 720)};
  ScopedDebugPrintHook quiet{[](std::string_view) {}};
  LoopChannel* channel = nullptr;

  Page() {
    ZorvBackendOptions options;
    options.pageUrl = "bench.sock";
    options.windowStateSource = std::make_shared<StillWindow>();
    options.printOutput = [](const std::string&) {};
    options.channelFactory = [this](const std::string&, bool, ChannelDisconnectCallback,
                                    ChannelMessageCallback onMessage) {
      auto c = std::make_unique<LoopChannel>(std::move(onMessage));
      channel = c.get();
      return std::unique_ptr<ZorvBackendChannel>(std::move(c));
    };
    tester.pumpWidget(ui::make<ZorvApp>(options));
    tester.pump();
    tester.pump();
  }
  ~Page() {
    tester.pumpWidget(nullptr);
    tester.pump();
  }

  // A view of a text field (id 50) and `count` - 1 texts in a wrapping row of small boxes.
  void registerControls(int count) {
    auto controls = std::make_shared<ValueList>();
    controls->push_back(Value::map({{"_c", "TextField"},
                                    {"_i", 50},
                                    {"label", "Name"},
                                    {"on_change", true},
                                    {"on_selection_change", true}}));
    for (int i = 1; i < count; ++i) {
      controls->push_back(Value::map(
          {{"_c", "Container"},
           {"_i", 100 + 2 * i},
           {"width", 60},
           {"height", 20},
           {"bgcolor", i % 2 ? "blue100" : "amber100"},
           {"content",
            Value::map({{"_c", "Text"}, {"_i", 101 + 2 * i}, {"value", std::to_string(i)}})}}));
    }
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

void BM_KeystrokeInATextFieldOfAThousandControlsToFrame(benchmark::State& state) {
  Page page;
  page.registerControls(1000);
  page.tester.tap(ui::find::byType<ui::EditableText>());
  // The label floats up on focus: its animation is done before the typing starts.
  page.tester.pump(ui::seconds(1));
  // Typing and erasing in turn keeps the text short, so every key costs the same.
  bool type = true;
  WorkCounters counters(page.tester);
  for (auto _ : state) {
    if (type) {
      page.tester.pressKey("A", 0, "a");
    } else {
      page.tester.pressKey(ui::Keys::backspace);
    }
    type = !type;
    page.tester.pump();
  }
  counters.report(state);
}
BENCHMARK(BM_KeystrokeInATextFieldOfAThousandControlsToFrame)->Unit(benchmark::kMicrosecond);

ui::RenderEditable* findEditable(ui::RenderObject* node) {
  if (auto* editable = dynamic_cast<ui::RenderEditable*>(node)) return editable;
  ui::RenderEditable* found = nullptr;
  node->visitChildren([&](ui::RenderObject* child) {
    if (found == nullptr) found = findEditable(child);
  });
  return found;
}

// The caret of the focused field blinking on a page of 1,000 controls: one blink's frame. The
// caret is toggled the way the blink timer does it, so the figure holds past the blink's
// timeout.
void BM_CaretBlinkFrameOnAThousandControls(benchmark::State& state) {
  Page page;
  page.registerControls(1000);
  page.tester.tap(ui::find::byType<ui::EditableText>());
  page.tester.pump(ui::seconds(1));
  ui::RenderEditable* editable =
      findEditable(&page.tester.renderObject(ui::find::byType<ui::EditableText>()));
  if (editable == nullptr) {
    state.SkipWithError("no editable render object");
    return;
  }
  bool visible = true;
  WorkCounters counters(page.tester);
  for (auto _ : state) {
    visible = !visible;
    editable->setCursorVisible(visible);
    page.tester.pump();
  }
  counters.report(state);
}
BENCHMARK(BM_CaretBlinkFrameOnAThousandControls)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zorv

BENCHMARK_MAIN();
