/*
 * Funnels these changes through setValue, where normalized() repairs ill-formed UTF-8 before
 * clamping, so that offsets are checked against the text that is kept.
 */
#include "toolkit/widgets/editing/text_editing_controller.h"

#include "toolkit/widgets/editing/text_offsets.h"

namespace ui {

TextEditingValue TextEditingController::normalized(TextEditingValue value) {
  if (!isValidUtf8(value.text)) value.text = sanitizeUtf8(value.text);
  return value.clamped();
}

void TextEditingController::setText(std::string text) {
  setValue(TextEditingValue::fromText(sanitizeUtf8(text)));
}

void TextEditingController::setSelection(TextSelection selection) {
  // Edits a copy, so listeners hear of it through setValue.
  TextEditingValue v = value();
  v.selection = selection;
  setValue(std::move(v));
}

void TextEditingController::clearComposing() {
  TextEditingValue v = value();
  v.composing = TextRange{};
  setValue(std::move(v));
}

}  // namespace ui
