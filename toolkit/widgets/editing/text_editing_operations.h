#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "toolkit/widgets/editing/text_editing_value.h"

namespace ui {

// How far a move or a deletion reaches.
enum class TextGranularity { character, word, line, document };

enum class TextMoveDirection { backward, forward };

// What the operations need to know about the editable beyond its value.
struct TextEditingContext {
  // The text is shown obscured: words are not revealed by where jumps stop, so word moves
  // and deletions go to the ends of the text, as they do in the desktop's password entries.
  bool obscured = false;
  // The line (visual line, when laid out) holding a position, without its break. Empty:
  // lines are the text's hard lines.
  std::function<TextRange(TextPosition)> lineAt;
  // The text's base direction, and the caret position one grapheme to the right or left on
  // screen (nothing past the ends). Empty: positions run left to right in logical order.
  bool rightToLeft = false;
  std::function<std::optional<TextPosition>(TextPosition, bool right)> moveVisually;
};

// The editing operations, each a function from a value to the next value. A value whose
// selection is invalid is treated as having the caret at the end of its text. Every
// operation but the input-method ones ends any composing range, leaving its text in place.
// Inserted text is sanitized (ill-formed UTF-8 becomes U+FFFD).
namespace editing {

// Replaces the selection with `text`; the caret ends after it.
TextEditingValue insertText(const TextEditingValue& value, std::string_view text);
// Replaces [range) with `text` and puts the caret after it.
TextEditingValue replaceRange(const TextEditingValue& value, TextRange range,
                              std::string_view text);

// Deletes the selection if there is one, otherwise from the caret back/forward to the next
// boundary of `granularity`. Backward by character removes a whole cluster, except where the
// script types clusters piece by piece: there only the cluster's last piece goes.
// By line, the deletion stops at the line's start/end, or takes the line break when the
// caret is already there.
TextEditingValue deleteBackward(const TextEditingValue& value, TextGranularity granularity,
                                const TextEditingContext& context = {});
TextEditingValue deleteForward(const TextEditingValue& value, TextGranularity granularity,
                               const TextEditingContext& context = {});

// Moves the caret, or with `extend` the selection's extent (the base stays). Moving by
// character without extending collapses a selection to its side first; the other
// granularities move from the extent.
TextEditingValue moveSelection(const TextEditingValue& value, TextMoveDirection direction,
                               TextGranularity granularity, bool extend,
                               const TextEditingContext& context = {});
// The arrow keys: moves toward the right or left of the screen. By character it follows the
// glyphs through mixed-direction text; by word it goes forward or backward as the base
// direction reads. Without extending, a selection collapses to its side on screen.
TextEditingValue moveSelectionVisually(const TextEditingValue& value, bool right,
                                       TextGranularity granularity, bool extend,
                                       const TextEditingContext& context = {});
// Puts the caret at `position`, or extends the selection to it.
TextEditingValue moveTo(const TextEditingValue& value, TextPosition position, bool extend);
TextEditingValue selectAll(const TextEditingValue& value);

// -- The input method ---------------------------------------------------------------------
// Shows `preedit` in place of the composing range (or of the selection when nothing is being
// composed) and makes it the composing range; the caret stands `cursor` code points into it.
// An empty preedit removes the composing text.
TextEditingValue setComposingText(const TextEditingValue& value, std::string_view preedit,
                                  int cursor);
// Replaces the composing range (or the selection) with the committed `text`.
TextEditingValue commitText(const TextEditingValue& value, std::string_view text);
// Deletes `count` code points starting `offset` code points from the caret (negative: before
// it), as the input method asks when it replaces text it has already committed.
TextEditingValue deleteSurrounding(const TextEditingValue& value, int offset, int count);

}  // namespace editing
}  // namespace ui
