#pragma once

// The form-field properties of a control: selections, keyboard types, capitalization, border
// kinds, overlay visibility modes and strut styles.

#include <optional>
#include <string>

#include "client/src/models/control.h"
#include "client/src/protocol/value.h"
#include "client/src/utils/text_style_parsers.h"
#include "toolkit/material/input_border.h"
#include "toolkit/rendering/strut_style.h"
#include "toolkit/widgets/editing/text_editing_value.h"
#include "toolkit/widgets/editing/text_input_formatter.h"

namespace zorv {

enum class KeyboardType {
  datetime,
  email,
  multiline,
  name,
  none,
  number,
  phone,
  streetAddress,
  text,
  url,
  visiblePassword,
  webSearch,
  twitter,
};
KeyboardType parseKeyboardType(const Value& value);

enum class FormFieldInputBorder { outline, underline, none };
FormFieldInputBorder parseFormFieldInputBorder(const Value& value);

enum class OverlayVisibilityMode { never, editing, notEditing, always };
OverlayVisibilityMode parseOverlayVisibilityMode(const Value& value,
                                                 OverlayVisibilityMode defaultValue);

// "size", "weight", "italic", "font_family", "height", "leading", "force_strut_height".
std::optional<ui::StrutStyle> parseStrutStyle(const Value& value);

// Extension-style readers on a control, as the renderers use them.
struct FormFieldParsers {
  // The selection map (offsets clamped into the text), the text style parsers' reading.
  static std::optional<ui::TextSelection> selection(const Control& c, int textLength) {
    return getTextSelection(c, textLength);
  }
  static KeyboardType keyboardType(const Control& c) {
    return parseKeyboardType(c.get("keyboard_type"));
  }
  static ui::TextCapitalization capitalization(const Control& c) {
    return getTextCapitalization(c);
  }
  static FormFieldInputBorder border(const Control& c) {
    return parseFormFieldInputBorder(c.get("border"));
  }
};

}  // namespace zorv
