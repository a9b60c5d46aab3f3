/*
 * Applies patches to a small control tree and checks the result, the notifications, the index and
 * the errors. A patch is a list: first a tree index that numbers the containers to be touched,
 * then operations that name them by number. Code 0 replaces, 1 adds, 2 removes and 3 moves, as [3,
 * from node, from key, to node, to key]. Operations run in order, and a failing one stops the
 * patch without undoing those before it. The later tests hold the tree to its depth limit and
 * check that a refused change leaves it as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "client/src/models/control.h"
#include "client/src/models/weak_value_map.h"
#include "support/session_harness.h"

namespace zorv {
namespace {

using testing::SessionHarness;

// Counts one control's notifications while in scope. The listener captures this, so a counter must
// stay where it was built; the ControlPtr keeps the control alive until the destructor has removed
// the listener.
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
  // The index is weak, so root is what keeps the whole tree alive; the columns and texts are owned
  // through their parents.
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
  // Returns the message of a ControlError, or "" when the patch went through. An exception of
  // another type is not caught here and fails the test.
  std::string errorOf(const ControlPtr& c, std::initializer_list<Value> items) {
    try {
      patch(c, items);
    } catch (const ControlError& e) {
      return e.what();
    }
    return "";
  }

  // Declared before root and so destroyed after it: the fixture's tree is released while the
  // session still exists.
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
  // The index gives the number 1 to the list under "controls" of node 0, the patched control. [1,
  // 1, 0, x] then adds x to node 1 at position 0.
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
  // No test variable holds the removed control, so taking it from the list releases it and its
  // index entry goes too.
  EXPECT_EQ(byId(12), nullptr);
  EXPECT_EQ(colCount.count, 1);
  patch(col, {Value::list({0}), Value::list({2, 0, "controls"})});
  EXPECT_FALSE(col->properties().contains("controls"));
}

TEST_F(PatchTest, MoveWithinOneListNotifiesOnce) {
  auto col = byId(10);
  auto third = byId(13);
  NotifyCounter colCount(col);
  // Takes item 2 of node 1 to position 0 of the same node: 11, 12, 13 becomes 13, 11, 12.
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
  // Item 1 of [11, 12, 13] went to position 1 of [21]. In the index, list positions are string
  // keys, and the numbers need not follow tree order: 3, 4 and 5 only lead to the two lists.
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
  // Both ends are node 1, the "meta" map, so moving "k" to "renamed" just renames the key.
  EXPECT_EQ(right->get("meta").asMap()->keys(), (std::vector<std::string>{"renamed"}));
}

TEST_F(PatchTest, FailureKeepsEarlierOperations) {
  auto col = byId(10);
  NotifyCounter colCount(col);
  EXPECT_EQ(errorOf(col, {Value::list({0}), Value::list({0, 0, "a", 1}),
                          Value::list({7, 0, "b", 2}), Value::list({0, 0, "c", 3})}),
            "Unknown patch operation: 7");
  EXPECT_EQ(col->get<std::int64_t>("a", 0), 1);
  // The operation after the unknown one was never reached, while the one before it stays applied
  // and is still notified.
  EXPECT_FALSE(col->properties().contains("c"));
  EXPECT_EQ(colCount.count, 1);
}

TEST_F(PatchTest, CodesOutsideTheTableAreRefusedByTheirFullValue) {
  auto col = byId(10);
  // Codes past 32 bits once narrowed to "add" (2^32 + 1) and "replace" (2^32).
  const Value codes[] = {Value(std::int64_t{4294967297}),
                         Value(std::int64_t{4294967296}),
                         Value(std::int64_t{-1}),
                         Value(4),
                         Value(INT64_MIN),
                         Value("1")};
  // The other items fit both add and replace, so a code mistaken for either would set "spacing".
  // INT64_MIN also has 0 in its low 32 bits, and the string "1" is refused although it prints like
  // the code for add.
  for (const Value& code : codes) {
    SCOPED_TRACE(code.toString());
    EXPECT_EQ(errorOf(col, {Value::list({0}), Value::list({code, 0, "spacing", 1})}),
              "Unknown patch operation: " + code.toString());
    EXPECT_FALSE(col->properties().contains("spacing"));
  }
}

// `depth` controls, each the "content" of the one above; ids from `firstId` downwards.
Value chain(int depth, std::int64_t firstId) {
  // Built from the bottom up, since each map needs its content ready. chain(3, 10) gives Box 10,
  // Box 11, Leaf 12, so the deepest id is firstId + depth - 1.
  Value inner = Value::map({{"_c", "Leaf"}, {"_i", firstId + depth - 1}});
  for (int i = depth - 2; i >= 0; --i) {
    inner = Value::map({{"_c", "Box"}, {"_i", firstId + i}, {"content", inner}});
  }
  return inner;
}

TEST_F(PatchTest, APatchThatWouldMakeTheTreeTooDeepIsRefusedAndTheTreeGoesOn) {
  // Each patch stays small and shallow; together they would grow the tree without end.
  patch(root, {Value::list({0}), Value::list({1, 0, "deep", chain(400, 1000)})});
  auto bottom = byId(1399);
  ASSERT_NE(bottom, nullptr);
  // The root is at depth 0 and the chain starts at 1, so its 400 controls end at 400; the next 400
  // end at 800.
  EXPECT_EQ(bottom->depth(), 400);
  patch(bottom, {Value::list({0}), Value::list({1, 0, "content", chain(400, 2000)})});
  bottom = byId(2399);
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(bottom->depth(), 800);

  // Another 400 would end at depth 1200. This patch is no bigger than the two before it, so the
  // check must count from where the value lands.
  std::string error =
      errorOf(bottom, {Value::list({0}), Value::list({1, 0, "content", chain(400, 3000)})});
  EXPECT_EQ(error, "The control tree would be deeper than 1000 levels");
  EXPECT_FALSE(bottom->properties().contains("content"));
  EXPECT_EQ(byId(3000), nullptr);  // nothing of the refused value stays indexed
  // A plain-map chain is as deep as a control chain.
  Value maps = Value::map({{"x", 1}});
  // 301 nested maps below depth 800 pass the limit without holding a single control.
  for (int i = 0; i < 300; ++i) maps = Value::map({{"m", maps}});
  EXPECT_EQ(errorOf(bottom, {Value::list({0}), Value::list({0, 0, "data", maps})}), error);
  // The same goes for a registration-style merge below the bottom.
  EXPECT_THROW(bottom->update({{"content", chain(400, 3000)}}, false), ControlError);

  // Smaller changes still apply, and the deep tree reads and compares as any other.
  patch(bottom, {Value::list({0}), Value::list({1, 0, "content", chain(150, 3000)})});
  EXPECT_EQ(byId(3149)->depth(), 950);
  EXPECT_NE(root->toString().find("content"), std::string::npos);
  EXPECT_TRUE(deepEquals(Value(root->toMap()), Value(root->toMap())));
}

TEST_F(PatchTest, AMovedSubtreeCarriesItsDepthAndCannotGoPastTheLimit) {
  patch(root, {Value::list({0}), Value::list({1, 0, "deep", chain(600, 1000)})});
  auto holder = byId(1599);  // depth 600: its properties sit at 601
  patch(holder,
        {Value::list({0}), Value::list({1, 0, "left", chain(300, 2000)}),
         Value::list({1, 0, "box", Value::map({{"inner", Value::map({})}})}),
         Value::list({1, 0, "box2", Value::map({{"a", Value::map({{"b", Value::map({})}})}})})});
  EXPECT_EQ(byId(2299)->depth(), 900);
  // Node 1: "box"."inner" (entries at 603); node 2: "box2"."a"."b" (entries at 604).
  auto index = Value::list(
      {0, Value::map(
              {{"box", Value::list({3, Value::map({{"inner", Value::list({1})}})})},
               {"box2",
                Value::list(
                    {4, Value::map({{"a", Value::list(
                                              {5, Value::map({{"b", Value::list({2})}})})}})})}})});
  patch(holder, {index, Value::list({3, 0, "left", 1, "moved"})});
  // The top went from 601 to 603, and the bottom follows by the same 2, from 900 to 902.
  EXPECT_EQ(byId(2000)->depth(), 603);
  EXPECT_EQ(byId(2299)->depth(), 902);

  // Grown to the last level allowed, the chain may not go one level further down.
  patch(byId(2299), {Value::list({0}), Value::list({1, 0, "content", chain(97, 3000)})});
  EXPECT_EQ(byId(3096)->depth(), 999);
  // Entries of "b" sit one level lower, at 604, which would push the bottom from 999 to 1000. The
  // limit is checked against the deepest descendant, not just the control being moved.
  std::string error = errorOf(holder, {index, Value::list({3, 1, "moved", 2, "y"})});
  EXPECT_EQ(error, "The control tree would be deeper than 1000 levels");
  const Value& inner = holder->get("box").asMap()->get("inner");
  EXPECT_EQ(inner.asMap()->get("moved").asControl(), byId(2000));  // nothing was taken out
  EXPECT_EQ(byId(3096)->depth(), 999);

  // Moved up first, it has room again.
  patch(holder, {index, Value::list({3, 1, "moved", 0, "back"})});
  // Back under the holder the top is at 601 again, so the bottom rises from 999 to 997 and two
  // more levels fit.
  EXPECT_EQ(byId(3096)->depth(), 997);
  patch(byId(3096), {Value::list({0}), Value::list({1, 0, "content", chain(2, 4000)})});
  EXPECT_EQ(byId(4001)->depth(), 999);
}

TEST_F(PatchTest, ErrorsNameTheOffendingPart) {
  auto col = byId(10);
  EXPECT_EQ(errorOf(col, {Value::list({0})}),
            "Patch must be a list with at least 2 elements: tree_index, operation");
  auto atSpacing = Value::list({0, Value::map({{"spacing", Value::list({1})}})});
  // The index may lead to a plain number; it is the operation that fails on finding node 1 is no
  // list or map.
  col->update({{"spacing", 4}}, false);
  EXPECT_EQ(errorOf(col, {atSpacing, Value::list({1, 1, 0, 1})}),
            "Add operation can be applied to lists or maps: [1, 1, 0, 1]");
  EXPECT_EQ(errorOf(col, {atSpacing, Value::list({2, 1, 0})}),
            "Remove operation can be applied to lists or maps: [2, 1, 0]");
  // Node 1 is a list and node 0 a property map: a move needs the same kind of container at both
  // ends.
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
  // The list has 3 items, so position 9 is refused. Had item 0 been taken out first, it would now
  // be lost.
  EXPECT_EQ(ids(col), (std::vector<std::int64_t>{11, 12, 13}));

  // A control moved into its own subtree would contain itself.
  auto page = root;
  // Node 1 is the page's list and node 3 the list inside its item 0, column 10. The move would
  // take the column off the page and make it its own descendant.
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
