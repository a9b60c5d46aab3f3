/*
 * Derives palettes from a seed color and resolves named color roles to ARGB values. One table of
 * role definitions, built on first use, gives each role a starting tone and, where needed, a
 * background, a contrast curve and a partner it must stand apart from. A lookup resolves the
 * background's tone first, recursively, then adjusts the role's own tone toward its contrast
 * target and reads the role's palette at that tone. No result is cached, so a changed scheme field
 * shows in the next lookup. Background links must stay free of cycles, or the recursion would not
 * end.
 */
#include "toolkit/material/dynamic_scheme.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "toolkit/material/cam16.h"

namespace ui::material {

namespace {

using color_math::lstarFromY;
using color_math::yFromLstar;

// --- Contrast between tones (WCAG ratio of their luminances). -------------------------------

double ratioOfYs(double y1, double y2) {
  // Luminance runs from 0 to 100 here, so white on black gives 105 / 5 = 21, the largest ratio,
  // and two equal values give 1. The order of the arguments does not matter.
  const double lighter = std::max(y1, y2);
  const double darker = lighter == y2 ? y1 : y2;
  return (lighter + 5.0) / (darker + 5.0);
}

double ratioOfTones(double t1, double t2) {
  // Clamping lets callers pass a tone slightly out of range without getting a ratio beyond 21.
  return ratioOfYs(yFromLstar(std::clamp(t1, 0.0, 100.0)), yFromLstar(std::clamp(t2, 0.0, 100.0)));
}

// The tone that reaches `ratio` above (lighter) or below (darker) `tone`; -1 when none does.
// The 0.4 margin absorbs the rounding of tones to 8-bit colors.
double lighterTone(double tone, double ratio) {
  if (tone < 0.0 || tone > 100.0) return -1.0;
  const double darkY = yFromLstar(tone);
  // Solves ratio = (lightY + 5) / (darkY + 5) for lightY. For tone 40 and ratio 4.5, darkY is
  // about 11.25, lightY about 68.1, and the result about 86.1 + 0.4 = 86.5.
  const double lightY = ratio * (darkY + 5.0) - 5.0;
  const double real = ratioOfYs(lightY, darkY);
  if (real < ratio && std::abs(real - ratio) > 0.04) return -1.0;
  const double value = lstarFromY(lightY) + 0.4;
  // A target that needs more than white ends here as -1. Because of the margin, so does one that
  // needs a tone above 99.6.
  return value < 0 || value > 100 ? -1.0 : value;
}

double darkerTone(double tone, double ratio) {
  if (tone < 0.0 || tone > 100.0) return -1.0;
  const double lightY = yFromLstar(tone);
  // The same equation solved for the darker side. It goes negative when even black is not dark
  // enough: tone 10 at ratio 7 gives 6.13 / 7 - 5, about -4.1.
  const double darkY = (lightY + 5.0) / ratio - 5.0;
  const double real = ratioOfYs(lightY, darkY);
  if (real < ratio && std::abs(real - ratio) > 0.04) return -1.0;
  const double value = lstarFromY(darkY) - 0.4;
  return value < 0 || value > 100 ? -1.0 : value;
}

double lighterUnsafe(double tone, double ratio) {
  const double safe = lighterTone(tone, ratio);
  // Falls back to white, the best this side can do, so the result may miss `ratio`; a caller that
  // cares has to measure it again.
  return safe < 0.0 ? 100.0 : safe;
}

double darkerUnsafe(double tone, double ratio) {
  const double safe = darkerTone(tone, ratio);
  // Falls back to black, with the same caveat as the lighter side.
  return safe < 0.0 ? 0.0 : safe;
}

bool tonePrefersLightForeground(double tone) {
  // Rounding puts the switch at 59.5: 59.4 still counts as 59 and takes a light foreground, 59.5
  // does not.
  return std::round(tone) < 60.0;
}

// The tone on `bgTone` that best reaches `ratio`, on the side the background prefers.
double foregroundTone(double bgTone, double ratio) {
  // Both candidates may be clamped to white or black, so their real ratios are measured before
  // choosing. On tone 87 at 4.5, white falls short while about 40.3 reaches the target, so the
  // dark side is taken.
  const double lighter = lighterUnsafe(bgTone, ratio);
  const double darker = darkerUnsafe(bgTone, ratio);
  const double lighterRatio = ratioOfTones(lighter, bgTone);
  const double darkerRatio = ratioOfTones(darker, bgTone);
  if (tonePrefersLightForeground(bgTone)) {
    // When both sides miss the target and are nearly tied, the light side is kept even if black is
    // ahead by less than 0.1.
    const bool negligible =
        std::abs(lighterRatio - darkerRatio) < 0.1 && lighterRatio < ratio && darkerRatio < ratio;
    // The preference is not absolute: on tone 55 at ratio 4.5, white reaches only about 3.8 and a
    // dark tone does reach 4.5, so the dark one is returned.
    return lighterRatio >= ratio || lighterRatio >= darkerRatio || negligible ? lighter : darker;
  }
  return darkerRatio >= ratio || darkerRatio >= lighterRatio ? darker : lighter;
}

// Contrast targets for reduced, standard, medium and high contrast levels.
struct ContrastCurve {
  double low, normal, medium, high;
  // Interpolates linearly between the values at levels -1, 0, 0.5 and 1, and holds the end values
  // outside that range. With {3, 4.5, 7, 7}, level 0.25 gives 4.5 + 2.5 * 0.5 = 5.75. The surfaces
  // below use the same curve to hold tones instead of ratios.
  double get(double level) const {
    if (level <= -1.0) return low;
    if (level < 0.0) return low + (normal - low) * (level + 1.0);
    if (level < 0.5) return normal + (medium - normal) * (level / 0.5);
    if (level < 1.0) return medium + (high - medium) * ((level - 0.5) / 0.5);
    return high;
  }
};

enum class PaletteKind { primary, secondary, tertiary, neutral, neutralVariant, error };
// States how role A of a pair relates to role B. The first two place it by distance from the
// surface in either mode; the last two name an absolute order, so which role is nearer then
// depends on the mode.
enum class Polarity { nearer, farther, lighter, darker };

// Declared early because a pair points at colors while a color holds a pair by value.
struct DynamicColor;

// Two roles whose tones keep at least `delta` apart (a container and its accent).
struct ToneDeltaPair {
  const DynamicColor* roleA;
  const DynamicColor* roleB;
  // Measured in tone units, not as a contrast ratio.
  double delta;
  Polarity polarity;
  // Decides whether the nearer role also moves when the farther one has to leave the 50..59 band.
  bool stayTogether;
};

// One role's recipe. A role with a background needs a contrast curve, and a role with a pair needs
// both, as does its partner; getTone dereferences them without checking. The pointers do not own
// their targets.
struct DynamicColor {
  // Also serves as identity: getTone compares names to find which half of a pair it is, and
  // lookups use it as the key.
  std::string name;
  PaletteKind palette = PaletteKind::neutral;
  // The starting tone, before any contrast or distance adjustment.
  std::function<double(const DynamicScheme&)> tone;
  bool isBackground = false;
  const DynamicColor* background = nullptr;
  const DynamicColor* secondBackground = nullptr;
  std::optional<ContrastCurve> contrastCurve;
  std::optional<ToneDeltaPair> toneDeltaPair;

