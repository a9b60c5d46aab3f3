/*
 * Checks when two keys count as the same, what a change notifier does when its listeners alter or
 * destroy it in the middle of a notification, and how IndexedStack switches children. The notifier
 * tests log calls through captured variables, so the order of registration and of setValue calls
 * decides the expected results. The stack test relies on keys to find the same child again after a
 * rebuild.
 */
#include <gtest/gtest.h>

#include "toolkit/foundation/change_notifier.h"
#include "toolkit/foundation/key.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/pointer_listener.h"
#include "toolkit/widgets/stack.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

TEST(KeyTest, ValueKeysCompareByTypeAndValueOthersByIdentity) {
  EXPECT_TRUE(keysEqual(valueKey(1), valueKey(1)));
  EXPECT_FALSE(keysEqual(valueKey(1), valueKey(2)));
  EXPECT_FALSE(keysEqual(valueKey(1), valueKey(1L))) << "int and long keys differ";
  EXPECT_TRUE(keysEqual(valueKey(std::string("a")), valueKey(std::string("a"))));
  KeyRef unique = UniqueKey::create();
  EXPECT_TRUE(keysEqual(unique, unique));
  EXPECT_FALSE(keysEqual(unique, UniqueKey::create()));
  EXPECT_FALSE(keysEqual(KeyRef(), valueKey(0)));
  EXPECT_TRUE(keysEqual(KeyRef(), KeyRef()));
  KeyRefHash hash;
  // The hash takes key pointers but must go by value: these are two separate key objects, and
  // equal keys have to land in the same bucket.
  EXPECT_EQ(hash(valueKey(7).get()), hash(valueKey(7).get()));
}

TEST(ChangeNotifierTest, ListenersMayRemoveThemselvesAndOthersWhileBeingNotified) {
  ValueNotifier<int> n(0);
  std::vector<std::string> calls;
  // Declared ahead of the first listener, which captures it by reference. The real id is filled in
  // before setValue runs the callbacks.
  Listenable::ListenerId second = 0;
  Listenable::ListenerId first = n.addListener([&] {
    calls.push_back("first");
    n.removeListener(first);
    n.removeListener(second);  // not called this time either
  });
  second = n.addListener([&] { calls.push_back("second"); });
  n.addListener([&] {
    calls.push_back("third");
    n.addListener([&] { calls.push_back("added"); });  // only from the next notification
  });
  n.setValue(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
  calls.clear();
  n.setValue(1);
  EXPECT_TRUE(calls.empty()) << "an equal value does not notify";
  n.setValue(2);
  // "third" registers one more listener in this round too, but that one has to wait, so "added"
  // appears just once.
  EXPECT_EQ(calls, (std::vector<std::string>{"third", "added"}));
}

// A listener may destroy the notifier it listens to, on its first notification as on later
// ones: the listeners after it are not called, and nothing of the notifier is touched again.
TEST(ChangeNotifierTest, AListenerMayDestroyItsNotifier) {
  // Destroys the notifier on its first notification, then on its third. With earlier = 2 the
  // listener in front runs three times and the one behind twice.
  for (int earlier : {0, 2}) {
    auto* n = new ValueNotifier<int>(0);
    int before = 0, after = 0;
    n->addListener([&] { ++before; });
    n->addListener([&] {
      if (n->value() == earlier + 1) {
        // The callback still writes through its capture after the delete, so the notifier must
        // keep a running listener alive beyond its own end.
        delete n;
        n = nullptr;
      }
    });
    n->addListener([&] { ++after; });
    for (int v = 1; n != nullptr; ++v) n->setValue(v);
    EXPECT_EQ(before, earlier + 1);
    EXPECT_EQ(after, earlier);
  }
}

TEST(ChangeNotifierTest, ARegistrationRemovesItsListenerWhenDestroyed) {
  ValueNotifier<int> n(0);
  int calls = 0;
  {
    ListenerRegistration r(&n, [&] { ++calls; });
    n.setValue(1);
    EXPECT_TRUE(n.hasListeners());
  }
  EXPECT_FALSE(n.hasListeners());
  n.setValue(2);
  EXPECT_EQ(calls, 1);
}

TEST(IndexedStackTest, ShowsAndHitsOnlyTheChosenChildButKeepsAllAlive) {
  WidgetTester tester(Size(100, 100));
  std::vector<int> hits;
  // Both children cover (10, 10), so the recorded id tells which one was hit.
  auto child = [&](int id, double w, double h) {
    return make<Listener>(Listener::Args{
        .onPointerDown = [&hits, id](const PointerEvent&) { hits.push_back(id); },
        .behavior = HitTestBehavior::opaque,
        .child = make<SizedBox>(w, h),
        .key = valueKey(id)});
  };
  auto tree = [&](int index) {
    return make<Align>(Alignment::topLeft(),
                       make<IndexedStack>(index, Stack::Args{.children = {child(0, 20, 20),
                                                                          child(1, 60, 40)}}));
  };
  tester.pumpWidget(tree(0));
  EXPECT_EQ(tester.getSize(find::byType<IndexedStack>()), Size(60, 40)) << "sized by all";
  tester.tapAt(Offset(10, 10));
  EXPECT_EQ(hits, (std::vector<int>{0}));
  RenderObject* second = &tester.renderObject(find::byKey(valueKey(1)));
  tester.pumpWidget(tree(1));
  // The same render object before and after the switch shows that the hidden child was kept and
  // not built anew.
  EXPECT_EQ(&tester.renderObject(find::byKey(valueKey(1))), second);
  tester.tapAt(Offset(10, 10));
  EXPECT_EQ(hits, (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace ui
