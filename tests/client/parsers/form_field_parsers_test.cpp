// The text field's parsers: autofill hints, the input filter map, keyboard types and the
// input decoration theme of a theme map.
#include <gtest/gtest.h>

#include "client/src/utils/autofill_parsers.h"
#include "client/src/utils/form_field_parsers.h"
#include "client/src/utils/input_formatter_parsers.h"
#include "client/src/utils/theme_parsers.h"
#include "toolkit/material/input_decorator.h"

namespace zorv {
namespace {

// Wraps the items in the shared list a Value holds, so hints can be written as a braced list.
Value list(ValueList items) {
  return Value(std::make_shared<ValueList>(std::move(items)));
}

// The result carries the hint's own spelling, not the caller's: "newpassword" comes back as
// "newPassword". A single text counts as a list of one.
TEST(AutofillParsers, HintsAreMatchedWithoutCaseAndUnknownOnesDropped) {
  EXPECT_FALSE(parseAutofillHints(Value()).has_value());
  EXPECT_EQ(*parseAutofillHints(Value("EMAIL")), (std::vector<std::string>{"email"}));
  EXPECT_EQ(*parseAutofillHints(list({"newpassword", "no such hint", "postalCode"})),
            (std::vector<std::string>{"newPassword", "postalCode"}));
  // A value of the wrong type gives an empty list, whereas null above gives no list at all.
  // Callers can tell the two apart.
  EXPECT_TRUE(parseAutofillHints(Value(5))->empty());
  EXPECT_EQ(parseAutofillContextAction(Value("CANCEL")), AutofillContextAction::cancel);
  EXPECT_EQ(parseAutofillContextAction(Value("later")), AutofillContextAction::commit);
}

TEST(InputFormatterParsers, FilterNeedsARegexAndAcceptsEditsThatContainAMatch) {
  // Without a usable pattern there is no filter, whatever other keys the map has. A null pattern
  // counts as a missing one.
  EXPECT_FALSE(parseInputFilter(Value::map({{"allow", true}})).has_value());
  EXPECT_FALSE(parseInputFilter(Value::map({{"regex_string", Value()}})).has_value());
  // Any value is taken in its text form.
  auto digit = parseInputFilter(Value::map({{"regex_string", 7}}));
  ASSERT_TRUE(digit.has_value());
  EXPECT_EQ(digit->regexString, "7");

  // The pattern is searched for anywhere in the new text. "a1b" contains a digit and is accepted
  // whole; "ab" contains none, so the edit is refused and the old "a1" stays.
  CustomFilteringTextInputFormatter unanchored(
      *parseInputFilter(Value::map({{"regex_string", "[0-9]"}})));
  const auto old = ui::TextEditingValue::fromText("a1");
  EXPECT_EQ(unanchored.formatEditUpdate(old, ui::TextEditingValue::fromText("a1b")).text, "a1b");
  EXPECT_EQ(unanchored.formatEditUpdate(old, ui::TextEditingValue::fromText("ab")).text, "a1");
  CustomFilteringTextInputFormatter caseless(
      *parseInputFilter(Value::map({{"regex_string", "^abc$"}, {"case_sensitive", false}})));
  // The old value is empty here, so a refused edit would give empty text and not "ABC".
  EXPECT_EQ(caseless.formatEditUpdate({}, ui::TextEditingValue::fromText("ABC")).text, "ABC");
  // A pattern that does not compile is refused with the compiler's message.
  EXPECT_THROW(
      CustomFilteringTextInputFormatter(*parseInputFilter(Value::map({{"regex_string", "(["}}))),
      std::invalid_argument);
}

// Names match in any case in these samples. An unknown keyboard type becomes text and an unknown
// border becomes outline, but an unknown visibility mode becomes whatever default the caller
// passed.
TEST(FormFieldParsers, NamesFallBackToTheirDefaults) {
  EXPECT_EQ(parseKeyboardType(Value("VisiblePassword")), KeyboardType::visiblePassword);
  EXPECT_EQ(parseKeyboardType(Value("tty")), KeyboardType::text);
  EXPECT_EQ(parseFormFieldInputBorder(Value("UNDERLINE")), FormFieldInputBorder::underline);
  EXPECT_EQ(parseFormFieldInputBorder(Value("box")), FormFieldInputBorder::outline);
  // The default passed differs from the expected mode, so this cannot succeed by falling back.
  EXPECT_EQ(parseOverlayVisibilityMode(Value("notEditing"), OverlayVisibilityMode::never),
            OverlayVisibilityMode::notEditing);
  EXPECT_EQ(parseOverlayVisibilityMode(Value("sometimes"), OverlayVisibilityMode::always),
            OverlayVisibilityMode::always);
}

// Follows the nested map through parseTheme into ThemeData, then merges it into a decoration as a
// field would use it. A single padding number applies to all four sides.
TEST(FormFieldParsers, InputDecorationThemeReachesTheThemeData) {
  const ui::ThemeData t =
      parseTheme(Value::map({{"input_decoration_theme", Value::map({{"filled", true},
                                                                    {"fill_color", "red"},
                                                                    {"border", "outline"},
                                                                    {"content_padding", 4}})}}),
                 nullptr, ui::Brightness::light);
  const ui::InputDecorationThemeData& d = t.inputDecorationTheme;
  EXPECT_EQ(d.filled, true);
  ASSERT_TRUE(d.fillColor.has_value());
  ASSERT_TRUE(d.border.has_value());
  EXPECT_EQ(d.border->kind, ui::InputBorderKind::outline);
  EXPECT_EQ(d.contentPadding, ui::EdgeInsets::all(4));
  // A decoration takes the theme's values where it has none of its own.
  ui::InputDecoration own;
  // An explicit false must survive the theme's true. The merge therefore has to ask whether the
  // field is set, not whether it is true; the unset fill color below does come from the theme.
  own.filled = false;
  const ui::InputDecoration merged = own.applyDefaults(d);
  EXPECT_EQ(merged.filled, false);
  EXPECT_EQ(merged.fillColor, d.fillColor);
}

}  // namespace
}  // namespace zorv
