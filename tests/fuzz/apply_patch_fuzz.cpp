// Applies arbitrary patches (MessagePack bytes) to a small control tree. Beyond "no crash, no
// leak, no hang" it checks that the tree stays a tree whose parent links name the nearest
// control above, and that the id index never names a released control.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unordered_set>

#include "client/src/models/control.h"
#include "client/src/models/control_backend.h"
#include "client/src/models/weak_value_map.h"
#include "client/src/transport/msgpack_codec.h"
#include "client/src/utils/debug_print.h"
#include "toolkit/foundation/clock.h"

namespace {

using namespace zorv;

// The control tree's view of a session: the index, and nowhere to send to.
class IndexOnlyBackend : public ControlBackend {
 public:
  WeakValueMap& controlIndex() override { return index; }
  void updateControl(std::int64_t id, const ValueMap& props, bool notify, bool) override {
    if (auto c = index.get(id)) c->update(props, notify);
  }
  void triggerControlEvent(const Control&, const std::string&, const Value&) override {}
  void triggerControlEventById(std::int64_t, const std::string&, const Value&) override {}
  WeakValueMap index;
};

Value text(std::int64_t id) {
  return Value::map({{"_c", "Text"}, {"_i", id}, {"value", "t"}});
}

ValueMap fixture() {
  return ValueMap{
      {"_c", "Page"},
      {"_i", 1},
      {"controls",
       Value::list({Value::map({{"_c", "Column"},
                                {"_i", 10},
                                {"controls", Value::list({text(11), text(12), text(13)})},
                                {"style", Value::map({{"a", 1}, {"b", Value::list({1, 2})}})}}),
                    Value::map({{"_c", "C"}, {"_i", 20}, {"_b", text(21)}}),
                    Value::map({{"_c", "Row"},
                                {"_i", 30},
                                {"items", Value::list({Value::map({{"x", text(31)}})})}})})},
      {"window", Value::map({{"_c", "Window"}, {"_i", 2}})},
  };
}

// Walks the tree; aborts on a cycle or a parent link that is not the nearest control above.
void check(const Value& v, const Control* nearest, std::unordered_set<const void*>& seen,
           int depth) {
  if (depth > 2000) std::abort();
  const void* id = nullptr;
  if (auto m = v.ifMap()) id = m->get();
  if (auto l = v.ifList()) id = l->get();
  if (auto c = v.ifControl()) id = c->get();
  if (!id) return;
  if (!seen.insert(id).second) std::abort();  // reached twice: not a tree
  if (auto c = v.ifControl()) {
    if ((*c)->directParent().get() != nearest) std::abort();
    for (const auto& [key, item] : (*c)->properties()) check(item, c->get(), seen, depth + 1);
  } else if (auto m = v.ifMap()) {
    for (const auto& [key, item] : **m) check(item, nearest, seen, depth + 1);
  } else if (auto l = v.ifList()) {
    for (const auto& item : **l) check(item, nearest, seen, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ui::ManualClock clock;
  static bool ready = [] {
    setDebugPrintHook([](std::string_view) {});
    ui::Clock::setCurrent(&clock);
    return true;
  }();
  (void)ready;

  if (size == 0) return 0;
  // The first byte names the patched control; the rest is the patch.
  Value patch;
  try {
    patch = decodeMsgpack(Bytes(std::vector<std::uint8_t>(data + 1, data + size)));
  } catch (const std::exception&) {
    return 0;
  }

  auto backend = std::make_shared<IndexOnlyBackend>();
  ControlPtr root = Control::fromMap(fixture(), backend);
  static const std::int64_t targets[] = {1, 10, 11, 20, 21, 30, 31, 2};
  ControlPtr target = backend->index.get(targets[data[0] % 8]);
  if (!target) std::abort();
  if (const ListPtr* list = patch.ifList()) {
    try {
      target->applyPatch(**list, backend, true);
    } catch (const std::exception&) {
    }
  }

  std::unordered_set<const void*> seen;
  check(Value(root), nullptr, seen, 0);
  (void)root->toString();
  target.reset();
  root.reset();
  clock.flush();
  // With the tree gone, every control is released and nothing remains in the index.
  if (backend->index.length() != 0) std::abort();
  return 0;
}
