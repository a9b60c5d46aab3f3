#pragma once

// A strut: the line height every line of a text keeps at least (or exactly, when forced),
// whatever its text holds, so that a field's lines stand on an even grid and an empty field
// is as tall as a full one.

#include <optional>
#include <string>

#include "toolkit/painting/text_style.h"

namespace ui {

struct StrutStyle {
  // Unset fields come from the text's own style.
  std::optional<std::string> fontFamily = {};
  std::optional<double> fontSize = {};
  std::optional<int> fontWeight = {};
  std::optional<FontStyle> fontStyle = {};
  // The line height as a multiple of the font size; unset: the font's own line height.
  std::optional<double> height = {};
  // Room added to each line, as a multiple of the font size, half above and half below.
  std::optional<double> leading = {};
  // Every line is exactly the strut's height, even where its text is taller.
  bool forceStrutHeight = false;
  bool operator==(const StrutStyle&) const = default;

  // The strut's line height for text in `style` (complete, merged onto the ambient style).
  double lineHeight(const TextStyle& style) const;
};

// The height of one line of `style` as the shaper lays it out.
double naturalLineHeight(const TextStyle& style);

// `style` with its line height raised to the strut's, or set to it when the strut is forced.
// The height is a line height of the style's own font size, which the paragraph applies to
// every line; text of one style therefore keeps the strut line by line.
TextStyle applyStrut(const TextStyle& style, const StrutStyle& strut);

}  // namespace ui
