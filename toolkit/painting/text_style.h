#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/foundation/color.h"
#include "toolkit/painting/box_shadow.h"
#include "toolkit/painting/paint.h"
#include "toolkit/painting/text_baseline.h"

namespace ui {

enum class FontStyle { normal, italic };

// How text that does not fit ends: cut at the box, faded out, elided with an ellipsis, or
// drawn past the box.
enum class TextOverflow { clip, fade, ellipsis, visible };

enum class TextDecorationStyle { solid, double_, dotted, dashed, wavy };

// Lines drawn along the text; combine with |.
struct TextDecoration {
  std::uint8_t mask = 0;

  static constexpr TextDecoration none() { return {0}; }
  static constexpr TextDecoration underline() { return {1}; }
  static constexpr TextDecoration overline() { return {2}; }
  static constexpr TextDecoration lineThrough() { return {4}; }

  constexpr bool contains(TextDecoration other) const { return (mask & other.mask) == other.mask; }
  constexpr bool isNone() const { return mask == 0; }
  constexpr TextDecoration operator|(TextDecoration o) const {
    return {static_cast<std::uint8_t>(mask | o.mask)};
  }
  bool operator==(const TextDecoration&) const = default;
};

// One axis of a variable font set to a value: {"wght", 650}.
struct FontVariation {
  std::string axis;
  double value = 0;
  bool operator==(const FontVariation&) const = default;
};

// How text looks. Every field is optional so that a style can say only what it changes and be
// merged onto the style around it (the ambient default, a parent span's style).
struct TextStyle {
  // False: this style does not inherit; unset fields take the toolkit's defaults.
  bool inherit = true;

  std::optional<Color> color = {};
  std::optional<Color> backgroundColor = {};
  std::optional<double> fontSize = {};
  // 100 (thin) .. 900 (black); 400 is regular, 700 bold.
  std::optional<int> fontWeight = {};
  std::optional<FontStyle> fontStyle = {};
  std::optional<std::string> fontFamily = {};
  std::optional<std::vector<std::string>> fontFamilyFallback = {};
  // Axis values of variable fonts; an empty list clears the inherited ones.
  std::optional<std::vector<FontVariation>> fontVariations = {};
  // Line height as a multiple of the font size.
  std::optional<double> height = {};
  std::optional<double> letterSpacing = {};
  std::optional<double> wordSpacing = {};
  std::optional<TextBaseline> textBaseline = {};
  // Paints for the glyphs and the background; they win over color and backgroundColor.
  std::optional<Paint> foreground = {};
  std::optional<Paint> background = {};
  std::optional<std::vector<BoxShadow>> shadows = {};
  std::optional<TextDecoration> decoration = {};
  std::optional<Color> decorationColor = {};
  std::optional<TextDecorationStyle> decorationStyle = {};
  // A multiple of the font's own decoration thickness.
  std::optional<double> decorationThickness = {};
  std::optional<TextOverflow> overflow = {};

  // `other`'s set fields over this style's; a non-inheriting `other` replaces it whole.
  TextStyle merge(const TextStyle& other) const;
  // Every unset field filled from `defaults` (which should be complete), inheriting or not.
  TextStyle withDefaults(const TextStyle& defaults) const;

  // The families to try, in order: the family, then the fallbacks.
  std::vector<std::string> families() const;
  // The size, weight and axes in effect once defaults apply.
  double effectiveFontSize() const { return fontSize.value_or(kDefaultFontSize); }
  // Whether the two styles shape text the same (paint-only fields are ignored).
  bool sameLayout(const TextStyle& other) const;
  bool operator==(const TextStyle& other) const;

  // Appends a compact form of the fields that change layout, for cache keys.
  void appendLayoutKey(std::string& out) const;

  static constexpr double kDefaultFontSize = 14;
  // The toolkit's style where nobody set one: Roboto, 14 logical pixels, black.
  static const TextStyle& fallback();
};

// The theme-independent families every install has.
inline constexpr const char* kDefaultFontFamily = "Roboto";
inline constexpr const char* kMonospaceFontFamily = "DejaVu Sans Mono";

}  // namespace ui
