// The editable text as a user meets it: keys, the mouse, the clipboard, the input method.
#include <gtest/gtest.h>

#include <cctype>

#include "toolkit/rendering/editable.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/editable_text.h"
#include "toolkit/widgets/editing/clipboard.h"
#include "toolkit/widgets/hardware_keyboard.h"
#include "toolkit/widgets/tester.h"

namespace ui {
namespace {

// Runs an editable text inside a widget tester and checks the text, selection, scrolling, caret
// and callbacks that result from simulated input. Each test builds one or more Field objects,
// which pump the widget, give it the focus and collect its change and submit reports. Input goes
// in through the key, click and gesture helpers or the fake platform's input method calls, and
// results come out of the shared controller and the render object. Time moves only by pumping,
// which matters for click counting, undo bursts and caret blinking.
constexpr std::uint32_t kCtrl = KeyModifiers::control;
constexpr std::uint32_t kShift = KeyModifiers::shift;

struct Field {
  WidgetTester tester;
  std::shared_ptr<TextEditingController> controller = std::make_shared<TextEditingController>();
  MemoryClipboard clipboard;
  ScopedClipboard scopedClipboard{clipboard};
  std::vector<std::string> changes;
  std::vector<std::string> submits;

  // Overwrites the caller's controller, autofocus and onSubmitted, but keeps an onChanged that is
  // already set, in which case `changes` stays empty. Autofocus is what lets key presses reach the
  // field without a click first. The callbacks capture `this`, so a Field must not be copied or
  // moved.
  explicit Field(EditableText::Args args = {}) {
    args.controller = controller;
    args.autofocus = true;
    if (!args.onChanged) args.onChanged = [this](const std::string& t) { changes.push_back(t); };
    args.onSubmitted = [this](const std::string& t) { submits.push_back(t); };
    tester.pumpWidget(make<Align>(Alignment::topLeft(),
                                  make<SizedBox>(200.0, std::nullopt, make<EditableText>(args))));
    tester.pump();
  }