  double getTone(const DynamicScheme& s) const;
};

// The reference points into `s`, so it must not outlive the scheme.
const TonalPalette& paletteOf(const DynamicScheme& s, PaletteKind kind) {
  switch (kind) {
    case PaletteKind::primary:
      return s.primary;
    case PaletteKind::secondary:
      return s.secondary;
    case PaletteKind::tertiary:
      return s.tertiary;
    case PaletteKind::neutral:
      return s.neutral;
    case PaletteKind::neutralVariant:
      return s.neutralVariant;
    case PaletteKind::error:
      return s.error;
  }
  return s.neutral;
}

// Returns this role's final tone. A paired role computes both halves and returns its own, reading
// the partner's starting tone rather than calling its getTone, since the two would otherwise call
// each other forever.
double DynamicColor::getTone(const DynamicScheme& s) const {
  const bool decreasingContrast = s.contrastLevel < 0;

  if (toneDeltaPair) {
    const ToneDeltaPair& pair = *toneDeltaPair;
    // This role's background stands in for both halves, so partners must share one background for
    // their separate calls to agree.
    const double bgTone = background->getTone(s);
    const bool aIsNearer = pair.polarity == Polarity::nearer ||
                           (pair.polarity == Polarity::lighter && !s.isDark) ||
                           (pair.polarity == Polarity::darker && s.isDark);
    const DynamicColor& nearer = aIsNearer ? *pair.roleA : *pair.roleB;
    const DynamicColor& farther = aIsNearer ? *pair.roleB : *pair.roleA;
    const bool amNearer = name == nearer.name;
    // The farther role lies away from the surface: toward white in dark mode, toward black in
    // light mode. Multiplying a tone difference by this makes the wanted direction positive.
    const double expansionDir = s.isDark ? 1.0 : -1.0;
    const double delta = pair.delta;

    const double nContrast = nearer.contrastCurve->get(s.contrastLevel);
    const double fContrast = farther.contrastCurve->get(s.contrastLevel);
    const double nInitial = nearer.tone(s);
    // The starting tone survives if it already meets the target. In light mode the primary accent
    // is 40 on a surface of 87, a ratio of about 4.6 against 4.5, so it stays 40.
    double nTone =
        ratioOfTones(bgTone, nInitial) >= nContrast ? nInitial : foregroundTone(bgTone, nContrast);
    const double fInitial = farther.tone(s);
    double fTone =
        ratioOfTones(bgTone, fInitial) >= fContrast ? fInitial : foregroundTone(bgTone, fContrast);
    // Below standard contrast both tones are solved again even if they exceed the target, because
    // otherwise the starting tones would keep the contrast high. At level -1 in light mode, an
    // accent with target 3 on tone 87 lands near 51.4, and the band rule below then makes it 49.
    if (decreasingContrast) {
      nTone = foregroundTone(bgTone, nContrast);
      fTone = foregroundTone(bgTone, fContrast);
    }
    // Moves the farther role first and pulls the nearer one back only if the farther hits 0 or
    // 100. In dark mode with the nearer at 95 and a delta of 10, the farther stops at 100 and the
    // nearer drops to 90.
    if ((fTone - nTone) * expansionDir < delta) {
      fTone = std::clamp(nTone + delta * expansionDir, 0.0, 100.0);
      if ((fTone - nTone) * expansionDir < delta) {
        nTone = std::clamp(fTone - delta * expansionDir, 0.0, 100.0);
      }
    }
    // Tones 50..59 are too light for white text and too dark for black: avoid them.
    if (50.0 <= nTone && nTone < 60.0) {
      // The nearer role leaves the band in the expansion direction, so the farther must be pushed
      // again to keep the gap: at least 70 in dark mode, or at most 39 in light mode, for a delta
      // of 10.
      if (expansionDir > 0) {
        nTone = 60.0;
        fTone = std::max(fTone, nTone + delta * expansionDir);
      } else {
        nTone = 49.0;
        fTone = std::min(fTone, nTone + delta * expansionDir);
      }
    } else if (50.0 <= fTone && fTone < 60.0) {
      if (pair.stayTogether) {
        if (expansionDir > 0) {
          nTone = 60.0;
          fTone = std::max(fTone, nTone + delta * expansionDir);
        } else {
          nTone = 49.0;
          fTone = std::min(fTone, nTone + delta * expansionDir);
        }
      } else {
        // Moving only the farther role is enough here, since it moves away from the nearer one and
        // the gap can only grow.
        fTone = expansionDir > 0 ? 60.0 : 49.0;
      }
    }
    return amNearer ? nTone : fTone;
  }

  double answer = tone(s);
  // Roles without a background, such as the surfaces, shadow and scrim, keep their starting tone.
  if (!background) return answer;
  const double bgTone = background->getTone(s);
  const double desired = contrastCurve->get(s.contrastLevel);
  // The target may be out of reach. White on a primary of 40 has a ratio of about 6.5 against a
  // target of 7; no lighter tone exists and black does worse, so white stays.
  if (ratioOfTones(bgTone, answer) < desired) answer = foregroundTone(bgTone, desired);
  if (decreasingContrast) answer = foregroundTone(bgTone, desired);
  if (isBackground && 50.0 <= answer && answer < 60.0) {
    answer = ratioOfTones(49.0, bgTone) >= desired ? 49.0 : 60.0;
  }
  if (!secondBackground) return answer;

  // Against two backgrounds: keep the tone if it works on both, else the side both allow.
  const double bgTone1 = background->getTone(s);
  const double bgTone2 = secondBackground->getTone(s);
  const double upper = std::max(bgTone1, bgTone2);
  const double lower = std::min(bgTone1, bgTone2);
  // Both backgrounds are tested because a tone between them could pass on one and fail on the
  // other. On fixed tones 90 and 80, a foreground of 10 gives ratios of about 13.3 and 10.1, so it
  // passes a target of 7.
  if (ratioOfTones(upper, answer) >= desired && ratioOfTones(lower, answer) >= desired) {
    return answer;
  }
  // A tone light enough for the lighter background is light enough for the darker one too, and the
  // reverse holds for the dark option, so one solve per side covers both.
  const double lightOption = lighterTone(upper, desired);
  const double darkOption = darkerTone(lower, desired);
  std::vector<double> available;
  if (lightOption != -1.0) available.push_back(lightOption);
  if (darkOption != -1.0) available.push_back(darkOption);
  // One background that prefers light text is enough to choose the light side, with white as the
  // fallback.
  if (tonePrefersLightForeground(bgTone1) || tonePrefersLightForeground(bgTone2)) {
    return lightOption < 0 ? 100.0 : lightOption;
  }
  // With a single workable side there is no choice. After this either both sides work, and dark
  // wins, or neither does, and black is returned.
  if (available.size() == 1) return available[0];
  return darkOption < 0 ? 0.0 : darkOption;
}

// The role definitions. They refer to each other (a role's background, a pair's partner), so
// they live together in one object that is never moved.
class Roles {
 public:
  static const Roles& instance() {
    // Built once, on the first call; C++ makes that initialization safe across threads, and the
    // table is const afterwards.
    static const Roles roles;
    return roles;
  }
  const std::vector<const DynamicColor*>& all() const { return all_; }

