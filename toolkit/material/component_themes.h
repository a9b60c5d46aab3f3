/*
 * Declares the theme records of the components and the enums some of their fields need. A record
 * is written as a field-list macro, which applies its parameter F to a (type, name) pair for each
 * property, and is then handed by name to AMBREL_THEME_RECORD together with the type name. Adding
 * a property therefore means adding one pair to the list. Fields wrapped in WidgetStateProperty
 * can vary with the widget's state, while plain types hold one value for all states. The enums
 * come first because the records that use them as field types follow.
 */
#pragma once

// One record per themable component, carrying every property a theme map can set for it.
// Unset fields keep the base theme's value, and in the end the component's own default.

#include <vector>

#include "toolkit/material/button_style.h"
#include "toolkit/material/input_border.h"
#include "toolkit/material/theme_record.h"
#include "toolkit/material/theme_types.h"
#include "toolkit/material/visual_density.h"
#include "toolkit/widgets/icon_theme.h"
#include "toolkit/widgets/tooltip_trigger_mode.h"

namespace ui {

// Type of the indicatorSize field in TabBarThemeData. The field list keeps it apart from
// indicatorColor, indicator and indicatorAnimation, so a theme can set the size alone: with
// indicatorSize set to label and the rest unset, the base theme still decides the indicator's
// color and animation. tab has the value 0, so a value-initialized TabBarIndicatorSize is tab;
// that is a real choice and isn't the same as leaving the field unset. As a scoped enum it keeps
// the short names tab and label out of namespace ui.
enum class TabBarIndicatorSize { tab, label };
// Type of indicatorAnimation in TabBarThemeData. It is a plain value, not a WidgetStateProperty
// like overlayColor and mouseCursor in the same record, so one choice holds whatever state a tab
// is in. linear is 0 and elastic is 1. A new kind belongs at the end of the list, since inserting
// one earlier renumbers those after it: with a value put before elastic, elastic would become 2,
// and a number kept from before would change its meaning.
enum class TabBarIndicatorAnimation { linear, elastic };
// Type of the behavior field in SnackBarThemeData. The same record has width and insetPadding as
// separate fields, and the list doesn't tie them to the behavior, so a record can hold fixed
// together with a width. Such a pair can also arise without one theme asking for both: if the base
// theme sets a width and a theme over it sets just behavior, the result has the new behavior and
// the old width. Code that reads the record has to cope with each combination of set and unset
// fields.
enum class SnackBarBehavior { fixed, floating };
// Type of dismissDirection in SnackBarThemeData. The values run from 0 for vertical to 6 for none,
// so a value-initialized one is vertical, not none; this differs from NavigationRailLabelType,
// where none comes first. none is still a value that a theme can set, and it replaces a direction
// from the base theme, whereas an unset field keeps that direction. The two one-way horizontal
// choices are named by start and end, with no left or right, so the value alone doesn't say which
// side of the screen is meant.
enum class SnackBarDismissDirection {
  vertical,
  horizontal,
  endToStart,
  startToEnd,
  up,
  down,
  none
};
// Type of labelType in NavigationRailThemeData. Here none is a choice about labels, not the
// absence of one: a theme that sets none overrides a base theme with all, and a theme that leaves
// labelType unset keeps all. The field is independent of selectedLabelTextStyle and
// unselectedLabelTextStyle, so both styles may be set while labelType is none, and a theme that
// later sets labelType to selected or all still gets them from its base. useIndicator and
// indicatorShape are separate from it in the same way.
enum class NavigationRailLabelType { none, selected, all };
// Type of affinity in ListTileThemeData. platform names neither side, so it is a third case and
// not a synonym for one of the others: a test such as affinity == ListTileAffinity::leading puts
// platform together with trailing. The side has to be worked out where the value is read, as the
// enum itself carries no rule for it. Leaving the field unset differs from platform as well, since
// unset lets a base theme's leading or trailing through and platform replaces it.
enum class ListTileAffinity { leading, trailing, platform };
// Type of the field called style in ListTileThemeData. The button records, such as
// ElevatedButtonThemeData and TextButtonThemeData, also have a field called style, but there it is
// a ButtonStyle. Code that handles fields by name across records must therefore take the type from
// the pair in the field list, not assume one from the name. The same goes for shape, which is a
// ShapeBorderPtr in CardThemeData, a NotchShape in BottomAppBarThemeData and a
// WidgetStateProperty<ShapeBorderPtr> in SearchBarThemeData.
enum class ListTileStyle { list, drawer };
// Type of titleAlignment in ListTileThemeData. The value threeLine and the bool field isThreeLine
// in the same record are separate settings: a theme that sets titleAlignment to threeLine leaves
// isThreeLine as the base theme has it, and the reverse. threeLine is also 0, the
// value-initialized state, so finding it in a variable doesn't prove that a theme asked for it;
// whether the field is set tells that. The scoped enum matters for common words such as top,
// center and bottom, which have to be written with the enum's name and don't convert to int.
enum class ListTileTitleAlignment { threeLine, titleHeight, top, center, bottom };
// Type of interaction in SliderThemeData. Its four values are exclusive choices, not flags:
// tapAndSlide is 0, tapOnly 1, slideOnly 2 and slideThumb 3. Combining them as bits would mislead,
// since 1 | 2 is 3, which is slideThumb and not tapAndSlide. Three of the four names involve
// sliding, so a check for slideOnly alone doesn't cover them. The field is a plain value, in
// contrast to thumbSize and mouseCursor in the same list, which are given per widget state.
enum class SliderInteraction { tapAndSlide, tapOnly, slideOnly, slideThumb };
// Type of strokeCap in ProgressIndicatorThemeData, which also holds strokeWidth and strokeAlign.
// In the usual meaning of these cap names, butt ends the stroke exactly at its end point, while
// round and square reach half the stroke width past it: at a strokeWidth of 4 that is 2 more at
// each end. A change of strokeWidth then also changes how far such ends stick out. butt is 0 and
// so the value-initialized cap, but an unset field doesn't mean butt; it leaves the choice to the
// base theme and then to the component.
enum class ProgressIndicatorStrokeCap { butt, round, square };
// Type of menuPosition in PopupMenuThemeData, the one record here with a field of this type.
// DropdownMenuThemeData has just menuStyle and textStyle, so setting menuPosition for popup menus
// leaves the dropdown record untouched. over is 0 and under is 1. When the base theme says under,
// a theme on top has to set over explicitly to change it; leaving the field unset lets under
// through, even though over is the first value of the enum.
enum class PopupMenuPosition { over, under };
// Type of labelBehavior in NavigationBarThemeData. It has the same kind of three choices as
// NavigationRailLabelType but in another order: here 0 is alwaysShow, 1 alwaysHide and 2
// onlyShowSelected, and there 0 is none, 1 selected and 2 all. A cast from one to the other would
// turn a rail's none into a bar's alwaysShow, so a conversion has to go name by name. The label
// styles differ as well: the bar has one labelTextStyle given per widget state, the rail separate
// fields for selected and unselected labels.
enum class NavigationBarLabelBehavior { alwaysShow, alwaysHide, onlyShowSelected };

// "icon_theme" (also the per-state icon themes of the navigation drawer) is the widgets
// layer's IconThemeData: icons below any theme read it.

// "divider_theme"
#define AMBREL_DIVIDER_THEME_FIELDS(F) \
  F(Color, color)                      \
  F(double, space)                     \
  F(double, thickness)                 \
  F(double, leadingIndent)             \
  F(double, trailingIndent)
// The list macro is passed by name, without parentheses, so it isn't expanded as an argument.
// Applied to a macro F, it gives F(Color, color) F(double, space) and three more with nothing
// between them, so F must bring its own punctuation. A comma inside angle brackets would split a
// pair, so a type with two template arguments needs an alias. Each list line but the last ends in
// a backslash, and a // comment there would swallow the rest. Theme keys don't always follow the
// type name: "button_theme" is ElevatedButtonThemeData.
AMBREL_THEME_RECORD(DividerThemeData, AMBREL_DIVIDER_THEME_FIELDS)

// "input_decoration_theme": the defaults of every text field's decoration below the theme.
#define AMBREL_INPUT_DECORATION_THEME_FIELDS(F) \
  F(TextStyleRef, labelStyle)                   \
  F(TextStyleRef, floatingLabelStyle)           \
  F(TextStyleRef, helperStyle)                  \
  F(int, helperMaxLines)                        \
  F(TextStyleRef, hintStyle)                    \
  F(TextStyleRef, errorStyle)                   \
  F(int, errorMaxLines)                         \
  F(TextStyleRef, counterStyle)                 \
  F(TextStyleRef, prefixStyle)                  \
  F(TextStyleRef, suffixStyle)                  \
  F(bool, isDense)                              \
  F(EdgeInsets, contentPadding)                 \
  F(bool, isCollapsed)                          \
  F(bool, filled)                               \
  F(Color, fillColor)                           \
  F(Color, focusColor)                          \
  F(Color, hoverColor)                          \
  F(Color, iconColor)                           \
  F(Color, prefixIconColor)                     \
  F(Color, suffixIconColor)                     \
  F(InputBorder, border)                        \
  F(InputBorder, enabledBorder)                 \
  F(InputBorder, focusedBorder)                 \
  F(InputBorder, errorBorder)                   \
  F(InputBorder, focusedErrorBorder)            \
  F(InputBorder, disabledBorder)                \
  F(bool, alignLabelWithHint)                   \
  F(BoxConstraints, constraints)
AMBREL_THEME_RECORD(InputDecorationThemeData, AMBREL_INPUT_DECORATION_THEME_FIELDS)

// "scrollbar_theme"
#define AMBREL_SCROLLBAR_THEME_FIELDS(F)          \
  F(WidgetStateProperty<bool>, trackVisibility)   \
  F(WidgetStateProperty<Color>, trackColor)       \
  F(WidgetStateProperty<Color>, trackBorderColor) \
  F(WidgetStateProperty<bool>, thumbVisibility)   \
  F(WidgetStateProperty<Color>, thumbColor)       \
  F(WidgetStateProperty<double>, thickness)       \
  F(Radius, radius)                               \
  F(double, crossAxisMargin)                      \
  F(double, mainAxisMargin)                       \
  F(double, minThumbLength)                       \
  F(bool, interactive)
AMBREL_THEME_RECORD(ScrollbarThemeData, AMBREL_SCROLLBAR_THEME_FIELDS)

// "tab_bar_theme"
#define AMBREL_TAB_BAR_THEME_FIELDS(F)                 \
  F(Color, indicatorColor)                             \
  F(TabBarIndicatorSize, indicatorSize)                \
  F(UnderlineTabIndicator, indicator)                  \
  F(TabBarIndicatorAnimation, indicatorAnimation)      \
  F(BorderRadius, splashBorderRadius)                  \
  F(TabAlignment, tabAlignment)                        \
  F(WidgetStateProperty<Color>, overlayColor)          \
  F(Color, dividerColor)                               \
  F(WidgetStateProperty<MouseCursorName>, mouseCursor) \
  F(double, dividerHeight)                             \
  F(Color, labelColor)                                 \
  F(Color, unselectedLabelColor)                       \
  F(EdgeInsetsGeometry, labelPadding)                  \
  F(TextStyleRef, labelTextStyle)                      \
  F(TextStyleRef, unselectedLabelTextStyle)
AMBREL_THEME_RECORD(TabBarThemeData, AMBREL_TAB_BAR_THEME_FIELDS)

// "dialog_theme"
#define AMBREL_DIALOG_THEME_FIELDS(F)   \
  F(Color, backgroundColor)             \
  F(Color, shadowColor)                 \
  F(Color, iconColor)                   \
  F(double, elevation)                  \
  F(ShapeBorderPtr, shape)              \
  F(TextStyleRef, titleTextStyle)       \
  F(TextStyleRef, contentTextStyle)     \
  F(AlignmentGeometry, alignment)       \
  F(EdgeInsetsGeometry, actionsPadding) \
  F(Clip, clipBehavior)                 \
  F(Color, barrierColor)                \
  F(EdgeInsetsGeometry, insetPadding)
AMBREL_THEME_RECORD(DialogThemeData, AMBREL_DIALOG_THEME_FIELDS)

// "bottom_sheet_theme"
#define AMBREL_BOTTOM_SHEET_THEME_FIELDS(F) \
  F(Color, backgroundColor)                 \
  F(ShapeBorderPtr, shape)                  \
  F(bool, showDragHandle)                   \
  F(Clip, clipBehavior)                     \
  F(BoxConstraints, sizeConstraints)        \
  F(Color, barrierColor)                    \
  F(Color, shadowColor)                     \
  F(Color, dragHandleColor)                 \
  F(double, elevation)
AMBREL_THEME_RECORD(BottomSheetThemeData, AMBREL_BOTTOM_SHEET_THEME_FIELDS)

// "card_theme"
#define AMBREL_CARD_THEME_FIELDS(F) \
  F(Color, color)                   \
  F(Color, shadowColor)             \
  F(double, elevation)              \
  F(ShapeBorderPtr, shape)          \
  F(Clip, clipBehavior)             \
  F(EdgeInsetsGeometry, margin)
AMBREL_THEME_RECORD(CardThemeData, AMBREL_CARD_THEME_FIELDS)

// "chip_theme"
#define AMBREL_CHIP_THEME_FIELDS(F)         \
  F(WidgetStateProperty<Color>, color)      \
  F(Color, backgroundColor)                 \
  F(Color, shadowColor)                     \
  F(double, elevation)                      \
  F(ShapeBorderPtr, shape)                  \
  F(EdgeInsetsGeometry, padding)            \
  F(EdgeInsetsGeometry, labelPadding)       \
  F(TextStyleRef, labelTextStyle)           \
  F(Color, disabledColor)                   \
  F(Color, selectedColor)                   \
  F(Color, checkColor)                      \
  F(Color, deleteIconColor)                 \
  F(BorderSide, borderSide)                 \
  F(Brightness, brightness)                 \
  F(Color, selectedShadowColor)             \
  F(bool, showCheckmark)                    \
  F(double, elevationOnClick)               \
  F(BoxConstraints, leadingSizeConstraints) \
  F(BoxConstraints, deleteIconSizeConstraints)
AMBREL_THEME_RECORD(ChipThemeData, AMBREL_CHIP_THEME_FIELDS)

// "floating_action_button_theme"
#define AMBREL_FLOATING_ACTION_BUTTON_THEME_FIELDS(F)  \
  F(Color, backgroundColor)                            \
  F(Color, hoverColor)                                 \
  F(Color, focusColor)                                 \
  F(Color, foregroundColor)                            \
  F(Color, splashColor)                                \
  F(double, elevation)                                 \
  F(double, focusElevation)                            \
  F(double, hoverElevation)                            \
  F(double, highlightElevation)                        \
  F(double, disabledElevation)                         \
  F(ShapeBorderPtr, shape)                             \
  F(bool, enableFeedback)                              \
  F(EdgeInsetsGeometry, extendedPadding)               \
  F(TextStyleRef, textStyle)                           \
  F(double, iconLabelSpacing)                          \
  F(WidgetStateProperty<MouseCursorName>, mouseCursor) \
  F(double, iconSize)                                  \
  F(BoxConstraints, extendedSizeConstraints)           \
  F(BoxConstraints, sizeConstraints)
AMBREL_THEME_RECORD(FloatingActionButtonThemeData, AMBREL_FLOATING_ACTION_BUTTON_THEME_FIELDS)

// "bottom_app_bar_theme"
#define AMBREL_BOTTOM_APP_BAR_THEME_FIELDS(F) \
  F(Color, color)                             \
  F(Color, shadowColor)                       \
  F(double, elevation)                        \
  F(double, height)                           \
  F(EdgeInsetsGeometry, padding)              \
  F(NotchShape, shape)
AMBREL_THEME_RECORD(BottomAppBarThemeData, AMBREL_BOTTOM_APP_BAR_THEME_FIELDS)

// "checkbox_theme"
#define AMBREL_CHECKBOX_THEME_FIELDS(F)       \
  F(WidgetStateProperty<Color>, fillColor)    \
  F(double, splashRadius)                     \
  F(WidgetStateProperty<Color>, overlayColor) \
  F(VisualDensity, visualDensity)             \
  F(WidgetStateProperty<Color>, checkColor)   \
  F(BorderSide, borderSide)                   \
  F(ShapeBorderPtr, shape)                    \
  F(WidgetStateProperty<MouseCursorName>, mouseCursor)
AMBREL_THEME_RECORD(CheckboxThemeData, AMBREL_CHECKBOX_THEME_FIELDS)

// "radio_theme"
#define AMBREL_RADIO_THEME_FIELDS(F)          \
  F(WidgetStateProperty<Color>, fillColor)    \
  F(double, splashRadius)                     \
  F(WidgetStateProperty<Color>, overlayColor) \
  F(VisualDensity, visualDensity)             \
  F(WidgetStateProperty<MouseCursorName>, mouseCursor)
AMBREL_THEME_RECORD(RadioThemeData, AMBREL_RADIO_THEME_FIELDS)

// "badge_theme"
#define AMBREL_BADGE_THEME_FIELDS(F) \
  F(Color, backgroundColor)          \
  F(TextStyleRef, textStyle)         \
  F(EdgeInsetsGeometry, padding)     \
  F(AlignmentGeometry, alignment)    \
  F(Color, textColor)                \
  F(Offset, offset)                  \
  F(double, smallSize)               \
  F(double, largeSize)
AMBREL_THEME_RECORD(BadgeThemeData, AMBREL_BADGE_THEME_FIELDS)

// "switch_theme"
#define AMBREL_SWITCH_THEME_FIELDS(F)                  \
  F(WidgetStateProperty<Color>, thumbColor)            \
  F(WidgetStateProperty<Color>, trackColor)            \
  F(WidgetStateProperty<Color>, overlayColor)          \
  F(double, splashRadius)                              \
  F(WidgetStateProperty<IconCode>, thumbIcon)          \
  F(WidgetStateProperty<Color>, trackOutlineColor)     \
  F(WidgetStateProperty<double>, trackOutlineWidth)    \
  F(WidgetStateProperty<MouseCursorName>, mouseCursor) \
  F(EdgeInsetsGeometry, padding)
AMBREL_THEME_RECORD(SwitchThemeData, AMBREL_SWITCH_THEME_FIELDS)

// "snackbar_theme"
#define AMBREL_SNACK_BAR_THEME_FIELDS(F)        \
  F(Color, backgroundColor)                     \
  F(Color, actionTextColor)                     \
  F(Color, actionBackgroundColor)               \
  F(Color, closeIconColor)                      \
  F(Color, disabledActionTextColor)             \
  F(Color, disabledActionBackgroundColor)       \
  F(double, elevation)                          \
  F(ShapeBorderPtr, shape)                      \
  F(SnackBarBehavior, behavior)                 \
  F(TextStyleRef, contentTextStyle)             \
  F(double, width)                              \
  F(EdgeInsetsGeometry, insetPadding)           \
  F(SnackBarDismissDirection, dismissDirection) \
  F(bool, showCloseIcon)                        \
  F(double, actionOverflowThreshold)
AMBREL_THEME_RECORD(SnackBarThemeData, AMBREL_SNACK_BAR_THEME_FIELDS)

// "banner_theme"
#define AMBREL_BANNER_THEME_FIELDS(F)   \
  F(Color, backgroundColor)             \
  F(double, elevation)                  \
  F(Color, dividerColor)                \
  F(EdgeInsetsGeometry, padding)        \
  F(EdgeInsetsGeometry, leadingPadding) \
  F(Color, shadowColor)                 \
  F(TextStyleRef, contentTextStyle)
AMBREL_THEME_RECORD(BannerThemeData, AMBREL_BANNER_THEME_FIELDS)

// "date_picker_theme"
#define AMBREL_DATE_PICKER_THEME_FIELDS(F)                  \
  F(Color, backgroundColor)                                 \
  F(double, elevation)                                      \
  F(Color, dividerColor)                                    \
  F(Color, shadowColor)                                     \
  F(ButtonStyle, cancelButtonStyle)                         \
  F(ButtonStyle, confirmButtonStyle)                        \
  F(WidgetStateProperty<Color>, dayBackgroundColor)         \
  F(TextStyleRef, yearTextStyle)                            \
  F(TextStyleRef, dayTextStyle)                             \
  F(ShapeBorderPtr, shape)                                  \
  F(WidgetStateProperty<Color>, dayOverlayColor)            \
  F(Color, headerBackgroundColor)                           \
  F(WidgetStateProperty<Color>, dayForegroundColor)         \
  F(double, rangePickerElevation)                           \
  F(WidgetStateProperty<Color>, todayBackgroundColor)       \
  F(Color, headerForegroundColor)                           \
  F(TextStyleRef, headerHeadlineTextStyle)                  \
  F(TextStyleRef, headerHelpTextStyle)                      \
  F(Color, rangePickerBackgroundColor)                      \
  F(Color, rangePickerHeaderBackgroundColor)                \
  F(Color, rangePickerHeaderForegroundColor)                \
  F(Color, rangePickerShadowColor)                          \
  F(WidgetStateProperty<Color>, todayForegroundColor)       \
  F(ShapeBorderPtr, rangePickerShape)                       \
  F(TextStyleRef, rangePickerHeaderHelpTextStyle)           \
  F(TextStyleRef, rangePickerHeaderHeadlineTextStyle)       \
  F(Color, rangeSelectionBackgroundColor)                   \
  F(WidgetStateProperty<Color>, rangeSelectionOverlayColor) \
  F(BorderSide, todayBorderSide)                            \
  F(WidgetStateProperty<Color>, yearBackgroundColor)        \
  F(WidgetStateProperty<Color>, yearForegroundColor)        \
  F(WidgetStateProperty<Color>, yearOverlayColor)           \
  F(TextStyleRef, weekdayTextStyle)                         \
  F(WidgetStateProperty<ShapeBorderPtr>, dayShape)
AMBREL_THEME_RECORD(DatePickerThemeData, AMBREL_DATE_PICKER_THEME_FIELDS)

// "navigation_rail_theme"
#define AMBREL_NAVIGATION_RAIL_THEME_FIELDS(F) \
  F(Color, backgroundColor)                    \
  F(double, elevation)                         \
  F(Color, indicatorColor)                     \
  F(TextStyleRef, unselectedLabelTextStyle)    \
  F(TextStyleRef, selectedLabelTextStyle)      \
  F(double, minWidth)                          \
  F(NavigationRailLabelType, labelType)        \
  F(double, groupAlignment)                    \
  F(ShapeBorderPtr, indicatorShape)            \
  F(double, minExtendedWidth)                  \
  F(bool, useIndicator)
AMBREL_THEME_RECORD(NavigationRailThemeData, AMBREL_NAVIGATION_RAIL_THEME_FIELDS)

// "appbar_theme"
#define AMBREL_APP_BAR_THEME_FIELDS(F) \
  F(Color, backgroundColor)            \
  F(Color, shadowColor)                \
  F(Color, color)                      \
  F(TextStyleRef, titleTextStyle)      \
  F(TextStyleRef, toolbarTextStyle)    \
  F(ShapeBorderPtr, shape)             \
  F(double, elevation)                 \
  F(bool, centerTitle)                 \
  F(double, titleSpacing)              \
  F(double, elevationOnScroll)         \
  F(double, toolbarHeight)             \
  F(EdgeInsetsGeometry, actionsPadding)
AMBREL_THEME_RECORD(AppBarThemeData, AMBREL_APP_BAR_THEME_FIELDS)

// "dropdown_theme"
#define AMBREL_DROPDOWN_MENU_THEME_FIELDS(F) \
  F(MenuStyle, menuStyle)                    \
  F(TextStyleRef, textStyle)
AMBREL_THEME_RECORD(DropdownMenuThemeData, AMBREL_DROPDOWN_MENU_THEME_FIELDS)

// "list_tile_theme"
#define AMBREL_LIST_TILE_THEME_FIELDS(F)               \
  F(Color, iconColor)                                  \
  F(Color, textColor)                                  \
  F(Color, backgroundColor)                            \
  F(ShapeBorderPtr, shape)                             \
  F(EdgeInsetsGeometry, contentPadding)                \
  F(Color, selectedColor)                              \
  F(Color, selectedTileColor)                          \
  F(bool, isThreeLine)                                 \
  F(VisualDensity, visualDensity)                      \
  F(TextStyleRef, titleTextStyle)                      \
  F(TextStyleRef, subtitleTextStyle)                   \
  F(double, minVerticalPadding)                        \
  F(bool, enableFeedback)                              \
  F(bool, dense)                                       \
  F(double, horizontalSpacing)                         \
  F(double, minLeadingWidth)                           \
  F(TextStyleRef, leadingAndTrailingTextStyle)         \
  F(WidgetStateProperty<MouseCursorName>, mouseCursor) \
  F(double, minHeight)                                 \
  F(ListTileAffinity, affinity)                        \
  F(ListTileStyle, style)                              \
  F(ListTileTitleAlignment, titleAlignment)
AMBREL_THEME_RECORD(ListTileThemeData, AMBREL_LIST_TILE_THEME_FIELDS)

// "tooltip_theme"
#define AMBREL_TOOLTIP_THEME_FIELDS(F) \
  F(bool, enableFeedback)              \
  F(BoxConstraints, sizeConstraints)   \
  F(bool, excludeFromSemantics)        \
  F(TextStyleRef, textStyle)           \
  F(bool, preferBelow)                 \
  F(double, verticalOffset)            \
  F(EdgeInsetsGeometry, padding)       \
  F(Duration, waitDuration)            \
  F(Duration, showDuration)            \
  F(EdgeInsetsGeometry, margin)        \
  F(TextAlign, textAlign)              \
  F(TooltipTriggerMode, triggerMode)   \
  F(BoxDecorationPtr, decoration)
AMBREL_THEME_RECORD(TooltipThemeData, AMBREL_TOOLTIP_THEME_FIELDS)

// "expansion_tile_theme"
#define AMBREL_EXPANSION_TILE_THEME_FIELDS(F) \
  F(Color, backgroundColor)                   \
  F(Color, iconColor)                         \
  F(Color, textColor)                         \
  F(Color, collapsedBackgroundColor)          \
  F(Color, collapsedIconColor)                \
  F(Clip, clipBehavior)                       \
  F(Color, collapsedTextColor)                \
  F(EdgeInsetsGeometry, tilePadding)          \
  F(AlignmentGeometry, expandedAlignment)     \
  F(EdgeInsetsGeometry, controlsPadding)      \
  F(ShapeBorderPtr, shape)                    \
  F(ShapeBorderPtr, collapsedShape)           \
  F(AnimationStyle, expansionAnimationStyle)
AMBREL_THEME_RECORD(ExpansionTileThemeData, AMBREL_EXPANSION_TILE_THEME_FIELDS)

// "slider_theme"
#define AMBREL_SLIDER_THEME_FIELDS(F)                  \
  F(Color, activeTrackColor)                           \
  F(Color, inactiveTrackColor)                         \
  F(Color, thumbColor)                                 \
  F(Color, overlayColor)                               \
  F(Color, valueIndicatorColor)                        \
  F(Color, disabledThumbColor)                         \
  F(TextStyleRef, valueIndicatorTextStyle)             \
  F(WidgetStateProperty<MouseCursorName>, mouseCursor) \
  F(Color, activeTickMarkColor)                        \
  F(Color, disabledActiveTickMarkColor)                \
  F(Color, disabledActiveTrackColor)                   \
  F(Color, disabledInactiveTickMarkColor)              \
  F(Color, disabledInactiveTrackColor)                 \
  F(Color, disabledSecondaryActiveTrackColor)          \
  F(Color, inactiveTickMarkColor)                      \
  F(Color, overlappingShapeStrokeColor)                \
  F(double, minThumbSeparation)                        \
  F(Color, secondaryActiveTrackColor)                  \
  F(double, trackHeight)                               \
  F(Color, valueIndicatorStrokeColor)                  \
  F(SliderInteraction, interaction)                    \
  F(EdgeInsetsGeometry, padding)                       \
  F(double, trackGap)                                  \
  F(WidgetStateProperty<Size>, thumbSize)              \
  F(bool, year2023)
AMBREL_THEME_RECORD(SliderThemeData, AMBREL_SLIDER_THEME_FIELDS)

// "progress_indicator_theme"
#define AMBREL_PROGRESS_INDICATOR_THEME_FIELDS(F) \
  F(Color, color)                                 \
  F(Color, circularTrackColor)                    \
  F(Color, linearTrackColor)                      \
  F(Color, refreshBackgroundColor)                \
  F(double, linearMinHeight)                      \
  F(BorderRadius, borderRadius)                   \
  F(double, trackGap)                             \
  F(EdgeInsetsGeometry, circularTrackPadding)     \
  F(BoxConstraints, sizeConstraints)              \
  F(Color, stopIndicatorColor)                    \
  F(double, stopIndicatorRadius)                  \
  F(double, strokeAlign)                          \
  F(ProgressIndicatorStrokeCap, strokeCap)        \
  F(double, strokeWidth)                          \
  F(bool, year2023)
AMBREL_THEME_RECORD(ProgressIndicatorThemeData, AMBREL_PROGRESS_INDICATOR_THEME_FIELDS)

// "popup_menu_theme"
#define AMBREL_POPUP_MENU_THEME_FIELDS(F)              \
  F(Color, color)                                      \
  F(Color, shadowColor)                                \
  F(Color, iconColor)                                  \
  F(WidgetStateProperty<TextStyleRef>, labelTextStyle) \
  F(bool, enableFeedback)                              \
  F(double, elevation)                                 \
  F(double, iconSize)                                  \
  F(PopupMenuPosition, menuPosition)                   \
  F(WidgetStateProperty<MouseCursorName>, mouseCursor) \
  F(ShapeBorderPtr, shape)                             \
  F(EdgeInsetsGeometry, menuPadding)
AMBREL_THEME_RECORD(PopupMenuThemeData, AMBREL_POPUP_MENU_THEME_FIELDS)

// "search_bar_theme"
#define AMBREL_SEARCH_BAR_THEME_FIELDS(F)             \
  F(WidgetStateProperty<Color>, shadowColor)          \
  F(WidgetStateProperty<double>, elevation)           \
  F(WidgetStateProperty<Color>, backgroundColor)      \
  F(WidgetStateProperty<Color>, overlayColor)         \
  F(WidgetStateProperty<TextStyleRef>, textStyle)     \
  F(WidgetStateProperty<TextStyleRef>, hintStyle)     \
  F(WidgetStateProperty<ShapeBorderPtr>, shape)       \
  F(TextCapitalization, textCapitalization)           \
  F(WidgetStateProperty<EdgeInsetsGeometry>, padding) \
  F(BoxConstraints, sizeConstraints)                  \
  F(WidgetStateProperty<BorderSide>, borderSide)
AMBREL_THEME_RECORD(SearchBarThemeData, AMBREL_SEARCH_BAR_THEME_FIELDS)

// "search_view_theme"
#define AMBREL_SEARCH_VIEW_THEME_FIELDS(F) \
  F(Color, backgroundColor)                \
  F(Color, dividerColor)                   \
  F(double, elevation)                     \
  F(TextStyleRef, headerHintTextStyle)     \
  F(TextStyleRef, headerTextStyle)         \
  F(ShapeBorderPtr, shape)                 \
  F(BorderSide, borderSide)                \
  F(BoxConstraints, sizeConstraints)       \
  F(double, headerHeight)                  \
  F(EdgeInsetsGeometry, padding)           \
  F(EdgeInsetsGeometry, barPadding)        \
  F(bool, shrinkWrap)
AMBREL_THEME_RECORD(SearchViewThemeData, AMBREL_SEARCH_VIEW_THEME_FIELDS)

// "navigation_drawer_theme"
#define AMBREL_NAVIGATION_DRAWER_THEME_FIELDS(F)       \
  F(Color, backgroundColor)                            \
  F(Color, shadowColor)                                \
  F(Color, indicatorColor)                             \
  F(double, elevation)                                 \
  F(Size, indicatorSize)                               \
  F(double, tileHeight)                                \
  F(WidgetStateProperty<TextStyleRef>, labelTextStyle) \
  F(ShapeBorderPtr, indicatorShape)                    \
  F(WidgetStateProperty<IconThemeData>, iconTheme)
AMBREL_THEME_RECORD(NavigationDrawerThemeData, AMBREL_NAVIGATION_DRAWER_THEME_FIELDS)

// "navigation_bar_theme"
#define AMBREL_NAVIGATION_BAR_THEME_FIELDS(F)          \
  F(Color, backgroundColor)                            \
  F(Color, shadowColor)                                \
  F(Color, indicatorColor)                             \
  F(WidgetStateProperty<Color>, overlayColor)          \
  F(double, elevation)                                 \
  F(double, height)                                    \
  F(WidgetStateProperty<TextStyleRef>, labelTextStyle) \
  F(ShapeBorderPtr, indicatorShape)                    \
  F(NavigationBarLabelBehavior, labelBehavior)         \
  F(EdgeInsetsGeometry, labelPadding)
AMBREL_THEME_RECORD(NavigationBarThemeData, AMBREL_NAVIGATION_BAR_THEME_FIELDS)

// "data_table_theme"
#define AMBREL_DATA_TABLE_THEME_FIELDS(F)                \
  F(double, checkboxHorizontalMargin)                    \
  F(double, columnSpacing)                               \
  F(double, dataRowMaxHeight)                            \
  F(double, dataRowMinHeight)                            \
  F(WidgetStateProperty<Color>, dataRowColor)            \
  F(TextStyleRef, dataTextStyle)                         \
  F(double, dividerThickness)                            \
  F(double, horizontalMargin)                            \
  F(TextStyleRef, headingTextStyle)                      \
  F(WidgetStateProperty<Color>, headingRowColor)         \
  F(double, headingRowHeight)                            \
  F(WidgetStateProperty<MouseCursorName>, dataRowCursor) \
  F(BoxDecorationPtr, decoration)                        \
  F(MainAxisAlignment, headingRowAlignment)              \
  F(WidgetStateProperty<MouseCursorName>, headingCellCursor)
AMBREL_THEME_RECORD(DataTableThemeData, AMBREL_DATA_TABLE_THEME_FIELDS)

// "button_theme"
#define AMBREL_ELEVATED_BUTTON_THEME_FIELDS(F) F(ButtonStyle, style)
AMBREL_THEME_RECORD(ElevatedButtonThemeData, AMBREL_ELEVATED_BUTTON_THEME_FIELDS)

// "outlined_button_theme"
#define AMBREL_OUTLINED_BUTTON_THEME_FIELDS(F) F(ButtonStyle, style)
AMBREL_THEME_RECORD(OutlinedButtonThemeData, AMBREL_OUTLINED_BUTTON_THEME_FIELDS)

// "text_button_theme"
#define AMBREL_TEXT_BUTTON_THEME_FIELDS(F) F(ButtonStyle, style)
AMBREL_THEME_RECORD(TextButtonThemeData, AMBREL_TEXT_BUTTON_THEME_FIELDS)

// "filled_button_theme"
#define AMBREL_FILLED_BUTTON_THEME_FIELDS(F) F(ButtonStyle, style)
AMBREL_THEME_RECORD(FilledButtonThemeData, AMBREL_FILLED_BUTTON_THEME_FIELDS)

// "icon_button_theme"
#define AMBREL_ICON_BUTTON_THEME_FIELDS(F) F(ButtonStyle, style)
AMBREL_THEME_RECORD(IconButtonThemeData, AMBREL_ICON_BUTTON_THEME_FIELDS)

// "segmented_button_theme"
#define AMBREL_SEGMENTED_BUTTON_THEME_FIELDS(F) \
  F(IconCode, selectedIcon)                     \
  F(ButtonStyle, style)
AMBREL_THEME_RECORD(SegmentedButtonThemeData, AMBREL_SEGMENTED_BUTTON_THEME_FIELDS)

// "time_picker_theme"
#define AMBREL_TIME_PICKER_THEME_FIELDS(F)                  \
  F(Color, backgroundColor)                                 \
  F(double, elevation)                                      \
  F(EdgeInsetsGeometry, padding)                            \
  F(ShapeBorderPtr, shape)                                  \
  F(BorderSide, dayPeriodBorderSide)                        \
  F(Color, dayPeriodColor)                                  \
  F(ShapeBorderPtr, dayPeriodShape)                         \
  F(Color, dayPeriodTextColor)                              \
  F(TextStyleRef, dayPeriodTextStyle)                       \
  F(Color, dialBackgroundColor)                             \
  F(Color, dialHandColor)                                   \
  F(Color, dialTextColor)                                   \
  F(TextStyleRef, dialTextStyle)                            \
  F(Color, entryModeIconColor)                              \
  F(TextStyleRef, helpTextStyle)                            \
  F(Color, hourMinuteColor)                                 \
  F(Color, hourMinuteTextColor)                             \
  F(TextStyleRef, hourMinuteTextStyle)                      \
  F(ShapeBorderPtr, hourMinuteShape)                        \
  F(ButtonStyle, cancelButtonStyle)                         \
  F(ButtonStyle, confirmButtonStyle)                        \
  F(WidgetStateProperty<Color>, timeSelectorSeparatorColor) \
  F(WidgetStateProperty<TextStyleRef>, timeSelectorSeparatorTextStyle)
AMBREL_THEME_RECORD(TimePickerThemeData, AMBREL_TIME_PICKER_THEME_FIELDS)

}  // namespace ui
