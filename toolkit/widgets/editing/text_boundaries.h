#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/widgets/editing/text_range.h"

namespace ui {

// Where carets may stand and where words and lines begin and end in a plain text, from
// Pango's analysis of it (the same analysis the desktop's own text entries use), so that a
// caret never splits a user-perceived character and word jumps land where the desktop's do.
// Offsets are code points.
class TextBoundaries {
 public:
  explicit TextBoundaries(std::string_view utf8);

  int length() const { return static_cast<int>(chars_.size()); }
  char32_t charAt(int offset) const { return chars_[static_cast<std::size_t>(offset)]; }

  // -- Characters as the user sees them (grapheme clusters) -------------------------------
  bool isGraphemeBoundary(int offset) const;
  // The nearest boundary after / before `offset` (the text's ends when there is none).
  int nextGrapheme(int offset) const;
  int previousGrapheme(int offset) const;
  // The boundary at or before `offset`: where a caret for `offset` belongs.
  int snapToGrapheme(int offset) const;
  int graphemeCount() const { return graphemeCount(0, length()); }
  int graphemeCount(int start, int end) const;
  // Backspace after this cluster removes only its last code point (scripts whose clusters
  // are typed piece by piece, such as Thai or Devanagari), not the whole cluster.
  bool backspaceDeletesCharacter(int offset) const;

  // -- Words ------------------------------------------------------------------------------
  // The next word end after `offset` (Ctrl+Right on this desktop), or the text's end.
  int nextWordEnd(int offset) const;
  // The previous word start before `offset` (Ctrl+Left), or 0.
  int previousWordStart(int offset) const;
  // The word, or the run of spaces and punctuation between words, that holds the character
  // on the affinity's side of `position` (a double click selects this).
  TextRange wordAt(TextPosition position) const;
  bool isWordStart(int offset) const;
  bool isWordEnd(int offset) const;
  bool isWhitespace(int offset) const;

  // -- Hard lines (separated by line breaks; visual lines are the paragraph's) ------------
  // The line holding `offset`, without its line break. An offset right after a break starts
  // the next line.
  TextRange lineAt(int offset) const;
  static bool isLineBreak(char32_t c);

 private:
  struct Attr {
    bool cursor = false;
    bool wordStart = false;
    bool wordEnd = false;
    bool white = false;
    bool backspaceDeletesChar = false;
  };
  std::u32string chars_;
  std::vector<Attr> attrs_;  // length() + 1 entries: one per position between characters
};

}  // namespace ui
