#pragma once

// Text style maps, the text enumerations, text selections and theme text-style names.

#include <optional>
#include <string_view>
#include <vector>

#include "client/src/models/control.h"
#include "toolkit/material/theme_data.h"
#include "toolkit/material/widget_state.h"
#include "toolkit/painting/text_paragraph.h"
#include "toolkit/painting/text_style.h"
#include "toolkit/widgets/editing/text_editing_value.h"
#include "toolkit/widgets/editing/text_input_formatter.h"

namespace zorv {

// "normal" 400, "bold" 700, "w100".."w900" (compared lower-cased); anything else is unset.
std::optional<int> parseFontWeight(const Value& value);
// A weight written with a lower-case "w" sets the "wght" axis to the number after it (0 when
// that is no number); any other text sets no axis.
std::optional<std::vector<ui::FontVariation>> parseFontVariations(const Value& value);
// Bits 1 underline, 2 overline, 4 line through; 0 or absent is none.
std::optional<ui::TextDecoration> parseTextDecorations(const Value& value);

// A partial style merged onto the surrounding one; absent gives the default.
std::optional<ui::TextStyle> parseTextStyle(const Value& value, const ui::ThemeData* theme,
                                            std::optional<ui::TextStyle> defaultValue = {});
std::optional<ui::TextStyle> getTextStyle(const Control& c, std::string_view name,
                                          const ui::ThemeData* theme,
                                          std::optional<ui::TextStyle> defaultValue = {});
// A style map or a state map of style maps.
std::optional<ui::WidgetStateProperty<ui::TextStyleRef>> parseWidgetStateTextStyle(
    const Value& value, const ui::ThemeData* theme, ui::TextStyleRef defaultTextStyle = {});
std::optional<ui::WidgetStateProperty<ui::TextStyleRef>> getWidgetStateTextStyle(
    const Control& c, std::string_view name, const ui::ThemeData* theme);

// One of the theme's fifteen text styles by name ("titleLarge", any case); absent otherwise.
std::optional<ui::TextStyle> parseTextThemeStyle(const Value& name, const ui::ThemeData* theme);

std::optional<ui::TextAlign> parseTextAlign(const Value& value,
                                            std::optional<ui::TextAlign> defaultValue = {});
ui::TextAlign getTextAlign(const Control& c);  // "text_align", default start
std::optional<ui::TextOverflow> parseTextOverflow(const Value& value);
std::optional<ui::TextOverflow> getTextOverflow(const Control& c);  // "overflow"
std::optional<ui::TextBaseline> parseTextBaseline(const Value& value);
std::optional<ui::TextDecorationStyle> parseTextDecorationStyle(const Value& value);
std::optional<ui::TextCapitalization> parseTextCapitalization(
    const Value& value, std::optional<ui::TextCapitalization> defaultValue = {});
ui::TextCapitalization getTextCapitalization(const Control& c);  // "capitalization", none
ui::TextAffinity parseTextAffinity(const Value& value);

// {"base_offset", "extent_offset", "affinity", "directional"}, offsets clamped to the text.
std::optional<ui::TextSelection> parseTextSelection(const Value& value, int textLength);
std::optional<ui::TextSelection> getTextSelection(const Control& c, int textLength);
// The same four keys, for reporting a selection back.
Value textSelectionToMap(const ui::TextSelection& selection);

}  // namespace zorv
