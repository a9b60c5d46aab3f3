/*
 * Lets renderers turn loosely typed control properties into enumerators they can switch on. The
 * return type carries the failure rule: a plain enum means that null or unrecognised text has
 * already been replaced by a default, while an optional may be empty and must be checked. The
 * readers delegate to the parsers, so a value read from a control and one passed in directly
 * follow the same matching rules.
 */
#pragma once

// The enumerations that controls name by text, each with its parser (`parseX(value)`, which
// applies parseEnum over the members in declaration order) and, where a renderer reads it
// from a fixed property, its reader. Enumerations the toolkit already has are used as they
// are; the others are declared here for the renderers that map them.

#include <optional>
#include <string_view>

#include "client/src/extensions/parse_enum.h"
#include "client/src/models/control.h"
#include "toolkit/material/component_themes.h"
#include "toolkit/material/visual_density.h"
#include "toolkit/painting/box_border.h"
#include "toolkit/painting/filters.h"
#include "toolkit/painting/paint.h"
#include "toolkit/platform/input_events.h"
#include "toolkit/rendering/axis.h"
#include "toolkit/rendering/clip.h"
#include "toolkit/rendering/stack.h"

namespace zorv {

// These enumerators and the name tables in the .cpp have to be kept in step by hand. A new
// enumerator compiles without a table row, but no text can then produce it; adding the row also
// means raising that table's array length.
enum class Assertiveness { polite, assertive };
enum class LabelPosition { right, left };
enum class CardVariant { elevated, filled, outlined };
enum class DeviceOrientation { portrait, landscape };
// The "Only" forms are separate members and are not reduced to calendar or input, so a renderer
// has to handle four cases.
enum class DatePickerEntryMode { calendar, input, calendarOnly, inputOnly };
enum class DatePickerMode { day, year };
// No order is built in as a fallback: parseDatePickerDateOrder returns an empty optional for null
// or unrecognised text, and the caller decides what applies then.
enum class DatePickerDateOrder { dmy, mdy, ymd, ydm };
enum class CupertinoDatePickerMode { time, date, dateAndTime, monthYear };
enum class CupertinoTimerPickerMode { hm, ms, hms };
enum class TimePickerEntryMode { dial, input, dialOnly, inputOnly };
// The wire's pointer kinds; the toolkit's input events know four of them.
enum class PointerKindName { touch, mouse, stylus, invertedStylus, trackpad, unknown };

// An empty default keeps "not specified" distinct from Clip::none, which the text "none" produces.
std::optional<ui::Clip> parseClip(const Value& value, std::optional<ui::Clip> defaultValue = {});
// The default is a plain enumerator, not an optional, so the caller cannot ask for an empty
// result; compare parseStrokeCap, which allows one.
ui::StrokeJoin parseStrokeJoin(const Value& value,
                               ui::StrokeJoin defaultValue = ui::StrokeJoin::miter);
std::optional<ui::StrokeCap> parseStrokeCap(const Value& value,
                                            std::optional<ui::StrokeCap> defaultValue = {});
ui::BlurStyle parseBlurStyle(const Value& value,
                             ui::BlurStyle defaultValue = ui::BlurStyle::normal);
Assertiveness parseAssertiveness(const Value& value);
LabelPosition parseLabelPosition(const Value& value);
ui::BoxShape parseBoxShape(const Value& value, ui::BoxShape defaultValue = ui::BoxShape::rectangle);
std::optional<ui::PopupMenuPosition> parsePopupMenuPosition(const Value& value);
std::optional<ui::SliderInteraction> parseSliderInteraction(const Value& value);
std::optional<ui::ListTileTitleAlignment> parseListTileTitleAlignment(const Value& value);
std::optional<ui::ListTileStyle> parseListTileStyle(const Value& value);
std::optional<ui::ListTileAffinity> parseListTileControlAffinity(const Value& value);
std::optional<ui::SnackBarBehavior> parseSnackBarBehavior(const Value& value);
std::optional<ui::NavigationBarLabelBehavior> parseNavigationDestinationLabelBehavior(
    const Value& value);
std::optional<ui::NavigationRailLabelType> parseNavigationRailLabelType(
    const Value& value, std::optional<ui::NavigationRailLabelType> defaultValue = {});
std::optional<ui::Axis> parseAxis(const Value& value, std::optional<ui::Axis> defaultValue = {});
std::optional<PointerKindName> parsePointerDeviceKind(const Value& value);
// Takes no default from the caller: elevated is fixed in the implementation, so a renderer cannot
// tell an absent variant from one that says "elevated".
CardVariant parseCardVariant(const Value& value);
std::optional<DeviceOrientation> parseOrientation(const Value& value);
ui::StackFit parseStackFit(const Value& value);
ui::TargetPlatform parseTargetPlatform(const Value& value);
DatePickerEntryMode parseDatePickerEntryMode(const Value& value);
DatePickerMode parseDatePickerMode(const Value& value);
std::optional<DatePickerDateOrder> parseDatePickerDateOrder(const Value& value);
CupertinoDatePickerMode parseCupertinoDatePickerMode(const Value& value);
CupertinoTimerPickerMode parseCupertinoTimerPickerMode(const Value& value);
TimePickerEntryMode parseTimePickerEntryMode(const Value& value);

// The default given here applies when "clip_behavior" is absent, null or unrecognised, not just
// when it is absent.
std::optional<ui::Clip> getClipBehavior(const Control& c,
                                        std::optional<ui::Clip> defaultValue = {});
std::optional<ui::StrokeCap> getStrokeCap(const Control& c);
// Like getAxis, this takes the property name from the caller; the view is used only during the
// call.
Assertiveness getAssertiveness(const Control& c, std::string_view name);
LabelPosition getLabelPosition(const Control& c);
ui::BoxShape getBoxShape(const Control& c);
std::optional<ui::PopupMenuPosition> getPopupMenuPosition(const Control& c);
std::optional<ui::SliderInteraction> getSliderInteraction(const Control& c);
std::optional<ui::ListTileTitleAlignment> getListTileTitleAlignment(const Control& c);
std::optional<ui::ListTileStyle> getListTileStyle(const Control& c);
std::optional<ui::ListTileAffinity> getListTileControlAffinity(const Control& c);
std::optional<ui::SnackBarBehavior> getSnackBarBehavior(const Control& c);
std::optional<ui::NavigationBarLabelBehavior> getNavigationDestinationLabelBehavior(
    const Control& c);
// Pass a default when the renderer needs a direction in any case; the result is then engaged
// whatever the property holds.
std::optional<ui::Axis> getAxis(const Control& c, std::string_view name,
                                std::optional<ui::Axis> defaultValue = {});
CardVariant getCardVariant(const Control& c);
std::optional<DeviceOrientation> getOrientation(const Control& c);
ui::StackFit getStackFit(const Control& c);
DatePickerEntryMode getDatePickerEntryMode(const Control& c);
// Shares its property with getCupertinoDatePickerMode, so the renderer must call the reader that
// fits its own kind of picker; the wrong one yields a default instead of an error.
DatePickerMode getDatePickerMode(const Control& c);
std::optional<DatePickerDateOrder> getDatePickerDateOrder(const Control& c);
CupertinoDatePickerMode getCupertinoDatePickerMode(const Control& c);
CupertinoTimerPickerMode getCupertinoTimerPickerMode(const Control& c);
TimePickerEntryMode getTimePickerEntryMode(const Control& c);

}  // namespace zorv
