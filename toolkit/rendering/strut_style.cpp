/*
 * Turns a strut into a plain line height multiple on a text style. applyStrut compares the strut's
 * line with the text's own and writes the larger, or the strut's when forced, back as a multiple
 * of the text's font size.
 */
#include "toolkit/rendering/strut_style.h"

#include <algorithm>
#include <limits>

#include "toolkit/painting/text_paragraph.h"

namespace ui {

double naturalLineHeight(const TextStyle& style) {
  // A paragraph of one space: shaping goes through the paragraph cache, so asking again for
  // the same style costs a lookup.
  ParagraphBuilder builder(ParagraphStyle{}, style);
  builder.addText(" ");
  auto paragraph = builder.build();
  // The infinite width keeps the measurement to a single line.
  paragraph->layout(std::numeric_limits<double>::infinity());
  return paragraph->height();
}

double StrutStyle::lineHeight(const TextStyle& style) const {
  TextStyle font = style;
  if (fontFamily) {
    font.fontFamily = fontFamily;
    font.fontFamilyFallback.reset();
  }
  if (fontSize && *fontSize > 0) font.fontSize = fontSize;
  if (fontWeight) font.fontWeight = fontWeight;
  if (fontStyle) font.fontStyle = fontStyle;
  // The text's own multiple must not leak into the strut's natural height.
  font.height.reset();
  const double size = font.effectiveFontSize();
  double line = height && *height > 0 ? *height * size : naturalLineHeight(font);
  // With size 16, height 1.5 and leading 0.5 the line is 24 + 8 = 32.
  if (leading && *leading > 0) line += *leading * size;
  return line;
}

TextStyle applyStrut(const TextStyle& style, const StrutStyle& strut) {
  const double size = style.effectiveFontSize();
  if (!(size > 0)) return style;
  const double strutLine = strut.lineHeight(style);
  double line = strutLine;
  if (!strut.forceStrutHeight) {
    TextStyle own = style;
    own.height.reset();
    const double textLine =
        style.height && *style.height > 0 ? *style.height * size : naturalLineHeight(own);
    if (textLine >= strutLine) return style;
    line = strutLine;
  }
  TextStyle out = style;
  // A 24 high strut line on 16 text gives 1.5.
  out.height = line / size;
  return out;
}

}  // namespace ui
