// A one-property patch on a small and on a large control tree. The patch engine must cost in
// proportion to the patch, not to the tree: the rows for 10 and for 10,000 controls should
// match within noise.
//   Patch/Direct   - applyPatch on the control itself (what the session does after the lookup)
//   Patch/ViaPath  - the same change addressed from the page through a tree-index path
//   Patch/Session  - the whole receive path: message body, id lookup, patch, notification

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/session_fakes.h"
#include "client/src/models/control.h"
#include "client/src/models/weak_value_map.h"
#include "client/src/utils/debug_print.h"
#include "client/src/zorv_backend.h"
#include "toolkit/foundation/clock.h"

namespace {

using namespace zorv;

// `rows` rows of 5 controls: a container holding a row with an icon, a text and a button.
// Ids: row r has container 100+5r, row 101+5r, icon 102+5r, text 103+5r, button 104+5r.
Value rowsOf(int rows) {
  auto list = std::make_shared<ValueList>();
  for (int r = 0; r < rows; ++r) {
    std::int64_t base = 100 + 5 * r;
    list->push_back(Value::map(
        {{"_c", "Container"},
         {"_i", base},
         {"bgcolor", "#1f6feb"},
         {"padding", Value::map({{"left", 8}, {"top", 4}, {"right", 8}, {"bottom", 4}})},
         {"content",
          Value::map(
              {{"_c", "Row"},
               {"_i", base + 1},
               {"spacing", 10},
               {"controls",
                Value::list({Value::map({{"_c", "Icon"}, {"_i", base + 2}, {"name", 0xe88a}}),
                             Value::map({{"_c", "Text"},
                                         {"_i", base + 3},
                                         {"value", "row " + std::to_string(r)},
                                         {"size", 14.0}}),
                             Value::map({{"_c", "Button"},
                                         {"_i", base + 4},
                                         {"text", "Open"},
                                         {"on_click", true}})})}})}}));
  }
  return Value(list);
}

struct Session {
  explicit Session(int controls) {
    setDebugPrintHook([](std::string_view) {});
    backend = ZorvBackend::create(bench::backendOptions(bench::deliveringTo(deliver)));
    backend->updatePageSize(ui::Size(800, 600));
    backend->onRouteUpdated("/");
    clock.flush();
    rows = controls / 5;
    auto patch = std::make_shared<ValueMap>(ValueMap{{"controls", rowsOf(rows)}});
    deliver(
        Message(MessageAction::registerClient,
                std::make_shared<ValueMap>(ValueMap{
                    {"session_id", nullptr}, {"page_patch", Value(patch)}, {"error", nullptr}})));
    clock.flush();
    // The text in the middle row, with a view listening to it as the renderer would.
    target = backend->controlIndex().get(103 + 5 * (rows / 2));
    listener = target->addListener([this] { ++rebuilds; });
  }
  ~Session() {
    target->removeListener(listener);
    backend->dispose();
    setDebugPrintHook({});
  }

  ui::ManualClock clock;
  ui::ScopedClock scoped{clock};
  ChannelMessageCallback deliver;
  std::shared_ptr<ZorvBackend> backend;
  int rows = 0;
  ControlPtr target;
  ui::Listenable::ListenerId listener = 0;
  std::int64_t rebuilds = 0;
};

void PatchDirect(benchmark::State& state) {
  Session s(static_cast<int>(state.range(0)));
  Value values[] = {Value("a"), Value("b")};
  ValueList patches[2];
  for (int i = 0; i < 2; ++i) {
    patches[i] = {Value::list({0}), Value::list({0, 0, "value", values[i]})};
  }
  int i = 0;
  for (auto _ : state) {
    s.target->applyPatch(patches[i ^= 1], s.backend);
  }
  state.counters["rebuilds"] = static_cast<double>(s.rebuilds);
}

void PatchViaPath(benchmark::State& state) {
  Session s(static_cast<int>(state.range(0)));
  std::string row = std::to_string(s.rows / 2);
  // page.controls[row].content.controls[1] is the text.
  Value index = Value::list(
      {0,
       Value::map(
           {{"controls",
             Value::list(
                 {1,
                  Value::map(
                      {{row,
                        Value::list(
                            {2, Value::map(
                                    {{"content",
                                      Value::list(
                                          {3, Value::map(
                                                  {{"controls",
                                                    Value::list(
                                                        {4, Value::map(
                                                                {{"1",
                                                                  Value::list(
                                                                      {5})}})})}})})}})})}})})}})});
  ValueList patches[2] = {{index, Value::list({0, 5, "value", "a"})},
                          {index, Value::list({0, 5, "value", "b"})}};
  int i = 0;
  for (auto _ : state) {
    s.backend->page()->applyPatch(patches[i ^= 1], s.backend);
  }
  if (s.rebuilds == 0) state.SkipWithError("the patch did not reach the text");
  state.counters["rebuilds"] = static_cast<double>(s.rebuilds);
}

void PatchSession(benchmark::State& state) {
  Session s(static_cast<int>(state.range(0)));
  Message messages[2] = {
      Message(MessageAction::patchControl,
              std::make_shared<ValueMap>(ValueMap{
                  {"id", s.target->id()},
                  {"patch", Value::list({Value::list({0}), Value::list({0, 0, "value", "a"})})}})),
      Message(MessageAction::patchControl,
              std::make_shared<ValueMap>(ValueMap{
                  {"id", s.target->id()},
                  {"patch", Value::list({Value::list({0}), Value::list({0, 0, "value", "b"})})}})),
  };
  int i = 0;
  for (auto _ : state) {
    s.deliver(messages[i ^= 1]);
  }
  if (s.rebuilds == 0) state.SkipWithError("the patch did not reach the text");
  state.counters["rebuilds"] = static_cast<double>(s.rebuilds);
}

BENCHMARK(PatchDirect)->Name("Patch/Direct")->Arg(10)->Arg(10000);
BENCHMARK(PatchViaPath)->Name("Patch/ViaPath")->Arg(10)->Arg(10000);
BENCHMARK(PatchSession)->Name("Patch/Session")->Arg(10)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