 private:
  using S = const DynamicScheme&;

  // Takes the dark-mode tone first. The values are captured by copy because the returned function
  // outlives this call.
  static std::function<double(S)> darkLight(double dark, double light) {
    return [dark, light](S s) { return s.isDark ? dark : light; };
  }
  // Builds a role with no background, curve or pair, so getTone returns its starting tone
  // unchanged.
  static DynamicColor role(std::string name, PaletteKind palette, std::function<double(S)> tone,
                           bool isBackground = false) {
    DynamicColor c;
    c.name = std::move(name);
    c.palette = palette;
    c.tone = std::move(tone);
    c.isBackground = isBackground;
    return c;
  }
  static std::function<double(S)> fixed(double t) {
    return [t](S) { return t; };
  }

  Roles() {
    // Target ratios at levels -1, 0, 0.5 and 1. The 21 in the on-accent curve can only be met by
    // pure black against pure white, so at high contrast it usually drives the foreground to one
    // end.
    const ContrastCurve accent{3, 4.5, 7, 7};
    const ContrastCurve onAccent{4.5, 7, 11, 21};
    const ContrastCurve container{1, 1, 3, 4.5};
    const ContrastCurve onContainer{3, 4.5, 7, 11};

    // Surfaces: the highest one is what foregrounds must read on in the worst case.
    surface = role("surface", PaletteKind::neutral, darkLight(6, 98), true);
    surfaceDim = role(
        "surfaceDim", PaletteKind::neutral,
        [](S s) {
          // The curve holds tones here: 87 at standard contrast, 80 at level 0.5, and 83.5 halfway
          // between. Darkening the surface as contrast rises leaves more room for the containers
          // and accents to be told apart from it.
          return s.isDark ? 6.0 : ContrastCurve{87, 87, 80, 75}.get(s.contrastLevel);
        },
        true);
    surfaceBright = role(
        "surfaceBright", PaletteKind::neutral,
        [](S s) {
          return s.isDark ? ContrastCurve{24, 24, 29, 34}.get(s.contrastLevel) : 98.0;
        },
        true);
    surfaceContainerLowest = role(
        "surfaceContainerLowest", PaletteKind::neutral,
        [](S s) {
          return s.isDark ? ContrastCurve{4, 4, 2, 0}.get(s.contrastLevel) : 100.0;
        },
        true);
    surfaceContainerLow = role(
        "surfaceContainerLow", PaletteKind::neutral,
        [](S s) {
          return s.isDark ? ContrastCurve{10, 10, 11, 12}.get(s.contrastLevel)
                          : ContrastCurve{96, 96, 96, 95}.get(s.contrastLevel);
        },
        true);
    surfaceContainer = role(
        "surfaceContainer", PaletteKind::neutral,
        [](S s) {
          return s.isDark ? ContrastCurve{12, 12, 16, 20}.get(s.contrastLevel)
                          : ContrastCurve{94, 94, 92, 90}.get(s.contrastLevel);
        },
        true);
    surfaceContainerHigh = role(
        "surfaceContainerHigh", PaletteKind::neutral,
        [](S s) {
          return s.isDark ? ContrastCurve{17, 17, 21, 25}.get(s.contrastLevel)
                          : ContrastCurve{92, 92, 88, 85}.get(s.contrastLevel);
        },
        true);
    surfaceContainerHighest = role(
        "surfaceContainerHighest", PaletteKind::neutral,
        [](S s) {
          return s.isDark ? ContrastCurve{22, 22, 26, 30}.get(s.contrastLevel)
                          : ContrastCurve{90, 90, 84, 80}.get(s.contrastLevel);
        },
        true);
    highestSurfaceLight_ = &surfaceDim;
    highestSurfaceDark_ = &surfaceBright;

    // Fills a member in place instead of returning a value, and leaves the pair and second
    // background alone; those are set separately below.
    auto foreground = [](DynamicColor& c, const char* name, PaletteKind p,
                         std::function<double(S)> tone, const DynamicColor* bg, ContrastCurve curve,
                         bool isBackground = false) {
      c.name = name;
      c.palette = p;
      c.tone = std::move(tone);
      c.background = bg;
      c.contrastCurve = curve;
      c.isBackground = isBackground;
    };
    // Foregrounds on "the highest surface" follow the mode: surfaceBright when dark, surfaceDim
    // when light. A sentinel stands for it and is swapped in getTone through `highest`.
    const DynamicColor* highest = &highestSurface;
    highestSurface.name = "highestSurface";
    highestSurface.palette = PaletteKind::neutral;
    // Chooses the surface at each call, so one set of background pointers serves both modes.
    // Capturing `this` ties the function to this object, which is why copying is deleted.
    highestSurface.tone = [this](S s) {
      return (s.isDark ? highestSurfaceDark_ : highestSurfaceLight_)->getTone(s);
    };

    foreground(onSurface, "onSurface", PaletteKind::neutral, darkLight(90, 10), highest,
               {4.5, 7, 11, 21});
    foreground(onSurfaceVariant, "onSurfaceVariant", PaletteKind::neutralVariant, darkLight(80, 30),
               highest, {3, 4.5, 7, 11});
    inverseSurface = role("inverseSurface", PaletteKind::neutral, darkLight(90, 20), true);
    foreground(inverseOnSurface, "inverseOnSurface", PaletteKind::neutral, darkLight(20, 95),
               &inverseSurface, {4.5, 7, 11, 21});
    // The target of 3 is lower than for text. In light mode, tone 50 on 87 gives about 3.2 and is
    // kept.
    foreground(outline, "outline", PaletteKind::neutralVariant, darkLight(60, 50), highest,
               {1.5, 3, 4.5, 7});
    foreground(outlineVariant, "outlineVariant", PaletteKind::neutralVariant, darkLight(30, 80),
               highest, {1, 1, 3, 4.5});
    shadow = role("shadow", PaletteKind::neutral, fixed(0));
    scrim = role("scrim", PaletteKind::neutral, fixed(0));
    surfaceTint = role("surfaceTint", PaletteKind::primary, darkLight(80, 40), true);

    // Accent families: accent, on-accent, container, on-container.
    struct Family {
      DynamicColor *accent, *onAccentC, *containerC, *onContainerC;
      const char *accentName, *onAccentName, *containerName, *onContainerName;
      PaletteKind palette;
    };
    const Family families[] = {
        {&primary, &onPrimary, &primaryContainer, &onPrimaryContainer, "primary", "onPrimary",
         "primaryContainer", "onPrimaryContainer", PaletteKind::primary},
        {&secondary, &onSecondary, &secondaryContainer, &onSecondaryContainer, "secondary",
         "onSecondary", "secondaryContainer", "onSecondaryContainer", PaletteKind::secondary},
        {&tertiary, &onTertiary, &tertiaryContainer, &onTertiaryContainer, "tertiary", "onTertiary",
         "tertiaryContainer", "onTertiaryContainer", PaletteKind::tertiary},
        {&error, &onError, &errorContainer, &onErrorContainer, "error", "onError", "errorContainer",
         "onErrorContainer", PaletteKind::error},
    };
    for (const Family& f : families) {
      // Both accent and container are measured against the surface, while each foreground is
      // measured against its accent or container. A foreground therefore follows its background's
      // final tone, after any pair adjustment.
      foreground(*f.accent, f.accentName, f.palette, darkLight(80, 40), highest, accent, true);
      foreground(*f.onAccentC, f.onAccentName, f.palette, darkLight(20, 100), f.accent, onAccent);
      foreground(*f.containerC, f.containerName, f.palette, darkLight(30, 90), highest, container,
                 true);
      foreground(*f.onContainerC, f.onContainerName, f.palette, darkLight(90, 30), f.containerC,
                 onContainer);
      // The container is the nearer half, so in light mode the accent must be at least 10 tones
      // darker than it, and in dark mode at least 10 lighter. Both halves need the same pair, as
      // either may be looked up alone.
      const ToneDeltaPair pair{f.containerC, f.accent, 10, Polarity::nearer, false};
      f.accent->toneDeltaPair = pair;
      f.containerC->toneDeltaPair = pair;
    }
    foreground(inversePrimary, "inversePrimary", PaletteKind::primary, darkLight(40, 80),
               &inverseSurface, accent);

    // Fixed roles: the same tones in light and dark mode.
    struct FixedFamily {
      DynamicColor *fixedC, *dimC, *onC, *onVariantC;
      const char *fixedName, *dimName, *onName, *onVariantName;
      PaletteKind palette;
    };
    const FixedFamily fixedFamilies[] = {
        {&primaryFixed, &primaryFixedDim, &onPrimaryFixed, &onPrimaryFixedVariant, "primaryFixed",
         "primaryFixedDim", "onPrimaryFixed", "onPrimaryFixedVariant", PaletteKind::primary},
        {&secondaryFixed, &secondaryFixedDim, &onSecondaryFixed, &onSecondaryFixedVariant,
         "secondaryFixed", "secondaryFixedDim", "onSecondaryFixed", "onSecondaryFixedVariant",
         PaletteKind::secondary},
        {&tertiaryFixed, &tertiaryFixedDim, &onTertiaryFixed, &onTertiaryFixedVariant,
         "tertiaryFixed", "tertiaryFixedDim", "onTertiaryFixed", "onTertiaryFixedVariant",
         PaletteKind::tertiary},
    };
    for (const FixedFamily& f : fixedFamilies) {
      foreground(*f.fixedC, f.fixedName, f.palette, fixed(90), highest, container, true);
      foreground(*f.dimC, f.dimName, f.palette, fixed(80), highest, container, true);
      // The fixed role has to be the lighter one in both modes, so it is the nearer half in light
      // mode and the farther in dark mode. The starting tones 90 and 80 already meet the gap of 10
      // exactly.
      const ToneDeltaPair pair{f.fixedC, f.dimC, 10, Polarity::lighter, true};
      f.fixedC->toneDeltaPair = pair;
      f.dimC->toneDeltaPair = pair;
      foreground(*f.onC, f.onName, f.palette, fixed(10), f.dimC, onAccent);
      // Foregrounds may sit on either the fixed or the dim tone, so they are checked against both.
      f.onC->secondBackground = f.fixedC;
      foreground(*f.onVariantC, f.onVariantName, f.palette, fixed(30), f.dimC, onContainer);
      f.onVariantC->secondBackground = f.fixedC;
    }

    all_ = {&primary,
            &onPrimary,
            &primaryContainer,
            &onPrimaryContainer,
            &primaryFixed,
            &primaryFixedDim,
            &onPrimaryFixed,
            &onPrimaryFixedVariant,
            &secondary,
            &onSecondary,
            &secondaryContainer,
            &onSecondaryContainer,
            &secondaryFixed,
            &secondaryFixedDim,
            &onSecondaryFixed,
            &onSecondaryFixedVariant,
            &tertiary,
            &onTertiary,
            &tertiaryContainer,
            &onTertiaryContainer,
            &tertiaryFixed,
            &tertiaryFixedDim,
            &onTertiaryFixed,
            &onTertiaryFixedVariant,
            &error,
            &onError,
            &errorContainer,
            &onErrorContainer,
            &surface,
            &onSurface,
            &surfaceDim,
            &surfaceBright,
            &surfaceContainerLowest,
            &surfaceContainerLow,
            &surfaceContainer,
            &surfaceContainerHigh,
            &surfaceContainerHighest,
            &onSurfaceVariant,
            &outline,
            &outlineVariant,
            &shadow,
            &scrim,
            &inverseSurface,
            &inverseOnSurface,
            &inversePrimary,
            &surfaceTint};
  }
  Roles(const Roles&) = delete;
  Roles& operator=(const Roles&) = delete;

