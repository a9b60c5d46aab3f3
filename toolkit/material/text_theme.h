#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/foundation/color.h"
#include "toolkit/painting/text_style.h"

namespace ui {

// The fifteen styles of the Material type scale, in the order theme maps list them, with the
// lower-case names that text-style names look them up by.
#define AMBREL_TEXT_THEME_STYLES(F)   \
  F(displayLarge, "displaylarge")     \
  F(displayMedium, "displaymedium")   \
  F(displaySmall, "displaysmall")     \
  F(headlineLarge, "headlinelarge")   \
  F(headlineMedium, "headlinemedium") \
  F(headlineSmall, "headlinesmall")   \
  F(titleLarge, "titlelarge")         \
  F(titleMedium, "titlemedium")       \
  F(titleSmall, "titlesmall")         \
  F(labelLarge, "labellarge")         \
  F(labelMedium, "labelmedium")       \
  F(labelSmall, "labelsmall")         \
  F(bodyLarge, "bodylarge")           \
  F(bodyMedium, "bodymedium")         \
  F(bodySmall, "bodysmall")

struct TextTheme {
#define AMBREL_TEXT_THEME_DECLARE(name, key) TextStyle name;
  AMBREL_TEXT_THEME_STYLES(AMBREL_TEXT_THEME_DECLARE)
#undef AMBREL_TEXT_THEME_DECLARE

  // The Material 3 type scale: sizes, weights, line heights (as multiples of the size) and
  // letter spacing; no family and no color.
  static TextTheme material3();
  // The Material Design 2018 type scale, in the same slots.
  static TextTheme material2018();

  // Every style with the family and color given (unset arguments leave the styles alone).
  TextTheme apply(const std::optional<std::string>& fontFamily,
                  const std::optional<Color>& color) const;
  // Each style merged with the same style of `over` (TextStyle::merge).
  TextTheme merge(const TextTheme& over) const;
  // By name without regard to case ("TitleLarge"); null for any other name.
  const TextStyle* styleNamed(std::string_view name) const;
  TextStyle* styleNamed(std::string_view name);

  bool operator==(const TextTheme&) const = default;
};

}  // namespace ui
