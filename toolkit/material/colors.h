#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "toolkit/foundation/color.h"

namespace ui {

// One named swatch of the Material Design palette: a primary swatch (shades 50..900, its own
// value shade 500) or an accent swatch (shades 100, 200, 400, 700, its own value shade 200).
struct ColorSwatch {
  std::string_view name;  // lower case, letters only: "deeppurple", "redaccent"
  int primaryShade;
  std::array<std::pair<int, std::uint32_t>, 12> shades;
  int shadeCount;

  Color value() const { return *shade(primaryShade); }
  std::optional<Color> shade(int shade) const;
};

// The 19 primary and 16 accent swatches, in the palette's order.
const std::array<ColorSwatch, 19>& materialPrimarySwatches();
const std::array<ColorSwatch, 16>& materialAccentSwatches();
// By lower-case name ("bluegrey", "blueaccent"); null when there is no such swatch.
const ColorSwatch* materialSwatch(std::string_view name);

// The palette's fixed colors, including its translucent whites and blacks.
namespace colors {
inline constexpr Color white = Color(0xFFFFFFFFu);
inline constexpr Color black = Color(0xFF000000u);
inline constexpr Color transparent = Color(0x00000000u);
inline constexpr Color white10 = Color(0x1AFFFFFFu);
inline constexpr Color white12 = Color(0x1FFFFFFFu);
inline constexpr Color white24 = Color(0x3DFFFFFFu);
inline constexpr Color white30 = Color(0x4DFFFFFFu);
inline constexpr Color white38 = Color(0x62FFFFFFu);
inline constexpr Color white54 = Color(0x8AFFFFFFu);
inline constexpr Color white60 = Color(0x99FFFFFFu);
inline constexpr Color white70 = Color(0xB3FFFFFFu);
inline constexpr Color black12 = Color(0x1F000000u);
inline constexpr Color black26 = Color(0x42000000u);
inline constexpr Color black38 = Color(0x61000000u);
inline constexpr Color black45 = Color(0x73000000u);
inline constexpr Color black54 = Color(0x8A000000u);
inline constexpr Color black87 = Color(0xDD000000u);
}  // namespace colors

}  // namespace ui
