/*
 * Fills in a whole ThemeData from a few options, blends two of them and derives the iOS-style
 * theme. The work runs in a fixed order: the color scheme first, then the loose colors and text
 * themes computed from it, and last the iOS-style theme, which reads both the scheme and a loose
 * color. withColorScheme() repeats the same steps on a copy, so a new derived value has to be
 * added to both paths.
 */
#include "toolkit/material/theme_data.h"

#include "toolkit/material/colors.h"

namespace ui {

namespace {

// Seeding runs the full tonal-spot generation; the default themes are asked for often.
const ColorScheme& defaultScheme(Brightness b) {
  // Both schemes are generated on the first call, whichever brightness it asks for, and kept for
  // the life of the program.
  static const ColorScheme light = ColorScheme::fromSeed(ColorScheme::defaultSeed());
  static const ColorScheme dark =
      ColorScheme::fromSeed(ColorScheme::defaultSeed(), Brightness::dark);
  return b == Brightness::dark ? dark : light;
}

ColorScheme schemeFor(const ThemeData::Options& o) {
  // A given scheme wins over seed and brightness alike: with a dark scheme and Brightness::light
  // in the options the theme is dark, since brightness() reads the scheme.
  if (o.colorScheme) return *o.colorScheme;
  if (!o.seed || *o.seed == ColorScheme::defaultSeed()) return defaultScheme(o.brightness);
  return ColorScheme::fromSeed(*o.seed, o.brightness);
}

}  // namespace

ThemeData::ThemeData() : ThemeData(Options{}) {}

ThemeData::ThemeData(const Options& o)
    : useMaterial3(o.useMaterial3),
      colorScheme(schemeFor(o)),
      fontFamily(o.fontFamily),
      platform(o.platform),
      visualDensity(VisualDensity::defaultDensityForPlatform(o.platform)) {
  // These helpers read useMaterial3, colorScheme and fontFamily, which the initializer list has
  // set by now. The loose colors must precede the iOS-style theme, which copies
  // scaffoldBackgroundColor.
  applyLooseColorDefaults();
  applyTextThemeDefaults();
  cupertinoOverrideTheme = fixCupertinoTheme(cupertinoThemeFromMaterial(*this), *this);
}

void ThemeData::applyTextThemeDefaults() {
  // Both text themes are rebuilt from the plain scale, so styles customized earlier are dropped.
  const TextTheme base = useMaterial3 ? TextTheme::material3() : TextTheme::material2018();
  textTheme = base.apply(fontFamily, colorScheme.onSurface());
  primaryTextTheme = base.apply(fontFamily, colorScheme.onPrimary());
}

void ThemeData::applyLooseColorDefaults() {
  const bool dark = brightness() == Brightness::dark;
  const ColorScheme& s = colorScheme;
  // The swatch lookups, and the shade lookups below, are dereferenced directly, so the names and
  // shades used here must exist in the tables.
  const ColorSwatch& grey = *materialSwatch("grey");
  const ColorSwatch& blue = *materialSwatch("blue");

  // Ink and state overlays are neutral: a tint of the opposite of the background.
  splashColor = dark ? Color(0x40CCCCCCu) : Color(0x66C8C8C8u);
  highlightColor = dark ? Color(0x40CCCCCCu) : Color(0x66BCBCBCu);
  // The top byte is the alpha: 0x0A is 10 of 255, about 4 %, and 0x1F in the focus color is 31 of
  // 255, about 12 %.
  hoverColor = dark ? Color(0x0AFFFFFFu) : Color(0x0A000000u);
  focusColor = dark ? Color(0x1FFFFFFFu) : Color(0x1F000000u);
  unselectedWidgetColor = dark ? colors::white70 : colors::black54;
  disabledColor = dark ? colors::white38 : colors::black38;
  hintColor = dark ? colors::white60 : Color(0x99000000u);
  secondaryHeaderColor = dark ? *grey.shade(700) : *blue.shade(50);
  shadowColor = s.shadow();
  if (useMaterial3) {
    canvasColor = s.surface();
    scaffoldBackgroundColor = s.surface();
    cardColor = s.surface();
    dividerColor = s.outlineVariant();
  } else {
    canvasColor = dark ? *grey.shade(850) : *grey.shade(50);
    // Copies the canvas color, so it has to follow the line that sets it.
    scaffoldBackgroundColor = canvasColor;
    cardColor = dark ? *grey.shade(800) : colors::white;
    dividerColor = dark ? Color(0x1FFFFFFFu) : Color(0x1F000000u);
  }
}

// Component themes, density, platform and font family carry over. Loose colors, text themes and
// the iOS-style override are recomputed, which discards any values set on them by hand.
ThemeData ThemeData::withColorScheme(const ColorScheme& scheme) const {
  ThemeData copy = *this;
  copy.colorScheme = scheme;
  copy.applyLooseColorDefaults();
  copy.applyTextThemeDefaults();
  copy.cupertinoOverrideTheme = fixCupertinoTheme(cupertinoThemeFromMaterial(copy), copy);
  return copy;
}

ThemeData ThemeData::lerp(const ThemeData& a, const ThemeData& b, double t) {
  // Out-of-range values are clamped to an end: a curve that overshoots to 1.2 yields exactly b.
  if (t <= 0.0) return a;
  if (t >= 1.0) return b;
  // The nearer theme supplies whatever is not blended below, such as the text themes and the
  // iOS-style theme; at exactly 0.5 that is b.
  ThemeData out = t < 0.5 ? a : b;
  out.colorScheme = ColorScheme::lerp(a.colorScheme, b.colorScheme, t);
  out.visualDensity = VisualDensity::lerp(a.visualDensity, b.visualDensity, t);
#define AMBREL_THEME_LERP_COLOR(name) out.name = Color::lerp(a.name, b.name, t);
  AMBREL_THEME_LOOSE_COLORS(AMBREL_THEME_LERP_COLOR)
#undef AMBREL_THEME_LERP_COLOR
#define AMBREL_THEME_LERP_COMPONENT(Type, name) out.name = Type::lerp(a.name, b.name, t);
  AMBREL_COMPONENT_THEMES(AMBREL_THEME_LERP_COMPONENT)
#undef AMBREL_THEME_LERP_COMPONENT
  return out;
}

CupertinoThemeData cupertinoThemeFromMaterial(const ThemeData& theme) {
  const ColorScheme& s = theme.colorScheme;
  CupertinoThemeData c;
  c.brightness = theme.brightness();
  // The Material 2 look keeps its accent in the secondary role in dark mode.
  const Color primary =
      !theme.useMaterial3 && theme.brightness() == Brightness::dark ? s.secondary() : s.primary();
  // Tests the same condition as the accent above, so the contrasting color always belongs to the
  // role chosen there.
  const Color onPrimary = !theme.useMaterial3 && theme.brightness() == Brightness::dark
                              ? s.onSecondary()
                              : s.onPrimary();
  c.primaryColor = CupertinoDynamicColor::plain(primary);
  c.primaryContrastingColor = CupertinoDynamicColor::plain(onPrimary);
  c.scaffoldBackgroundColor = CupertinoDynamicColor::plain(theme.scaffoldBackgroundColor);
  // The text theme holds its own copy of the accent, a plain Color and not a dynamic one, so both
  // must be set together.
  c.textTheme.primaryColor = primary;
  return c;
}

CupertinoThemeData fixCupertinoTheme(const CupertinoThemeData& cupertinoTheme,
                                     const ThemeData& theme) {
  // Works on a copy and replaces the title and bar colors even where the given theme had set its
  // own; its other colors pass through unchanged.
  CupertinoThemeData c = cupertinoTheme;
  c.textTheme.navTitleTextColor = theme.colorScheme.onSurface();
  c.barBackgroundColor = CupertinoDynamicColor::plain(theme.colorScheme.surface());
  c.applyThemeToAll = true;
  return c;
}

}  // namespace ui
