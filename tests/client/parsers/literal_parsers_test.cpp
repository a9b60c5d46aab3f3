/*
 * Checks the small readers that turn loosely typed wire values into C++ values: numbers, booleans,
 * lists, enums, durations, dates, plus a few byte and string helpers. The parse functions take a
 * value and an optional fallback; the get functions look a property up on a control built by the
 * fixture and then convert it. Unsuitable input ends in a fallback, an empty optional or a thrown
 * ValueTypeError, and the cases pin down which.
 */
#include "client/src/extensions/literal_parsers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/src/extensions/byte_utils.h"
#include "client/src/extensions/misc_parsers.h"
#include "client/src/extensions/time_parsers.h"
#include "support/test_backend.h"

namespace zorv {
namespace {

using std::chrono::microseconds;

// Text may have spaces around it but must be a decimal number as a whole. A plain strtod would
// read "12.5px" as 12.5 and "0x10" as 16; here both give the fallback -1.0, as do a boolean and
// null.
TEST(LiteralParsers, DoubleReadsNumbersAndDecimalTextOnly) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    Value in;
    std::optional<double> expected;
  } cases[] = {
      {Value(3), 3.0},         {Value(2.5), 2.5},          {Value("INF"), inf},
      {Value("inf"), inf},     {Value("-Infinity"), -inf}, {Value("1e3"), 1000.0},
      {Value(" 7.25 "), 7.25}, {Value("12.5px"), -1.0},    {Value("0x10"), -1.0},
      {Value(""), -1.0},       {Value(true), -1.0},        {Value(), -1.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseDouble(c.in, -1.0), c.expected) << c.in.toString();
  }
  // NaN compares unequal to itself, so it cannot sit in the table above and is tested with isnan.
  EXPECT_TRUE(std::isnan(*parseDouble(Value("NaN"))));
  EXPECT_EQ(parseDouble(Value("abc")), std::nullopt);
}

// Number input loses its fraction toward zero, so -2.9 gives -2 where a floor would give -3. Text
// is stricter: "4.5" is not cut to 4 but yields the fallback -1.
TEST(LiteralParsers, IntTruncatesTowardZeroAndReadsDecimalTextOnly) {
  struct Case {
    Value in;
    std::int64_t expected;
  } cases[] = {
      {Value(2.9), 2},     {Value(-2.9), -2},  {Value("42"), 42}, {Value("-7"), -7},
      {Value("0x10"), -1}, {Value("4.5"), -1}, {Value(), -1},     {Value(9), 9},
  };
  for (const auto& c : cases) EXPECT_EQ(parseInt(c.in, -1), c.expected) << c.in.toString();
}

TEST(LiteralParsers, BoolIsTrueOnlyForTheTextTrue) {
  EXPECT_EQ(parseBool(Value("TRUE")), true);
  EXPECT_EQ(parseBool(Value("yes")), false);
  EXPECT_EQ(parseBool(Value(1)), false);
  // The fallback replaces null alone; a present false wins over a fallback of true.
  EXPECT_EQ(parseBool(Value(), true), true);
  EXPECT_EQ(parseBool(Value(false), true), false);
}

TEST(LiteralParsers, ListConvertsEachElementAndRefusesOtherKinds) {
  std::function<std::string(const Value&)> toText = [](const Value& v) { return v.toString(); };
  auto list = parseList<std::string>(Value::list({"a", 2}), toText);
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, (std::vector<std::string>{"a", "2"}));
  // A lone string is not wrapped into a list of one element; like null, it gives an empty
  // optional.
  EXPECT_FALSE(parseList<std::string>(Value("a"), toText));
  EXPECT_FALSE(parseList<std::string>(Value(), toText));
}

TEST(LiteralParsers, ControlReadersFailOnAnotherKindButStringTakesAny) {
  testing::ControlFixture f;
  auto c = f.withProps({{"width", 5}, {"label", "x"}, {"count", 3}, {"flag", true}});
  EXPECT_EQ(getDouble(*c, "width"), 5.0);
  EXPECT_EQ(getDouble(*c, "missing", 1.5), 1.5);
  EXPECT_EQ(getInt(*c, "count"), 3);
  EXPECT_EQ(getBool(*c, "flag"), true);
  EXPECT_EQ(getString(*c, "count"), "3");
  EXPECT_EQ(getString(*c, "flag"), "true");
  EXPECT_EQ(getString(*c, "missing"), std::nullopt);
  // A present property of the wrong kind throws, whereas parseDouble answers the text "abc" with
  // an empty optional. A missing property is no error.
  EXPECT_THROW(getDouble(*c, "label"), ValueTypeError);
  EXPECT_THROW(getBool(*c, "label"), ValueTypeError);
}

