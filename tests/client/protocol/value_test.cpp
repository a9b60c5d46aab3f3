#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/src/protocol/value.h"
#include "support/test_util.h"

namespace zorv {
namespace {

TEST(ValueMap, KeepsOrderThroughSetRemoveAndCompaction) {
  ValueMap m;
  for (int i = 0; i < 100; ++i) m.set("k" + std::to_string(i), Value(i));
  // Remove most entries (forcing the hole compaction) and check order and lookups survive.
  for (int i = 0; i < 100; ++i) {
    if (i % 10 != 3) {
      EXPECT_TRUE(m.remove("k" + std::to_string(i)));
    }
  }
  EXPECT_FALSE(m.remove("k0"));
  m.set("k13", Value("replaced"));
  m["new"] = Value(true);
  std::vector<std::string> expected;
  for (int i = 3; i < 100; i += 10) expected.push_back("k" + std::to_string(i));
  expected.push_back("new");
  EXPECT_EQ(m.keys(), expected);
  EXPECT_EQ(m.size(), expected.size());
  EXPECT_EQ(m.get("k13"), Value("replaced"));
  EXPECT_EQ(m.get("k93"), Value(93));
  EXPECT_EQ(m.find("k4"), nullptr);
  EXPECT_TRUE(m.get("absent").isNull());

  // Removed and added again: found at its new place, past the old slot.
  ValueMap big;
  for (int i = 0; i < 20; ++i) big.set("k" + std::to_string(i), Value(i));
  big.remove("k5");
  big.set("k5", Value("again"));
  EXPECT_EQ(big.get("k5"), Value("again"));
  EXPECT_EQ(big.keys().back(), "k5");
  EXPECT_EQ(big.size(), 20u);

  ValueMap copy = m;  // a copy has its own index
  copy.remove("k3");
  EXPECT_TRUE(m.contains("k3"));
  EXPECT_EQ(copy.get("k23"), Value(23));
}

TEST(ValueMap, EraseIfDropsTheChosenKeysInOnePassAndKeepsTheRest) {
  for (int size : {4, 40}) {  // searched linearly, and through the index
    ValueMap m;
    m.set("_c", Value("Text"));
    m.set("_i", Value(7));
    for (int i = 0; i < size; ++i) m.set("k" + std::to_string(i), Value(i));
    m.remove("k1");  // a removed entry stays out
    std::size_t removed =
        m.eraseIf([](std::string_view key) { return key == "_c" || key == "_i" || key == "k2"; });
    EXPECT_EQ(removed, 3u);
    std::vector<std::string> expected{"k0"};
    for (int i = 3; i < size; ++i) expected.push_back("k" + std::to_string(i));
    EXPECT_EQ(m.keys(), expected);
    EXPECT_EQ(m.size(), expected.size());
    EXPECT_FALSE(m.contains("_c"));
    EXPECT_EQ(m.get("k" + std::to_string(size - 1)), Value(size - 1));
    m.set("_c", Value("again"));  // the index still finds and places keys
    EXPECT_EQ(m.keys().back(), "_c");
    EXPECT_EQ(m.get("_c"), Value("again"));
  }
}

// When only leading keys go (a control's "_c" and "_i"), the rest stay in place: the map must
// then read, grow, shrink, copy and move as if those keys had never been there.
TEST(ValueMap, AMapWhoseLeadingKeysWereErasedBehavesAsIfTheyWereNeverThere) {
  auto keysFrom = [](int from, int to) {
    std::vector<std::string> keys;
    for (int i = from; i < to; ++i) keys.push_back("k" + std::to_string(i));
    return keys;
  };
  for (int size : {4, 40}) {  // searched linearly, and through the index
    SCOPED_TRACE(size);
    ValueMap m;
    m.set("_c", Value("Text"));
    m.set("_i", Value(7));
    for (int i = 0; i < size; ++i) m.set("k" + std::to_string(i), Value(i));
    EXPECT_EQ(m.eraseIf([](std::string_view key) { return key == "_c" || key == "_i"; }), 2u);
    EXPECT_EQ(m.keys(), keysFrom(0, size));
    EXPECT_EQ(m.size(), static_cast<std::size_t>(size));
    EXPECT_EQ(m.find("_c"), nullptr);
    EXPECT_EQ(m.find(""), nullptr);  // the erased entries' places hold no key either
    EXPECT_EQ(m.get("k" + std::to_string(size - 1)), Value(size - 1));
    int visited = 0;
    m.forEachValue([&](Value& v) { EXPECT_EQ(v, Value(visited++)); });
    EXPECT_EQ(visited, size);

    ValueMap copy = m;
    EXPECT_EQ(copy.keys(), m.keys());
    ValueMap moved = std::move(copy);
    EXPECT_EQ(moved.keys(), m.keys());
    EXPECT_EQ(copy.size(), 0u);  // NOLINT(bugprone-use-after-move): a moved-from map is empty
    copy.set("fresh", Value(1));
    EXPECT_EQ(copy.keys(), std::vector<std::string>{"fresh"});

    // Removing down to one key (compacting on the way), growing again, and a general erase.
    for (int i = 0; i + 1 < size; ++i) EXPECT_TRUE(m.remove("k" + std::to_string(i)));
    EXPECT_EQ(m.keys(), keysFrom(size - 1, size));
    m.set("_c", Value("again"));
    EXPECT_EQ(m.keys().back(), "_c");
    EXPECT_EQ(m.eraseIf([&](std::string_view key) { return key == "_c"; }), 1u);
    EXPECT_EQ(m.keys(), keysFrom(size - 1, size));
    EXPECT_EQ(m.eraseIf([](std::string_view) { return true; }), 1u);
    EXPECT_TRUE(m.empty());
    m.set("k0", Value(0));
    EXPECT_EQ(m.keys(), keysFrom(0, 1));
  }
}

// Every kind survives copies and moves with its payload, and a value given another payload
// lets go of the one it held.
// Lists and maps carved from a block: the pieces come from the block while it has room and
// from the heap after; copies go to the heap, moves keep their pieces, and the block lives as
// long as the last piece or allocator naming it (the sanitized build checks that it is
// neither freed early nor kept).
TEST(ValueBlock, ContainersTakeTheirRoomFromTheBlockAndKeepItAlive) {
  ValueBlock* block = ValueBlock::create(1024);
  ValueList list{BlockAllocator<Value>(block)};
  list.reserve(8);
  ValueMap map(block);
  map.reserve(4);
  map.set("a", Value(1));
  map.set("b", Value("two"));
  const std::size_t left = block->left();
  block->release();  // the containers hold it from here on

  for (int i = 0; i < 8; ++i) list.emplace_back(i);
  EXPECT_TRUE(block->holds(list.data()));
  EXPECT_LT(left, 1024u - 8 * sizeof(Value));

  ValueList copy = list;
  EXPECT_FALSE(block->holds(copy.data()));
  EXPECT_EQ(copy.size(), 8u);

  const Value* before = list.data();
  ValueList moved = std::move(list);
  EXPECT_EQ(moved.data(), before);

  // Growing past the block's room goes to the heap.
  for (int i = 0; i < 100; ++i) moved.emplace_back(i);
  EXPECT_FALSE(block->holds(moved.data()));
  EXPECT_EQ(moved[107].asInt(), 99);

  // A map moved out of its holder keeps its entries readable after everything else is gone.
  ValueMap kept = std::move(map);
  copy.clear();
  moved = ValueList();
  list = ValueList();
  EXPECT_EQ(kept.get("b").asString(), "two");
  kept.set("c", Value(3.5));
  EXPECT_EQ(Value(std::make_shared<ValueMap>(kept)).toString(), "{a: 1, b: two, c: 3.5}");
}

TEST(Value, CopiesAndMovesKeepEveryKindAndReleaseWhatTheyReplace) {
  auto list = std::make_shared<ValueList>(ValueList{Value(1)});
  auto map = std::make_shared<ValueMap>(ValueMap{{"a", Value(2)}});
  Bytes bytes(std::string_view("xyz"));
  DateTime local = DateTime::utc(2024, 1, 2, 3, 4, 5);
  local.isLocal = true;
  std::vector<Value> values{Value(),
                            Value(true),
                            Value(-5),
                            Value(2.5),
                            Value("a text longer than any small-string buffer"),
                            Value("short"),
                            Value(bytes),
                            Value(list),
                            Value(map),
                            Value(testutil::opaqueControl()),
                            Value(local),
                            Value(TimeOfDay{23, 59}),
                            Value(TimeSpan{-7})};
  for (const Value& v : values) {
    Value copy = v;
    EXPECT_EQ(copy, v) << v.toString();
    EXPECT_TRUE(deepEquals(copy, v)) << v.toString();
    Value moved = std::move(copy);
    EXPECT_EQ(moved, v) << v.toString();
    Value assigned(42);
    assigned = moved;
    EXPECT_EQ(assigned, v) << v.toString();
    assigned = std::move(moved);
    EXPECT_EQ(assigned, v) << v.toString();
  }
  EXPECT_TRUE(values[10].asDateTime().isLocal);
  EXPECT_NE(Value(local), Value(DateTime::utc(2024, 1, 2, 3, 4, 5)));  // local vs UTC
  EXPECT_EQ(values[6].asBytes().data(), bytes.data());                 // still a view

  EXPECT_EQ(list.use_count(), 2);  // `values` and `list`
  values[7] = Value(3);
  values[8] = Value("other");
  EXPECT_EQ(list.use_count(), 1);
  EXPECT_EQ(map.use_count(), 1);
  Value text("a text longer than any small-string buffer");
  EXPECT_EQ(text.takeString(), "a text longer than any small-string buffer");
  EXPECT_EQ(text.asString(), "");
}

TEST(Value, EqualityIsByValueForScalarsAndByIdentityForSharedKinds) {
  EXPECT_EQ(Value(1), Value(1.0));
  EXPECT_NE(Value(1), Value("1"));
  EXPECT_NE(Value(), Value(false));
  EXPECT_EQ(Value(TimeOfDay{9, 5}), Value(TimeOfDay{9, 5}));

  Value a = Value::list({Value(1)});
  Value b = Value::list({Value(1)});
  EXPECT_NE(a, b);  // equal contents, different lists
  EXPECT_EQ(a, Value(a.asList()));
  EXPECT_TRUE(deepEquals(a, b));
  EXPECT_EQ(deepHash(a), deepHash(b));

  Value m1 = Value::map({{"x", Value(1)}, {"y", Value(2)}});
  Value m2 = Value::map({{"x", Value(1)}, {"y", Value(2)}});
  Value m3 = Value::map({{"y", Value(2)}, {"x", Value(1)}});
  EXPECT_NE(m1, m2);
  EXPECT_TRUE(deepEquals(m1, m2));
  EXPECT_FALSE(deepEquals(m1, m3));  // order is part of a map's content
  EXPECT_EQ(deepHash(Value(1)), deepHash(Value(1.0)));

  Bytes bytes(std::string_view("abc"));
  EXPECT_EQ(Value(bytes), Value(bytes));
  EXPECT_NE(Value(bytes), Value(Bytes(std::string_view("abc"))));
  EXPECT_TRUE(deepEquals(Value(bytes), Value(Bytes(std::string_view("abc")))));

  auto c = testutil::opaqueControl();
  EXPECT_EQ(Value(c), Value(c));
  EXPECT_NE(Value(c), Value(testutil::opaqueControl()));
  EXPECT_TRUE(Value(ControlPtr()).isNull());
}

TEST(Value, AccessorsNameBothKindsOnMismatch) {
  struct Case {
    std::function<void()> read;
    std::string error;
  };
  std::vector<Case> cases = {
      {[] { Value(1.5).asInt(); }, "type 'double' is not a subtype of type 'int'"},
      {[] { Value("x").asMap(); }, "type 'String' is not a subtype of type 'Map'"},
      {[] { Value().asString(); }, "type 'Null' is not a subtype of type 'String'"},
      {[] { Value::list().asBool(); }, "type 'List' is not a subtype of type 'bool'"},
      {[] { Value(TimeSpan{1}).asDateTime(); },
       "type 'Duration' is not a subtype of type 'DateTime'"},
  };
  for (const auto& c : cases) {
    try {
      c.read();
      ADD_FAILURE() << "no error; expected " << c.error;
    } catch (const ValueTypeError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
  EXPECT_EQ(Value(3).asDouble(), 3.0);  // integers widen
}

TEST(Value, TextFormsReadLikeTheProtocolLog) {
  Value envelope = Value::list(
      {Value(2),
       Value::map({{"id", Value(1)},
                   {"patch", Value::list({Value(1.0), Value(0.25), Value(), Value(true)})},
                   {"b", Value(Bytes(std::string_view("xyz")))},
                   {"t", Value("hi there")}})});
  EXPECT_EQ(envelope.toString(),
            "[2, {id: 1, patch: [1.0, 0.25, null, true], b: Uint8List(3 bytes), t: hi there}]");
  EXPECT_EQ(Value(DateTime::utc(2024, 5, 6, 7, 8, 9)).toString(), "2024-05-06T07:08:09.000+00:00");
  EXPECT_EQ(Value(DateTime::utc(1969, 12, 31, 23, 59, 59, 1)).toString(),
            "1969-12-31T23:59:59.000001+00:00");
  EXPECT_EQ(Value(TimeOfDay{9, 5}).toString(), "TimeOfDay(09:05)");
  EXPECT_EQ(Value(TimeSpan{-1500000}).toString(), "-0:00:01.500000");
  EXPECT_EQ(Value(1e21).toString(), "1e+21");
  // The shape form keeps everything but the texts, at any depth.
  EXPECT_EQ(envelope.shapeString(),
            "[2, {id: 1, patch: [1.0, 0.25, null, true], b: Uint8List(3 bytes), t: <8 bytes of "
            "text>}]");
}

}  // namespace
}  // namespace zorv
