/*
 * Follows key events from the platform through the hardware keyboard state to the focused widgets.
 * Each test pumps a small tree into a tester, sends keys and compares the short log lines its
 * handlers wrote. On the way an event gets the modifiers in effect and the label of its press,
 * then goes to the application handlers, and only if none keeps it to the focused node and its
 * ancestors. Repeats, stray releases and keys still held when the window loses focus are covered
 * too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/focus_scope.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

// Modifier letters come in the fixed order C, A, M, S whatever order the keys went down in, so
// Ctrl+Alt+Delete reads "down Delete +CA". Other modifier bits are left out, and with none of the
// four set there is no suffix.
std::string describe(const KeyEvent& e) {
  const char* phase = e.phase == KeyPhase::down ? "down"
                      : e.phase == KeyPhase::up ? "up"
                                                : "repeat";
  std::string mods;
  if (e.modifiers & KeyModifiers::control) mods += "C";
  if (e.modifiers & KeyModifiers::alt) mods += "A";
  if (e.modifiers & KeyModifiers::meta) mods += "M";
  if (e.modifiers & KeyModifiers::shift) mods += "S";
  return std::string(phase) + " " + e.label + (mods.empty() ? "" : " +" + mods);
}

// A focused KeyboardListener that writes down what it hears.
WidgetRef listening(Log* log, std::shared_ptr<FocusNode> node = nullptr,
                    WidgetRef child = nullptr) {
  return make<KeyboardListener>(KeyboardListener::Args{
      .child = child ? child : SizedBox::square(40),
      .focusNode = std::move(node),
      .autofocus = true,
      .onKeyEvent = [log](const KeyEvent& e) { log->push_back(describe(e)); },
  });
}

// The code stands for the physical key: a release is matched to its press by it, not by the label.
// The modifiers are what the platform reports.
KeyEvent key(KeyPhase phase, const std::string& label, std::uint32_t code,
             std::uint32_t modifiers = 0) {
  KeyEvent e;
  e.phase = phase;
  e.label = label;
  e.hardwareCode = code;
  e.modifiers = modifiers;
  return e;
}

TEST(FocusKeyboardTest, KeyEventsCarryTheModifiersInEffect) {
  struct Case {
    const char* name;
    std::function<void(WidgetTester&)> type;
    Log heard;
  };
  const std::vector<Case> cases = {
      {"Shift+A: the modifier key itself reports its bit while held",
       [](WidgetTester& t) { t.pressKey("A", KeyModifiers::shift); },
       {"down Shift Left +S", "down A +S", "up A +S", "up Shift Left"}},
      {"Ctrl+Alt+Delete",
       [](WidgetTester& t) {
         // pressKey wraps the key in its modifiers: they go down first and come up in reverse
         // order, each changing the reported set at once.
         t.pressKey(Keys::deleteKey, KeyModifiers::control | KeyModifiers::alt);
       },
       {"down Control Left +C", "down Alt Left +CA", "down Delete +CA", "up Delete +CA",
        "up Alt Left +C", "up Control Left"}},
      {"Meta+Shift+Tab",
       [](WidgetTester& t) { t.pressKey(Keys::tab, KeyModifiers::meta | KeyModifiers::shift); },
       {"down Meta Left +M", "down Shift Left +MS", "down Tab +MS", "up Tab +MS",
        "up Shift Left +M", "up Meta Left"}},
      {"both Shift keys: releasing one leaves Shift in effect",
       [](WidgetTester& t) {
         // The platform's modifiers describe the state before the event: the first Shift goes down
         // with none reported, yet is heard with +S. Releasing the left one keeps +S because the
         // right is still down; releasing that one drops it, although the platform still reports
         // Shift.
         t.sendKeyEvent(key(KeyPhase::down, Keys::shiftLeft, 50));
         t.sendKeyEvent(key(KeyPhase::down, Keys::shiftRight, 62, KeyModifiers::shift));
         t.sendKeyEvent(key(KeyPhase::up, Keys::shiftLeft, 50, KeyModifiers::shift));
         t.sendKeyEvent(key(KeyPhase::down, "B", 56, KeyModifiers::shift));
         t.sendKeyEvent(key(KeyPhase::up, Keys::shiftRight, 62, KeyModifiers::shift));
       },
       {"down Shift Left +S", "down Shift Right +S", "up Shift Left +S", "down B +S",
        "up Shift Right"}},
      {"a modifier held before the view had the keyboard counts as the platform reports it",
       [](WidgetTester& t) { t.sendKeyDown("X", KeyModifiers::control); },
       {"down X +C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetTester tester;
    Log heard;
    tester.pumpWidget(listening(&heard));
    c.type(tester);
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(tester.binding().focusManager().keyboard().modifiers() & KeyModifiers::shift, 0u);
  }
}

TEST(FocusKeyboardTest, KeysGoToTheFocusAndBubbleUntilOneIsUsed) {
  struct Case {
    KeyEventResult inner;
    Log heard;
    bool used;
  };
  // Ignored passes the key to the parent, whose handler uses it. Handled stops it and counts as
  // used; skipRemainingHandlers stops it too but leaves it reported as unused.
  const Case cases[] = {
      {KeyEventResult::ignored, {"inner Q", "outer Q"}, true},
      {KeyEventResult::handled, {"inner Q"}, true},
      {KeyEventResult::skipRemainingHandlers, {"inner Q"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.inner));
    WidgetTester tester;
    Log heard;
    auto logAs = [&heard](const char* who, KeyEventResult result) {
      // The name and result are copied because the handler outlives this call. Presses and
      // releases get the same result, but only presses are logged.
      return [&heard, who, result](FocusNode&, const KeyEvent& e) {
        if (e.phase == KeyPhase::down) heard.push_back(std::string(who) + " " + e.label);
        return result;
      };
    };
    // A sibling outside the chain must hear nothing.
    tester.pumpWidget(make<Row>(WidgetList{
        make<Focus>(Focus::Args{
            .child = make<Focus>(Focus::Args{.child = SizedBox::square(10),
                                             .autofocus = true,
                                             .onKeyEvent = logAs("inner", c.inner)}),
            .onKeyEvent = logAs("outer", KeyEventResult::handled),
        }),
        make<Focus>(Focus::Args{.child = SizedBox::square(10),
                                .onKeyEvent = logAs("sibling", KeyEventResult::handled)}),
    }));
    EXPECT_EQ(tester.pressKey("Q"), c.used);
    EXPECT_EQ(heard, c.heard);
  }
}

TEST(FocusKeyboardTest, AListenerHearsOnlyWhileItsSubtreeHasTheFocus) {
  WidgetTester tester;
  Log heard;
  auto field = std::make_shared<FocusNode>("field");
  auto other = std::make_shared<FocusNode>("other");
  tester.pumpWidget(make<Row>(WidgetList{
      listening(&heard, nullptr,
                make<Focus>(Focus::Args{.child = SizedBox::square(10), .focusNode = field})),
      make<Focus>(Focus::Args{.child = SizedBox::square(10), .focusNode = other}),
  }));
  // The field lies inside the listener, so its keys bubble up to it; the other node is a sibling,
  // and its keys don't pass there.
  field->requestFocus();
  tester.pressKey("K");
  other->requestFocus();
  tester.pressKey("L");
  EXPECT_EQ(heard, (Log{"down K", "up K"}));
}

TEST(FocusKeyboardTest, TheKeyboardPairsEveryReleaseWithItsPress) {
  WidgetTester tester;
  Log heard;
  tester.pumpWidget(listening(&heard));
  HardwareKeyboard& keyboard = tester.binding().focusManager().keyboard();

  // A second press without a release is the key repeating; the release carries the label
  // of the press even when the layout now says otherwise.
  tester.sendKeyEvent(key(KeyPhase::down, "1", 10));
  tester.sendKeyEvent(key(KeyPhase::down, "1", 10));
  EXPECT_TRUE(keyboard.isLabelPressed("1"));
  tester.sendKeyEvent(key(KeyPhase::up, "!", 10));
  // A release whose press went elsewhere is dropped.
  EXPECT_FALSE(tester.sendKeyEvent(key(KeyPhase::up, "Z", 52)));
  EXPECT_EQ(heard, (Log{"down 1", "repeat 1", "up 1"}));

  // Losing the keyboard releases what is held, in the order it went down; the platform's
  // late releases are then dropped.
  heard.clear();
  tester.sendKeyEvent(key(KeyPhase::down, Keys::shiftLeft, 50));
  tester.sendKeyEvent(key(KeyPhase::down, "W", 25, KeyModifiers::shift));
  // The keyboard makes up the releases itself, Shift first, so W's comes without +S. The W release
  // sent afterwards finds nothing held and adds no fifth entry.
  tester.platform().setFocused(false);
  EXPECT_FALSE(keyboard.anyPressed());
  EXPECT_FALSE(keyboard.isShiftPressed());
  tester.sendKeyEvent(key(KeyPhase::up, "W", 25, KeyModifiers::shift));
  EXPECT_EQ(heard, (Log{"down Shift Left +S", "down W +S", "up Shift Left", "up W"}));
}

TEST(FocusKeyboardTest, ApplicationHandlersSeeKeysFirstAndCanKeepThem) {
  WidgetTester tester;
  Log focused;
  tester.pumpWidget(listening(&focused));
  HardwareKeyboard& keyboard = tester.binding().focusManager().keyboard();
  // What a page-wide key report does: key downs only, modifier keys alone ignored.
  Log reported;
  // Returning true keeps an event from the focused widgets. Here that happens for the press of F1
  // but not for its release, so the listener hears "up F1" without a "down F1".
  int id = keyboard.addHandler([&](const KeyEvent& e) {
    if (e.phase != KeyPhase::down || isModifierLabel(e.label)) return false;
    reported.push_back(describe(e));
    return e.label == "F1";
  });
  tester.pressKey("A", KeyModifiers::shift);
  tester.pressKey("F1");
  EXPECT_EQ(reported, (Log{"down A +S", "down F1"}));
  EXPECT_EQ(focused, (Log{"down Shift Left +S", "down A +S", "up A +S", "up Shift Left", "up F1"}));

  keyboard.removeHandler(id);
  reported.clear();
  tester.pressKey("F1");
  EXPECT_TRUE(reported.empty());
}

}  // namespace
}  // namespace ui