  // Sends one key press per byte, so it suits ASCII only; a multi-byte character would be split.
  // The label is upper-cased while the typed text keeps its case, so "a" goes out as label "A"
  // with text "a". The pump comes after the last key, so the whole string falls into one burst.
  void type(const std::string& text) {
    for (char c : text) {
      std::string label(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
      tester.pressKey(label, 0, std::string(1, c));
    }
    tester.pump();
  }
  void key(const std::string& label, std::uint32_t modifiers = 0) {
    tester.pressKey(label, modifiers);
    tester.pump();
  }
  RenderEditable& box() {
    return dynamic_cast<RenderEditable&>(tester.renderObject(find::byType<EditableText>()));
  }
  // Where the caret before `offset` is drawn, in the view.
  Offset at(int offset) {
    // The rectangle is in the box's own coordinates. The half pixel added after conversion puts
    // the point just past the boundary, on the side of the following character in left-to-right
    // text.
    Rect r = box().caretRect({offset});
    return box().localToGlobal(r.center()) + Offset(0.5, 0);
  }
  // Advances the clock by just 50 ms, so calls in a row at one spot count as double and triple
  // clicks. A test that wants a fresh single click pumps a full second first.
  void click(Offset p, std::uint32_t modifiers = 0) {
    PointerEvent down;
    down.change = PointerChange::down;
    down.kind = PointerDeviceKind::mouse;
    down.device = 1;
    down.position = p;
    down.buttons = PointerButtons::primary;
    down.modifiers = modifiers;
    tester.sendPointer(down);
    PointerEvent up = down;
    up.change = PointerChange::up;
    up.buttons = 0;
    tester.sendPointer(up);
    tester.pump(std::chrono::milliseconds(50));
  }
  const TextSelection& selection() const { return controller->selection(); }
  std::string text() const { return controller->text(); }
};

TEST(EditableTextTest, TypingWordJumpsAndShiftSelection) {
  Field f;
  f.type("hello big world");
  EXPECT_EQ(f.text(), "hello big world");
  EXPECT_EQ(f.changes.size(), 15u);
  // The caret stands at 15. The first jump stops at 10, the start of "world"; the second, with
  // Shift, keeps the base at 10 and takes the extent to 6, the start of "big".
  f.key(Keys::arrowLeft, kCtrl);
  EXPECT_EQ(f.selection(), TextSelection::collapsed(10));
  f.key(Keys::arrowLeft, kCtrl | kShift);
  EXPECT_EQ(f.selection().baseOffset, 10);
  EXPECT_EQ(f.selection().extentOffset, 6);
  // Deletes the selected "big " and leaves the caret at 6, from where Shift+End selects "world".
  f.key(Keys::backspace);
  EXPECT_EQ(f.text(), "hello world");
  f.key(Keys::end, kShift);
  EXPECT_EQ(f.controller->value().selectedText(), "world");
  f.type("there");
  EXPECT_EQ(f.text(), "hello there");
  f.key(Keys::backspace, kCtrl);
  EXPECT_EQ(f.text(), "hello ");
  f.key(Keys::home);
  f.key(Keys::deleteKey);
  EXPECT_EQ(f.text(), "ello ");
}

TEST(EditableTextTest, ClipboardRoundTripAndWhatObscuredAndSingleLineFieldsAllow) {
  Field f;
  f.type("copy me");
  f.key("A", kCtrl);
  f.key("C", kCtrl);
  EXPECT_EQ(f.clipboard.text(), "copy me");
  f.key("X", kCtrl);
  EXPECT_EQ(f.text(), "");
  f.key("V", kCtrl);
  f.key("V", kCtrl);
  EXPECT_EQ(f.text(), "copy mecopy me");
  // A single line takes pasted line breaks as spaces.
  f.clipboard.setText("two\nlines");
  f.key("Insert", kShift);
  EXPECT_EQ(f.text(), "copy mecopy metwo lines");

  EditableText::Args secret;
  secret.obscureText = true;
  Field p(secret);
  p.type("pw");
  p.key("A", kCtrl);
  p.key("C", kCtrl);
  p.key("X", kCtrl);
  // This field has its own clipboard, so the absence of a value shows that neither Ctrl+C nor
  // Ctrl+X wrote to it. Cut must leave the text alone too, or it would be lost with no copy.
  EXPECT_FALSE(p.clipboard.text().has_value()) << "a password never reaches the clipboard";
  EXPECT_EQ(p.text(), "pw");
  EXPECT_EQ(p.box().paragraph().text(), "\xe2\x80\xa2\xe2\x80\xa2");
}

TEST(EditableTextTest, UndoAndRedoStepThroughTypingBursts) {
  Field f;
  f.type("abc");
  // The pause ends the first burst; without it "abc" and "def" would be undone together.
  f.tester.pump(std::chrono::seconds(2));
  f.type("def");
  f.key("Z", kCtrl);
  EXPECT_EQ(f.text(), "abc");
  f.key("Z", kCtrl);
  EXPECT_EQ(f.text(), "");
  f.key("Z", kCtrl | kShift);
  EXPECT_EQ(f.text(), "abc");
  f.key("Y", kCtrl);
  EXPECT_EQ(f.text(), "abcdef");
  EXPECT_EQ(f.changes.back(), "abcdef") << "undo and redo report the text like any edit";
}

TEST(EditableTextTest, InputMethodPreeditThenCommitThroughThePlatform) {
  Field f;
  f.type("a");
  EXPECT_TRUE(f.tester.platform().imeEnabled());
  f.tester.platform().sendImePreedit(ImePreedit{"ni", 2, {{0, 2, PreeditStyle::underline}}});
  f.tester.pump();
  EXPECT_EQ(f.text(), "ani");
  EXPECT_EQ(f.controller->value().composing, (TextRange{1, 3}));
  EXPECT_EQ(f.selection(), TextSelection::collapsed(3));
  // The new preedit replaces "ni" rather than adding to it, and the commit then replaces the
  // preedit. Offsets count characters, not bytes: this one takes three bytes, yet the caret after
  // it is at offset 2.
  f.tester.platform().sendImePreedit(ImePreedit{"\xe4\xbd\xa0", 1, {}});
  f.tester.platform().sendImeCommit("\xe4\xbd\xa0");
  f.tester.pump();
  EXPECT_EQ(f.text(), "a\xe4\xbd\xa0");
  EXPECT_FALSE(f.controller->value().isComposing());
  // The caret rectangle went to the input method, in view coordinates.
  const Rect ime = f.tester.platform().imeCursorRect();
  EXPECT_GT(ime.height(), 0);
  EXPECT_NEAR(ime.left, f.box().localToGlobal(f.box().caretRect({2}).topLeft()).dx, 0.01);
  // The whole composition is one step back.
  f.key("Z", kCtrl);
  EXPECT_EQ(f.text(), "a");
  // Losing the focus switches the input method off.
  f.tester.primaryFocus()->unfocus();
  f.tester.pump();
  EXPECT_FALSE(f.tester.platform().imeEnabled());
}

TEST(EditableTextTest, MaxLengthHoldsForKeysAndCommitsButNotWhileComposing) {
  EditableText::Args args;
  args.maxLength = 3;
  Field f(args);
  f.type("abcd");
  EXPECT_EQ(f.text(), "abc");
  f.key(Keys::backspace);
  f.tester.platform().sendImePreedit(ImePreedit{"nihao", 5, {}});
  f.tester.pump();
  EXPECT_EQ(f.text(), "abnihao");
  // The preedit is replaced first, leaving "ab" with room for one more character, so only the
  // first of the two committed ones is kept.
  f.tester.platform().sendImeCommit("\xe4\xbd\xa0\xe5\xa5\xbd");
  f.tester.pump();
  EXPECT_EQ(f.text(), "ab\xe4\xbd\xa0");
}

TEST(EditableTextTest, EnterSubmitsOneLineBreaksSeveralAndAKeyHandlerSeesItFirst) {
  Field one;
  one.type("go");
  one.key(Keys::enter);
  EXPECT_EQ(one.submits, (std::vector<std::string>{"go"}));
  EXPECT_EQ(one.text(), "go");

  EditableText::Args args;
  args.maxLines = std::nullopt;
  int handled = 0;
  args.onKeyEvent = [&](FocusNode&, const KeyEvent& e) {
    // Takes just the plain Enter press. Checking the phase keeps a release from being counted as
    // well, and returning ignored for Shift+Enter lets the field insert its line break.
    if (e.label == Keys::enter && e.phase == KeyPhase::down && !(e.modifiers & kShift)) {
      ++handled;
      return KeyEventResult::handled;
    }
    return KeyEventResult::ignored;
  };
  Field many(args);
  many.type("a");
  many.key(Keys::enter);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(many.text(), "a");
  many.key(Keys::enter, kShift);
  EXPECT_EQ(many.text(), "a\n");
  EXPECT_TRUE(many.submits.empty());
}

TEST(EditableTextTest, ClicksPlaceTheCaretSelectWordsAndLinesAndShiftExtends) {
  EditableText::Args args;
  args.maxLines = std::nullopt;
  Field f(args);
  f.controller->setText("alpha beta\ngamma");
  f.tester.pump();
  f.tester.hoverAt(f.at(3));
  f.tester.pump();
  EXPECT_EQ(f.tester.platform().cursor(), "text");
  f.click(f.at(2));
  EXPECT_EQ(f.selection(), TextSelection::collapsed(2));
  // Lets the multi-click window run out, so the next click starts a new count.
  f.tester.pump(std::chrono::seconds(1));
  f.click(f.at(8));
  f.click(f.at(8));
  EXPECT_EQ(f.controller->value().selectedText(), "beta");
  f.click(f.at(8));
  EXPECT_EQ(f.controller->value().selectedText(), "alpha beta");
  f.tester.pump(std::chrono::seconds(1));
  f.click(f.at(1));
  f.tester.pump(std::chrono::seconds(1));
  // The line break counts as one offset, at 10, so 13 falls after "ga" and the selection runs from
  // 1 to 13 across both lines.
  f.click(f.at(13), kShift);
  EXPECT_EQ(f.controller->value().selectedText(), "lpha beta\nga");
  // Dragging selects from where the button went down.
  f.tester.pump(std::chrono::seconds(1));
  TestGesture g = f.tester.startGesture(f.at(6), PointerDeviceKind::mouse);
  g.moveTo(f.at(9));
  g.up();
  f.tester.pump();
  EXPECT_EQ(f.controller->value().selectedText(), "bet");
}

TEST(EditableTextTest, LinesAndScrollingKeepTheCaretInView) {
  EditableText::Args two;
  two.minLines = 2;
  two.maxLines = 3;
  Field f(two);
  const double line = f.box().preferredLineHeight();
  EXPECT_NEAR(f.box().size().height, 2 * line, 0.5);
  // Setting the text puts the caret at its end, on the fifth line, so a box three lines high has
  // to scroll to show it.
  f.controller->setText("1\n2\n3\n4\n5");
  f.tester.pump();
  EXPECT_NEAR(f.box().size().height, 3 * line, 0.5);
  Rect caret = f.box().caretRect(f.selection().extent());
  EXPECT_GT(f.box().scrollOffset().dy, 0);
  EXPECT_GE(caret.top, -0.5);
  EXPECT_LE(caret.bottom, f.box().size().height + 0.5);
  // Up keeps going through the lines and scrolls back.
  for (int i = 0; i < 4; ++i) f.key(Keys::arrowUp);
  EXPECT_EQ(f.selection(), TextSelection::collapsed(1));
  EXPECT_EQ(f.box().scrollOffset().dy, 0);

  Field one;
  one.controller->setText(std::string(80, 'm'));
  one.tester.pump();
  EXPECT_NEAR(one.box().size().width, 200, 0.01);
  EXPECT_GT(one.box().scrollOffset().dx, 0);
  EXPECT_LE(one.box().caretRect(one.selection().extent()).right, 200.5);
  one.key(Keys::home);
  EXPECT_EQ(one.box().scrollOffset().dx, 0);
}

TEST(EditableTextTest, TheCaretBlinksOnTheClockAndReadOnlyFieldsShowNone) {
  Field f;
  f.type("x");
  EXPECT_TRUE(f.box().cursorShown());
  f.tester.pump(EditableText::kCursorBlinkHalfPeriod);
  EXPECT_FALSE(f.box().cursorShown());
  f.type("y");
  EXPECT_TRUE(f.box().cursorShown()) << "typing shows the caret at once";
  // With no input for the length of the timeout the caret stays lit. The frame count below then
  // proves that no blink timer keeps causing redraws.
  f.tester.pump(EditableText::kCursorBlinkTimeout + EditableText::kCursorBlinkHalfPeriod);
  EXPECT_TRUE(f.box().cursorShown());
  const auto frames = f.tester.binding().framesDrawn();
  f.tester.pump(std::chrono::seconds(5));
  EXPECT_EQ(f.tester.binding().framesDrawn(), frames) << "an idle field stops blinking";

  EditableText::Args args;
  args.readOnly = true;
  Field r(args);
  r.controller->setText("fixed");
  r.tester.pump();
  r.type("z");
  r.key(Keys::backspace);
  EXPECT_EQ(r.text(), "fixed");
  EXPECT_FALSE(r.box().cursorShown());
  EXPECT_FALSE(r.tester.platform().imeEnabled());
  // Read-only blocks changes, not selecting or copying.
  r.key("A", kCtrl);
  r.key("C", kCtrl);
  EXPECT_EQ(r.clipboard.text(), "fixed");
}

}  // namespace
TEST(EditableTextTest, ArrowsFollowTheScreenInRightToLeftTextAndPagesMoveByTheBoxHeight) {
  EditableText::Args rtl;
  rtl.textDirection = TextDirection::rtl;
  Field f(rtl);
  f.controller->setText("\u05e9\u05dc\u05d5\u05dd");  // four Hebrew letters
  f.controller->setSelection(TextSelection::collapsed(4));
  f.tester.pump();
  // The logical end of right-to-left text is its left edge: Left goes nowhere, Right back.
  f.key(Keys::arrowLeft);
  EXPECT_EQ(f.selection().extentOffset, 4);
  // Higher offsets lie further left in this text, so Right lowers the offset from 4 to 3.
  f.key(Keys::arrowRight);
  EXPECT_EQ(f.selection().extentOffset, 3);
  f.key(Keys::arrowRight, kShift);
  EXPECT_EQ(f.selection().baseOffset, 3);
  EXPECT_EQ(f.selection().extentOffset, 2);
  f.key(Keys::arrowLeft);
  EXPECT_EQ(f.selection(), TextSelection::collapsed(3)) << "collapses to its left side";

  EditableText::Args three;
  three.maxLines = 3;
  Field p(three);
  // Each line takes two offsets, a digit and a break, so the line of digit n starts at 2(n - 1): 6
  // for "4" and 12 for "7".
  p.controller->setText("1\n2\n3\n4\n5\n6\n7\n8\n9");
  p.controller->setSelection(TextSelection::collapsed(0));
  p.tester.pump();
  p.key(Keys::pageDown);
  EXPECT_EQ(p.selection(), TextSelection::collapsed(6)) << "three lines down: the start of 4";
  p.key(Keys::pageDown, kShift);
  EXPECT_EQ(p.selection().baseOffset, 6);
  EXPECT_EQ(p.selection().extentOffset, 12);
  // Moves from the extent at 12, not from the start of the selection, so three lines back is
  // offset 6.
  p.key(Keys::pageUp);
  EXPECT_EQ(p.selection(), TextSelection::collapsed(6));
}

TEST(EditableTextTest, SelectionChangesSayWhatCausedThem) {
  std::vector<SelectionChangedCause> causes;
  EditableText::Args args;
  args.onSelectionChanged = [&](const TextSelection&, SelectionChangedCause c) {
    causes.push_back(c);
  };
  Field f(args);
  f.controller->setText("alpha beta");
  f.tester.pump();
  f.click(f.at(2));
  f.tester.pump(std::chrono::seconds(1));
  f.click(f.at(8));
  f.click(f.at(8));
  f.tester.pump(std::chrono::seconds(1));
  TestGesture g = f.tester.startGesture(f.at(1), PointerDeviceKind::mouse);
  g.moveTo(f.at(4));
  g.up();
  f.tester.pump(std::chrono::seconds(1));
  f.key(Keys::arrowRight);
  using C = SelectionChangedCause;
  // The first click gives a tap, the pair at 8 a tap and a doubleTap, the gesture a tap on press
  // and a drag on move, and the arrow key the last entry. Setting the text from the program adds
  // none.
  EXPECT_EQ(causes, (std::vector<C>{C::tap, C::tap, C::doubleTap, C::tap, C::drag, C::keyboard}));
}

}  // namespace ui
