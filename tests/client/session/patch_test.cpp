#include <gtest/gtest.h>

#include "client/src/models/control.h"
#include "client/src/models/weak_value_map.h"
#include "support/session_harness.h"

namespace zorv {
namespace {

using testing::SessionHarness;

struct NotifyCounter {
  explicit NotifyCounter(const ControlPtr& c) : control(c) {
    id = c->addListener([this] { ++count; });
  }
  ~NotifyCounter() { control->removeListener(id); }
  ControlPtr control;
  ui::Listenable::ListenerId id;
  int count = 0;
};

Value text(std::int64_t id, const std::string& value) {
  return Value::map({{"_c", "Text"}, {"_i", id}, {"value", value}});
}

// A page with two columns:
//   page(1) { controls: [ col(10) {controls: [t11 "a", t12 "b", t13 "c"]},
//                         col(20) {controls: [t21 "x"], meta: {k: 1}} ] }
class PatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = Control::fromMap(
        ValueMap{{"_c", "Page"},
                 {"_i", 100},
                 {"controls",
                  Value::list({Value::map({{"_c", "Column"},
                                           {"_i", 10},
                                           {"controls", Value::list({text(11, "a"), text(12, "b"),
                                                                     text(13, "c")})}}),
                               Value::map({{"_c", "Column"},
                                           {"_i", 20},
                                           {"controls", Value::list({text(21, "x")})},
                                           {"meta", Value::map({{"k", 1}})}})})}},
        h.backend);
  }

  ControlPtr byId(std::int64_t id) { return h.backend->controlIndex().get(id); }
  void patch(const ControlPtr& c, std::initializer_list<Value> items) {
    c->applyPatch(ValueList(items), h.backend);
  }
  std::vector<std::int64_t> ids(const ControlPtr& c, const std::string& name = "controls") {
    std::vector<std::int64_t> out;
    for (const auto& item : *c->properties().get(name).asList())
      out.push_back(item.asControl()->id());
    return out;
  }
  std::string errorOf(const ControlPtr& c, std::initializer_list<Value> items) {
    try {
      patch(c, items);
    } catch (const ControlError& e) {
      return e.what();
    }
    return "";
  }

  SessionHarness h;
  ControlPtr root;
};

TEST_F(PatchTest, ReplaceSetsAPropertyAndNotifiesItsControl) {
  auto t = byId(11);
  NotifyCounter tCount(t), colCount(byId(10));
  patch(t, {Value::list({0}), Value::list({0, 0, "value", "y"})});
  EXPECT_EQ(t->get<std::string>("value", ""), "y");
  EXPECT_EQ(tCount.count, 1);
  EXPECT_EQ(colCount.count, 0);
  // "visible" is also the parent's business.
  patch(t, {Value::list({0}), Value::list({0, 0, "visible", false})});
  EXPECT_EQ(tCount.count, 2);
  EXPECT_EQ(colCount.count, 1);
}

TEST_F(PatchTest, AddInsertsAControlIntoAListAndIndexesIt) {
  auto col = byId(10);
  NotifyCounter colCount(col);
  patch(col, {Value::list({0, Value::map({{"controls", Value::list({1})}})}),
              Value::list({1, 1, 0, text(9, "x")})});
  EXPECT_EQ(ids(col), (std::vector<std::int64_t>{9, 11, 12, 13}));
  ASSERT_NE(byId(9), nullptr);
  EXPECT_EQ(byId(9)->parent(), col);
  EXPECT_EQ(colCount.count, 1);

  // Into a map (a control's own properties, and a plain map).
  patch(col, {Value::list({0}), Value::list({1, 0, "spacing", 8})});
  EXPECT_EQ(col->get<std::int64_t>("spacing", 0), 8);
  auto other = byId(20);
  patch(other,
        {Value::list({0, Value::map({{"meta", Value::list({1})}})}), Value::list({1, 1, "j", 2})});
  EXPECT_EQ(other->get("meta").asMap()->get("j").asInt(), 2);
}

TEST_F(PatchTest, RemoveTakesFromListsAndMapsAndReleasesTheControl) {
  auto col = byId(10);
  NotifyCounter colCount(col);
  patch(col,
        {Value::list({0, Value::map({{"controls", Value::list({1})}})}), Value::list({2, 1, 1})});
  EXPECT_EQ(ids(col), (std::vector<std::int64_t>{11, 13}));
  EXPECT_EQ(byId(12), nullptr);
  EXPECT_EQ(colCount.count, 1);
  patch(col, {Value::list({0}), Value::list({2, 0, "controls"})});
  EXPECT_FALSE(col->properties().contains("controls"));
}

TEST_F(PatchTest, MoveWithinOneListNotifiesOnce) {
  auto col = byId(10);
  auto third = byId(13);
  NotifyCounter colCount(col);
  patch(col, {Value::list({0, Value::map({{"controls", Value::list({1})}})}),
              Value::list({3, 1, 2, 1, 0})});
  EXPECT_EQ(ids(col), (std::vector<std::int64_t>{13, 11, 12}));
  EXPECT_EQ(byId(13), third);  // the same object, still indexed
  EXPECT_EQ(colCount.count, 1);
}

