/*
 * Looks up a blend mode's name in a table indexed by the enum's value.
 */
#include "toolkit/painting/blend_mode.h"

namespace ui {

std::string_view blendModeName(BlendMode mode) {
  static constexpr std::string_view kNames[] = {
      "clear",      "src",       "dst",        "srcOver",   "dstOver",    "srcIn",
      "dstIn",      "srcOut",    "dstOut",     "srcATop",   "dstATop",    "xor",
      "plus",       "modulate",  "screen",     "overlay",   "darken",     "lighten",
      "colorDodge", "colorBurn", "hardLight",  "softLight", "difference", "exclusion",
      "multiply",   "hue",       "saturation", "color",     "luminosity"};
  // Catches a mode added without a name, but not a wrong order, which must follow the enum.
  static_assert(sizeof(kNames) / sizeof(kNames[0]) == kBlendModeCount);
  const int i = static_cast<int>(mode);
  // A value outside the enum reads as "srcOver" rather than indexing past the table.
  return i >= 0 && i < kBlendModeCount ? kNames[i] : std::string_view("srcOver");
}

}  // namespace ui
