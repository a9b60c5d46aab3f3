/*
 * Computes the result of each editing command as a new value and leaves the one passed in
 * untouched. A typical command makes the selection usable, finds a target offset through
 * TextBoundaries or a callback in the context, then builds the new text with spliced and the new
 * value with withText. Offsets count code points throughout. Values from withText carry no
 * composing range, so apart from setComposingText and deleteSurrounding, the commands here end any
 * composition.
 */
#include "toolkit/widgets/editing/text_editing_operations.h"

#include <glib.h>

#include <algorithm>
#include <string>

#include "toolkit/widgets/editing/text_boundaries.h"
#include "toolkit/widgets/editing/text_offsets.h"

namespace ui::editing {

namespace {

// The value's selection, made valid and clamped: an editable without a selection edits at
// the end of its text.
TextSelection usableSelection(const TextEditingValue& value, int length) {
  if (!value.selection.isValid()) return TextSelection::collapsed(length);
  TextSelection s = value.selection;
  // Clamping each end separately keeps the selection's direction. In a text of 10, a selection
  // from 8 to 20 becomes 8 to 10, and one from 12 to 20 collapses at 10.
  s.baseOffset = std::clamp(s.baseOffset, 0, length);
  s.extentOffset = std::clamp(s.extentOffset, 0, length);
  return s;
}

// Prefers the context's own idea of a line, which can be a wrapped one, and falls back to hard
// line breaks when there is no callback or it returns an invalid range. The callback's offsets are
// clamped because they index this text afterwards.
TextRange lineOf(const TextBoundaries& b, const TextEditingContext& context, TextPosition p) {
  if (context.lineAt) {
    TextRange r = context.lineAt(p);
    if (r.isValid()) return {std::clamp(r.start, 0, b.length()), std::clamp(r.end, 0, b.length())};
  }
  return b.lineAt(p.offset);
}

// Where a move or deletion from `offset` by `granularity` ends.
int boundaryFrom(const TextBoundaries& b, const TextEditingContext& context, int offset,
                 TextAffinity affinity, TextMoveDirection direction, TextGranularity granularity) {
  const bool forward = direction == TextMoveDirection::forward;
  // Word stops inside obscured text would reveal where its words begin and end, so word commands
  // run to the end of the text instead.
  if (granularity == TextGranularity::word && context.obscured) {
    granularity = TextGranularity::document;
  }
  switch (granularity) {
    case TextGranularity::character:
      return forward ? b.nextGrapheme(offset) : b.previousGrapheme(offset);
    case TextGranularity::word:
      return forward ? b.nextWordEnd(offset) : b.previousWordStart(offset);
    case TextGranularity::line: {
      TextRange line = lineOf(b, context, {offset, affinity});
      return forward ? line.end : line.start;
    }
    case TextGranularity::document:
      return forward ? b.length() : 0;
  }
  return offset;
}

TextEditingValue withText(std::string text, TextSelection selection) {
  TextEditingValue v;
  v.text = std::move(text);
  v.selection = selection;
  return v;
}

// Needs start <= end, both within the text; the size passed to reserve would wrap around
// otherwise. Offsets become byte positions here: in "aéb", replacing [1, 2) cuts bytes 1 to 3, as
// "é" takes two bytes in UTF-8.
std::string spliced(const std::string& text, int start, int end, std::string_view insert) {
  std::size_t b = byteIndexOf(text, start);
  std::size_t e = byteIndexOf(text, end);
  std::string out;
  out.reserve(text.size() - (e - b) + insert.size());
  out.append(text, 0, b);
  out.append(insert);
  out.append(text, e, std::string::npos);
  return out;
}

// Where `offset` lands after [start, end) was replaced by `inserted` code points; offsets
// inside the replaced range go to its start.
int mapThrough(int offset, int start, int end, int inserted) {
  // With [3, 6) replaced by 2 code points, offset 3 stays at 3, offset 5 goes to 3 and offset 8
  // becomes 7.
  if (offset <= start) return offset;
  if (offset >= end) return offset - (end - start) + inserted;
  return start;
}

TextEditingValue deleteRange(const TextEditingValue& value, int start, int end) {
  if (start > end) std::swap(start, end);
  return withText(spliced(value.text, start, end, {}), TextSelection::collapsed(start));
}

}  // namespace

// Accepts a reversed or overlong range. The caret lands after the insertion, counted on the
// sanitized text because that is what goes in: replacing {1, 3} with four code points puts it at
// 5.
TextEditingValue replaceRange(const TextEditingValue& value, TextRange range,
                              std::string_view text) {
  const int n = value.length();
  int start = std::clamp(std::min(range.start, range.end), 0, n);
  int end = std::clamp(std::max(range.start, range.end), 0, n);
  std::string insert = sanitizeUtf8(text);
  int caret = start + codePointCount(insert);
  return withText(spliced(value.text, start, end, insert), TextSelection::collapsed(caret));
}

// Replaces the selection, or appends when the value has no valid one.
TextEditingValue insertText(const TextEditingValue& value, std::string_view text) {
  TextSelection s = usableSelection(value, value.length());
  return replaceRange(value, s.asRange(), text);
}

TextEditingValue deleteBackward(const TextEditingValue& value, TextGranularity granularity,
                                const TextEditingContext& context) {
  TextBoundaries b(value.text);
  TextSelection s = usableSelection(value, b.length());
  // A selection is removed as it stands, whatever the granularity asked for.
  if (!s.isCollapsed()) return deleteRange(value, s.start(), s.end());
  const int caret = s.extentOffset;
  if (caret == 0) return withText(value.text, s);
  // The caret is past 0 here, so there is at least one character to take.
  int target =
      boundaryFrom(b, context, caret, s.affinity, TextMoveDirection::backward, granularity);
  if (target == caret) target = b.previousGrapheme(caret);  // at a line start: take the break

  if (granularity == TextGranularity::character && b.backspaceDeletesCharacter(caret)) {
    // Take back only the last piece typed: decompose the cluster and drop its last mark.
    std::string cluster(codePointSlice(value.text, target, caret));
    // Normalizing to NFD splits a precomposed character into base and marks, so that a mark can be
    // dropped even when the cluster is a single code point. The result belongs to the caller and
    // is freed after copying; it is null for invalid UTF-8.
    gchar* nfd =
        g_utf8_normalize(cluster.data(), static_cast<gssize>(cluster.size()), G_NORMALIZE_NFD);
    std::string keep;
    if (nfd) {
      std::string decomposed(nfd);
      g_free(nfd);
      int pieces = codePointCount(decomposed);
      // With a single piece nothing is kept and the whole cluster goes. With more, the kept part
      // goes back in decomposed form and the caret stands after it.
      if (pieces > 1) keep = std::string(codePointSlice(decomposed, 0, pieces - 1));
    }
    return replaceRange(value, {target, caret}, keep);
  }
  return deleteRange(value, target, caret);
}

// Mirrors deleteBackward, except that it removes whole clusters even where backspace would take
// only a part. The caret stays put, since the deleted range begins at it.
TextEditingValue deleteForward(const TextEditingValue& value, TextGranularity granularity,
                               const TextEditingContext& context) {
  TextBoundaries b(value.text);
  TextSelection s = usableSelection(value, b.length());
  if (!s.isCollapsed()) return deleteRange(value, s.start(), s.end());
  const int caret = s.extentOffset;
  if (caret == b.length()) return withText(value.text, s);
  int target = boundaryFrom(b, context, caret, s.affinity, TextMoveDirection::forward, granularity);
  if (target == caret) target = b.nextGrapheme(caret);  // at a line end: take the break
  return deleteRange(value, caret, target);
}

TextEditingValue moveSelection(const TextEditingValue& value, TextMoveDirection direction,
                               TextGranularity granularity, bool extend,
                               const TextEditingContext& context) {
  TextBoundaries b(value.text);
  TextSelection s = usableSelection(value, b.length());
  const bool forward = direction == TextMoveDirection::forward;
  // A plain character move with a selection only collapses it to the edge on that side: with 2 to
  // 5 selected, forward gives 5, not 6. Larger granularities move on from the extent.
  if (!extend && granularity == TextGranularity::character && !s.isCollapsed()) {
    return withText(value.text, TextSelection::collapsed(forward ? s.end() : s.start()));
  }
  int target = boundaryFrom(b, context, s.extentOffset, s.affinity, direction, granularity);
  // A caret at the end of a wrapped line belongs to that line, not the start of the next.
  TextAffinity affinity = granularity == TextGranularity::line && forward
                              ? TextAffinity::upstream
                              : TextAffinity::downstream;
  if (!extend) return withText(value.text, TextSelection::collapsed(target, affinity));
  TextSelection next = s.extendTo(target);
  next.affinity = affinity;
  next.isDirectional = true;
  return withText(value.text, next);
}

TextEditingValue moveSelectionVisually(const TextEditingValue& value, bool right,
                                       TextGranularity granularity, bool extend,
                                       const TextEditingContext& context) {
  // Right is forward in left-to-right text (true != false) and backward in right-to-left text
  // (true != true); left is the reverse.
  const TextMoveDirection logical =
      right != context.rightToLeft ? TextMoveDirection::forward : TextMoveDirection::backward;
  // The visual callback handles single characters only; other moves, or a context without it, use
  // logical order.
  if (granularity != TextGranularity::character || !context.moveVisually) {
    return moveSelection(value, logical, granularity, extend, context);
  }
  TextBoundaries b(value.text);
  TextSelection s = usableSelection(value, b.length());
  if (!extend && !s.isCollapsed()) {
    const bool forward = logical == TextMoveDirection::forward;
    return withText(value.text, TextSelection::collapsed(forward ? s.end() : s.start()));
  }
  std::optional<TextPosition> target = context.moveVisually(s.extent(), right);
  // No target means the caret cannot go further that way, so it stays where it is and an extended
  // selection is kept.
  if (!target) return withText(value.text, extend ? s : TextSelection::collapsed(s.extentOffset));
  return moveTo(value, *target, extend);
}

// Snaps the offset to a cluster boundary first, so a position from a pointer or the layout cannot
// put the caret inside a character. Without a valid selection there is no base to extend from, and
// the caret is simply placed.
TextEditingValue moveTo(const TextEditingValue& value, TextPosition position, bool extend) {
  TextBoundaries b(value.text);
  int offset = b.snapToGrapheme(position.offset);
  if (!extend || !value.selection.isValid()) {
    return withText(value.text, TextSelection::collapsed(offset, position.affinity));
  }
  TextSelection s = usableSelection(value, b.length()).extendTo(offset);
  s.affinity = position.affinity;
  s.isDirectional = true;
  return withText(value.text, s);
}

TextEditingValue selectAll(const TextEditingValue& value) {
  return withText(value.text, TextSelection::range(0, value.length()));
}

// Replaces the previous preedit, or the selection when composition begins. The cursor counts from
// the preedit's start: with the caret at 2, three code points and cursor 1 give composing {2, 5}
// and a caret at 3, and the next call replaces {2, 5}.
TextEditingValue setComposingText(const TextEditingValue& value, std::string_view preedit,
                                  int cursor) {
  const int n = value.length();
  TextEditingValue clampedValue = value.clamped();
  TextRange target = clampedValue.composing.isValid() ? clampedValue.composing
                                                      : usableSelection(value, n).asRange();
  std::string insert = sanitizeUtf8(preedit);
  const int len = codePointCount(insert);
  TextEditingValue next;
  next.text = spliced(value.text, target.start, target.end, insert);
  next.selection = TextSelection::collapsed(target.start + std::clamp(cursor, 0, len));
  // An empty preedit leaves no composing range, so it removes the old preedit and ends the
  // composition.
  if (len > 0) next.composing = {target.start, target.start + len};
  return next;
}

// Puts the final text where the preedit stood, so the preedit is not left beside it.
TextEditingValue commitText(const TextEditingValue& value, std::string_view text) {
  TextEditingValue clampedValue = value.clamped();
  TextRange target = clampedValue.composing.isValid()
                         ? clampedValue.composing
                         : usableSelection(value, value.length()).asRange();
  return replaceRange(value, target, text);
}

// The offset is relative to the selection's extent and negative before it. With the caret at 5,
// offset -2 and count 3 delete [3, 6) and the caret moves to 3.
TextEditingValue deleteSurrounding(const TextEditingValue& value, int offset, int count) {
  const int n = value.length();
  TextSelection s = usableSelection(value, n);
  // 64-bit sums: the input method's numbers are not ours to trust.
  long long from = static_cast<long long>(s.extentOffset) + offset;
  long long to = from + std::max(count, 0);
  // Clamping comes after both sums, so a range that starts before the text loses that part instead
  // of shifting right: -3 to 1 deletes only [0, 1).
  int start = static_cast<int>(std::clamp<long long>(from, 0, n));
  int end = static_cast<int>(std::clamp<long long>(to, 0, n));
  if (start >= end) return value;
  TextEditingValue next;
  next.text = spliced(value.text, start, end, {});
  next.selection = s;
  next.selection.baseOffset = mapThrough(s.baseOffset, start, end, 0);
  next.selection.extentOffset = mapThrough(s.extentOffset, start, end, 0);
  TextEditingValue clampedValue = value.clamped();
  if (clampedValue.composing.isValid()) {
    int cs = mapThrough(clampedValue.composing.start, start, end, 0);
    int ce = mapThrough(clampedValue.composing.end, start, end, 0);
    // A composing range deleted in full maps to equal ends and is dropped.
    if (cs < ce) next.composing = {cs, ce};
  }
  return next;
}

}  // namespace ui::editing
