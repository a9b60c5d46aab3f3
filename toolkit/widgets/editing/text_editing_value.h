#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "toolkit/widgets/editing/text_range.h"

namespace ui {

// What changed a selection, as the user did it.
enum class SelectionChangedCause {
  tap,
  doubleTap,
  longPress,
  forcePress,
  keyboard,
  toolbar,
  drag,
  stylusHandwriting,
};

// A selection in code points. The base stays put while the extent follows the caret as the
// user extends; start/end order them. Both -1 is "no selection" (the field is not edited).
struct TextSelection {
  int baseOffset = -1;
  int extentOffset = -1;
  TextAffinity affinity = TextAffinity::downstream;
  // The base was set by the user (a shift-extension or a drag), so extending keeps it even
  // when the extent crosses it.
  bool isDirectional = false;

  static TextSelection collapsed(int offset, TextAffinity affinity = TextAffinity::downstream) {
    return TextSelection{offset, offset, affinity, false};
  }
  static TextSelection range(int base, int extent) { return TextSelection{base, extent}; }
  static TextSelection fromPosition(const TextPosition& p) {
    return collapsed(p.offset, p.affinity);
  }

  int start() const { return std::min(baseOffset, extentOffset); }
  int end() const { return std::max(baseOffset, extentOffset); }
  bool isValid() const { return baseOffset >= 0 && extentOffset >= 0; }
  bool isCollapsed() const { return baseOffset == extentOffset; }
  bool isNormalized() const { return baseOffset <= extentOffset; }
  TextPosition base() const { return {baseOffset, affinity}; }
  TextPosition extent() const { return {extentOffset, affinity}; }
  TextRange asRange() const { return {start(), end()}; }
  // Moves the extent to `offset`, keeping the base.
  TextSelection extendTo(int offset) const {
    return TextSelection{baseOffset, offset, affinity, isDirectional};
  }
  bool operator==(const TextSelection&) const = default;
};

// What an editable shows and edits: the text (UTF-8), the selection and the range that the
// input method is still composing (invalid when it composes nothing). Offsets are code points.
struct TextEditingValue {
  std::string text;
  TextSelection selection;
  TextRange composing;

  TextEditingValue() = default;
  // The caret at the end of `text`, as a value set by the program arrives.
  static TextEditingValue fromText(std::string text);

  int length() const;
  bool isComposing() const { return composing.isValid() && !composing.isCollapsed(); }
  std::string_view textBefore() const;    // before the selection
  std::string_view selectedText() const;  // inside it
  std::string_view textAfter() const;     // after it
  std::string_view textIn(TextRange range) const;

  // The value with its selection and composing range clamped into the text (an invalid
  // selection stays invalid; an invalid or empty composing range becomes the invalid one).
  TextEditingValue clamped() const;

  bool operator==(const TextEditingValue&) const = default;
};

}  // namespace ui
