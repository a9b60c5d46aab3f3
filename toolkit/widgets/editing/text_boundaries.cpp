/*
 * Analyses a text once, in the constructor, and answers caret, word and line queries by scanning
 * the stored results. The text is sanitized and decoded into chars_, one entry per code point, and
 * attrs_ gets one more entry than that, for the position after the last character. The queries
 * change nothing, so an edited text needs a new object.
 */
#include "toolkit/widgets/editing/text_boundaries.h"

#include <glib.h>
#include <pango/pango.h>

#include <algorithm>

#include "toolkit/widgets/editing/text_offsets.h"

namespace ui {

TextBoundaries::TextBoundaries(std::string_view utf8) {
  std::string text = sanitizeUtf8(utf8);
  chars_.reserve(text.size());
  for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p)) {
    chars_.push_back(g_utf8_get_char(p));
  }
  const int n = length();
  // Pango fills one attribute per position, both ends included, hence n + 1. The -1 passed below
  // means the embedding level is unknown.
  std::vector<PangoLogAttr> raw(static_cast<std::size_t>(n) + 1);
  pango_get_log_attrs(text.data(), static_cast<int>(text.size()), -1, pango_language_get_default(),
                      raw.data(), n + 1);
  attrs_.resize(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    attrs_[i] =
        Attr{raw[i].is_cursor_position != 0, raw[i].is_word_start != 0, raw[i].is_word_end != 0,
             raw[i].is_white != 0, raw[i].backspace_deletes_character != 0};
  }
  // Both ends are always caret positions, whatever the analysis says about an empty text.
  attrs_.front().cursor = true;
  attrs_.back().cursor = true;
}

bool TextBoundaries::isGraphemeBoundary(int offset) const {
  if (offset < 0 || offset > length()) return false;
  return attrs_[static_cast<std::size_t>(offset)].cursor;
}

int TextBoundaries::nextGrapheme(int offset) const {
  const int n = length();
  // A negative offset starts the scan at 1, and the final min brings an empty text back to 0.
  int i = std::max(offset + 1, 1);
  while (i < n && !attrs_[static_cast<std::size_t>(i)].cursor) ++i;
  return std::min(i, n);
}

int TextBoundaries::previousGrapheme(int offset) const {
  // Starts below the text's end, so an offset past the end gives the same answer as the end
  // itself.
  int i = std::min(offset - 1, length() - 1);
  while (i > 0 && !attrs_[static_cast<std::size_t>(i)].cursor) --i;
  return std::max(i, 0);
}

int TextBoundaries::snapToGrapheme(int offset) const {
  if (offset <= 0) return 0;
  if (offset >= length()) return length();
  return isGraphemeBoundary(offset) ? offset : previousGrapheme(offset);
}

// Counts the boundaries in (start, end]. For "e" plus a combining accent the boundaries are 0 and
// 2, so (0, 2) counts 1; (0, 1) meets none and gets its 1 from the partial-cluster rule below.
int TextBoundaries::graphemeCount(int start, int end) const {
  start = std::clamp(start, 0, length());
  end = std::clamp(end, start, length());
  int count = 0;
  for (int i = start + 1; i <= end; ++i) {
    if (attrs_[static_cast<std::size_t>(i)].cursor) ++count;
  }
  // A range that ends inside a cluster still holds a piece of it.
  if (end > start && !attrs_[static_cast<std::size_t>(end)].cursor) ++count;
  return count;
}

bool TextBoundaries::backspaceDeletesCharacter(int offset) const {
  if (offset <= 0 || offset > length()) return false;
  return attrs_[static_cast<std::size_t>(offset)].backspaceDeletesChar;
}

bool TextBoundaries::isWordStart(int offset) const {
  return offset >= 0 && offset <= length() && attrs_[static_cast<std::size_t>(offset)].wordStart;
}

bool TextBoundaries::isWordEnd(int offset) const {
  return offset >= 0 && offset <= length() && attrs_[static_cast<std::size_t>(offset)].wordEnd;
}

bool TextBoundaries::isWhitespace(int offset) const {
  // Stops short of length(), unlike the word tests: whitespace describes a character, and none
  // follows the last position.
  return offset >= 0 && offset < length() && attrs_[static_cast<std::size_t>(offset)].white;
}

int TextBoundaries::nextWordEnd(int offset) const {
  const int n = length();
  int i = std::max(offset + 1, 1);
  while (i < n && !attrs_[static_cast<std::size_t>(i)].wordEnd) ++i;
  return std::min(i, n);
}

int TextBoundaries::previousWordStart(int offset) const {
  int i = std::min(offset - 1, length());
  while (i > 0 && !attrs_[static_cast<std::size_t>(i)].wordStart) --i;
  return std::max(i, 0);
}

// In "foo bar", offset 3 downstream points at the space and gives {3, 4}; upstream it points at
// the second "o" and gives {0, 3}.
TextRange TextBoundaries::wordAt(TextPosition position) const {
  const int n = length();
  if (n == 0) return {0, 0};
  // The character the position points into: the one after it, or before it when upstream.
  int c = std::clamp(position.offset, 0, n);
  if (c == n || (position.affinity == TextAffinity::upstream && c > 0)) --c;
  // Counting both ends of the text as edges is what stops the two loops below.
  auto isEdge = [&](int i) {
    const Attr& a = attrs_[static_cast<std::size_t>(i)];
    return i == 0 || i == n || a.wordStart || a.wordEnd;
  };
  int start = c;
  while (!isEdge(start)) --start;
  int end = c + 1;
  while (!isEdge(end)) ++end;
  // Edges fall between clusters in practice; make sure of it.
  start = snapToGrapheme(start);
  // The start snaps back and the end moves on, so the range grows to take in a whole cluster and
  // never cuts one.
  if (!isGraphemeBoundary(end)) end = nextGrapheme(end);
  return {start, end};
}

bool TextBoundaries::isLineBreak(char32_t c) {
  return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029;
}

// In "ab\ncd", offset 2 gives {0, 2} and offset 3 gives {3, 5}.
TextRange TextBoundaries::lineAt(int offset) const {
  const int n = length();
  offset = std::clamp(offset, 0, n);
  int start = offset;
  while (start > 0 && !isLineBreak(chars_[static_cast<std::size_t>(start - 1)])) --start;
  int end = offset;
  while (end < n && !isLineBreak(chars_[static_cast<std::size_t>(end)])) ++end;
  return {start, end};
}

}  // namespace ui
