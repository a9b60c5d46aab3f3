// Typing into a text field on a page of 1,000 controls: from the key to the presented frame,
// with the value write-back and the "change" event on the way.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "client/src/utils/debug_print.h"
#include "client/src/zorv_app.h"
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
  page.tester.pump();
  // Typing and erasing in turn keeps the text short, so every key costs the same.
  bool type = true;
  for (auto _ : state) {
    if (type) {
      page.tester.pressKey("A", 0, "a");
    } else {
      page.tester.pressKey(ui::Keys::backspace);
    }
    type = !type;
    page.tester.pump();
  }
}
BENCHMARK(BM_KeystrokeInATextFieldOfAThousandControlsToFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zorv

BENCHMARK_MAIN();
