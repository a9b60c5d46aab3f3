/*
 * Builds the two Material type scales and the operations that color, overlay and search them. Both
 * scales come from one helper that sets only metrics; family and color stay unset until apply()
 * adds them. apply(), merge() and the name lookup expand the header's style list, so a style added
 * there reaches them without an edit here, while each scale table needs its own new line.
 */
#include "toolkit/material/text_theme.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace ui {

namespace {

// Takes the line height in the same unit as the size and stores it as a multiple: displayLarge
// gives 64 / 57, about 1.12. A line height of 0 leaves the style's height untouched.
TextStyle scale(double size, int weight, double lineHeight, double letterSpacing) {
  TextStyle s;
  s.fontSize = size;
  s.fontWeight = weight;
  if (lineHeight > 0) s.height = lineHeight / size;
  s.letterSpacing = letterSpacing;
  s.textBaseline = TextBaseline::alphabetic;
  return s;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  // Comparing sizes first keeps std::equal, which gets no end for b, from reading past it.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative values, which a plain char can hold for
           // non-ASCII bytes, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

TextTheme TextTheme::material3() {
  TextTheme t;
  t.displayLarge = scale(57, 400, 64, -0.25);
  t.displayMedium = scale(45, 400, 52, 0);
  t.displaySmall = scale(36, 400, 44, 0);
  t.headlineLarge = scale(32, 400, 40, 0);
  t.headlineMedium = scale(28, 400, 36, 0);
  t.headlineSmall = scale(24, 400, 32, 0);
  t.titleLarge = scale(22, 400, 28, 0);
  t.titleMedium = scale(16, 500, 24, 0.15);
  t.titleSmall = scale(14, 500, 20, 0.1);
  t.labelLarge = scale(14, 500, 20, 0.1);
  t.labelMedium = scale(12, 500, 16, 0.5);
  t.labelSmall = scale(11, 500, 16, 0.5);
  t.bodyLarge = scale(16, 400, 24, 0.5);
  t.bodyMedium = scale(14, 400, 20, 0.25);
  t.bodySmall = scale(12, 400, 16, 0.4);
  return t;
}

TextTheme TextTheme::material2018() {
  // The 2018 scale gives no line heights: the font's own apply.
  TextTheme t;
  t.displayLarge = scale(96, 300, 0, -1.5);
  t.displayMedium = scale(60, 300, 0, -0.5);
  t.displaySmall = scale(48, 400, 0, 0);
  t.headlineLarge = scale(40, 400, 0, 0.25);
  t.headlineMedium = scale(34, 400, 0, 0.25);
  t.headlineSmall = scale(24, 400, 0, 0);
  t.titleLarge = scale(20, 500, 0, 0.15);
  t.titleMedium = scale(16, 400, 0, 0.15);
  t.titleSmall = scale(14, 500, 0, 0.1);
  t.labelLarge = scale(14, 500, 0, 1.25);
  t.labelMedium = scale(11, 400, 0, 1.5);
  t.labelSmall = scale(10, 400, 0, 1.5);
  t.bodyLarge = scale(16, 400, 0, 0.5);
  t.bodyMedium = scale(14, 400, 0, 0.25);
  t.bodySmall = scale(12, 400, 0, 0.4);
  return t;
}

TextTheme TextTheme::apply(const std::optional<std::string>& fontFamily,
                           const std::optional<Color>& color) const {
  TextTheme out = *this;
// Underlines and other decorations get the text color too, so recoloring a theme does not leave
// them in the old one.
#define AMBREL_TEXT_THEME_APPLY(name, key)          \
  if (fontFamily) out.name.fontFamily = fontFamily; \
  if (color) {                                      \
    out.name.color = color;                         \
    out.name.decorationColor = color;               \
  }
  AMBREL_TEXT_THEME_STYLES(AMBREL_TEXT_THEME_APPLY)
#undef AMBREL_TEXT_THEME_APPLY
  return out;
}

TextTheme TextTheme::merge(const TextTheme& over) const {
  TextTheme out;
// Starting from an empty theme loses nothing, because the list that declares the fields also
// assigns each of them here.
#define AMBREL_TEXT_THEME_MERGE(name, key) out.name = name.merge(over.name);
  AMBREL_TEXT_THEME_STYLES(AMBREL_TEXT_THEME_MERGE)
#undef AMBREL_TEXT_THEME_MERGE
  return out;
}

const TextStyle* TextTheme::styleNamed(std::string_view name) const {
// The macro parameter must not be called name: it would then also replace the function's argument
// in the body. The pointer returned refers into this theme and lives no longer than it does.
#define AMBREL_TEXT_THEME_FIND(field, key) \
  if (sameIgnoringCase(name, key)) return &field;
  AMBREL_TEXT_THEME_STYLES(AMBREL_TEXT_THEME_FIND)
#undef AMBREL_TEXT_THEME_FIND
  return nullptr;
}

TextStyle* TextTheme::styleNamed(std::string_view name) {
  // std::as_const selects the const overload; without it this function would call itself
  // endlessly.
  return const_cast<TextStyle*>(std::as_const(*this).styleNamed(name));
}

}  // namespace ui
