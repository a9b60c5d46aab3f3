/*
 * Combines, compares and serializes text styles whose fields may be unset. Merging lays one
 * style's set fields over another's, and filling in defaults is the same merge with the roles
 * turned round. Comparison and the layout key both separate fields that change shaping from those
 * that only change painting, so a colour change alone leaves the key as it was.
 */
#include "toolkit/painting/text_style.h"

#include <cstdio>

namespace ui {

namespace {

template <class T>
void over(std::optional<T>& field, const std::optional<T>& other) {
  if (other) field = other;
}

// Paints have no value equality (shaders and filters are shared objects): two paints are the
// same when they draw the same way with the same shared parts.
bool samePaint(const std::optional<Paint>& a, const std::optional<Paint>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->color == b->color && a->style == b->style && a->strokeWidth == b->strokeWidth &&
         a->blendMode == b->blendMode && a->shader == b->shader && a->maskFilter == b->maskFilter &&
         a->colorFilter == b->colorFilter && a->imageFilter == b->imageFilter;
}

// Trailing zeros are dropped, so 14.0 becomes "14" and 1.25 stays "1.25". Six significant digits
// with sign and exponent fit well within the buffer.
void appendNumber(std::string& out, double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  out += buf;
}

}  // namespace

// The result keeps this style's inherit flag, except when `o` does not inherit and is returned
// whole, flag included.
TextStyle TextStyle::merge(const TextStyle& o) const {
  if (!o.inherit) return o;
  TextStyle r = *this;
  over(r.color, o.color);
  over(r.backgroundColor, o.backgroundColor);
  over(r.fontSize, o.fontSize);
  over(r.fontWeight, o.fontWeight);
  over(r.fontStyle, o.fontStyle);
  over(r.fontFamily, o.fontFamily);
  over(r.fontFamilyFallback, o.fontFamilyFallback);
  over(r.fontVariations, o.fontVariations);
  over(r.height, o.height);
  over(r.letterSpacing, o.letterSpacing);
  over(r.wordSpacing, o.wordSpacing);
  over(r.textBaseline, o.textBaseline);
  over(r.foreground, o.foreground);
  over(r.background, o.background);
  over(r.shadows, o.shadows);
  over(r.decoration, o.decoration);
  over(r.decorationColor, o.decorationColor);
  over(r.decorationStyle, o.decorationStyle);
  over(r.decorationThickness, o.decorationThickness);
  over(r.overflow, o.overflow);
  // A color and a foreground paint cannot both hold: the one the child sets wins.
  if (o.color && !o.foreground) r.foreground.reset();
  if (o.foreground && !o.color) r.color.reset();
  // The background pair follows the same rule. Without the reset, an inherited background paint
  // would hide the child's backgroundColor, as painting prefers the paint. A child that sets both
  // keeps both.
  if (o.backgroundColor && !o.background) r.background.reset();
  if (o.background && !o.backgroundColor) r.backgroundColor.reset();
  return r;
}

TextStyle TextStyle::withDefaults(const TextStyle& defaults) const {
  TextStyle self = *this;
  // merge() would return a non-inheriting style untouched, with nothing filled in, so the copy is
  // marked as inheriting and the real flag is put back afterwards. A style with only a foreground
  // still ends up without a color, because merge() drops the default one.
  self.inherit = true;
  TextStyle r = defaults.merge(self);
  r.inherit = inherit;
  return r;
}

// Empty names are skipped, so the list can be empty.
std::vector<std::string> TextStyle::families() const {
  std::vector<std::string> out;
  if (fontFamily && !fontFamily->empty()) out.push_back(*fontFamily);
  if (fontFamilyFallback) {
    for (const auto& f : *fontFamilyFallback) {
      if (!f.empty()) out.push_back(f);
    }
  }
  return out;
}

// Compares the fields as stored: an unset size differs from an explicit 14, even though 14 is the
// default.
bool TextStyle::sameLayout(const TextStyle& o) const {
  return fontSize == o.fontSize && fontWeight == o.fontWeight && fontStyle == o.fontStyle &&
         fontFamily == o.fontFamily && fontFamilyFallback == o.fontFamilyFallback &&
         fontVariations == o.fontVariations && height == o.height &&
         letterSpacing == o.letterSpacing && wordSpacing == o.wordSpacing &&
         textBaseline == o.textBaseline;
}

bool TextStyle::operator==(const TextStyle& o) const {
  return inherit == o.inherit && sameLayout(o) && color == o.color &&
         backgroundColor == o.backgroundColor && samePaint(foreground, o.foreground) &&
         samePaint(background, o.background) && shadows == o.shadows &&
         decoration == o.decoration && decorationColor == o.decorationColor &&
         decorationStyle == o.decorationStyle && decorationThickness == o.decorationThickness &&
         overflow == o.overflow;
}

// Size 14, weight 400 and family Roboto give s14w400fRoboto, a separator byte and a semicolon. The
// separator ends each family name, so that two names cannot run together into one.
void TextStyle::appendLayoutKey(std::string& out) const {
  // Field tags keep "unset" apart from any value.
  if (fontSize) {
    out += 's';
    appendNumber(out, *fontSize);
  }
  if (fontWeight) {
    out += 'w';
    appendNumber(out, *fontWeight);
  }
  if (fontStyle == FontStyle::italic) out += 'i';
  for (const auto& f : families()) {
    out += 'f';
    out += f;
    out += '\x1f';
  }
  if (fontVariations) {
    out += 'v';
    for (const auto& v : *fontVariations) {
      out += v.axis;
      appendNumber(out, v.value);
    }
  }
  if (height) {
    out += 'h';
    appendNumber(out, *height);
  }
  if (letterSpacing) {
    out += 'l';
    appendNumber(out, *letterSpacing);
  }
  if (wordSpacing) {
    out += 'p';
    appendNumber(out, *wordSpacing);
  }
  out += ';';
}

// Built on first use and kept for the rest of the process, so the reference stays valid. Fields
// such as height and spacing stay unset here.
const TextStyle& TextStyle::fallback() {
  static const TextStyle style = [] {
    TextStyle s;
    s.inherit = false;
    s.color = Color::black();
    s.fontSize = kDefaultFontSize;
    s.fontWeight = 400;
    s.fontStyle = FontStyle::normal;
    s.fontFamily = kDefaultFontFamily;
    s.textBaseline = TextBaseline::alphabetic;
    s.decoration = TextDecoration::none();
    s.decorationStyle = TextDecorationStyle::solid;
    s.decorationThickness = 1.0;
    return s;
  }();
  return style;
}

}  // namespace ui
