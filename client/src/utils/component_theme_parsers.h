/*
 * Declares a family of theme parsers from one table, so that a component theme's record type,
 * ThemeData field, function suffix and map key stay together on a single row. The table is a macro
 * that takes another macro, F, and applies it to each row; here F turns a row into a function
 * declaration. The table stays defined after this header, so an including file can expand it again
 * with its own four-parameter F, for instance to work with the fields and keys that the
 * declarations here leave unused. Row order sets the order of every such expansion.
 */
#pragma once

// One parser per component theme of a theme map: each reads its map over a base record
// (absent keys keep the base's values). Colors resolve tokens against `theme`.

#include "client/src/utils/theme_parsers.h"
#include "toolkit/material/component_themes.h"

namespace zorv {

// (record type, ThemeData field, parser suffix, theme-map key)
#define AMBREL_THEME_MAP_COMPONENTS(F)                                                          \
  F(DividerThemeData, dividerTheme, DividerTheme, "divider_theme")                              \
  F(ScrollbarThemeData, scrollbarTheme, ScrollbarTheme, "scrollbar_theme")                      \
  F(TabBarThemeData, tabBarTheme, TabBarTheme, "tab_bar_theme")                                 \
  F(DialogThemeData, dialogTheme, DialogTheme, "dialog_theme")                                  \
  F(BottomSheetThemeData, bottomSheetTheme, BottomSheetTheme, "bottom_sheet_theme")             \
  F(CardThemeData, cardTheme, CardTheme, "card_theme")                                          \
  F(ChipThemeData, chipTheme, ChipTheme, "chip_theme")                                          \
  F(FloatingActionButtonThemeData, floatingActionButtonTheme, FloatingActionButtonTheme,        \
    "floating_action_button_theme")                                                             \
  F(BottomAppBarThemeData, bottomAppBarTheme, BottomAppBarTheme, "bottom_app_bar_theme")        \
  F(CheckboxThemeData, checkboxTheme, CheckboxTheme, "checkbox_theme")                          \
  F(RadioThemeData, radioTheme, RadioTheme, "radio_theme")                                      \
  F(BadgeThemeData, badgeTheme, BadgeTheme, "badge_theme")                                      \
  F(SwitchThemeData, switchTheme, SwitchTheme, "switch_theme")                                  \
  F(SnackBarThemeData, snackBarTheme, SnackBarTheme, "snackbar_theme")                          \
  F(BannerThemeData, bannerTheme, BannerTheme, "banner_theme")                                  \
  F(DatePickerThemeData, datePickerTheme, DatePickerTheme, "date_picker_theme")                 \
  F(NavigationRailThemeData, navigationRailTheme, NavigationRailTheme, "navigation_rail_theme") \
  F(AppBarThemeData, appBarTheme, AppBarTheme, "appbar_theme")                                  \
  F(DropdownMenuThemeData, dropdownMenuTheme, DropdownMenuTheme, "dropdown_theme")              \
  F(ListTileThemeData, listTileTheme, ListTileTheme, "list_tile_theme")                         \
  F(TooltipThemeData, tooltipTheme, TooltipTheme, "tooltip_theme")                              \
  F(ExpansionTileThemeData, expansionTileTheme, ExpansionTileTheme, "expansion_tile_theme")     \
  F(SliderThemeData, sliderTheme, SliderTheme, "slider_theme")                                  \
  F(ProgressIndicatorThemeData, progressIndicatorTheme, ProgressIndicatorTheme,                 \
    "progress_indicator_theme")                                                                 \
  F(PopupMenuThemeData, popupMenuTheme, PopupMenuTheme, "popup_menu_theme")                     \
  F(SearchBarThemeData, searchBarTheme, SearchBarTheme, "search_bar_theme")                     \
  F(SearchViewThemeData, searchViewTheme, SearchViewTheme, "search_view_theme")                 \
  F(NavigationDrawerThemeData, navigationDrawerTheme, NavigationDrawerTheme,                    \
    "navigation_drawer_theme")                                                                  \
  F(NavigationBarThemeData, navigationBarTheme, NavigationBarTheme, "navigation_bar_theme")     \
  F(DataTableThemeData, dataTableTheme, DataTableTheme, "data_table_theme")                     \
  F(ElevatedButtonThemeData, elevatedButtonTheme, ElevatedButtonTheme, "button_theme")          \
  F(OutlinedButtonThemeData, outlinedButtonTheme, OutlinedButtonTheme, "outlined_button_theme") \
  F(TextButtonThemeData, textButtonTheme, TextButtonTheme, "text_button_theme")                 \
  F(FilledButtonThemeData, filledButtonTheme, FilledButtonTheme, "filled_button_theme")         \
  F(IconButtonThemeData, iconButtonTheme, IconButtonTheme, "icon_button_theme")                 \
  F(SegmentedButtonThemeData, segmentedButtonTheme, SegmentedButtonTheme,                       \
    "segmented_button_theme")                                                                   \
  F(IconThemeData, iconTheme, IconTheme, "icon_theme")                                          \
  F(TimePickerThemeData, timePickerTheme, TimePickerTheme, "time_picker_theme")                 \
  F(InputDecorationThemeData, inputDecorationTheme, InputDecorationTheme, "input_decoration_theme")

// Uses only Type and Name; field and key are accepted because F must take all four columns of a
// row. The row for CardThemeData, with suffix CardTheme, becomes ui::CardThemeData
// parseCardTheme(value, theme, base, hooks), where base is also a ui::CardThemeData. The suffix is
// pasted onto "parse", so it must be a plain identifier and unique in the table: two rows with the
// same suffix and type would merely repeat a declaration, while differing types would add an
// overload. The default for hooks lives here, so a definition that sees this header must not
// repeat it.
#define AMBREL_DECLARE_COMPONENT_THEME_PARSER(Type, field, Name, key)                        \
  ui::Type parse##Name(const Value& value, const ui::ThemeData& theme, const ui::Type& base, \
                       const ThemeParseHooks& hooks = {});
// Expanded inside zorv, so the parsers become members of this namespace. No semicolon follows
// because each generated declaration brings its own. Keys can't be derived from suffixes:
// ElevatedButtonTheme pairs with "button_theme" and AppBarTheme with "appbar_theme". A new row
// yields only a declaration here; calling that parser also needs a definition to link.
AMBREL_THEME_MAP_COMPONENTS(AMBREL_DECLARE_COMPONENT_THEME_PARSER)
#undef AMBREL_DECLARE_COMPONENT_THEME_PARSER

}  // namespace zorv
