#pragma once

#include <string>

#include "toolkit/foundation/change_notifier.h"
#include "toolkit/widgets/editing/text_editing_value.h"

namespace ui {

// The value an editable shows, shared with whoever owns the field (a text field control
// keeps one per field). Listeners hear every change of the text, selection or composing
// range. Values are sanitized and clamped on the way in, so the editable never meets
// ill-formed text or offsets outside it.
class TextEditingController : public ValueNotifier<TextEditingValue> {
 public:
  TextEditingController() : ValueNotifier(TextEditingValue::fromText({})) {}
  explicit TextEditingController(std::string text)
      : ValueNotifier(normalized(TextEditingValue::fromText(std::move(text)))) {}

  void setValue(TextEditingValue value) { ValueNotifier::setValue(normalized(std::move(value))); }

  const std::string& text() const { return value().text; }
  // Replaces the text; the caret goes to its end and any composing ends.
  void setText(std::string text);
  const TextSelection& selection() const { return value().selection; }
  // Changes only the selection (clamped into the text).
  void setSelection(TextSelection selection);
  void clear() { setText({}); }
  void clearComposing();

  static TextEditingValue normalized(TextEditingValue value);
};

}  // namespace ui
