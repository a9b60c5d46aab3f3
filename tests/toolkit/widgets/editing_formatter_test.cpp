// Input formatters: filters, the length limit in clusters and capitalization.
#include <gtest/gtest.h>

#include <stdexcept>

#include "toolkit/widgets/editing/text_editing_operations.h"
#include "toolkit/widgets/editing/text_input_formatter.h"

namespace ui {
namespace {

TextEditingValue caretAt(std::string text, int caret) {
  TextEditingValue v;
  v.text = std::move(text);
  v.selection = TextSelection::collapsed(caret);
  return v;
}

// What a user edit produces after the formatters: `insert` typed or pasted over the selection.
TextEditingValue typed(const TextInputFormatter& f, const TextEditingValue& old,
                       const std::string& insert) {
  return f.formatEditUpdate(old, editing::insertText(old, insert));
}

TEST(EditingFormatterTest, AllowAndDenyFilterTheWholeTextAndKeepTheCaretOnItsCharacter) {
  auto digits = FilteringTextInputFormatter::allow("[0-9]");
  TextEditingValue v = typed(*digits, caretAt("12", 1), "a3b");
  EXPECT_EQ(v.text, "132");
  EXPECT_EQ(v.selection, TextSelection::collapsed(2));

  auto noSpaces = FilteringTextInputFormatter::deny("\\s+", "_");
  v = typed(*noSpaces, caretAt("a", 1), "  b c");
  EXPECT_EQ(v.text, "a_b_c");
  EXPECT_EQ(v.selection, TextSelection::collapsed(5));

  auto caseless = FilteringTextInputFormatter::allow("[a-c]", {.caseSensitive = false});
  EXPECT_EQ(typed(*caseless, caretAt("", 0), "AbXC\xc3\xa9").text, "AbC");
  auto unicodeLetters = FilteringTextInputFormatter::allow("\\p{L}");
  EXPECT_EQ(typed(*unicodeLetters, caretAt("", 0), "\xc3\xa9-1x").text, "\xc3\xa9x");
  EXPECT_THROW(FilteringTextInputFormatter::allow("[unclosed"), std::invalid_argument);
}

TEST(EditingFormatterTest, AMatchAnywhereAcceptsTheEditWholeOtherwiseItIsRejected) {
  MatchingTextInputFormatter onlyDigits(std::make_shared<TextPattern>("^[0-9]*$"));
  TextEditingValue old = caretAt("12", 2);
  EXPECT_EQ(typed(onlyDigits, old, "3").text, "123");
  EXPECT_EQ(typed(onlyDigits, old, "x"), old) << "rejected: text and selection stay";
  EXPECT_EQ(onlyDigits.formatEditUpdate(old, caretAt("", 0)).text, "") << "clearing is allowed";
  MatchingTextInputFormatter hasDigit(std::make_shared<TextPattern>("[0-9]"));
  EXPECT_EQ(typed(hasDigit, old, "x").text, "12x");
  MatchingTextInputFormatter lines(
      std::make_shared<TextPattern>("^b.c$", RegexOptions{.multiline = true, .dotAll = false}));
  EXPECT_EQ(typed(lines, caretAt("a\n", 2), "bxc").text, "a\nbxc");
  EXPECT_EQ(typed(lines, caretAt("a\n", 2), "b\nc").text, "a\n");
}

TEST(EditingFormatterTest, LengthLimitCountsClustersAndShortensOnlyWhatWasInserted) {
  LengthLimitingTextInputFormatter limit(5);
  struct Case {
    TextEditingValue old;
    std::string insert;
    std::string text;
    int caret;
  };
  // "e" with two combining accents: three code points, one cluster.
  const std::string kStackedE = "e\xcc\x81\xcc\x81";
  const std::string family = "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7";  // one cluster
  for (const Case& c : {
           Case{caretAt("abc", 3), "de", "abcde", 5},
           Case{caretAt("abc", 1), "XYZ", "aXYbc", 3},  // a paste in the middle keeps "bc"
           Case{caretAt("abcde", 2), "X", "abcde", 2},  // full: the key does nothing
           Case{caretAt("abcd", 4), family + family, "abcd" + family, 7},
           Case{caretAt(kStackedE + "bcd", 6), "xy", kStackedE + "bcdx", 7},
       }) {
    SCOPED_TRACE(c.text);
    TextEditingValue v = typed(limit, c.old, c.insert);
    EXPECT_EQ(v.text, c.text);
    EXPECT_EQ(v.selection, TextSelection::collapsed(c.caret));
  }
  // Replacing a selection in a full field fits what it can.
  TextEditingValue selected = caretAt("abcde", 0);
  selected.selection = TextSelection::range(1, 3);
  EXPECT_EQ(typed(limit, selected, "XYZ").text, "aXYde");
  // A text already too long (set by the program) may still shrink.
  EXPECT_EQ(limit.formatEditUpdate(caretAt("abcdefg", 7), caretAt("abcdef", 6)).text, "abcdef");
  // Composing text may pass the limit until it is committed.
  TextEditingValue composing = editing::setComposingText(caretAt("abcd", 4), "nihao", 5);
  EXPECT_EQ(limit.formatEditUpdate(caretAt("abcd", 4), composing).text, "abcdnihao");
  TextEditingValue committed = editing::commitText(composing, "\xe4\xbd\xa0\xe5\xa5\xbd");
  EXPECT_EQ(limit.formatEditUpdate(composing, committed).text, "abcd\xe4\xbd\xa0");
}

TEST(EditingFormatterTest, Capitalization) {
  struct Case {
    TextCapitalization mode;
    std::string in;
    std::string out;
  };
  using C = TextCapitalization;
  for (const Case& c : {
           Case{C::characters, "abc \xc3\xa9", "ABC \xc3\x89"},
           Case{C::words, "hello  world", "Hello World"},
           Case{C::words, "  hello wORLD ", " Hello WORLD "},
           Case{C::sentences, "one. two.three", "One. Two.Three"},
           Case{C::sentences, ".start", ".Start"},
           Case{C::sentences, "  spaced", "  Spaced"},
           Case{C::none, "as typed", "as typed"},
       }) {
    SCOPED_TRACE(c.in);
    TextCapitalizationFormatter f(c.mode);
    EXPECT_EQ(f.formatEditUpdate({}, caretAt(c.in, 0)).text, c.out);
  }
  // The caret stays on its character when spaces collapse before it.
  TextCapitalizationFormatter words(C::words);
  TextEditingValue v = typed(words, caretAt("hello world", 6), " ");
  EXPECT_EQ(v.text, "Hello World");
  EXPECT_EQ(v.selection, TextSelection::collapsed(6));
  // Formatters run in order: the filter sees the raw text, capitalization what is left.
  TextInputFormatters chain{FilteringTextInputFormatter::deny("[0-9]"),
                            std::make_shared<TextCapitalizationFormatter>(C::characters)};
  TextEditingValue old = caretAt("", 0);
  EXPECT_EQ(applyFormatters(chain, old, editing::insertText(old, "a1b")).text, "AB");
}

}  // namespace
}  // namespace ui
