#pragma once

#include <optional>
#include <string>

#include "toolkit/cupertino/theme.h"
#include "toolkit/material/color_scheme.h"
#include "toolkit/material/component_themes.h"
#include "toolkit/material/text_theme.h"
#include "toolkit/material/visual_density.h"

namespace ui {

// Status and navigation bar styling. It only matters on platforms with system bars; the theme
// carries it so that views can apply it.
struct SystemUiOverlayStyle {
  std::optional<Color> statusBarColor;
  std::optional<Color> systemNavigationBarColor;
  std::optional<Color> systemNavigationBarDividerColor;
  std::optional<bool> enforceSystemStatusBarContrast;
  std::optional<bool> enforceSystemNavigationBarContrast;
  std::optional<Brightness> statusBarBrightness;
  std::optional<Brightness> statusBarIconBrightness;
  std::optional<Brightness> systemNavigationBarIconBrightness;
  bool operator==(const SystemUiOverlayStyle&) const = default;
};

// The component themes, one per themable component kind.
#define AMBREL_COMPONENT_THEMES(F)                            \
  F(DividerThemeData, dividerTheme)                           \
  F(ScrollbarThemeData, scrollbarTheme)                       \
  F(TabBarThemeData, tabBarTheme)                             \
  F(DialogThemeData, dialogTheme)                             \
  F(BottomSheetThemeData, bottomSheetTheme)                   \
  F(CardThemeData, cardTheme)                                 \
  F(ChipThemeData, chipTheme)                                 \
  F(FloatingActionButtonThemeData, floatingActionButtonTheme) \
  F(BottomAppBarThemeData, bottomAppBarTheme)                 \
  F(CheckboxThemeData, checkboxTheme)                         \
  F(RadioThemeData, radioTheme)                               \
  F(BadgeThemeData, badgeTheme)                               \
  F(SwitchThemeData, switchTheme)                             \
  F(SnackBarThemeData, snackBarTheme)                         \
  F(BannerThemeData, bannerTheme)                             \
  F(DatePickerThemeData, datePickerTheme)                     \
  F(NavigationRailThemeData, navigationRailTheme)             \
  F(AppBarThemeData, appBarTheme)                             \
  F(DropdownMenuThemeData, dropdownMenuTheme)                 \
  F(ListTileThemeData, listTileTheme)                         \
  F(TooltipThemeData, tooltipTheme)                           \
  F(ExpansionTileThemeData, expansionTileTheme)               \
  F(SliderThemeData, sliderTheme)                             \
  F(ProgressIndicatorThemeData, progressIndicatorTheme)       \
  F(PopupMenuThemeData, popupMenuTheme)                       \
  F(SearchBarThemeData, searchBarTheme)                       \
  F(SearchViewThemeData, searchViewTheme)                     \
  F(NavigationDrawerThemeData, navigationDrawerTheme)         \
  F(NavigationBarThemeData, navigationBarTheme)               \
  F(DataTableThemeData, dataTableTheme)                       \
  F(ElevatedButtonThemeData, elevatedButtonTheme)             \
  F(OutlinedButtonThemeData, outlinedButtonTheme)             \
  F(TextButtonThemeData, textButtonTheme)                     \
  F(FilledButtonThemeData, filledButtonTheme)                 \
  F(IconButtonThemeData, iconButtonTheme)                     \
  F(SegmentedButtonThemeData, segmentedButtonTheme)           \
  F(IconThemeData, iconTheme)                                 \
  F(TimePickerThemeData, timePickerTheme)                     \
  F(InputDecorationThemeData, inputDecorationTheme)

// The loose colors that predate the color scheme and that components still read.
#define AMBREL_THEME_LOOSE_COLORS(F) \
  F(splashColor)                     \
  F(highlightColor)                  \
  F(hoverColor)                      \
  F(focusColor)                      \
  F(unselectedWidgetColor)           \
  F(disabledColor)                   \
  F(canvasColor)                     \
  F(scaffoldBackgroundColor)         \
  F(cardColor)                       \
  F(dividerColor)                    \
  F(hintColor)                       \
  F(secondaryHeaderColor)            \
  F(shadowColor)

// Everything a Material theme says. Built complete: every loose color, the density and the
// transitions have values; component themes start empty (the components' defaults for the
// look apply) and themes set from outside merge over them.
class ThemeData {
 public:
  struct Options {
    std::optional<Color> seed = {};  // Material blue when unset
    Brightness brightness = Brightness::light;
    bool useMaterial3 = true;
    std::optional<std::string> fontFamily = {};
    std::optional<ColorScheme> colorScheme = {};  // replaces the seeded scheme entirely
    TargetPlatform platform = defaultTargetPlatform();
  };

  ThemeData();  // the default light Material 3 theme
  explicit ThemeData(const Options& options);

  static ThemeData light() { return ThemeData(); }
  static ThemeData dark() { return ThemeData(Options{.brightness = Brightness::dark}); }

  bool useMaterial3 = true;
  ColorScheme colorScheme;
  std::optional<std::string> fontFamily;
  TargetPlatform platform = TargetPlatform::linux;
  VisualDensity visualDensity;
  PageTransitionsTheme pageTransitionsTheme;
  std::optional<SystemUiOverlayStyle> systemOverlayStyle;

  // The type scale (Material 3 or 2018 after `useMaterial3`) in the theme's font family,
  // colored for the surface; the primary text theme is colored for the primary color.
  TextTheme textTheme;
  TextTheme primaryTextTheme;

#define AMBREL_THEME_DECLARE_COLOR(name) Color name;
  AMBREL_THEME_LOOSE_COLORS(AMBREL_THEME_DECLARE_COLOR)
#undef AMBREL_THEME_DECLARE_COLOR

#define AMBREL_THEME_DECLARE_COMPONENT(Type, name) Type name;
  AMBREL_COMPONENT_THEMES(AMBREL_THEME_DECLARE_COMPONENT)
#undef AMBREL_THEME_DECLARE_COMPONENT

  // The iOS-style theme components under this theme use; set by fixCupertinoTheme.
  std::optional<CupertinoThemeData> cupertinoOverrideTheme;

  Brightness brightness() const {
    return colorScheme.brightness();
  }

  // The same theme with `scheme` and the loose colors and text themes that follow it
  // recomputed.
  ThemeData withColorScheme(const ColorScheme& scheme) const;

  // For animated theme changes: the color scheme, the loose colors and the component
  // themes' colors and numbers blend; everything else switches at the midpoint.
  static ThemeData lerp(const ThemeData& a, const ThemeData& b, double t);
  bool operator==(const ThemeData&) const = default;

 private:
  void applyLooseColorDefaults();
  void applyTextThemeDefaults();
};

// The iOS-style theme a Material theme implies: its brightness, primary colors and scaffold.
CupertinoThemeData cupertinoThemeFromMaterial(const ThemeData& theme);

// Adjusts an iOS-style theme to sit with a Material theme: navigation titles in the scheme's
// on-surface color, bars on its surface color, and the theme applied to every iOS-style
// component.
CupertinoThemeData fixCupertinoTheme(const CupertinoThemeData& cupertinoTheme,
                                     const ThemeData& theme);

}  // namespace ui
