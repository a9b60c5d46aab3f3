// Undo and redo with typing bursts on the toolkit clock, and the controller's guards.
#include <gtest/gtest.h>

#include "toolkit/foundation/clock.h"
#include "toolkit/widgets/editing/text_editing_controller.h"
#include "toolkit/widgets/editing/text_editing_history.h"
#include "toolkit/widgets/editing/text_editing_operations.h"

namespace ui {
namespace {

// A field as the editable drives it: every edit goes through the history.
struct Field {
  TextEditingController controller;
  TextEditingHistory history;
  explicit Field(TextEditingHistory h = TextEditingHistory()) : history(std::move(h)) {}

  // Copies the old value before setting the new one, because the history needs both sides of the
  // edit. The new side is read back from the controller, which may have clamped or repaired what
  // it was given.
  void edit(TextEditingValue next, TextEditKind kind) {
    TextEditingValue before = controller.value();
    controller.setValue(std::move(next));
    history.record(before, controller.value(), kind);
  }
  void type(const std::string& text) {
    for (char c : text)
      edit(editing::insertText(controller.value(), std::string(1, c)), TextEditKind::typing);
  }
  void backspace() {
    edit(editing::deleteBackward(controller.value(), TextGranularity::character),
         TextEditKind::deleting);
  }
  // Restores the value straight through the controller, not through edit(), so undoing is not
  // itself recorded as a step. With nothing to undo it returns false and leaves the text as it
  // was.
  bool undo() {
    auto v = history.undo();
    if (v) controller.setValue(*v);
    return v.has_value();
  }
  bool redo() {
    auto v = history.redo();
    if (v) controller.setValue(*v);
    return v.has_value();
  }
  const std::string& text() const { return controller.text(); }
};

TEST(EditingHistoryTest, TypingBurstsUndoAsOneStepSplitByPausesKindAndCaretJumps) {
  // Time stands still until the test pumps this clock, so whatever is typed between two pumps
  // counts as having no pause.
  ManualClock clock;
  ScopedClock scoped(clock);
  Field f;
  f.type("hello");
  clock.pump(std::chrono::milliseconds(1500));  // a pause ends the burst
  f.type(" world");
  // Both deletions join into one step, so a single undo below goes from "hello wor" back to "hello
  // world".
  f.backspace();  // a different kind of edit is its own step
  f.backspace();
  EXPECT_EQ(f.text(), "hello wor");

  ASSERT_TRUE(f.undo());
  EXPECT_EQ(f.text(), "hello world");
  ASSERT_TRUE(f.undo());
  EXPECT_EQ(f.text(), "hello");
  EXPECT_EQ(f.controller.selection(), TextSelection::collapsed(5));
  ASSERT_TRUE(f.undo());
  EXPECT_EQ(f.text(), "");
  EXPECT_FALSE(f.undo());
  ASSERT_TRUE(f.redo());
  ASSERT_TRUE(f.redo());
  EXPECT_EQ(f.text(), "hello world");

  // Typing somewhere else right away is still a new step.
  f.controller.setSelection(TextSelection::collapsed(0));
  f.type(">");
  f.controller.setSelection(TextSelection::collapsed(f.controller.value().length()));
  f.type("!");
  ASSERT_TRUE(f.undo());
  EXPECT_EQ(f.text(), ">hello world");
  ASSERT_TRUE(f.undo());
  EXPECT_EQ(f.text(), "hello world");
}

TEST(EditingHistoryTest, UndoRestoresTheReplacedSelectionAndANewEditDropsRedo) {
  ManualClock clock;
  ScopedClock scoped(clock);
  Field f;
  f.type("abcd");
  clock.pump(std::chrono::seconds(2));
  // The selection change is not recorded itself; it reaches the history as part of the old value
  // when the paste is recorded, which is how undo can bring it back.
  f.controller.setSelection(TextSelection::range(1, 3));
  f.edit(editing::insertText(f.controller.value(), "XYZ"), TextEditKind::other);  // a paste
  EXPECT_EQ(f.text(), "aXYZd");
  ASSERT_TRUE(f.undo());
  EXPECT_EQ(f.text(), "abcd");
  EXPECT_EQ(f.controller.selection(), TextSelection::range(1, 3));
  // The undo left 1 to 3 selected, so this replaces "bc" and gives "a!d".
  f.type("!");
  EXPECT_FALSE(f.history.canRedo());
  ASSERT_TRUE(f.undo());
  EXPECT_EQ(f.text(), "abcd") << "the typing after an undo did not join the old step";
}

TEST(EditingHistoryTest, ChangesBehindItsBackAndTheCapKeepStepsConsistent) {
  ManualClock clock;
  ScopedClock scoped(clock);
  Field f(TextEditingHistory(3));
  f.type("a");
  f.controller.setText("from the program");  // not recorded by the field
  // The old value recorded here is the program's text, not the "a" the history last saw, so both
  // become states that undo can return to.
  f.type("!");
  ASSERT_TRUE(f.undo());
  EXPECT_EQ(f.text(), "from the program");
  ASSERT_TRUE(f.undo());
  EXPECT_EQ(f.text(), "a");
  EXPECT_FALSE(f.undo()) << "the starting empty text fell off the three-step cap";
  // Composing states are never steps of their own.
  Field g;
  // Goes through composing "ni" to the committed character; undo must not land on the state in
  // between.
  TextEditingValue composing = editing::setComposingText(g.controller.value(), "ni", 2);
  g.edit(composing, TextEditKind::other);
  g.edit(editing::commitText(g.controller.value(), "\xe4\xbd\xa0"), TextEditKind::other);
  ASSERT_TRUE(g.undo());
  EXPECT_FALSE(g.controller.value().isComposing());
}

TEST(EditingControllerTest, ValuesAreSanitizedAndClampedAndOnlyChangesNotify) {
  TextEditingController c("abc");
  EXPECT_EQ(c.selection(), TextSelection::collapsed(3));
  int calls = 0;
  ListenerRegistration r(&c, [&] { ++calls; });
  c.setSelection(TextSelection::range(1, 99));
  EXPECT_EQ(c.selection(), TextSelection::range(1, 3));
  // Equal to the clamped selection already held, so no listener is called.
  c.setSelection(TextSelection::range(1, 3));
  EXPECT_EQ(calls, 1);
  TextEditingValue bad;
  bad.text = "x\xff";
  // A negative caret yields an invalid selection instead of being moved to 0, and the empty
  // composing range is dropped as well. The stray byte in the text becomes the replacement
  // character U+FFFD.
  bad.selection = TextSelection::collapsed(-5);
  bad.composing = {1, 1};
  c.setValue(bad);
  EXPECT_EQ(c.text(), "x\xef\xbf\xbd");
  EXPECT_FALSE(c.selection().isValid());
  EXPECT_FALSE(c.value().composing.isValid());
  c.setText("hi");
  EXPECT_EQ(c.selection(), TextSelection::collapsed(2));
  // One call each for the first selection change, the repaired value and the new text.
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace ui
