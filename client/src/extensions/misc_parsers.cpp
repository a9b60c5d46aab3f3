/*
 * Turns text carried by a Value, or by a named property of a Control, into enumerators of toolkit
 * and client types. A getX function fetches the property through prop and hands it to the matching
 * parseX, which runs parseEnum over that type's constexpr table. Null and unrecognised text both
 * end in the default given to parseEnum: functions returning a plain enum pass a real member and
 * dereference the result, while the others can give back an empty optional. There is no mutable
 * state here, so the functions can be called in any order.
 */
#include "client/src/extensions/misc_parsers.h"

namespace zorv {

namespace {

using ui::Clip;
// The array length has to match the rows. Too small a count does not compile, but too large a
// count leaves value-initialised rows with an empty name, which empty text would then match. Names
// are compared without regard to case but otherwise exactly: "hardedge" gives hardEdge, while
// "hard_edge" matches no row and gives the default.
constexpr std::array<EnumMember<Clip>, 4> kClip{
    {{"none", Clip::none},
     {"hardEdge", Clip::hardEdge},
     {"antiAlias", Clip::antiAlias},
     {"antiAliasWithSaveLayer", Clip::antiAliasWithSaveLayer}}};
// "round" is also a row of kStrokeCap. The tables stay separate, so the parser that is called
// decides which type the text becomes.
constexpr std::array<EnumMember<ui::StrokeJoin>, 3> kStrokeJoin{{{"miter", ui::StrokeJoin::miter},
                                                                 {"round", ui::StrokeJoin::round},
                                                                 {"bevel", ui::StrokeJoin::bevel}}};
constexpr std::array<EnumMember<ui::StrokeCap>, 3> kStrokeCap{{{"butt", ui::StrokeCap::butt},
                                                               {"round", ui::StrokeCap::round},
                                                               {"square", ui::StrokeCap::square}}};
constexpr std::array<EnumMember<ui::BlurStyle>, 4> kBlurStyle{{{"normal", ui::BlurStyle::normal},
                                                               {"solid", ui::BlurStyle::solid},
                                                               {"outer", ui::BlurStyle::outer},
                                                               {"inner", ui::BlurStyle::inner}}};
constexpr std::array<EnumMember<Assertiveness>, 2> kAssertiveness{
    {{"polite", Assertiveness::polite}, {"assertive", Assertiveness::assertive}}};
constexpr std::array<EnumMember<LabelPosition>, 2> kLabelPosition{
    {{"right", LabelPosition::right}, {"left", LabelPosition::left}}};
constexpr std::array<EnumMember<ui::BoxShape>, 2> kBoxShape{
    {{"rectangle", ui::BoxShape::rectangle}, {"circle", ui::BoxShape::circle}}};
constexpr std::array<EnumMember<ui::PopupMenuPosition>, 2> kPopupMenuPosition{
    {{"over", ui::PopupMenuPosition::over}, {"under", ui::PopupMenuPosition::under}}};
constexpr std::array<EnumMember<ui::SliderInteraction>, 4> kSliderInteraction{
    {{"tapAndSlide", ui::SliderInteraction::tapAndSlide},
     {"tapOnly", ui::SliderInteraction::tapOnly},
     {"slideOnly", ui::SliderInteraction::slideOnly},
     {"slideThumb", ui::SliderInteraction::slideThumb}}};
constexpr std::array<EnumMember<ui::ListTileTitleAlignment>, 5> kTitleAlignment{
    {{"threeLine", ui::ListTileTitleAlignment::threeLine},
     {"titleHeight", ui::ListTileTitleAlignment::titleHeight},
     {"top", ui::ListTileTitleAlignment::top},
     {"center", ui::ListTileTitleAlignment::center},
     {"bottom", ui::ListTileTitleAlignment::bottom}}};
constexpr std::array<EnumMember<ui::ListTileStyle>, 2> kListTileStyle{
    {{"list", ui::ListTileStyle::list}, {"drawer", ui::ListTileStyle::drawer}}};
// "platform" is an ordinary member and is returned as such; it is not resolved to leading or
// trailing here.
constexpr std::array<EnumMember<ui::ListTileAffinity>, 3> kAffinity{
    {{"leading", ui::ListTileAffinity::leading},
     {"trailing", ui::ListTileAffinity::trailing},
     {"platform", ui::ListTileAffinity::platform}}};
constexpr std::array<EnumMember<ui::SnackBarBehavior>, 2> kSnackBarBehavior{
    {{"fixed", ui::SnackBarBehavior::fixed}, {"floating", ui::SnackBarBehavior::floating}}};
constexpr std::array<EnumMember<ui::NavigationBarLabelBehavior>, 3> kLabelBehavior{
    {{"alwaysShow", ui::NavigationBarLabelBehavior::alwaysShow},
     {"alwaysHide", ui::NavigationBarLabelBehavior::alwaysHide},
     {"onlyShowSelected", ui::NavigationBarLabelBehavior::onlyShowSelected}}};
// "none" is a real member, so that text gives an optional holding NavigationRailLabelType::none,
// which a caller can tell apart from the empty optional that null gives when there is no default.
constexpr std::array<EnumMember<ui::NavigationRailLabelType>, 3> kRailLabelType{
    {{"none", ui::NavigationRailLabelType::none},
     {"selected", ui::NavigationRailLabelType::selected},
     {"all", ui::NavigationRailLabelType::all}}};
constexpr std::array<EnumMember<ui::Axis>, 2> kAxis{
    {{"horizontal", ui::Axis::horizontal}, {"vertical", ui::Axis::vertical}}};
constexpr std::array<EnumMember<PointerKindName>, 6> kPointerKind{
    {{"touch", PointerKindName::touch},
     {"mouse", PointerKindName::mouse},
     {"stylus", PointerKindName::stylus},
     {"invertedStylus", PointerKindName::invertedStylus},
     {"trackpad", PointerKindName::trackpad},
     {"unknown", PointerKindName::unknown}}};
constexpr std::array<EnumMember<CardVariant>, 3> kCardVariant{
    {{"elevated", CardVariant::elevated},
     {"filled", CardVariant::filled},
     {"outlined", CardVariant::outlined}}};
constexpr std::array<EnumMember<DeviceOrientation>, 2> kOrientation{
    {{"portrait", DeviceOrientation::portrait}, {"landscape", DeviceOrientation::landscape}}};
constexpr std::array<EnumMember<ui::StackFit>, 3> kStackFit{
    {{"loose", ui::StackFit::loose},
     {"expand", ui::StackFit::expand},
     {"passthrough", ui::StackFit::passthrough}}};
// Because case is ignored, "ios" and "macos" find their rows although the enumerators are spelled
// iOS and macOS.
constexpr std::array<EnumMember<ui::TargetPlatform>, 6> kPlatform{
    {{"android", ui::TargetPlatform::android},
     {"fuchsia", ui::TargetPlatform::fuchsia},
     {"iOS", ui::TargetPlatform::iOS},
     {"linux", ui::TargetPlatform::linux},
     {"macOS", ui::TargetPlatform::macOS},
     {"windows", ui::TargetPlatform::windows}}};
// Lengths are compared before letters, so "calendar" cannot match the "calendarOnly" row by its
// prefix, and the order of these rows does not matter.
constexpr std::array<EnumMember<DatePickerEntryMode>, 4> kDateEntry{
    {{"calendar", DatePickerEntryMode::calendar},
     {"input", DatePickerEntryMode::input},
     {"calendarOnly", DatePickerEntryMode::calendarOnly},
     {"inputOnly", DatePickerEntryMode::inputOnly}}};
constexpr std::array<EnumMember<DatePickerMode>, 2> kDateMode{
    {{"day", DatePickerMode::day}, {"year", DatePickerMode::year}}};
constexpr std::array<EnumMember<DatePickerDateOrder>, 4> kDateOrder{
    {{"dmy", DatePickerDateOrder::dmy},
     {"mdy", DatePickerDateOrder::mdy},
     {"ymd", DatePickerDateOrder::ymd},
     {"ydm", DatePickerDateOrder::ydm}}};
constexpr std::array<EnumMember<CupertinoDatePickerMode>, 4> kCupertinoDateMode{
    {{"time", CupertinoDatePickerMode::time},
     {"date", CupertinoDatePickerMode::date},
     {"dateAndTime", CupertinoDatePickerMode::dateAndTime},
     {"monthYear", CupertinoDatePickerMode::monthYear}}};
constexpr std::array<EnumMember<CupertinoTimerPickerMode>, 3> kTimerMode{
    {{"hm", CupertinoTimerPickerMode::hm},
     {"ms", CupertinoTimerPickerMode::ms},
     {"hms", CupertinoTimerPickerMode::hms}}};
constexpr std::array<EnumMember<TimePickerEntryMode>, 4> kTimeEntry{
    {{"dial", TimePickerEntryMode::dial},
     {"input", TimePickerEntryMode::input},
     {"dialOnly", TimePickerEntryMode::dialOnly},
     {"inputOnly", TimePickerEntryMode::inputOnly}}};

// Readers of fixed properties read them as text (any value by its text form).
Value prop(const Control& c, std::string_view name) {
  // Control::get gives a null Value both for an absent property and for one set to null, so either
  // leads to the parser's default. The value is passed on unconverted; parseEnum takes the text
  // form of anything that is not already a string.
  return c.get(name);
}

}  // namespace

// The default is itself optional and is passed straight through, so the result is empty only when
// nothing matched and the caller gave no default.
std::optional<Clip> parseClip(const Value& v, std::optional<Clip> d) {
  return parseEnum(kClip, v, d);
}
ui::StrokeJoin parseStrokeJoin(const Value& v, ui::StrokeJoin d) {
  // Wrapping d in an optional lets the compiler deduce the same enum type from the table and from
  // the default; a bare enumerator would not deduce. It also makes the dereference valid, because
  // parseEnum returns either a matched member or this engaged default.
  return *parseEnum(kStrokeJoin, v, std::optional(d));
}
std::optional<ui::StrokeCap> parseStrokeCap(const Value& v, std::optional<ui::StrokeCap> d) {
  return parseEnum(kStrokeCap, v, d);
}
ui::BlurStyle parseBlurStyle(const Value& v, ui::BlurStyle d) {
  return *parseEnum(kBlurStyle, v, std::optional(d));
}
Assertiveness parseAssertiveness(const Value& v) {
  // Polite is the fallback for null and for unrecognised text alike, so a misspelt "assertive" is
  // announced as polite, with no error raised.
  return *parseEnum(kAssertiveness, v, std::optional(Assertiveness::polite));
}
LabelPosition parseLabelPosition(const Value& v) {
  return *parseEnum(kLabelPosition, v, std::optional(LabelPosition::right));
}
ui::BoxShape parseBoxShape(const Value& v, ui::BoxShape d) {
  return *parseEnum(kBoxShape, v, std::optional(d));
}
// With the third argument left out, parseEnum falls back to nullopt, so the caller has to handle
// an empty result. The other parsers that pass only a table and a value behave the same way.
std::optional<ui::PopupMenuPosition> parsePopupMenuPosition(const Value& v) {
  return parseEnum(kPopupMenuPosition, v);
}
std::optional<ui::SliderInteraction> parseSliderInteraction(const Value& v) {
  return parseEnum(kSliderInteraction, v);
}
std::optional<ui::ListTileTitleAlignment> parseListTileTitleAlignment(const Value& v) {
  return parseEnum(kTitleAlignment, v);
}
std::optional<ui::ListTileStyle> parseListTileStyle(const Value& v) {
  return parseEnum(kListTileStyle, v);
}
std::optional<ui::ListTileAffinity> parseListTileControlAffinity(const Value& v) {
  return parseEnum(kAffinity, v);
}
std::optional<ui::SnackBarBehavior> parseSnackBarBehavior(const Value& v) {
  return parseEnum(kSnackBarBehavior, v);
}
std::optional<ui::NavigationBarLabelBehavior> parseNavigationDestinationLabelBehavior(
    const Value& v) {
  return parseEnum(kLabelBehavior, v);
}
// There is no getX counterpart for this one: the caller obtains the value itself and may supply a
// default.
std::optional<ui::NavigationRailLabelType> parseNavigationRailLabelType(
    const Value& v, std::optional<ui::NavigationRailLabelType> d) {
  return parseEnum(kRailLabelType, v, d);
}
std::optional<ui::Axis> parseAxis(const Value& v, std::optional<ui::Axis> d) {
  return parseEnum(kAxis, v, d);
}
// The text "unknown" gives PointerKindName::unknown, whereas text matching no row gives an empty
// optional; a caller that treats the two alike has to fold them together itself.
std::optional<PointerKindName> parsePointerDeviceKind(const Value& v) {
  return parseEnum(kPointerKind, v);
}
CardVariant parseCardVariant(const Value& v) {
  return *parseEnum(kCardVariant, v, std::optional(CardVariant::elevated));
}
std::optional<DeviceOrientation> parseOrientation(const Value& v) {
  return parseEnum(kOrientation, v);
}
ui::StackFit parseStackFit(const Value& v) {
  return *parseEnum(kStackFit, v, std::optional(ui::StackFit::loose));
}
ui::TargetPlatform parseTargetPlatform(const Value& v) {
  // Linux is only the fallback for null or unrecognised text; the platform the program is running
  // on is not consulted.
  return *parseEnum(kPlatform, v, std::optional(ui::TargetPlatform::linux));
}
DatePickerEntryMode parseDatePickerEntryMode(const Value& v) {
  return *parseEnum(kDateEntry, v, std::optional(DatePickerEntryMode::calendar));
}
DatePickerMode parseDatePickerMode(const Value& v) {
  return *parseEnum(kDateMode, v, std::optional(DatePickerMode::day));
}
std::optional<DatePickerDateOrder> parseDatePickerDateOrder(const Value& v) {
  return parseEnum(kDateOrder, v);
}
CupertinoDatePickerMode parseCupertinoDatePickerMode(const Value& v) {
  // The fallback is the third row, not the first: defaults are named explicitly, so reordering a
  // table does not change them.
  return *parseEnum(kCupertinoDateMode, v, std::optional(CupertinoDatePickerMode::dateAndTime));
}
CupertinoTimerPickerMode parseCupertinoTimerPickerMode(const Value& v) {
  return *parseEnum(kTimerMode, v, std::optional(CupertinoTimerPickerMode::hms));
}
TimePickerEntryMode parseTimePickerEntryMode(const Value& v) {
  return *parseEnum(kTimeEntry, v, std::optional(TimePickerEntryMode::dial));
}

// The temporary Value that prop returns lives until the end of the full expression, long enough
// for the parser's reference to it; the result is an enumerator held by value and keeps no link to
// the control.
std::optional<Clip> getClipBehavior(const Control& c, std::optional<Clip> d) {
  return parseClip(prop(c, "clip_behavior"), d);
}
std::optional<ui::StrokeCap> getStrokeCap(const Control& c) {
  return parseStrokeCap(prop(c, "stroke_cap"));
}
// The caller names the property, and an absent one reads as polite.
Assertiveness getAssertiveness(const Control& c, std::string_view name) {
  return parseAssertiveness(prop(c, name));
}
LabelPosition getLabelPosition(const Control& c) {
  return parseLabelPosition(prop(c, "label_position"));
}
// The fallback comes from the default argument of parseBoxShape in the header, so changing it
// there changes this reader too.
ui::BoxShape getBoxShape(const Control& c) {
  return parseBoxShape(prop(c, "shape"));
}
std::optional<ui::PopupMenuPosition> getPopupMenuPosition(const Control& c) {
  return parsePopupMenuPosition(prop(c, "menu_position"));
}
std::optional<ui::SliderInteraction> getSliderInteraction(const Control& c) {
  return parseSliderInteraction(prop(c, "interaction"));
}
std::optional<ui::ListTileTitleAlignment> getListTileTitleAlignment(const Control& c) {
  return parseListTileTitleAlignment(prop(c, "title_alignment"));
}
// The property name "style" is generic; its meaning comes from kListTileStyle, so this reader
// belongs to controls whose "style" holds "list" or "drawer".
std::optional<ui::ListTileStyle> getListTileStyle(const Control& c) {
  return parseListTileStyle(prop(c, "style"));
}
std::optional<ui::ListTileAffinity> getListTileControlAffinity(const Control& c) {
  return parseListTileControlAffinity(prop(c, "affinity"));
}
std::optional<ui::SnackBarBehavior> getSnackBarBehavior(const Control& c) {
  return parseSnackBarBehavior(prop(c, "behavior"));
}
std::optional<ui::NavigationBarLabelBehavior> getNavigationDestinationLabelBehavior(
    const Control& c) {
  return parseNavigationDestinationLabelBehavior(prop(c, "label_behavior"));
}
// Both the property name and the fallback belong to the caller. For example, "Vertical" gives
// Axis::vertical, while "diagonal" gives d, which may be empty.
std::optional<ui::Axis> getAxis(const Control& c, std::string_view name,
                                std::optional<ui::Axis> d) {
  return parseAxis(prop(c, name), d);
}
CardVariant getCardVariant(const Control& c) {
  return parseCardVariant(prop(c, "variant"));
}
std::optional<DeviceOrientation> getOrientation(const Control& c) {
  return parseOrientation(prop(c, "orientation"));
}
ui::StackFit getStackFit(const Control& c) {
  return parseStackFit(prop(c, "fit"));
}
// getTimePickerEntryMode reads the same property with another table. "input" is valid for both,
// but "dial" is unrecognised here and becomes calendar, just as "calendar" becomes dial there.
DatePickerEntryMode getDatePickerEntryMode(const Control& c) {
  return parseDatePickerEntryMode(prop(c, "entry_mode"));
}
// Shares "date_picker_mode" with getCupertinoDatePickerMode, but the accepted names do not
// overlap: "year" is known here, while "monthYear" falls back to day.
DatePickerMode getDatePickerMode(const Control& c) {
  return parseDatePickerMode(prop(c, "date_picker_mode"));
}
std::optional<DatePickerDateOrder> getDatePickerDateOrder(const Control& c) {
  return parseDatePickerDateOrder(prop(c, "date_order"));
}
// The same property text as for getDatePickerMode is matched against kCupertinoDateMode, so "year"
// is not a member here and gives dateAndTime.
CupertinoDatePickerMode getCupertinoDatePickerMode(const Control& c) {
  return parseCupertinoDatePickerMode(prop(c, "date_picker_mode"));
}
// This property is plain "mode", unlike the "date_picker_mode" of the date pickers; when it is
// absent the result is hms.
CupertinoTimerPickerMode getCupertinoTimerPickerMode(const Control& c) {
  return parseCupertinoTimerPickerMode(prop(c, "mode"));
}
TimePickerEntryMode getTimePickerEntryMode(const Control& c) {
  return parseTimePickerEntryMode(prop(c, "entry_mode"));
}

}  // namespace zorv
