/*
 * Turns a theme with optional settings into one concrete set of colors. CupertinoTheme::of() finds
 * the nearest theme or an all-unset default, resolvedOf() settles the brightness, and resolve()
 * fills in each unset color.
 */
#include "toolkit/cupertino/theme.h"

namespace ui {

namespace {
// The translucent chrome behind navigation and tab bars.
constexpr CupertinoDynamicColor kBarBackground = CupertinoDynamicColor::withBrightnessAndContrast(
    Color(0xF0F9F9F9u), Color(0xF01D1D1Du), Color(0xF0F9F9F9u), Color(0xF01D1D1Du));
}  // namespace

CupertinoThemeData::Resolved CupertinoThemeData::resolve(Brightness platformBrightness) const {
  const Brightness b = brightness.value_or(platformBrightness);
  const bool dark = b == Brightness::dark;
  Resolved r;
  r.brightness = b;
  // Contrast and elevation keep their default of false here and below, so the base,
  // normal-contrast values are taken.
  r.primaryColor = primaryColor.value_or(cupertino_colors::systemBlue).resolve(b);
  r.primaryContrastingColor = primaryContrastingColor
                                  ? primaryContrastingColor->resolve(b)
                                  : (dark ? cupertino_colors::black : cupertino_colors::white);
  r.barBackgroundColor = barBackgroundColor.value_or(kBarBackground).resolve(b);
  r.scaffoldBackgroundColor =
      scaffoldBackgroundColor.value_or(cupertino_colors::systemBackground).resolve(b);
  // Needs r.primaryColor to be set already: a theme that sets only a primary color passes it on to
  // links and actions.
  r.textPrimaryColor = textTheme.primaryColor.value_or(r.primaryColor);
  r.navTitleTextColor = textTheme.navTitleTextColor.value_or(cupertino_colors::label.resolve(b));
  r.applyThemeToAll = applyThemeToAll.value_or(false);
  return r;
}

const CupertinoThemeData& CupertinoTheme::of(BuildContext& context) {
  // Static because a reference to it is returned.
  static const CupertinoThemeData kDefault;
  auto* theme = context.dependOnInheritedWidgetOfExactType<CupertinoTheme>();
  return theme ? theme->data_ : kDefault;
}

CupertinoThemeData::Resolved CupertinoTheme::resolvedOf(BuildContext& context) {
  const CupertinoThemeData& data = of(context);
  // A theme with its own brightness skips the media query, so it needs none above it.
  if (data.brightness) return data.resolve(*data.brightness);
  return data.resolve(MediaQuery::of(context).platformBrightness);
}

Brightness CupertinoTheme::brightnessOf(BuildContext& context) {
  return resolvedOf(context).brightness;
}

}  // namespace ui
