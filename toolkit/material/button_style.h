/*
 * Two X-macro lists name the look settings of buttons and of menu panels, and AMBREL_THEME_RECORD
 * turns each list into a record type. An entry pairs a type with a field name, and a button
 * style's fields can be left unset. Entries wrapped in WidgetStateProperty can answer differently
 * for each set of widget states, while the bare ones hold a single value.
 */
#pragma once

#include "toolkit/material/theme_record.h"
#include "toolkit/material/theme_types.h"
#include "toolkit/material/visual_density.h"

namespace ui {

// How a button looks in each state. Unset fields take the button kind's defaults for the
// theme's look (Material 3 or 2).
#define AMBREL_BUTTON_STYLE_FIELDS(F)                  \
  F(WidgetStateProperty<Color>, foregroundColor)       \
  F(WidgetStateProperty<Color>, backgroundColor)       \
  F(WidgetStateProperty<Color>, overlayColor)          \
  F(WidgetStateProperty<Color>, shadowColor)           \
  F(WidgetStateProperty<double>, elevation)            \
  F(Duration, animationDuration)                       \
  F(WidgetStateProperty<EdgeInsetsGeometry>, padding)  \
  F(WidgetStateProperty<BorderSide>, side)             \
  F(WidgetStateProperty<ShapeBorderPtr>, shape)        \
  F(WidgetStateProperty<Color>, iconColor)             \
  F(AlignmentGeometry, alignment)                      \
  F(bool, enableFeedback)                              \
  F(WidgetStateProperty<TextStyleRef>, textStyle)      \
  F(WidgetStateProperty<double>, iconSize)             \
  F(VisualDensity, visualDensity)                      \
  F(WidgetStateProperty<MouseCursorName>, mouseCursor) \
  F(WidgetStateProperty<Size>, fixedSize)              \
  F(WidgetStateProperty<Size>, maximumSize)            \
  F(WidgetStateProperty<Size>, minimumSize)
// A button setting can be missing in two ways: the field is unset, or its property is set but
// resolves to nothing for the current states. The button core moves on to its next style in both
// cases. Bare fields such as alignment are read without states, so wrapping or unwrapping a type
// here also changes how the core must read it.
AMBREL_THEME_RECORD(ButtonStyle, AMBREL_BUTTON_STYLE_FIELDS)

// How a menu's panel looks.
#define AMBREL_MENU_STYLE_FIELDS(F)                    \
  F(AlignmentGeometry, alignment)                      \
  F(WidgetStateProperty<Color>, backgroundColor)       \
  F(WidgetStateProperty<Color>, shadowColor)           \
  F(WidgetStateProperty<double>, elevation)            \
  F(WidgetStateProperty<EdgeInsetsGeometry>, padding)  \
  F(WidgetStateProperty<BorderSide>, side)             \
  F(WidgetStateProperty<ShapeBorderPtr>, shape)        \
  F(WidgetStateProperty<MouseCursorName>, mouseCursor) \
  F(WidgetStateProperty<Size>, minimumSize)            \
  F(WidgetStateProperty<Size>, maximumSize)            \
  F(WidgetStateProperty<Size>, fixedSize)              \
  F(VisualDensity, visualDensity)
AMBREL_THEME_RECORD(MenuStyle, AMBREL_MENU_STYLE_FIELDS)

}  // namespace ui
