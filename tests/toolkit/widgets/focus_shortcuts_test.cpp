/*
 * Checks how a key press becomes an intent and then an action, starting at the focused node and
 * searching upwards. The tests pump trees of Focus nodes wrapped in Actions, Shortcuts or a
 * KeyboardListener, focus a node they hold themselves, and press keys through the tester.
 * Callbacks append to a log, so its content shows who acted and in which order, while the result
 * of a key press shows whether it was used at all.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/focus_scope.h"
#include "toolkit/widgets/shortcuts.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

// What a button does with the focus machinery: a focus node, and an action for
// ActivateIntent around it.
WidgetRef button(const std::string& name, Log* log, std::shared_ptr<FocusNode> node = nullptr,
                 bool enabled = true) {
  // The action sits above the Focus, on the path searched from the focused node. The callbacks
  // copy name and enabled but keep log as a plain pointer, so the log must live as long as keys
  // are pressed.
  return make<Actions>(
      ActionMap{actionFor<ActivateIntent>(
          [log, name](const ActivateIntent&) { log->push_back(name + " pressed"); },
          [enabled] { return enabled; })},
      make<Focus>(Focus::Args{
          .child = SizedBox::square(20), .focusNode = std::move(node), .debugLabel = name}));
}

// Carries no data: its type alone connects the registered shortcut with the action that handles
// it.
class CaretLeftIntent : public Intent {};

TEST(FocusShortcutsTest, EnterSpaceAndKeypadEnterActivateTheFocusedControl) {
  struct Case {
    const char* label;
    std::uint32_t modifiers;
    bool activates;
  };
  const Case cases[] = {
      {Keys::enter, 0, true},
      {Keys::space, 0, true},
      {Keys::numpadEnter, 0, true},
      {Keys::enter, KeyModifiers::control, false},  // modifiers must match exactly
      {Keys::space, KeyModifiers::shift, false},
      {"A", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.label + "' mods " + std::to_string(c.modifiers));
    // A fresh tester and log for each case keep focus and entries from leaking into the next.
    WidgetTester tester;
    Log log;
    auto second = std::make_shared<FocusNode>();
    tester.pumpWidget(make<Row>(WidgetList{button("first", &log), button("second", &log, second)}));
    // Focusing the later button makes the log prove that the focus picks the target, not the
    // position in the tree.
    second->requestFocus();
    EXPECT_EQ(tester.pressKey(c.label, c.modifiers), c.activates);
    EXPECT_EQ(log, c.activates ? Log{"second pressed"} : Log{});
  }
}

TEST(FocusShortcutsTest, TheNearestEnabledActionWins) {
  WidgetTester tester;
  Log log;
  auto node = std::make_shared<FocusNode>();
  auto tree = [&](bool innerEnabled) {
    return make<Actions>(
        ActionMap{
            actionFor<ActivateIntent>([&](const ActivateIntent&) { log.push_back("outer"); }),
            actionFor<DismissIntent>([&](const DismissIntent&) { log.push_back("dismiss"); })},
        button("inner", &log, node, innerEnabled));
  };
  tester.pumpWidget(tree(true));
  node->requestFocus();
  tester.pressKey(Keys::enter);
  // Both trees use the same node, so the focus survives this pump and only the enabled flag
  // differs.
  tester.pumpWidget(tree(false));
  tester.pressKey(Keys::enter);  // disabled: the search goes on up
  // The inner Actions has no entry for DismissIntent, so Escape reaches the outer one.
  tester.pressKey(Keys::escape);
  EXPECT_EQ(log, (Log{"inner pressed", "outer", "dismiss"}));
  // Nobody acts on Escape without a focus inside the dialog-like subtree.
  log.clear();
  node->unfocus();
  EXPECT_FALSE(tester.pressKey(Keys::escape));
  EXPECT_TRUE(log.empty());
}

TEST(FocusShortcutsTest, ShortcutsWidgetsMapKeysForTheirFocusedSubtreeOnly) {
  WidgetTester tester;
  Log log;
  auto inside = std::make_shared<FocusNode>();
  auto outside = std::make_shared<FocusNode>();
  tester.pumpWidget(make<Actions>(
      ActionMap{actionFor<DismissIntent>([&](const DismissIntent&) { log.push_back("dismiss"); })},
      make<Row>(WidgetList{
          make<Shortcuts>(
              ShortcutMap{
                  {activator<SingleActivator>("w", KeyModifiers::control),
                   std::make_shared<const DismissIntent>()},
                  {activator<CharacterActivator>("?"), std::make_shared<const DismissIntent>()}},
              make<Focus>(Focus::Args{.child = SizedBox::square(10), .focusNode = inside})),
          make<Focus>(Focus::Args{.child = SizedBox::square(10), .focusNode = outside}),
      })));
  inside->requestFocus();
  EXPECT_TRUE(tester.pressKey("W", KeyModifiers::control));     // "w" names the W key
  EXPECT_TRUE(tester.pressKey("/", KeyModifiers::shift, "?"));  // by the character typed
  outside->requestFocus();
  // The dismiss action surrounds both boxes, so this press fails only for want of a mapping above
  // outside.
  EXPECT_FALSE(tester.pressKey("W", KeyModifiers::control));
  EXPECT_EQ(log, (Log{"dismiss", "dismiss"}));
}

TEST(FocusShortcutsTest, RegisteredShortcutsComeBeforeTheDefaultsOnlyWhereSomeoneActs) {
  // What an editable text does: it registers Arrow Left for its caret and acts on it only
  // while focused; elsewhere the arrow keeps moving the focus.
  WidgetTester tester;
  Log log;
  auto field = std::make_shared<FocusNode>("field");
  auto button = std::make_shared<FocusNode>("button");
  tester.pumpWidget(make<Row>(WidgetList{
      make<Focus>(Focus::Args{.child = SizedBox::square(20), .focusNode = button}),
      make<Actions>(ActionMap{actionFor<CaretLeftIntent>(
                        [&](const CaretLeftIntent&) { log.push_back("caret"); })},
                    make<Focus>(Focus::Args{.child = SizedBox::square(20), .focusNode = field})),
  }));
  // The registration object keeps the shortcut in force until its reset below.
  ShortcutRegistration registration = tester.binding().focusManager().shortcuts().add(
      {{activator<SingleActivator>(Keys::arrowLeft), std::make_shared<const CaretLeftIntent>()}});

  // button lies to the left of field, so an arrow taken as a focus move would leave field. The two
  // checks together show that the caret action used the press instead.
  field->requestFocus();
  tester.pressKey(Keys::arrowLeft);
  EXPECT_TRUE(field->hasPrimaryFocus());
  EXPECT_EQ(log, Log{"caret"});

  registration.reset();
  tester.pressKey(Keys::arrowLeft);
  // With the shortcut gone, the same key falls to the default, and the log gains no second entry.
  EXPECT_TRUE(button->hasPrimaryFocus());
  EXPECT_EQ(log, Log{"caret"});
}

TEST(FocusShortcutsTest, TabStillMovesTheFocusPastAListener) {
  WidgetTester tester;
  Log heard;
  auto a = std::make_shared<FocusNode>("a");
  auto b = std::make_shared<FocusNode>("b");
  tester.pumpWidget(make<Row>(WidgetList{
      make<KeyboardListener>(KeyboardListener::Args{
          .child = make<Focus>(Focus::Args{.child = SizedBox::square(20), .focusNode = a}),
          .onKeyEvent = [&](const KeyEvent& e) { heard.push_back(e.label); },
      }),
      make<Focus>(Focus::Args{.child = SizedBox::square(20), .focusNode = b}),
  }));
  // Only a lies below the listener, so events sent to b do not pass through it.
  a->requestFocus();
  EXPECT_TRUE(tester.pressTab());
  EXPECT_TRUE(b->hasPrimaryFocus());
  EXPECT_EQ(heard, (Log{"Tab"})) << "the listener heard the press; the release went to b";
}

}  // namespace
}  // namespace ui