TEST_F(PatchTest, MoveBetweenControlsNotifiesBothAndReparents) {
  auto left = byId(10), right = byId(20);
  auto moved = byId(12);
  NotifyCounter leftCount(left), rightCount(right);
  // Node 1: left's controls, node 2: right's controls, both under the page.
  patch(
      root,
      {Value::list(
           {0,
            Value::map(
                {{"controls",
                  Value::list(
                      {3,
                       Value::map(
                           {{"0", Value::list({4, Value::map({{"controls", Value::list({1})}})})},
                            {"1", Value::list(
                                      {5, Value::map({{"controls", Value::list({2})}})})}})})}})}),
       Value::list({3, 1, 1, 2, 1})});
  EXPECT_EQ(ids(left), (std::vector<std::int64_t>{11, 13}));
  EXPECT_EQ(ids(right), (std::vector<std::int64_t>{21, 12}));
  EXPECT_EQ(byId(12), moved);
  EXPECT_EQ(moved->parent(), right);
  EXPECT_EQ(leftCount.count, 1);
  EXPECT_EQ(rightCount.count, 1);

  // Between plain maps.
  patch(root,
        {Value::list(
             {0,
              Value::map(
                  {{"controls",
                    Value::list(
                        {3, Value::map(
                                {{"1", Value::list(
                                           {4, Value::map({{"meta", Value::list({1})}})})}})})}})}),
         Value::list({3, 1, "k", 1, "renamed"})});
  EXPECT_EQ(right->get("meta").asMap()->keys(), (std::vector<std::string>{"renamed"}));
}

TEST_F(PatchTest, FailureKeepsEarlierOperations) {
  auto col = byId(10);
  NotifyCounter colCount(col);
  EXPECT_EQ(errorOf(col, {Value::list({0}), Value::list({0, 0, "a", 1}),
                          Value::list({7, 0, "b", 2}), Value::list({0, 0, "c", 3})}),
            "Unknown patch operation: 7");
  EXPECT_EQ(col->get<std::int64_t>("a", 0), 1);
  EXPECT_FALSE(col->properties().contains("c"));
  EXPECT_EQ(colCount.count, 1);
}

TEST_F(PatchTest, ErrorsNameTheOffendingPart) {
  auto col = byId(10);
  EXPECT_EQ(errorOf(col, {Value::list({0})}),
            "Patch must be a list with at least 2 elements: tree_index, operation");
  auto atSpacing = Value::list({0, Value::map({{"spacing", Value::list({1})}})});
  col->update({{"spacing", 4}}, false);
  EXPECT_EQ(errorOf(col, {atSpacing, Value::list({1, 1, 0, 1})}),
            "Add operation can be applied to lists or maps: [1, 1, 0, 1]");
  EXPECT_EQ(errorOf(col, {atSpacing, Value::list({2, 1, 0})}),
            "Remove operation can be applied to lists or maps: [2, 1, 0]");
  EXPECT_EQ(errorOf(col, {Value::list({0, Value::map({{"controls", Value::list({1})}})}),
                          Value::list({3, 1, 0, 0, "x"})}),
            "Move operation can only be applied to lists or maps: [3, 1, 0, 0, x]");
  // Wrong shapes are failures too, never crashes.
  EXPECT_NE(errorOf(col, {Value::list({0}), Value::list({0, 5, "a", 1})}), "");  // unknown node
  EXPECT_NE(errorOf(col, {Value::list({0}), Value(3)}), "");                     // not a list
  EXPECT_NE(errorOf(col, {Value("x"), Value::list({0, 0, "a", 1})}), "");        // bad index
  EXPECT_NE(errorOf(col, {Value::list({0}), Value::list({0, 0})}), "");          // too short
}

TEST_F(PatchTest, RefusedMovesLoseNothing) {
  auto col = byId(10);
  auto controlsNode = Value::list({0, Value::map({{"controls", Value::list({1})}})});
  // Destination out of range: checked before the element is taken out.
  EXPECT_NE(errorOf(col, {controlsNode, Value::list({3, 1, 0, 1, 9})}), "");
  EXPECT_EQ(ids(col), (std::vector<std::int64_t>{11, 12, 13}));

  // A control moved into its own subtree would contain itself.
  auto page = root;
  std::string error = errorOf(
      page,
      {Value::list(
           {0, Value::map(
                   {{"controls",
                     Value::list(
                         {1, Value::map({{"0", Value::list(
                                                   {2, Value::map({{"controls",
                                                                    Value::list({3})}})})}})})}})}),
       Value::list({3, 1, 0, 3, 0})});
  EXPECT_NE(error.find("inside itself"), std::string::npos) << error;
  EXPECT_EQ(ids(page), (std::vector<std::int64_t>{10, 20}));
  EXPECT_EQ(ids(col), (std::vector<std::int64_t>{11, 12, 13}));
}

}  // namespace
}  // namespace zorv
