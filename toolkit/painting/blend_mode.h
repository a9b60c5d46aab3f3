#pragma once

#include <string_view>

namespace ui {

// How a source is combined with what is already painted. Porter-Duff modes first, then the
// separable and non-separable blend modes.
enum class BlendMode {
  clear,
  src,
  dst,
  srcOver,
  dstOver,
  srcIn,
  dstIn,
  srcOut,
  dstOut,
  srcATop,
  dstATop,
  xor_,
  plus,
  modulate,
  screen,
  overlay,
  darken,
  lighten,
  colorDodge,
  colorBurn,
  hardLight,
  softLight,
  difference,
  exclusion,
  multiply,
  hue,
  saturation,
  color,
  luminosity,
};

inline constexpr int kBlendModeCount = static_cast<int>(BlendMode::luminosity) + 1;

// The mode's name as written in code and in UI descriptions ("srcOver", "xor", ...).
std::string_view blendModeName(BlendMode mode);

}  // namespace ui
