#include "client/src/models/control.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "client/src/models/weak_value_map.h"
#include "support/session_harness.h"

namespace zorv {
namespace {

using testing::SessionHarness;

// Counts a control's notifications.
struct NotifyCounter {
  explicit NotifyCounter(const ControlPtr& c) : control(c) {
    id = c->addListener([this] { ++count; });
  }
  ~NotifyCounter() { control->removeListener(id); }
  ControlPtr control;
  ui::Listenable::ListenerId id;
  int count = 0;
};

class ControlTest : public ::testing::Test {
 protected:
  ControlPtr make(ValueMap map) { return Control::fromMap(map, h.backend); }
  ControlPtr byId(std::int64_t id) { return h.backend->controlIndex().get(id); }

  SessionHarness h;
};

TEST_F(ControlTest, FromMapBuildsTheTreeAndIndexesEveryControl) {
  auto column =
      make({{"_c", "Column"},
            {"_i", 10},
            {"spacing", 4},
            {"controls", Value::list({Value::map({{"_c", "Text"}, {"_i", 11}}),
                                      Value::map({{"_c", "Text"}, {"_i", 12}})})},
            {"style", Value::map({{"inner", Value::map({{"_c", "Icon"}, {"_i", 13}})}})}});
  EXPECT_EQ(column->type(), "Column");
  EXPECT_EQ(column->properties().keys(),
            (std::vector<std::string>{"spacing", "controls", "style"}));
  for (std::int64_t id : {10, 11, 12, 13}) ASSERT_NE(byId(id), nullptr) << id;
  // Plain maps and lists between them do not break the parent chain.
  EXPECT_EQ(byId(13)->parent(), column);
  EXPECT_EQ(byId(11)->parent(), column);
  EXPECT_EQ(column->children("controls").size(), 2u);

  try {
    make({{"_i", 5}, {"value", 1}});
    FAIL() << "a map without _c must fail";
  } catch (const ControlError& e) {
    EXPECT_EQ(std::string(e.what()), "Missing _c field in data: {_i: 5, value: 1}");
  }

  // A received map (taken over in place) may carry "_c" and "_i" anywhere, or lack "_i".
  auto taken = Control::fromMap(
      std::make_shared<ValueMap>(ValueMap{{"spacing", 2}, {"_i", 14}, {"_c", "Row"}}), h.backend);
  EXPECT_EQ(taken->type(), "Row");
  EXPECT_EQ(taken->id(), 14);
  EXPECT_EQ(taken->properties().keys(), std::vector<std::string>{"spacing"});
  EXPECT_EQ(byId(14), taken);
  try {
    Control::fromMap(std::make_shared<ValueMap>(ValueMap{{"_c", "Row"}, {"spacing", 2}}),
                     h.backend);
    FAIL() << "a map without _i must fail";
  } catch (const ControlError& e) {
    EXPECT_EQ(std::string(e.what()), "Control id must be an integer: null");
  }
}

TEST_F(ControlTest, TypedReads) {
  auto c = make({{"_c", "Text"},
                 {"_i", 3},
                 {"size", 3},
                 {"count", 7},
                 {"flag", true},
                 {"nothing", nullptr},
                 {"name", "x"}});
  EXPECT_DOUBLE_EQ(c->get<double>("size", 0.0), 3.0);
  EXPECT_EQ(c->get<std::string>("count", ""), "7");
  EXPECT_EQ(c->get<std::string>("flag", ""), "true");
  EXPECT_EQ(c->get<std::string>("nothing", "default"), "default");
  EXPECT_EQ(c->get<std::int64_t>("missing", 42), 42);
  EXPECT_THROW(c->get<bool>("name", false), ValueTypeError);
}

TEST_F(ControlTest, ComponentsAreSeenThroughByEveryReader) {
  auto root = make(
      {{"_c", "Row"},
       {"_i", 20},
       {"content",
        Value::map({{"_c", "C"},
                    {"_i", 21},
                    {"_b", Value::map({{"_c", "C"},
                                       {"_i", 22},
                                       {"_b", Value::map({{"_c", "Text"}, {"_i", 23}})}})}})},
       {"empty", Value::map({{"_c", "C"}, {"_i", 24}, {"_b", nullptr}})},
       {"controls", Value::list({Value::map({{"_c", "C"},
                                             {"_i", 25},
                                             {"_b", Value::map({{"_c", "Text"}, {"_i", 26}})}}),
                                 Value::map({{"_c", "Text"}, {"_i", 27}, {"visible", false}})})}});
  EXPECT_EQ(root->child("content"), byId(23));
  EXPECT_EQ(root->get<ControlPtr>("content", nullptr), byId(23));
  EXPECT_EQ(root->get<std::string>("empty", "default"), "default");
  auto kids = root->children("controls");
  ASSERT_EQ(kids.size(), 1u);  // the invisible one is left out
  EXPECT_EQ(kids[0], byId(26));
  // The body's parent skips the components around it.
  EXPECT_EQ(byId(23)->parent(), root);
  EXPECT_EQ(byId(23)->directParent(), byId(22));
  EXPECT_TRUE(byId(21)->notifyParent());

  // A component forwards notifications to its parent.
  NotifyCounter rootCount(root);
  byId(21)->notify();
  EXPECT_EQ(rootCount.count, 1);
}

TEST_F(ControlTest, ChildrenOfSingleAndNullValues) {
  auto c = make({{"_c", "Container"},
                 {"_i", 30},
                 {"content", Value::map({{"_c", "Text"}, {"_i", 31}})},
                 {"none", nullptr}});
  EXPECT_EQ(c->children("content").size(), 1u);
  EXPECT_TRUE(c->children("none").empty());
  EXPECT_TRUE(c->children("absent").empty());
}

TEST_F(ControlTest, DisabledAndAdaptiveInherit) {
  auto root = make(
      {{"_c", "Column"},
       {"_i", 40},
       {"disabled", true},
       {"adaptive", true},
       {"controls",
        Value::list(
            {Value::map({{"_c", "Button"}, {"_i", 41}, {"disabled", false}, {"adaptive", false}}),
             Value::map({{"_c", "Button"}, {"_i", 42}})})}});
  EXPECT_TRUE(byId(41)->disabled());  // a child cannot re-enable itself
  EXPECT_EQ(byId(41)->adaptive(), std::optional<bool>(false));
  EXPECT_EQ(byId(42)->adaptive(), std::optional<bool>(true));
  auto lone = make({{"_c", "Text"}, {"_i", 43}});
  EXPECT_FALSE(lone->disabled());
  EXPECT_EQ(lone->adaptive(), std::nullopt);
}

TEST_F(ControlTest, UpdateMergesSameIdInPlaceAndReplacesOtherIds) {
  auto root = make({{"_c", "Container"},
                    {"_i", 50},
                    {"style", Value::map({{"color", "red"}, {"size", 1}})},
                    {"items", Value::list({1, 2})},
                    {"content", Value::map({{"_c", "Text"}, {"_i", 51}, {"value", "a"}})}});
  auto oldChild = byId(51);
  auto oldItems = root->properties().get("items").asList();
  NotifyCounter rootCount(root);
  NotifyCounter childCount(oldChild);

  // Same id: merged into the existing child, which stays the same object.
  EXPECT_TRUE(root->update({{"content", Value::map({{"_c", "Text"}, {"_i", 51}, {"value", "b"}})},
                            {"style", Value::map({{"size", 2}})}},
                           true));
  EXPECT_EQ(root->get("content").asControl(), oldChild);
  EXPECT_EQ(oldChild->get<std::string>("value", ""), "b");
  // Nested plain maps merge key by key.
  EXPECT_EQ(root->get("style").asMap()->get("color").asString(), "red");
  EXPECT_EQ(root->get("style").asMap()->get("size").asInt(), 2);
  EXPECT_EQ(childCount.count, 1);
  EXPECT_EQ(rootCount.count, 1);

  // A list replaces the old one even with equal contents; an unchanged scalar is no change.
  EXPECT_TRUE(root->update({{"items", Value::list({1, 2})}}, true));
  EXPECT_NE(root->get("items").asList(), oldItems);
  EXPECT_FALSE(root->update({{"style", Value::map({{"size", 2}})}}, true));

  // Another id: a new control replaces the old one, and the old one leaves the index with it.
  EXPECT_TRUE(root->update({{"content", Value::map({{"_c", "Text"}, {"_i", 52}})}}, true));
  EXPECT_NE(root->get("content").asControl(), oldChild);
  EXPECT_EQ(byId(52)->parent(), root);

  // Identity never changes; null is stored.
  root->update({{"_i", 99}, {"_c", "Other"}, {"style", nullptr}}, false);
  EXPECT_EQ(root->id(), 50);
  EXPECT_EQ(root->type(), "Container");
  ASSERT_TRUE(root->properties().contains("style"));
  EXPECT_TRUE(root->properties().get("style").isNull());
}

TEST_F(ControlTest, VisibleChangeAlsoNotifiesTheParent) {
  auto root = make({{"_c", "Column"},
                    {"_i", 60},
                    {"controls", Value::list({Value::map({{"_c", "Text"}, {"_i", 61}})})}});
  auto child = byId(61);
  NotifyCounter rootCount(root);
  NotifyCounter childCount(child);
  child->update({{"text", "x"}}, true);
  EXPECT_EQ(childCount.count, 1);
  EXPECT_EQ(rootCount.count, 0);
  child->update({{"visible", false}}, true);
  EXPECT_EQ(childCount.count, 2);
  EXPECT_EQ(rootCount.count, 1);
}

TEST_F(ControlTest, NotifyParentForwardsInsteadOfNotifyingOwnListeners) {
  auto root = make({{"_c", "Tabs"},
                    {"_i", 70},
                    {"tabs", Value::list({Value::map({{"_c", "Tab"}, {"_i", 71}})})}});
  auto tab = byId(71);
  tab->setNotifyParent(true);
  NotifyCounter rootCount(root);
  NotifyCounter tabCount(tab);
  tab->update({{"label", "x"}}, true);
  EXPECT_EQ(tabCount.count, 0);
  EXPECT_EQ(rootCount.count, 1);
}

TEST_F(ControlTest, WeakIndexFollowsTheControlsLifetime) {
  auto& index = h.backend->controlIndex();
  auto first = make({{"_c", "Text"}, {"_i", 80}});
  std::weak_ptr<Control> watch = first;
  EXPECT_EQ(index.get(80), first);

  // A later control with the same id takes the entry and survives the earlier one's release.
  auto second = make({{"_c", "Text"}, {"_i", 80}});
  first.reset();
  EXPECT_TRUE(watch.expired());  // the index kept nothing alive
  EXPECT_EQ(index.get(80), second);

  second.reset();
  EXPECT_EQ(index.get(80), nullptr);

  // A child removed from its parent drops out once released.
  auto root = make({{"_c", "Column"},
                    {"_i", 81},
                    {"controls", Value::list({Value::map({{"_c", "Text"}, {"_i", 82}})})}});
  ASSERT_NE(index.get(82), nullptr);
  root->update({{"controls", Value::list({})}}, false);
  EXPECT_EQ(index.get(82), nullptr);
}

// The index is an open table: entries freed in any order (shifting later ones back, shrinking
// the table) must leave every other id findable, and a page's worth of ids must all fit.
TEST_F(ControlTest, WeakIndexFindsEveryLiveIdThroughGrowthAndScatteredReleases) {
  auto& index = h.backend->controlIndex();
  const std::size_t before = index.length();
  std::map<std::int64_t, ControlPtr> live;
  std::vector<std::int64_t> ids;
  for (std::int64_t i = 1; i <= 3000; ++i) ids.push_back(i % 3 == 0 ? 5000 + i : i * 1024 - 70000);
  for (std::int64_t id : ids) live[id] = make({{"_c", "Text"}, {"_i", id}});
  EXPECT_EQ(index.length(), before + live.size());
  // Release all but every seventh, in a scattered order: by the controls' destructors and by
  // `remove`.
  for (std::size_t k = 0; k < ids.size(); ++k) {
    std::int64_t id = ids[(k * 1237) % ids.size()];
    if (id % 7 == 0) continue;
    if (k % 2) index.remove(id);
    live.erase(id);
  }
  EXPECT_EQ(index.length(), before + live.size());
  for (std::int64_t id : ids) {
    auto it = live.find(id);
    EXPECT_EQ(index.get(id), it == live.end() ? nullptr : it->second) << id;
  }
}

// A released control's memory is kept by the releasing thread for the next control made
// there. Controls may outlive the thread that made them and be released elsewhere.
TEST_F(ControlTest, ControlMemoryIsReusedAndControlsOutliveTheirThread) {
  auto text = [](std::int64_t id) {
    return ValueMap{{"_c", "Text"}, {"_i", id}, {"value", "row " + std::to_string(id)}};
  };
  std::vector<ControlPtr> kept;
  std::thread maker([&] {
    for (int page = 0; page < 3; ++page) {
      std::vector<ControlPtr> controls;
      for (int i = 0; i < 500; ++i) controls.push_back(Control::fromMap(text(i), nullptr));
      kept.push_back(controls[page]);
    }
  });
  maker.join();
  ASSERT_EQ(kept.size(), 3u);
  for (int page = 0; page < 3; ++page) {
    EXPECT_EQ(kept[page]->id(), page);
    EXPECT_EQ(kept[page]->get<std::string>("value", ""), "row " + std::to_string(page));
  }
  kept.clear();

  auto first = make(text(90));
  const Control* address = first.get();
  first.reset();
  auto second = make(text(91));
  EXPECT_EQ(second.get(), address);
  EXPECT_EQ(second->get<std::string>("value", ""), "row 91");
  EXPECT_EQ(byId(90), nullptr);
  EXPECT_EQ(byId(91), second);
}

// A control may outlive its session; released after the session and its index are gone, it
// must not reach for them (the sanitized build checks).
TEST_F(ControlTest, AControlReleasedAfterItsSessionLeavesNothingToDo) {
  ControlPtr kept;
  {
    SessionHarness other;
    kept = Control::fromMap(ValueMap{{"_c", "Text"}, {"_i", 5}, {"value", "x"}}, other.backend);
    EXPECT_EQ(other.backend->controlIndex().get(5), kept);
  }
  EXPECT_EQ(kept->backend(), nullptr);
  EXPECT_EQ(kept->get<std::string>("value", ""), "x");
  kept.reset();
}

TEST_F(ControlTest, ToMapEqualityAndHash) {
  ValueMap wire{
      {"_c", "Column"},
      {"_i", 90},
      {"gone", nullptr},
      {"controls", Value::list({Value::map({{"_c", "Text"}, {"_i", 91}, {"value", "a"}})})},
      {"content", Value::map({{"_c", "Text"}, {"_i", 92}})}};
  auto a = make(wire);
  EXPECT_EQ(a->toString(), "{controls: [{value: a}], content: {}}");
  auto b = make(wire);
  EXPECT_TRUE(*a == *b);
  EXPECT_EQ(a->hashCode(), b->hashCode());
  b->update({{"controls", Value::list({Value::map({{"_c", "Text"}, {"_i", 91}, {"value", "z"}})})}},
            false);
  EXPECT_FALSE(*a == *b);
}

TEST_F(ControlTest, EventsGoThroughTheSession) {
  h.startRegistered();
  auto button = make({{"_c", "Button"}, {"_i", 95}, {"on_click", true}, {"on_hover", false}});
  button->triggerEvent("click", "data");
  button->triggerEvent("hover");
  button->triggerEvent("focus");
  button->triggerEventWithoutSubscribers("focus", 1);
  auto events = testing::eventsIn(h.sent());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "click");
  EXPECT_EQ(events[0].data.asString(), "data");
  EXPECT_EQ(events[1].name, "focus");
  EXPECT_TRUE(button->hasEventHandler("click"));
  EXPECT_TRUE(button->hasEventHandler("on_click"));
  EXPECT_FALSE(button->hasEventHandler("hover"));
}

}  // namespace
}  // namespace zorv
