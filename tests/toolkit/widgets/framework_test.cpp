/*
 * Checks how a widget tree is built, updated, moved and torn down from one pump to the next. Probe
 * widgets write their state's life cycle into a log and number each state, which shows both the
 * order of calls and whether a state was kept or created anew. Value and Reader do the same for
 * inherited data by counting builds and noting the value seen. The tests pump a tree, often a
 * changed one after it, and compare logs, serials, build counts, render objects and reported
 * errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/inherited_notifier.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

// A stateful widget that records its life cycle in `log` under its `name`.
class Probe : public StatefulWidget {
 public:
  // log is kept as a plain pointer and written to until the state is disposed, so it must outlive
  // the mounted widget.
  Probe(Log* log, std::string name, int config = 0, KeyRef key = nullptr, WidgetRef child = nullptr)
      : StatefulWidget(std::move(key)),
        log(log),
        name(std::move(name)),
        config(config),
        child(std::move(child)) {}
  std::unique_ptr<StateBase> createState() const override;
  Log* log;
  std::string name;
  int config;
  WidgetRef child;
  std::function<WidgetRef()> makeChild;  // a fresh child widget on every build
};

// Turns each life cycle call into a "name:event" entry. Tests also read serial and builds directly
// to tell a surviving state from a new one and to count rebuilds.
class ProbeState : public State<Probe> {
 public:
  void initState() override {
    serial = ++created;
    record("init");
    // The callback can run after the state is gone. It holds its own copy of the shared flag, so
    // it can test that before it touches this.
    WidgetsBinding::instance()->addPostFrameCallback([this, alive = alive](Duration) {
      if (*alive) record("postFrame");
    });
  }
  void didChangeDependencies() override { record("deps"); }
  void didUpdateWidget(const Probe& old) override {
    record("update " + std::to_string(old.config) + "->" + std::to_string(widget().config));
  }
  void deactivate() override { record("deactivate"); }
  // Clears the flag shared with the post-frame callback, which then skips this state.
  void dispose() override {
    *alive = false;
    record("dispose");
  }
  WidgetRef build(BuildContext&) override {
    ++builds;
    record("build");
    // makeChild wins over child, and with neither the probe is a 10 by 10 box, a size the
    // reordering test relies on.
    if (widget().makeChild) return widget().makeChild();
    return widget().child ? widget().child : SizedBox::square(10);
  }
  // Uses the current widget, so after an update the entries carry the new widget's name and go to
  // its log.
  void record(const std::string& what) { widget().log->push_back(widget().name + ":" + what); }

  // Counts across all tests and is never reset, so serials are only meaningful when compared with
  // each other.
  static inline int created = 0;
  int serial = 0;
  int builds = 0;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

// Defined here because ProbeState must be complete before it can be created, and it in turn needs
// Probe.
std::unique_ptr<StateBase> Probe::createState() const {
  return std::make_unique<ProbeState>();
}

TEST(FrameworkTest, StateLifeCycleRunsInOrder) {
  Log log;  // outlives the tester, whose teardown still records into it
  WidgetTester tester;
  tester.pumpWidget(make<Probe>(&log, "a", 1));
  EXPECT_EQ(log, (Log{"a:init", "a:deps", "a:build", "a:postFrame"}));

  log.clear();
  // Same type, same place and no key: the state is kept and told of the change. There is no new
  // init, and hence no postFrame entry.
  tester.pumpWidget(make<Probe>(&log, "a", 2));
  EXPECT_EQ(log, (Log{"a:update 1->2", "a:build"}));

  log.clear();
  // A different type in that place removes the probe, which is deactivated before it is disposed.
  tester.pumpWidget(SizedBox::shrink());
  EXPECT_EQ(log, (Log{"a:deactivate", "a:dispose"}));
  EXPECT_TRUE(tester.errors().empty());
}

TEST(FrameworkTest, SetStateRebuildsOnceInTheNextFrame) {
  Log log;  // outlives the tester, whose teardown still records into it
  WidgetTester tester;
  tester.pumpWidget(make<Probe>(&log, "a"));
  auto& state = tester.state<ProbeState>(find::byType<Probe>());
  int builds = state.builds;
  // Two calls before a frame must lead to one rebuild, hence builds + 1 below and not + 2.
  state.setState();
  state.setState();
  EXPECT_EQ(state.builds, builds) << "setState rebuilds in the next frame, not at once";
  EXPECT_TRUE(tester.hasScheduledFrame());
  tester.pump();
  EXPECT_EQ(state.builds, builds + 1);
  EXPECT_FALSE(tester.hasScheduledFrame()) << "an idle tree asks for no frames";
}

TEST(FrameworkTest, KeyedChildrenKeepTheirStateWhenReordered) {
  Log log;  // outlives the tester, whose teardown still records into it
  WidgetTester tester;
  auto column = [&](std::vector<int> order) {
    WidgetList children;
    for (int i : order) children.push_back(make<Probe>(&log, std::to_string(i), i, valueKey(i)));
    return make<Column>(children);
  };
  tester.pumpWidget(column({1, 2, 3, 4, 5}));
  std::map<int, int> serials;
  for (int i = 1; i <= 5; ++i) {
    serials[i] = tester.state<ProbeState>(find::byKey(valueKey(i))).serial;
  }
  // Kept as an address, to check that the render object itself is reused and not merely replaced
  // by an equal one.
  RenderObject* thirdBox = &tester.renderObject(find::byKey(valueKey(3)));

  // Reversed, one removed from the middle, one new at the front.
  tester.pumpWidget(column({6, 5, 3, 2, 1}));
  // Only the keys present in both trees are compared; 4 is gone and 6 has no earlier serial.
  for (int i : {1, 2, 3, 5}) {
    EXPECT_EQ(tester.state<ProbeState>(find::byKey(valueKey(i))).serial, serials[i]) << i;
  }
  EXPECT_FALSE(tester.any(find::byKey(valueKey(4))));
  EXPECT_EQ(&tester.renderObject(find::byKey(valueKey(3))), thirdBox);
  // The render objects follow the new order.
  std::vector<double> ys;
  for (int i : {6, 5, 3, 2, 1}) ys.push_back(tester.getTopLeft(find::byKey(valueKey(i))).dy);
  EXPECT_TRUE(std::is_sorted(ys.begin(), ys.end()));
  // Each probe is 10 high, so five in a column start at 0, 10, 20, 30 and 40 when laid out in the
  // new order.
  EXPECT_EQ(ys, (std::vector<double>{0, 10, 20, 30, 40}));
}

TEST(FrameworkTest, UnkeyedChildrenAreMatchedByPositionAndType) {
  Log log;  // outlives the tester, whose teardown still records into it
  WidgetTester tester;
  tester.pumpWidget(make<Column>(WidgetList{make<Probe>(&log, "x"), make<Probe>(&log, "y")}));
  int first = tester.state<ProbeState>(find::byType<Probe>().first()).serial;
  // Same types at the same places: updated in place, whatever their configuration.
  tester.pumpWidget(make<Column>(WidgetList{make<Probe>(&log, "x", 7), SizedBox::square(5)}));
  // The first place still holds a Probe and keeps its state. The second changes type, so its probe
  // is dropped, and this lookup matches a single widget.
  EXPECT_EQ(tester.state<ProbeState>(find::byType<Probe>()).serial, first);
  EXPECT_EQ(tester.count(find::byType<Probe>()), 1u);
}

TEST(FrameworkTest, AReplacedStatelessWidgetBuildsWithItsNewConfiguration) {
  WidgetTester tester;
  // The width lives only in the closure, so a size of 20 proves that the new builder ran. Center
  // lets the box keep its own size instead of stretching it to the screen.
  auto sized = [](double w) {
    return make<Center>(make<Builder>([w](BuildContext&) { return SizedBox::square(w); }));
  };
  tester.pumpWidget(sized(10));
  tester.pumpWidget(sized(20));
  EXPECT_EQ(tester.getSize(find::byType<SizedBox>()), Size(20, 20));
}

TEST(FrameworkTest, GlobalKeyMovesStateAndRenderObjectToANewParent) {
  Log log;  // outlives the tester, whose teardown still records into it
  WidgetTester tester;
  auto key = GlobalKey::create();
  auto tree = [&](bool left) {
    // A new widget is made for each tree, so only the key can tie it to the existing state.
    WidgetRef moving = make<Probe>(&log, "m", 0, key);
    return make<Row>(WidgetList{
        make<Padding>(EdgeInsets::all(1), left ? moving : SizedBox::shrink()),
        make<Padding>(EdgeInsets::all(2), left ? SizedBox::shrink() : moving),
    });
  };
  tester.pumpWidget(tree(true));
  auto* state = key->currentStateAs<ProbeState>();
  ASSERT_NE(state, nullptr);
  RenderObject* box = key->currentRenderObject();
  Offset before = tester.getTopLeft(find::byKey(key));

  log.clear();
  tester.pumpWidget(tree(false));
  EXPECT_EQ(key->currentStateAs<ProbeState>(), state);
  EXPECT_EQ(key->currentRenderObject(), box);
  // A move must not look like a removal followed by a creation, so neither end of the life cycle
  // may appear in the log.
  EXPECT_EQ(std::count(log.begin(), log.end(), "m:init"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "m:dispose"), 0);
  // The paddings differ so that a move is visible: the box starts at x 1 in the first tree and at
  // 2 + 2 = 4 in the second.
  EXPECT_NE(tester.getTopLeft(find::byKey(key)), before);
  EXPECT_EQ(tester.count(find::byKey(key)), 1u);

  tester.pumpWidget(SizedBox::shrink());
  EXPECT_EQ(key->currentElement(), nullptr);
}

TEST(FrameworkTest, AGlobalKeyUsedTwiceIsReportedNotFatal) {
  WidgetTester tester;
  auto key = GlobalKey::create();
  // Two widgets of different types claim one key in the same frame. The pump still completes, and
  // the conflict appears as a single error.
  tester.pumpWidget(make<Row>(WidgetList{make<SizedBox>(1.0, 1.0, nullptr, key),
                                         make<Padding>(EdgeInsets::all(1), nullptr, key)}));
  ASSERT_EQ(tester.errors().size(), 1u);
  EXPECT_NE(tester.errors()[0].find("GlobalKey"), std::string::npos);
  tester.pumpWidget(SizedBox::shrink());
  // After the conflict the key must not hold on to either element once both are removed.
  EXPECT_EQ(key->currentElement(), nullptr);
}

// An inherited int; dependents record their builds.
class Value : public InheritedWidget {
 public:
  Value(int v, WidgetRef child) : InheritedWidget(std::move(child), nullptr), v(v) {}
  // Compares the values, so a new Value with an equal number leaves its dependents alone. The cast
  // relies on old being a Value too.
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const Value&>(old).v != v;
  }
  int v;
};

// Its build is const and the widget is reused between pumps, so the counts and values live in maps
// owned by the test.
class Reader : public StatelessWidget {
 public:
  Reader(std::map<std::string, int>* builds, std::string name, bool subscribe)
      : builds(builds), name(std::move(name)), subscribe(subscribe) {}
  WidgetRef build(BuildContext& context) const override {
    ++(*builds)[name];
    // Both lookups find the same kind of widget, but only the first records this context as a
    // dependent to rebuild on a change.
    const Value* v = subscribe ? context.dependOnInheritedWidgetOfExactType<Value>()
                               : context.getInheritedWidgetOfExactType<Value>();
    (*seen)[name] = v ? v->v : -1;
    return SizedBox::square(1);
  }
  std::map<std::string, int>* builds;
  // Must be set before the first build, which writes through it without a check. A reader with no
  // Value above it stores -1.
  std::map<std::string, int>* seen = nullptr;
  std::string name;
  bool subscribe;
};

TEST(FrameworkTest, InheritedChangesRebuildOnlyTheDependents) {
  WidgetTester tester;
  std::map<std::string, int> builds, seen;
  auto reader = [&](std::string name, bool subscribe) {
    auto r = std::make_shared<Reader>(&builds, name, subscribe);
    r->seen = &seen;
    return WidgetRef(r);
  };
  // The readers are created once and reused, so only a dependency can rebuild them.
  WidgetList readers{reader("dep1", true), reader("peek", false), reader("dep2", true)};
  // Only the Value and the Column are new on each call; the Column receives the same reader
  // widgets again.
  auto tree = [&](int v) { return make<Value>(v, make<Column>(readers)); };

  tester.pumpWidget(tree(1));
  EXPECT_EQ(builds, (std::map<std::string, int>{{"dep1", 1}, {"dep2", 1}, {"peek", 1}}));

  tester.pumpWidget(tree(2));
  EXPECT_EQ(builds, (std::map<std::string, int>{{"dep1", 2}, {"dep2", 2}, {"peek", 1}}));
  EXPECT_EQ(seen["dep1"], 2);
  EXPECT_EQ(seen["peek"], 1) << "a lookup without subscribing is not told about changes";

  tester.pumpWidget(tree(2));  // updateShouldNotify says no
  EXPECT_EQ(builds["dep1"], 2);
}

TEST(FrameworkTest, InheritedNotifierRebuildsDependentsWhenTheNotifierFires) {
  WidgetTester tester;
  ValueNotifier<int> counter(0);
  int dependentBuilds = 0, otherBuilds = 0;
  int seen = -1;
  WidgetRef dependent = make<Builder>([&](BuildContext& c) -> WidgetRef {
    ++dependentBuilds;
    auto* scope = c.dependOnInheritedWidgetOfExactType<InheritedNotifier>();
    // The scope hands out its notifier as a more general type; the cast is valid because counter
    // is the one passed in below.
    seen = static_cast<ValueNotifier<int>*>(scope->notifier())->value();
    return SizedBox::square(1);
  });
  WidgetRef other = make<Builder>([&](BuildContext&) -> WidgetRef {
    ++otherBuilds;
    return SizedBox::square(1);
  });
  tester.pumpWidget(make<InheritedNotifier>(&counter, make<Column>(WidgetList{dependent, other})));
  // Setting the value marks the dependent for rebuilding, and the following pump does the work.
  // That makes two builds for the dependent and one for its sibling.
  counter.setValue(5);
  tester.pump();
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(dependentBuilds, 2);
  EXPECT_EQ(otherBuilds, 1);

  // counter is declared after the tester and so is destroyed first; removing the scope here ends
  // its use of counter before that.
  tester.pumpWidget(SizedBox::shrink());
  EXPECT_FALSE(counter.hasListeners()) << "the scope stops listening when it goes away";
}

TEST(FrameworkTest, AFailingBuildShowsAnErrorBoxInPlaceAndTheRestGoesOn) {
  WidgetTester tester(Size(100, 100));
  tester.pumpWidget(make<Row>(WidgetList{
      make<Builder>([](BuildContext&) -> WidgetRef { throw std::runtime_error("bad value"); }),
      SizedBox::square(20),
  }));
  ASSERT_EQ(tester.count(find::byType<ErrorWidget>()), 1u);
  EXPECT_EQ(tester.widget<ErrorWidget>(find::byType<ErrorWidget>()).message(), "bad value");
  ASSERT_EQ(tester.errors().size(), 1u);
  EXPECT_NE(tester.errors()[0].find("bad value"), std::string::npos);
  // The only SizedBox found is the sibling, still laid out at its own size next to the error box.
  EXPECT_EQ(tester.getSize(find::byType<SizedBox>()), Size(20, 20));
}

TEST(FrameworkTest, BuildsRunShallowestFirstAndEachElementAtMostOncePerFrame) {
  Log log;  // outlives the tester, whose teardown still records into it
  WidgetTester tester;
  auto outerWidget = std::make_shared<Probe>(&log, "outer");
  // Returns a new widget each time, so an outer rebuild has to update the inner probe; a reused
  // widget would give it nothing to update.
  outerWidget->makeChild = [&] { return make<Probe>(&log, "inner"); };
  tester.pumpWidget(outerWidget);
  auto& outer = tester.state<ProbeState>(find::byType<Probe>().first());
  auto& inner = tester.state<ProbeState>(find::byType<Probe>().last());
  log.clear();
  // The inner one is marked first, so the order in the log comes from depth in the tree and not
  // from the order of the calls.
  inner.setState();
  outer.setState();
  tester.pump();
  // The outer rebuild updates the inner one, which then is not built a second time.
  EXPECT_EQ(log, (Log{"outer:build", "inner:update 0->0", "inner:build"}));
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// A context knows its box's size once laid out, and nothing before.
TEST(FrameworkTest, AContextKnowsItsLaidOutSize) {
  WidgetTester t({200, 100});
  BuildContext* context = nullptr;
  // Starts as a size no box can have, so the check for nullopt fails if the builder never stores
  // anything.
  std::optional<Size> duringFirstBuild = Size(-1, -1);
  t.pumpWidget(make<Center>(make<SizedBox>(40.0, 30.0, make<Builder>([&](BuildContext& c) {
                                             // context is still null only in the first build, so
                                             // later builds cannot overwrite the recorded answer.
                                             if (context == nullptr) duringFirstBuild = c.size();
                                             context = &c;
                                             return WidgetRef(SizedBox::expand());
                                           }))));
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(duringFirstBuild, std::nullopt);
  // The expanding child fills the 40 by 30 SizedBox, and Center keeps that box from being
  // stretched to 200 by 100.
  EXPECT_EQ(context->size(), Size(40, 30));
}

}  // namespace
}  // namespace ui