  DynamicColor surface, surfaceDim, surfaceBright, surfaceContainerLowest, surfaceContainerLow,
      surfaceContainer, surfaceContainerHigh, surfaceContainerHighest, highestSurface, onSurface,
      onSurfaceVariant, inverseSurface, inverseOnSurface, outline, outlineVariant, shadow, scrim,
      surfaceTint, primary, onPrimary, primaryContainer, onPrimaryContainer, secondary, onSecondary,
      secondaryContainer, onSecondaryContainer, tertiary, onTertiary, tertiaryContainer,
      onTertiaryContainer, error, onError, errorContainer, onErrorContainer, inversePrimary,
      primaryFixed, primaryFixedDim, onPrimaryFixed, onPrimaryFixedVariant, secondaryFixed,
      secondaryFixedDim, onSecondaryFixed, onSecondaryFixedVariant, tertiaryFixed, tertiaryFixedDim,
      onTertiaryFixed, onTertiaryFixedVariant;
  const DynamicColor* highestSurfaceLight_ = nullptr;
  const DynamicColor* highestSurfaceDark_ = nullptr;
  std::vector<const DynamicColor*> all_;
};

std::uint32_t argbOf(const DynamicColor& c, const DynamicScheme& s) {
  // The scheme is used twice: for the palette, and for the mode and contrast level that decide the
  // tone.
  return paletteOf(s, c.palette).tone(c.getTone(s));
}

}  // namespace

// Only the seed's hue shapes the palettes; its own chroma and tone do not. The contrast level is
// stored as given, and the curves hold their end values beyond -1 and 1.
DynamicScheme DynamicScheme::tonalSpot(std::uint32_t seedArgb, bool isDark, double contrastLevel) {
  DynamicScheme s;
  s.source = Hct::fromArgb(seedArgb);
  s.isDark = isDark;
  s.contrastLevel = contrastLevel;
  const double hue = s.source.hue();
  s.primary = TonalPalette(hue, 36.0);
  s.secondary = TonalPalette(hue, 16.0);
  // The sum can pass 360, so it is wrapped: a seed hue of 350 gives 410, which becomes 50.
  s.tertiary = TonalPalette(color_math::sanitizeDegrees(hue + 60.0), 24.0);
  s.neutral = TonalPalette(hue, 6.0);
  s.neutralVariant = TonalPalette(hue, 8.0);
  // Constant, so errors look the same whatever the seed.
  s.error = TonalPalette(25.0, 84.0);
  return s;
}

std::map<std::string, std::uint32_t> DynamicScheme::roles() const {
  std::map<std::string, std::uint32_t> out;
  // Resolves every listed role from scratch, including shared backgrounds; keep the map if many
  // roles are needed repeatedly.
  for (const DynamicColor* c : Roles::instance().all()) out[c->name] = argbOf(*c, *this);
  return out;
}

std::uint32_t DynamicScheme::role(const std::string& name) const {
  // A linear search by exact, case-sensitive name that resolves only the matching role.
  for (const DynamicColor* c : Roles::instance().all()) {
    if (c->name == name) return argbOf(*c, *this);
  }
  return 0;
}

}  // namespace ui::material
