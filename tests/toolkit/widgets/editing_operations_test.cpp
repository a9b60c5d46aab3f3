// The editing operations as a user meets them: typing, deleting, moving and selecting, and
// the input method's preedit, commit and surrounding deletion.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/widgets/editing/text_editing_operations.h"

namespace ui {
namespace {

using editing::deleteBackward;
using editing::deleteForward;
using editing::insertText;
using editing::moveSelection;
using G = TextGranularity;
constexpr auto kBack = TextMoveDirection::backward;
constexpr auto kFwd = TextMoveDirection::forward;

// "text|" marks the caret; "te[xt]" a selection with base at '[' and extent at ']', or
// "te]xt[" when the extent is before the base; "{ab}" the composing range.
TextEditingValue parse(const std::string& marked) {
  TextEditingValue v;
  int cp = 0, base = -1, extent = -1, compStart = -1, compEnd = -1;
  for (char c : marked) {
    if (c == '|') {
      base = extent = cp;
    } else if (c == '[') {
      base = cp;
    } else if (c == ']') {
      extent = cp;
    } else if (c == '{') {
      compStart = cp;
    } else if (c == '}') {
      compEnd = cp;
    } else {
      v.text.push_back(c);
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++cp;
    }
  }
  v.selection = TextSelection{base, extent};
  if (compStart >= 0) v.composing = {compStart, compEnd};
  return v;
}

std::string show(const TextEditingValue& v) {
  std::string out;
  int cp = 0;
  auto marks = [&] {
    if (v.composing.isValid() && cp == v.composing.start) out += '{';
    if (v.selection.isCollapsed() && cp == v.selection.baseOffset) {
      out += '|';
    } else {
      if (cp == v.selection.baseOffset) out += '[';
      if (cp == v.selection.extentOffset) out += ']';
    }
    if (v.composing.isValid() && cp == v.composing.end) out += '}';
  };
  for (std::size_t i = 0; i < v.text.size(); ++i) {
    if ((static_cast<unsigned char>(v.text[i]) & 0xC0) != 0x80) {
      marks();
      ++cp;
    }
    out += v.text[i];
  }
  marks();
  return out;
}

TEST(EditingOperationsTest, TypingReplacesTheSelectionAndLeavesTheCaretAfterTheText) {
  TextEditingValue v = parse("|");
  for (const char* key : {"h", "e", "l", "l", "o"}) v = insertText(v, key);
  EXPECT_EQ(show(v), "hello|");
  EXPECT_EQ(show(insertText(parse("h[ell]o"), "EY")), "hEY|o");
  EXPECT_EQ(show(insertText(parse("h]ell[o"), "")), "h|o");
  EXPECT_EQ(show(insertText(parse("\xc3\xa9|x"), "\xe2\x82\xac")), "\xc3\xa9\xe2\x82\xac|x");
  // No selection: the field edits at the end of its text.
  EXPECT_EQ(show(insertText(parse("ab"), "c")), "abc|");
  EXPECT_EQ(show(insertText(parse("ab|"), "x\xff")), "abx\xef\xbf\xbd|");
}

TEST(EditingOperationsTest, DeletionByGranularity) {
  struct Case {
    const char* before;
    bool backward;
    TextGranularity granularity;
    const char* after;
  };
  for (const Case& c : {
           Case{"abc|", true, G::character, "ab|"},
           Case{"|abc", true, G::character, "|abc"},
           Case{"a[bc]", true, G::word, "a|"},  // a selection goes whatever the granularity
           Case{"hello world|", true, G::word, "hello |"},
           Case{"hello wo|rld", true, G::word, "hello |rld"},
           Case{"hello |world", true, G::word, "|world"},
           Case{"|hello world", false, G::word, "| world"},
           Case{"hello| world", false, G::word, "hello|"},
           Case{"ab\ncd|ef", true, G::line, "ab\n|ef"},
           Case{"ab\n|ef", true, G::line, "ab|ef"},  // at the line start: the break goes
           Case{"a|b\ncd", false, G::line, "a|\ncd"},
           Case{"ab|\ncd", false, G::line, "ab|cd"},
           Case{"ab|cd", false, G::document, "ab|"},
           Case{"ab|cd", true, G::document, "|cd"},
           Case{"ab|", false, G::character, "ab|"},
       }) {
    SCOPED_TRACE(c.before);
    TextEditingValue v = parse(c.before);
    EXPECT_EQ(show(c.backward ? deleteBackward(v, c.granularity) : deleteForward(v, c.granularity)),
              c.after);
  }
}

TEST(EditingOperationsTest, BackspaceTakesWholeClustersExceptPieceByPieceScripts) {
  // e + combining acute and an emoji family go whole; Devanagari "ki" loses only its vowel
  // sign, as the desktop's entries do.
  EXPECT_EQ(show(deleteBackward(parse("xe\xcc\x81|"), G::character)), "x|");
  EXPECT_EQ(
      show(deleteBackward(parse("x\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7|"), G::character)),
      "x|");
  EXPECT_EQ(show(deleteBackward(parse("\xe0\xa4\x95\xe0\xa4\xbf|"), G::character)),
            "\xe0\xa4\x95|");
  EXPECT_EQ(show(deleteForward(parse("|e\xcc\x81x"), G::character)), "|x");
}

TEST(EditingOperationsTest, CaretMovesAndShiftSelection) {
  struct Case {
    const char* before;
    TextMoveDirection direction;
    TextGranularity granularity;
    bool extend;
    const char* after;
  };
  for (const Case& c : {
           Case{"ab|c", kBack, G::character, false, "a|bc"},
           Case{"|abc", kBack, G::character, false, "|abc"},
           Case{"a[bc]d", kBack, G::character, false, "a|bcd"},  // collapses to its side
           Case{"a[bc]d", kFwd, G::character, false, "abc|d"},
           Case{"|e\xcc\x81x", kFwd, G::character, false, "e\xcc\x81|x"},
           Case{"ab|cd", kFwd, G::character, true, "ab[c]d"},
           Case{"ab[c]d", kBack, G::character, true, "ab|cd"},  // back onto the base
           Case{"ab[c]d", kBack, G::character, true, "ab|cd"},
           Case{"ab|cd", kBack, G::character, true, "a]b[cd"},
           Case{"hello big world|", kBack, G::word, false, "hello big |world"},
           Case{"|hello big world", kFwd, G::word, false, "hello| big world"},
           Case{"hel|lo big world", kFwd, G::word, true, "hel[lo] big world"},
           Case{"hel[lo] big world", kFwd, G::word, true, "hel[lo big] world"},
           Case{"ab\nc|d\nef", kBack, G::line, false, "ab\n|cd\nef"},
           Case{"ab\nc|d\nef", kFwd, G::line, true, "ab\nc[d]\nef"},
           Case{"ab\nc|d\nef", kFwd, G::document, true, "ab\nc[d\nef]"},
           Case{"ab\nc|d\nef", kBack, G::document, false, "|ab\ncd\nef"},
       }) {
    SCOPED_TRACE(c.before);
    EXPECT_EQ(show(moveSelection(parse(c.before), c.direction, c.granularity, c.extend)), c.after);
  }
  // Extending crosses the base and comes back without losing it.
  TextEditingValue v = parse("ab|cd");
  v = moveSelection(v, kBack, G::character, true);
  v = moveSelection(v, kFwd, G::word, true);
  EXPECT_EQ(show(v), "ab[cd]");
  EXPECT_TRUE(v.selection.isDirectional);
  EXPECT_EQ(show(editing::selectAll(parse("a|bc"))), "[abc]");
  EXPECT_EQ(show(editing::moveTo(parse("a|bcd"), {3}, true)), "a[bc]d");
  EXPECT_EQ(show(editing::moveTo(parse("|e\xcc\x81"), {1}, false)), "|e\xcc\x81")
      << "a caret placed inside a cluster snaps to its start";
}

TEST(EditingOperationsTest, ObscuredTextHidesWordsFromJumps) {
  TextEditingContext obscured;
  obscured.obscured = true;
  EXPECT_EQ(show(moveSelection(parse("secret wo|rd"), kBack, G::word, false, obscured)),
            "|secret word");
  EXPECT_EQ(show(deleteBackward(parse("secret wo|rd"), G::word, obscured)), "|rd");
}

TEST(EditingOperationsTest, VisualLinesComeFromTheContext) {
  // Laid out as "hello " / "world": Home and End stop at the wrap, End on its upstream side.
  TextEditingContext wrapped;
  wrapped.lineAt = [](TextPosition p) {
    bool first = p.offset < 6 || (p.offset == 6 && p.affinity == TextAffinity::upstream);
    return first ? TextRange{0, 6} : TextRange{6, 11};
  };
  TextEditingValue end = moveSelection(parse("he|llo world"), kFwd, G::line, false, wrapped);
  EXPECT_EQ(show(end), "hello |world");
  EXPECT_EQ(end.selection.affinity, TextAffinity::upstream);
  EXPECT_EQ(show(moveSelection(end, kBack, G::line, false, wrapped)), "|hello world")
      << "the upstream caret is still on the first line";
  EXPECT_EQ(show(deleteBackward(parse("hello wor|ld"), G::line, wrapped)), "hello |ld");
}

TEST(EditingOperationsTest, InputMethodPreeditThenCommit) {
  TextEditingValue v = parse("a[b]c");
  // The preedit replaces the selection, is marked as composing and grows in place.
  v = editing::setComposingText(v, "n", 1);
  EXPECT_EQ(show(v), "a{n|}c");
  v = editing::setComposingText(v, "ni", 2);
  EXPECT_EQ(show(v), "a{ni|}c");
  v = editing::setComposingText(v, "\xe4\xbd\xa0", 1);  // the candidate shown
  EXPECT_EQ(show(v), "a{\xe4\xbd\xa0|}c");
  v = editing::commitText(v, "\xe4\xbd\xa0");
  EXPECT_EQ(show(v), "a\xe4\xbd\xa0|c");
  EXPECT_FALSE(v.isComposing());
  // Cancelling: an empty preedit takes the composing text away again.
  v = editing::setComposingText(v, "xy", 0);
  EXPECT_EQ(show(v), "a\xe4\xbd\xa0{|xy}c");
  EXPECT_EQ(show(editing::setComposingText(v, "", 0)), "a\xe4\xbd\xa0|c");
  // A commit with nothing composed is typing; any other edit ends the composing range.
  EXPECT_EQ(show(editing::commitText(parse("a|b"), "x")), "ax|b");
  EXPECT_FALSE(insertText(v, "z").isComposing());
}

TEST(EditingOperationsTest, DeleteSurroundingIsRelativeToTheCaretAndClamped) {
  EXPECT_EQ(show(editing::deleteSurrounding(parse("abc|def"), -2, 2)), "a|def");
  EXPECT_EQ(show(editing::deleteSurrounding(parse("abc|def"), 1, 1)), "abc|df");
  EXPECT_EQ(show(editing::deleteSurrounding(parse("ab[cd]ef"), -3, 1)), "a[cd]ef");
  EXPECT_EQ(show(editing::deleteSurrounding(parse("abc|def"), -100, 101)), "|ef");
  EXPECT_EQ(show(editing::deleteSurrounding(parse("abc|def"), 2147483600, 2147483600)), "abc|def");
  EXPECT_EQ(show(editing::deleteSurrounding(parse("ab|{cd}"), -1, 1)), "a{|cd}");
}

}  // namespace
}  // namespace ui
