/*
 * Builds an editing value and cuts or clamps it by code point, handing every conversion to bytes
 * to the helpers of text_offsets.h.
 */
#include "toolkit/widgets/editing/text_editing_value.h"

#include "toolkit/widgets/editing/text_offsets.h"

namespace ui {

TextEditingValue TextEditingValue::fromText(std::string text) {
  TextEditingValue v;
  v.text = std::move(text);
  // Counts `v.text`, because `text` has been moved from by now.
  v.selection = TextSelection::collapsed(codePointCount(v.text));
  return v;
}

int TextEditingValue::length() const {
  return codePointCount(text);
}

// The view points into `text`, so it holds only while this value lives and its text is unchanged.
std::string_view TextEditingValue::textBefore() const {
  if (!selection.isValid()) return {};
  return codePointSlice(text, 0, selection.start());
}

std::string_view TextEditingValue::selectedText() const {
  if (!selection.isValid()) return {};
  return codePointSlice(text, selection.start(), selection.end());
}

std::string_view TextEditingValue::textAfter() const {
  if (!selection.isValid()) return {};
  return codePointSlice(text, selection.end(), codePointCount(text));
}

std::string_view TextEditingValue::textIn(TextRange range) const {
  if (!range.isValid()) return {};
  return codePointSlice(text, std::min(range.start, range.end), std::max(range.start, range.end));
}

TextEditingValue TextEditingValue::clamped() const {
  TextEditingValue v = *this;
  const int n = length();
  if (v.selection.isValid()) {
    // Each end is clamped by itself, so a backward selection stays backward.
    v.selection.baseOffset = std::clamp(v.selection.baseOffset, 0, n);
    v.selection.extentOffset = std::clamp(v.selection.extentOffset, 0, n);
  } else {
    v.selection = TextSelection{};
  }
  if (v.composing.isValid()) {
    int s = std::clamp(std::min(v.composing.start, v.composing.end), 0, n);
    int e = std::clamp(std::max(v.composing.start, v.composing.end), 0, n);
    // In a text of 3, ends 2 and 5 give {2, 3}; ends 4 and 6 both clamp to 3 and leave nothing
    // composing.
    v.composing = s < e ? TextRange{s, e} : TextRange{};
  } else {
    v.composing = TextRange{};
  }
  return v;
}

}  // namespace ui
