#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "toolkit/material/hct.h"
#include "toolkit/material/tonal_palette.h"

namespace ui::material {

// The palettes a seed spreads into and the mode they are read in. Roles are tones picked from
// these palettes so that every foreground meets its contrast target on its background.
struct DynamicScheme {
  Hct source = Hct::fromArgb(0xFF000000u);
  bool isDark = false;
  double contrastLevel = 0.0;  // -1 (reduced) .. 0 (standard) .. 1 (high)
  TonalPalette primary, secondary, tertiary, neutral, neutralVariant, error;

  // The "tonal spot" variant: a calm scheme of low chroma around the seed's hue, with the
  // tertiary hue turned 60 degrees.
  static DynamicScheme tonalSpot(std::uint32_t seedArgb, bool isDark, double contrastLevel = 0.0);

  // Every role by its camel-case name ("primary", "onSurfaceVariant", "surfaceContainerLow"...).
  std::map<std::string, std::uint32_t> roles() const;
  // One role; 0 for a name that is no role.
  std::uint32_t role(const std::string& name) const;
};

}  // namespace ui::material