TEST(EnumParsers, MatchIgnoringCaseAndFallBackToTheirDefaults) {
  EXPECT_EQ(parseClip(Value("AntiAlias")), ui::Clip::antiAlias);
  EXPECT_EQ(parseClip(Value("HARDEDGE")), ui::Clip::hardEdge);
  // Empty text matches no name, so the given fallback is used; without one, parseClip leaves the
  // optional empty. parseStrokeJoin and the other parsers below bring a default of their own.
  EXPECT_EQ(parseClip(Value(""), ui::Clip::none), ui::Clip::none);
  EXPECT_EQ(parseClip(Value()), std::nullopt);
  EXPECT_EQ(parseStrokeJoin(Value("nope")), ui::StrokeJoin::miter);
  EXPECT_EQ(parseCardVariant(Value("Outlined")), CardVariant::outlined);
  EXPECT_EQ(parseCardVariant(Value()), CardVariant::elevated);
  EXPECT_EQ(parseTargetPlatform(Value("ios")), ui::TargetPlatform::iOS);
  EXPECT_EQ(parseTargetPlatform(Value("beos")), ui::TargetPlatform::linux);
  EXPECT_EQ(parseCupertinoDatePickerMode(Value("monthyear")), CupertinoDatePickerMode::monthYear);
  EXPECT_EQ(parseCupertinoTimerPickerMode(Value("x")), CupertinoTimerPickerMode::hms);
  EXPECT_EQ(parseNavigationDestinationLabelBehavior(Value("onlyshowselected")),
            ui::NavigationBarLabelBehavior::onlyShowSelected);
  EXPECT_EQ(parsePointerDeviceKind(Value("invertedstylus")), PointerKindName::invertedStylus);

  testing::ControlFixture f;
  auto c = f.withProps({{"clip_behavior", "antialiaswithsavelayer"},
                        {"entry_mode", "INPUTONLY"},
                        {"fit", "expand"}});
  // These getters need no key: each reads a fixed property. Both picker getters read the same
  // entry_mode, and the absent label position becomes right.
  EXPECT_EQ(getClipBehavior(*c), ui::Clip::antiAliasWithSaveLayer);
  EXPECT_EQ(getTimePickerEntryMode(*c), TimePickerEntryMode::inputOnly);
  EXPECT_EQ(getDatePickerEntryMode(*c), DatePickerEntryMode::inputOnly);
  EXPECT_EQ(getStackFit(*c), ui::StackFit::expand);
  EXPECT_EQ(getLabelPosition(*c), LabelPosition::right);
}

TEST(TimeParsers, DurationsFromNumbersInAUnitOrFromMaps) {
  // A bare number counts milliseconds unless a unit is passed, so 1500 is 1,500,000 microseconds.
  EXPECT_EQ(parseDuration(Value(1500)), microseconds(1500000));
  // The fraction is dropped before scaling: 1.9 seconds becomes 1, then 1,000,000 microseconds,
  // not 1,900,000.
  EXPECT_EQ(parseDuration(Value(1.9), {}, DurationUnit::seconds), microseconds(1000000));
  EXPECT_EQ(parseDuration(Value(2), {}, DurationUnit::seconds), microseconds(2000000));
  EXPECT_EQ(parseDuration(Value(1), {}, DurationUnit::days), microseconds(86400000000LL));
  EXPECT_EQ(parseDuration(Value::map({{"seconds", 2}, {"milliseconds", 5}})),
            microseconds(2005000));
  // The parts of a map add up: 3,600,000,000 + 120,000,000 + 3. Text is accepted for a part, as in
  // "2" minutes, though text in place of the whole duration throws.
  EXPECT_EQ(parseDuration(Value::map({{"hours", 1}, {"minutes", "2"}, {"microseconds", 3}})),
            microseconds(3720000003LL));
  EXPECT_EQ(parseDuration(Value(), microseconds(7)), microseconds(7));
  EXPECT_THROW(parseDuration(Value("1s")), ValueTypeError);
}

TEST(TimeParsers, DateTimeAndTimeOfDayMustArriveDecoded) {
  testing::ControlFixture f;
  auto c = f.withProps({{"when", DateTime::utc(2024, 5, 1, 12)},
                        {"value", TimeOfDay{9, 30}},
                        {"text", "2024-05-01"}});
  auto when = getDateTime(*c, "when");
  ASSERT_TRUE(when);
  EXPECT_EQ(when->microsecondsSinceEpoch, DateTime::utc(2024, 5, 1, 12).microsecondsSinceEpoch);
  // The reader marks the result as local although the property was built as UTC; the instant,
  // compared in microseconds above, does not move.
  EXPECT_TRUE(when->isLocal);
  EXPECT_EQ(getTimeOfDay(*c), (TimeOfDay{9, 30}));
  EXPECT_THROW(getDateTime(*c, "text"), ValueTypeError);
  EXPECT_EQ(getDateTime(*c, "missing"), std::nullopt);
}

TEST(ByteUtils, HashSearchAndStringTrims) {
  EXPECT_EQ(fnv1aHash({}), 2166136261u);
  const std::uint8_t a[] = {'a'};
  EXPECT_EQ(fnv1aHash(a), 0xe40c292cu);
  const std::uint8_t hay[] = {1, 2, 3, 2, 3};
  const std::uint8_t needle[] = {2, 3};
  const std::uint8_t missing[] = {3, 1};
  // The needle occurs at 1 and at 3, and the first position is returned. An empty needle is found
  // at 0.
  EXPECT_EQ(arrayIndexOf(hay, needle), 1);
  EXPECT_EQ(arrayIndexOf(hay, missing), -1);
  EXPECT_EQ(arrayIndexOf(hay, {}), 0);

  EXPECT_EQ(stripBase64DataHeader("data:image/png;base64,AAAA"), "AAAA");
  EXPECT_EQ(stripBase64DataHeader("data:nocomma"), "data:nocomma");
  // A comma alone does not make a header; the text must also begin with "data:".
  EXPECT_EQ(stripBase64DataHeader("AA,BB"), "AA,BB");
  // One symbol is taken off per call, not a whole run of them.
  EXPECT_EQ(trimStart("//a"), "/a");
  EXPECT_EQ(trimEnd("a//", "/"), "a/");
  EXPECT_EQ(trimSymbol("/store/"), "store");
}

}  // namespace
}  // namespace zorv
