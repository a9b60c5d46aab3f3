// Typing into a text field on a page of 1,000 controls: from the key to the presented frame,
// with the value write-back and the "change" event on the way.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/client_page.h"
#include "toolkit/rendering/editable.h"
#include "toolkit/widgets/editable_text.h"
#include "toolkit/widgets/hardware_keyboard.h"

namespace zorv {
namespace {

using bench::ClientPage;
using bench::WorkCounters;

// A view of a text field (id 50) holding `value` and `count` - 1 texts in a wrapping row of
// small boxes.
struct Page : ClientPage {
  void registerControls(int count, const char* value = "") {
    auto controls = std::make_shared<ValueList>();
    controls->push_back(Value::map({{"_c", "TextField"},
                                    {"_i", 50},
                                    {"label", "Name"},
                                    {"value", value},
                                    {"on_change", true},
                                    {"on_selection_change", true}}));
    for (int i = 1; i < count; ++i) controls->push_back(bench::numberBox(i));
    ClientPage::registerControls(std::move(controls));
  }
};

// Keys typed and erased in turn: from `value` to one character more and back, so every key
// costs the same.
void typeInTurn(benchmark::State& state, const char* value) {
  Page page;
  page.registerControls(1000, value);
  page.tester.tap(ui::find::byType<ui::EditableText>());
  // The label floats up on focus: its animation is done before the typing starts.
  page.tester.pump(ui::seconds(1));
  page.tester.pressKey(ui::Keys::end);
  page.tester.pump();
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

// Typing in a word: the field holds text before and after the key.
void BM_KeystrokeInATextFieldOfAThousandControlsToFrame(benchmark::State& state) {
  typeInTurn(state, "Ada");
}
BENCHMARK(BM_KeystrokeInATextFieldOfAThousandControlsToFrame)->Unit(benchmark::kMicrosecond);

// The first key in an empty field and its erasure: the hint goes and comes back.
void BM_KeystrokeInAnEmptyTextFieldOfAThousandControlsToFrame(benchmark::State& state) {
  typeInTurn(state, "");
}
BENCHMARK(BM_KeystrokeInAnEmptyTextFieldOfAThousandControlsToFrame)->Unit(benchmark::kMicrosecond);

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
