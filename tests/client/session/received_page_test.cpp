// Controls built from a received message take its maps and lists over instead of copying
// them. The tree must come out exactly as when built from a map the caller keeps, and values
// that someone else still holds must never be taken.

#include <gtest/gtest.h>

#include "client/src/models/control.h"
#include "client/src/models/weak_value_map.h"
#include "client/src/transport/msgpack_codec.h"
#include "support/session_harness.h"

namespace zorv {
namespace {

using testing::SessionHarness;

// A row whose controls sit directly in a list, inside a plain map and inside a list in a
// plain map, next to plain values of every kind.
Value row() {
  return Value::map({
      {"_c", "Row"},
      {"_i", 5},
      {"spacing", 10},
      {"data", Value(Bytes(std::string_view("\x01\x02", 2)))},
      {"style", Value::map({{"shadow", Value::list({Value::map({{"color", "red"}}), nullptr})},
                            {"leading", Value::map({{"_c", "Icon"}, {"_i", 6}, {"name", 7}})},
                            {"extra", Value::list({Value::map({{"_c", "Text"}, {"_i", 7}})})}})},
      {"controls", Value::list({Value::map({{"_c", "Text"}, {"_i", 8}, {"value", "a"}}),
                                Value::map({{"_c", "C"},
                                            {"_i", 9},
                                            {"_b", Value::map({{"_c", "Text"}, {"_i", 10}})}})})},
  });
}

struct TreeFacts {
  std::string text;
  std::vector<std::pair<std::int64_t, std::int64_t>> parents;  // (id, parent id)
};

TreeFacts factsOf(const std::shared_ptr<ZorvBackend>& backend, const ControlPtr& root) {
  TreeFacts facts{root->toString(), {}};
  for (std::int64_t id = 5; id <= 10; ++id) {
    ControlPtr c = backend->controlIndex().get(id);
    if (!c) {
      facts.parents.emplace_back(id, -1);
      continue;
    }
    ControlPtr p = c->directParent();
    facts.parents.emplace_back(id, p ? p->id() : 0);
  }
  return facts;
}

TEST(ReceivedPage, BuildsTheSameTreeAsAMapTheCallerKeeps) {
  SessionHarness received;
  received.startRegistered();
  received.receive(
      MessageAction::patchControl,
      ValueMap{{"id", 1},
               {"patch", Value::list({Value::list({0}),
                                      Value::list({0, 0, "controls", Value::list({row()})})})}});
  ControlPtr page = received.backend->page();
  ASSERT_TRUE(received.backend->controlIndex().get(10));

  SessionHarness kept;
  kept.startRegistered();
  Value patch =
      Value::list({Value::list({0}), Value::list({0, 0, "controls", Value::list({row()})})});
  kept.backend->page()->applyPatch(*patch.asList(), kept.backend);

  TreeFacts a = factsOf(received.backend, page);
  TreeFacts b = factsOf(kept.backend, kept.backend->page());
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.parents, b.parents);
  // Controls inside plain maps and lists still hang under the nearest control; a component's
  // body under the component.
  EXPECT_EQ(a.parents, (std::vector<std::pair<std::int64_t, std::int64_t>>{
                           {5, 1}, {6, 5}, {7, 5}, {8, 5}, {9, 5}, {10, 9}}));
  ControlPtr r = received.backend->controlIndex().get(5);
  EXPECT_TRUE(r->properties().get("data").isBytes());
  EXPECT_FALSE(r->properties().contains("_c"));
  EXPECT_FALSE(r->properties().contains("_i"));
  EXPECT_EQ(r->type(), "Row");
  EXPECT_TRUE(received.backend->controlIndex().get(9)->notifyParent());
}

TEST(ReceivedPage, ValuesHeldElsewhereAreCopiedNotTaken) {
  SessionHarness h;
  h.startRegistered();
  ControlPtr page = h.backend->page();

  // A patch handed over whose operation the caller still holds: applied twice, both times
  // whole, and the caller's operation unchanged.
  Value op = Value::list({0, 0, "controls", Value::list({row()})});
  auto before = encodeMsgpack(op);
  page->applyPatch(ValueList{Value::list({0}), op}, h.backend);
  ControlPtr first = h.backend->controlIndex().get(6);
  page->applyPatch(ValueList{Value::list({0}), op}, h.backend);
  ControlPtr second = h.backend->controlIndex().get(6);
  EXPECT_EQ(encodeMsgpack(op), before);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(second->get<std::int64_t>("name", 0), 7);

  // A map given up but still shared: the other holder keeps it as it was.
  MapPtr map = row().asMap();
  MapPtr other = map;
  ControlPtr c = Control::fromMap(std::move(map), h.backend);
  EXPECT_EQ(other->get("_c"), Value("Row"));
  EXPECT_TRUE(other->get("style").asMap()->get("leading").isMap());
  EXPECT_NE(&c->properties(), other.get());
  EXPECT_TRUE(c->properties().get("style").asMap()->get("leading").isControl());
}

}  // namespace
}  // namespace zorv
