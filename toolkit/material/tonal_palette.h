#pragma once

#include <cstdint>

#include "toolkit/material/hct.h"

namespace ui::material {

// One hue and chroma at every tone 0 (black) .. 100 (white).
class TonalPalette {
 public:
  TonalPalette() = default;
  TonalPalette(double hue, double chroma) : hue_(hue), chroma_(chroma) {}

  double hue() const { return hue_; }
  double chroma() const { return chroma_; }
  std::uint32_t tone(double tone) const { return Hct::solveToArgb(hue_, chroma_, tone); }

 private:
  double hue_ = 0, chroma_ = 0;
};

}  // namespace ui::material
