#pragma once

#include <cstdint>

namespace ui::material {

// Hue, chroma and tone: CAM16 hue and chroma with CIE L* as the tone. Equal tones give the
// same contrast whatever the hue, which is what lets a tonal palette promise legibility.
// A requested combination outside sRGB keeps hue and tone and gives up chroma.
class Hct {
 public:
  static Hct fromArgb(std::uint32_t argb);
  static Hct from(double hue, double chroma, double tone);

  double hue() const { return hue_; }
  double chroma() const { return chroma_; }
  double tone() const { return tone_; }
  std::uint32_t toArgb() const { return argb_; }

  // The sRGB color closest to the request: the exact one when it exists, else the one of
  // greatest chroma on the hue's edge of the gamut at that tone.
  static std::uint32_t solveToArgb(double hueDegrees, double chroma, double lstar);

 private:
  explicit Hct(std::uint32_t argb);
  double hue_ = 0, chroma_ = 0, tone_ = 0;
  std::uint32_t argb_ = 0xFF000000u;
};

}  // namespace ui::material
