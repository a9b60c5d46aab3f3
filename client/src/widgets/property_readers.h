#pragma once

// The value readers the frame and the first renderers use: colors, insets, alignment, radii,
// text styles and themes as the Python program sends them. Every renderer reads its values
// through these few calls, so each is replaced in one place by the full parsers.

#include <optional>
#include <string>

#include "client/src/models/control.h"
#include "toolkit/material/theme_data.h"
#include "toolkit/painting/alignment.h"
#include "toolkit/painting/border_radius.h"
#include "toolkit/painting/edge_insets.h"
#include "toolkit/painting/text_style.h"
#include "toolkit/rendering/flex.h"

namespace zorv {

std::string lowerCase(std::string text);

// A number, or a text that reads as one; nothing otherwise.
std::optional<double> readDouble(const Value& value);

// "#rgb", "#rrggbb", "#aarrggbb", a palette name ("red", "amber100"), a theme token
// ("primary", "surfaceVariant"), optionally followed by ",<opacity>".
std::optional<ui::Color> parseColor(const Value& value, const ui::ThemeData& theme);
std::optional<ui::EdgeInsets> parseEdgeInsets(const Value& value);
std::optional<ui::Alignment> parseAlignment(const Value& value);
std::optional<ui::BorderRadius> parseBorderRadius(const Value& value);
ui::MainAxisAlignment parseMainAxisAlignment(const Value& value, ui::MainAxisAlignment fallback);
ui::CrossAxisAlignment parseCrossAxisAlignment(const Value& value, ui::CrossAxisAlignment fallback);
// "normal", "bold", "w100".."w900".
std::optional<int> parseFontWeight(const Value& value);
// A text style map: "size", "weight", "italic", "font_family", "color", "bgcolor".
std::optional<ui::TextStyle> parseTextStyle(const Value& value, const ui::ThemeData& theme);
// A theme map ("color_scheme_seed", "font_family") for `brightness`; `parent` gives what the
// map leaves out.
ui::ThemeData parseTheme(const Value& value, ui::Brightness brightness,
                         const ui::ThemeData* parent = nullptr);

}  // namespace zorv
