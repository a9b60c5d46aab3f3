// Offsets between units, and where carets, words and lines begin and end.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/widgets/editing/text_boundaries.h"
#include "toolkit/widgets/editing/text_offsets.h"

namespace ui {
namespace {

// "a", "é" (2 bytes), "€" (3 bytes), "😀" (4 bytes, a surrogate pair in UTF-16), "b".
const std::string kMixed =
    "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"
    "b";
const std::string kFamily = "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7";  // woman ZWJ girl
const std::string kDevanagariKi = "\xe0\xa4\x95\xe0\xa4\xbf";                // ka + vowel sign i

TEST(EditingOffsetsTest, CodePointsBytesAndUtf16AgreeOnEveryBoundary) {
  EXPECT_EQ(codePointCount(kMixed), 5);
  struct Case {
    int codePoint;
    std::size_t byte;
    int utf16;
  };
  for (Case c : {Case{0, 0, 0}, Case{1, 1, 1}, Case{2, 3, 2}, Case{3, 6, 3}, Case{4, 10, 5},
                 Case{5, 11, 6}}) {
    SCOPED_TRACE(c.codePoint);
    EXPECT_EQ(byteIndexOf(kMixed, c.codePoint), c.byte);
    EXPECT_EQ(codePointOffsetOf(kMixed, c.byte), c.codePoint);
    EXPECT_EQ(utf16OffsetOf(kMixed, c.codePoint), c.utf16);
    EXPECT_EQ(codePointOffsetFromUtf16(kMixed, c.utf16), c.codePoint);
  }
  // Between units: a byte inside "😀" and a UTF-16 offset between its surrogates both mean
  // the emoji's start; offsets past the end clamp.
  EXPECT_EQ(codePointOffsetOf(kMixed, 8), 3);
  EXPECT_EQ(codePointOffsetFromUtf16(kMixed, 4), 3);
  EXPECT_EQ(byteIndexOf(kMixed, 99), kMixed.size());
  EXPECT_EQ(codePointSlice(kMixed, 1, 3), "\xc3\xa9\xe2\x82\xac");
}

TEST(EditingOffsetsTest, IllFormedBytesAndNulsBecomeReplacementCharacters) {
  const std::string bad = std::string("a\xff") + '\0' + "b\xe2\x82";  // stray byte, NUL, cut
  EXPECT_FALSE(isValidUtf8(bad));
  std::string fixed = sanitizeUtf8(bad);
  EXPECT_TRUE(isValidUtf8(fixed));
  EXPECT_EQ(fixed.find('\0'), std::string::npos);
  EXPECT_EQ(fixed.substr(0, 1), "a");
  EXPECT_NE(fixed.find("b"), std::string::npos);
  EXPECT_EQ(sanitizeUtf8(kMixed), kMixed);
}

TEST(EditingBoundariesTest, CaretsNeverSplitAClusterAndCountsAreInClusters) {
  struct Case {
    std::string text;
    std::vector<int> carets;  // every caret position from the start
  };
  for (const Case& c : {
           Case{"e\xcc\x81x", {0, 2, 3}},                     // e + combining acute
           Case{kFamily + "x", {0, 3, 4}},                    // an emoji sequence is one cluster
           Case{"\xf0\x9f\x87\xab\xf0\x9f\x87\xb7", {0, 2}},  // a flag: two regional indicators
           Case{"\r\nx", {0, 2, 3}},                          // CR LF is one break
           Case{"", {0}},
       }) {
    SCOPED_TRACE(c.text);
    TextBoundaries b(c.text);
    std::vector<int> forward{0};
    while (forward.back() < b.length()) forward.push_back(b.nextGrapheme(forward.back()));
    EXPECT_EQ(forward, c.carets);
    std::vector<int> backward{b.length()};
    while (backward.back() > 0) backward.push_back(b.previousGrapheme(backward.back()));
    EXPECT_EQ(std::vector<int>(backward.rbegin(), backward.rend()), c.carets);
    EXPECT_EQ(b.graphemeCount(), static_cast<int>(c.carets.size()) - 1);
    for (int i = 0; i <= b.length(); ++i) {
      EXPECT_TRUE(std::count(c.carets.begin(), c.carets.end(), b.snapToGrapheme(i)));
    }
  }
  EXPECT_FALSE(TextBoundaries("e\xcc\x81").backspaceDeletesCharacter(2));
  EXPECT_FALSE(TextBoundaries(kFamily).backspaceDeletesCharacter(3));
  EXPECT_TRUE(TextBoundaries(kDevanagariKi).backspaceDeletesCharacter(2));
}

TEST(EditingBoundariesTest, WordJumpsStopAtWordEndsForwardAndWordStartsBackward) {
  const std::string text = "hello,  world foo.bar";
  TextBoundaries b(text);
  std::vector<int> forward{0};
  while (forward.back() < b.length()) forward.push_back(b.nextWordEnd(forward.back()));
  EXPECT_EQ(forward, (std::vector<int>{0, 5, 13, 17, 21}));
  std::vector<int> backward{b.length()};
  while (backward.back() > 0) backward.push_back(b.previousWordStart(backward.back()));
  EXPECT_EQ(backward, (std::vector<int>{21, 18, 14, 8, 0}));
  EXPECT_EQ(b.nextWordEnd(6), 13) << "from inside the gap: the end of the next word";
}

TEST(EditingBoundariesTest, WordAtTakesTheWordOrTheGapOnTheAffinitysSide) {
  const std::string text = "hello,  world";
  TextBoundaries b(text);
  struct Case {
    TextPosition position;
    TextRange word;
  };
  for (Case c : {
           Case{{2}, {0, 5}},
           Case{{5, TextAffinity::upstream}, {0, 5}},  // just after "hello", on its side
           Case{{5}, {5, 8}},                          // ", " between the words
           Case{{8}, {8, 13}},
           Case{{13}, {8, 13}},  // the end of the text takes the last word
           Case{{0}, {0, 5}},
       }) {
    SCOPED_TRACE(c.position.offset);
    EXPECT_EQ(b.wordAt(c.position), c.word);
  }
  EXPECT_EQ(TextBoundaries("").wordAt({0}), (TextRange{0, 0}));
}

TEST(EditingBoundariesTest, HardLinesExcludeTheirBreak) {
  TextBoundaries b("ab\ncd\n");
  EXPECT_EQ(b.lineAt(1), (TextRange{0, 2}));
  EXPECT_EQ(b.lineAt(2), (TextRange{0, 2}));
  EXPECT_EQ(b.lineAt(3), (TextRange{3, 5}));
  EXPECT_EQ(b.lineAt(6), (TextRange{6, 6}));
}

}  // namespace
}  // namespace ui
