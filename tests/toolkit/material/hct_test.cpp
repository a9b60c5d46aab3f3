/*
 * Checks the conversion between ARGB colors and hue, chroma and tone in both directions: exact
 * round trips, reference values, chroma that no color can reach, and the greys. Colors out of the
 * solver are opaque with 8 bits per channel, so tests that ask for a hue or tone compare within a
 * tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "toolkit/material/cam16.h"
#include "toolkit/material/hct.h"

namespace ui::material {
namespace {

TEST(Hct, SolvingAColorsOwnHueChromaAndToneGivesTheColorBack) {
  // Saturated primaries sit on the gamut's edge, where the solver's fallback takes over.
  for (std::uint32_t argb : {0xFF2196F3u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFEB3Bu,
                             0xFF6750A4u, 0xFF795548u, 0xFF00FFFFu, 0xFF123456u}) {
    const Hct hct = Hct::fromArgb(argb);
    EXPECT_EQ(Hct::solveToArgb(hct.hue(), hct.chroma(), hct.tone()), argb) << std::hex << argb;
  }
}

TEST(Hct, KnownValuesOfHueChromaAndTone) {
  struct Case {
    std::uint32_t argb;
    double hue, chroma, tone;
  };
  // Reference points of the CAM16 / L* model under the standard viewing conditions.
  for (const Case& c :
       {Case{0xFFFF0000u, 27.408, 113.358, 53.241}, Case{0xFF00FF00u, 142.140, 108.410, 87.735},
        Case{0xFF0000FFu, 282.788, 87.231, 32.303}, Case{0xFFFFFFFFu, 209.492, 2.869, 100.0}}) {
    const Hct hct = Hct::fromArgb(c.argb);
    EXPECT_NEAR(hct.hue(), c.hue, 0.01) << std::hex << c.argb;
    EXPECT_NEAR(hct.chroma(), c.chroma, 0.01) << std::hex << c.argb;
    EXPECT_NEAR(hct.tone(), c.tone, 0.01) << std::hex << c.argb;
  }
}

TEST(Hct, ImpossibleChromaKeepsHueAndToneAndGivesUpChroma) {
  for (double hue : {0.0, 90.0, 180.0, 270.0, 359.0}) {
    for (double tone : {5.0, 50.0, 95.0}) {
      // from() gives the color that was really reached, so the getters below may differ from what
      // was asked.
      const Hct hct = Hct::from(hue, 200.0, tone);
      EXPECT_NEAR(hct.tone(), tone, 0.5) << hue << " " << tone;
      EXPECT_LT(hct.chroma(), 200.0);
      // Close to grey, rounding to 8 bits can swing the hue widely, so the hue is compared only
      // when enough chroma is left.
      if (hct.chroma() > 10.0) {
        // Measures around the circle: for 359 asked and 1 found, the difference of -358 becomes 2.
        const double d = std::abs(std::remainder(hct.hue() - hue, 360.0));
        EXPECT_LT(d, 5.0) << hue << " " << tone;
      }
    }
  }
}

TEST(Hct, ToneExtremesAndZeroChromaAreGreys) {
  // Tone 0 and tone 100 leave only black and white, whatever hue and chroma are asked for.
  EXPECT_EQ(Hct::solveToArgb(120.0, 50.0, 0.0), 0xFF000000u);
  EXPECT_EQ(Hct::solveToArgb(120.0, 50.0, 100.0), 0xFFFFFFFFu);
  const std::uint32_t grey = Hct::solveToArgb(300.0, 0.0, 50.0);
  EXPECT_EQ((grey >> 16) & 0xFF, grey & 0xFF);
  EXPECT_EQ((grey >> 8) & 0xFF, grey & 0xFF);
  EXPECT_NEAR(color_math::lstarFromArgb(grey), 50.0, 0.5);
}

}  // namespace
}  // namespace ui::material
