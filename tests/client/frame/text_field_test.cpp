// Text fields as the Python program sees them: what typing sends back and in which order, the
// value and selection rules, filters, capitalization, the counter, focus tokens, Enter in the
// three line modes, obscured text and the width rule.

#include <gtest/gtest.h>

#include <cctype>

#include "support/frame_harness.h"
#include "toolkit/cupertino/text_field.h"
#include "toolkit/rendering/editable.h"
#include "toolkit/widgets/editable_text.h"
#include "toolkit/widgets/hardware_keyboard.h"

namespace zorv {
namespace {

using testing::control;
using testing::FrameHarness;

constexpr std::int64_t kField = 10;

// A page with a single text field under the id kField, already drawn once the constructor returns.
// `type` picks the control, so the Cupertino field can go through the same steps.
struct Field {
  FrameHarness h;

  explicit Field(ValueMap props, const std::string& type = "TextField") {
    h.show({control(type, kField, std::move(props))});
  }

  // Focuses as a user does, by a tap, which may also move the caret within existing text.
  void focus() {
    h.tester.tapAt(h.rectOf(kField).center());
    h.pump();
  }
  // Presses one key per character: 'a' becomes the key "A" carrying the text "a". The keys are
  // handled one by one although the frame is pumped only at the end, so each character still gets
  // its own write-back and change.
  void type(const std::string& text) {
    for (char c : text) {
      // The cast to unsigned char is needed because toupper is undefined for negative values.
      std::string label(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
      if (c == ' ') label = ui::Keys::space;
      h.tester.pressKey(label, 0, std::string(1, c));
    }
    h.pump();
  }
  // A key press without text, for keys such as Enter, Backspace and End.
  void key(const std::string& label, std::uint32_t modifiers = 0) {
    h.tester.pressKey(label, modifiers);
    h.pump();
  }
  // Expects a single EditableText on the page. The reference cast throws if its render object is
  // of another type, so a test stops there and does not read a wrong object.
  ui::RenderEditable& editable() {
    return dynamic_cast<ui::RenderEditable&>(
        h.tester.renderObject(ui::find::byType<ui::EditableText>()));
  }
  // The "value" write-backs and the "change" events, in the order they were sent.
  std::vector<std::string> valueTraffic() {
    std::vector<std::string> out;
    for (const Message& m : h.sent()) {
      const ValueMap& body = *m.body();
      if (m.action() == MessageAction::updateControl) {
        const ValueMap& props = *body.get("props").asMap();
        // Write-backs of other properties, such as the selection, are left out. Both kinds of
        // message go into one list because their relative order is what the tests check.
        if (props.contains("value")) out.push_back("value=" + props.get("value").asString());
      } else if (m.action() == MessageAction::controlEvent &&
                 body.get("name").asString() == "change") {
        out.push_back("change=" + body.get("data").asString());
      }
    }
    return out;
  }
  std::vector<std::string> eventNames() {
    std::vector<std::string> out;
    for (const auto& e : h.events()) {
      // The brightness event does not come from using the field, so it would only disturb the
      // expected lists.
      if (e.name != "platform_brightness_change") out.push_back(e.name);
    }
    return out;
  }
};

TEST(TextFieldControl, TypingWritesTheValueBackBeforeEachChangeAndEnterSubmits) {
  Field f({{"on_change", true}, {"on_submit", true}, {"on_focus", true}, {"on_blur", true}});
  f.focus();
  f.type("ab");
  // The write-back comes first so that a change handler in the program already sees the new value
  // on the control.
  EXPECT_EQ(f.valueTraffic(),
            (std::vector<std::string>{"value=a", "change=a", "value=ab", "change=ab"}));
  f.key(ui::Keys::enter);
  ASSERT_EQ(f.h.events("submit").size(), 1u);
  EXPECT_EQ(f.h.events("submit")[0].data.asString(), "ab");
  // A changed blur token drops the focus.
  f.h.setProperty(kField, "blur", "b1");
  f.h.pump();
  // Write-backs are not control events, so the two typed letters show up here as two "change"
  // entries only.
  EXPECT_EQ(f.eventNames(),
            (std::vector<std::string>{"focus", "change", "change", "submit", "blur"}));
}

TEST(TextFieldControl, ValueFromTheProgramReplacesTextWithTheCaretAtItsEnd) {
  Field f({{"on_change", true}, {"on_selection_change", true}});
  f.h.setProperty(kField, "value", "abc");
  f.h.pump();
  EXPECT_EQ(f.editable().text(), "abc");
  // The new caret is written back and reported, with nothing selected.
  auto selections = f.h.events("selection_change");
  ASSERT_EQ(selections.size(), 1u);
  const ValueMap& data = *selections[0].data.asMap();
  EXPECT_EQ(data.get("selected_text").asString(), "");
  EXPECT_EQ(data.get("selection").asMap()->get("base_offset").asInt(), 3);
  EXPECT_EQ(data.get("selection").asMap()->get("extent_offset").asInt(), 3);
  // A program's value is no user edit: no "change" goes out.
  EXPECT_TRUE(f.h.events("change").empty());

  f.focus();
  // The tap in focus() may have put the caret anywhere in "abc"; End makes sure that "d" is
  // appended.
  f.key(ui::Keys::end);
  f.type("d");
  EXPECT_EQ(f.editable().text(), "abcd");
  // A selection from the program is applied (clamped into the text).
  f.h.setProperty(kField, "selection", Value::map({{"base_offset", 1}, {"extent_offset", 99}}));
  f.h.pump();
  // The range 1 to 99 is cut to 1 to 4 in "abcd", so "bcd" is selected and "x" takes its place.
  f.type("x");
  EXPECT_EQ(f.editable().text(), "ax");
}

TEST(TextFieldControl, InputFilterRejectsAWholeEditButLetsTheFieldBeCleared) {
  Field f({{"on_change", true}, {"input_filter", Value::map({{"regex_string", "^[0-9]*$"}})}});
  f.focus();
  // "1" matches, "1a" does not and is undone as a whole, and "12" matches again. The refused edit
  // leaves no trace in the traffic below.
  f.type("1a2");
  EXPECT_EQ(f.editable().text(), "12");
  EXPECT_EQ(f.valueTraffic(),
            (std::vector<std::string>{"value=1", "change=1", "value=12", "change=12"}));
  // Two deletions take "12" to "1" and then to the empty text, which is reported like any other
  // edit.
  f.key(ui::Keys::backspace);
  f.key(ui::Keys::backspace);
  EXPECT_EQ(f.editable().text(), "");
  EXPECT_EQ(f.h.events("change").back().data.asString(), "");
}

TEST(TextFieldControl, CapitalizationOfWordsSentencesAndCharacters) {
  struct Case {
    const char* mode;
    const char* typed;
    const char* shown;
  };
  // In the first case the two typed spaces are shown as one. In ".start" the leading full stop
  // does not use up the sentence's capital, which goes to the first letter.
  const Case cases[] = {
      {"words", "hello  world", "Hello World"},
      {"sentences", "one. two", "One. Two"},
      {"sentences", ".start", ".Start"},
      {"characters", "abc", "ABC"},
      {"none", "abc", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + ": " + c.typed);
    Field f({{"capitalization", c.mode}, {"on_change", true}});
    f.focus();
    f.type(c.typed);
    EXPECT_EQ(f.editable().text(), c.shown);
    // The program receives the text as capitalized, not as typed.
    EXPECT_EQ(f.h.events("change").back().data.asString(), c.shown);
  }
}

TEST(TextFieldControl, MaxLengthStopsTypingAndTheCounterFollows) {
  Field f({{"max_length", 5}});
  f.focus();
  // Seven letters are typed and the last two are refused. With max_length set and no counter text
  // given, the counter reads length/limit.
  f.type("abcdefg");
  EXPECT_EQ(f.editable().text(), "abcde");
  EXPECT_TRUE(f.h.tester.any(ui::find::text("5/5")));

  struct Case {
    ValueMap props;
    const char* shown;
  };
  // Placeholders are filled from the value "abc": 10 - 3 = 7 symbols left, and 3/10 for length and
  // limit. Without a max_length there is no number to give, and symbols_left reads "None".
  const Case cases[] = {
      {{{"value", "abc"}, {"max_length", 10}, {"counter", "{symbols_left} left"}}, "7 left"},
      {{{"value", "abc"}, {"counter", "{symbols_left} left"}}, "None left"},
      {{{"value", "abc"}, {"max_length", 10}, {"counter", "{value_length}/{max_length}"}}, "3/10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Field g(c.props);
    EXPECT_TRUE(g.h.tester.any(ui::find::text(c.shown)));
  }
}

TEST(TextFieldControl, ErrorReplacesTheHelper) {
  Field f({{"label", "Name"}, {"helper", "Your full name"}});
  EXPECT_TRUE(f.h.tester.any(ui::find::text("Your full name")));
  // The error arrives as a patch on a field that already shows its helper, so this covers the
  // switch and not just the first drawing.
  f.h.setProperty(kField, "error", "Required");
  f.h.pump();
  EXPECT_TRUE(f.h.tester.any(ui::find::text("Required")));
  EXPECT_FALSE(f.h.tester.any(ui::find::text("Your full name")));
}

TEST(TextFieldControl, PasswordIsObscuredUntilRevealedAndAGivenSuffixIconWins) {
  Field f({{"password", true}, {"can_reveal_password", true}, {"value", "secret"}});
  EXPECT_TRUE(f.editable().config().obscureText);
  // The reveal icon sits at the field's end.
  const ui::Rect r = f.h.rectOf(kField);
  // 24 px in from the right edge and 28 px down, half of the 56 px container height. The second
  // tap at the same spot hides the text again.
  f.h.tester.tapAt({r.right - 24, r.top + 28});
  f.h.pump();
  EXPECT_FALSE(f.editable().config().obscureText);
  f.h.tester.tapAt({r.right - 24, r.top + 28});
  f.h.pump();
  EXPECT_TRUE(f.editable().config().obscureText);

  // With a suffix icon of its own there is no reveal icon: a tap there changes nothing.
  Field g({{"password", true},
           {"can_reveal_password", true},
           {"suffix_icon", (1 << 16) | 1401},
           {"value", "secret"}});
  const ui::Rect s = g.h.rectOf(kField);
  g.h.tester.tapAt({s.right - 24, s.top + 28});
  g.h.pump();
  EXPECT_TRUE(g.editable().config().obscureText);
}

TEST(TextFieldControl, MultilineGrowsBetweenMinAndMaxLines) {
  Field f({{"multiline", true}, {"min_lines", 2}, {"max_lines", 4}, {"on_submit", true}});
  // The line height is taken from the field itself, so the checks hold whatever font is in use.
  const double line = f.editable().preferredLineHeight();
  const double twoLines = f.editable().size().height;
  EXPECT_NEAR(twoLines, 2 * line, 1.0);
  f.focus();
  f.type("a");
  // Two line breaks after "a" make three lines, between the minimum of 2 and the maximum of 4, so
  // the height follows the text.
  for (int i = 0; i < 2; ++i) {
    f.key(ui::Keys::enter);
    f.type("b");
  }
  EXPECT_NEAR(f.editable().size().height, 3 * line, 1.0);
  // Three more breaks make six lines; the height stops at four while the text keeps all six.
  for (int i = 0; i < 3; ++i) {
    f.key(ui::Keys::enter);
    f.type("c");
  }
  EXPECT_NEAR(f.editable().size().height, 4 * line, 1.0);
  // Enter broke lines and submitted nothing.
  EXPECT_TRUE(f.h.events("submit").empty());
  EXPECT_EQ(f.editable().text(), "a\nb\nb\nc\nc\nc");
}

TEST(TextFieldControl, ShiftEnterSubmitsOnEnterAndBreaksTheLineOnShiftEnter) {
  Field f({{"shift_enter", true}, {"on_submit", true}, {"on_change", true}});
  f.focus();
  f.type("a");
  // In this mode the submit event carries no data, unlike the single-line field, which sends its
  // text. The text itself stays "a", so Enter left no line break behind.
  f.key(ui::Keys::enter);
  ASSERT_EQ(f.h.events("submit").size(), 1u);
  EXPECT_TRUE(f.h.events("submit")[0].data.isNull());
  EXPECT_EQ(f.editable().text(), "a");
  f.key(ui::Keys::enter, ui::KeyModifiers::shift);
  EXPECT_EQ(f.editable().text(), "a\n");
  EXPECT_EQ(f.h.events("change").back().data.asString(), "a\n");
  // Still the one submit from the plain Enter: Shift+Enter counts as an edit only.
  EXPECT_EQ(f.h.events("submit").size(), 1u);
}

TEST(TextFieldControl, FocusTokenAndMethodFocusTheFieldOnce) {
  Field f({{"on_focus", true}, {"on_blur", true}});
  // The token's value has no meaning of its own; what focuses the field is that it differs from
  // the one before. A blur in between does not reset it, so "t1" has no effect the second time and
  // "t2" does.
  f.h.setProperty(kField, "focus", "t1");
  f.h.pump();
  EXPECT_EQ(f.eventNames(), (std::vector<std::string>{"focus"}));
  f.h.setProperty(kField, "blur", "b1");
  f.h.pump();
  // The same focus token again does nothing; a new one focuses.
  f.h.setProperty(kField, "focus", "t1");
  f.h.pump();
  EXPECT_EQ(f.eventNames(), (std::vector<std::string>{"focus", "blur"}));
  f.h.setProperty(kField, "focus", "t2");
  f.h.pump();
  EXPECT_EQ(f.eventNames(), (std::vector<std::string>{"focus", "blur", "focus"}));

  // Calls a method on the field and returns the "error" of its reply, which is null on success.
  // The reply has the same action as the call. It clears the log first, so later checks see only
  // what this call caused.
  auto call = [&](const std::string& name) {
    f.h.clearSent();
    f.h.receive(MessageAction::invokeControlMethod, *Value::map({{"control_id", kField},
                                                                 {"call_id", "c-" + name},
                                                                 {"name", name},
                                                                 {"args", Value()},
                                                                 {"timeout", 5}})
                                                         .asMap());
    f.h.pump();
    auto replies = f.h.sent(MessageAction::invokeControlMethod);
    // Not an ASSERT, since that needs a function returning void; the empty case is handled in the
    // return below.
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? Value() : replies[0].body()->get("error");
  };
  // The field still has the focus from "t2". It must lose it first, or the focus method would have
  // no event to cause.
  f.h.setProperty(kField, "blur", "b2");
  f.h.pump();
  EXPECT_TRUE(call("focus").isNull());
  EXPECT_EQ(f.eventNames(), (std::vector<std::string>{"focus"}));
  EXPECT_EQ(call("shake").asString(), "Unknown TextField method: shake");
}

TEST(TextFieldControl, OutlineOfWidthZeroIsDrawnInNoState) {
  struct Case {
    ValueMap props;
    bool outlined;
  };
  const Case cases[] = {{{{"border", "outline"}}, true},
                        {{{"border", "outline"}, {"border_width", 0}}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outlined ? "default width" : "width 0");
    Field f(c.props);
    const ui::Rect r = f.h.rectOf(kField);
    // Half a pixel inside the left edge, so the sample falls on the outline's stroke. It is
    // compared with a point 3 px outside the field, which shows the page behind it.
    const ui::Offset edge{r.left + 0.5, r.top + 28};
    const ui::Color outside = f.h.pixelAt({r.left - 3, r.top + 28});
    EXPECT_EQ(f.h.pixelAt(edge) != outside, c.outlined);
    f.focus();
    // Gives the change to the focused look time to finish before sampling again: a zero width must
    // stay invisible there too.
    f.h.pump(std::chrono::milliseconds(200));
    EXPECT_EQ(f.h.pixelAt(edge) != outside, c.outlined);
  }
}

TEST(TextFieldControl, EnabledOutlineIsBlackUnlessTheThemeOrTheFieldGivesItsColor) {
  const Value themed =
      Value::map({{"color_scheme", Value::map({{"outline", "#ff0000"}})},
                  {"input_decoration_theme", Value::map({{"border", "outline"}})}});
  struct Case {
    const char* name;
    ValueMap field;
    Value theme;
    ui::Color edge;
  };
  // Without a theme the edge is black. A theme that sets a border brings in its scheme's outline
  // color, red here, even when the field names the border kind itself; the field's own
  // border_color goes before both.
  const Case cases[] = {
      {"default", {}, Value(), ui::Color(0xFF000000u)},
      {"theme gives a border", {}, themed, ui::Color(0xFFFF0000u)},
      {"theme border, field kind", {{"border", "outline"}}, themed, ui::Color(0xFFFF0000u)},
      {"field color wins", {{"border_color", "#0000ff"}}, themed, ui::Color(0xFF0000FFu)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Uses the harness directly because the theme is a page property, which Field has no way to
    // pass.
    FrameHarness h;
    ValueMap page;
    if (!c.theme.isNull()) page = {{"theme", c.theme}};
    h.show({control("TextField", kField, c.field)}, page);
    h.pump(std::chrono::milliseconds(300));  // past the theme's change animation
    const ui::Rect r = h.rectOf(kField);
    // The left edge of the outline, halfway down the 56-high container.
    EXPECT_EQ(h.pixelAt({r.left + 0.5, r.top + 28}), c.edge);
  }
}

TEST(TextFieldControl, WidthIs300UnlessGivenOrExpanded) {
  struct Case {
    ValueMap props;
    double width;
  };
  const Case cases[] = {{{}, 300}, {{{"width", 180}}, 180}};
  for (const Case& c : cases) {
    Field f(c.props);
    EXPECT_DOUBLE_EQ(f.h.rectOf(kField).width(), c.width);
  }
  // An expanding field in a row whose children are hosted as expanded ignores the 300 default. As
  // the only child it takes the row's whole width.
  FrameHarness h;
  h.show(
      {control("Row", 5,
               {{"_internals", Value::map({{"host_expanded", true}})},
                {"controls", Value::list({control("TextField", kField, {{"expand", true}})})}})});
  EXPECT_DOUBLE_EQ(h.rectOf(kField).width(), h.rectOf(5).width());
  EXPECT_GT(h.rectOf(kField).width(), 300);
}

TEST(CupertinoTextFieldControl, PlaceholderClearButtonAndTheSameValueTraffic) {
  Field f({{"placeholder_text", "Search"},
           {"clear_button_visibility_mode", "editing"},
           {"on_change", true}},
          "CupertinoTextField");
  // While the field is empty it shows the placeholder and no clear button; typing swaps the two.
  EXPECT_TRUE(f.h.tester.any(ui::find::text("Search")));
  EXPECT_FALSE(f.h.tester.any(ui::find::byType<ui::CupertinoClearButton>()));
  f.focus();
  f.type("hi");
  EXPECT_FALSE(f.h.tester.any(ui::find::text("Search")));
  ASSERT_TRUE(f.h.tester.any(ui::find::byType<ui::CupertinoClearButton>()));
  // Clearing by the button counts as a user edit, so an empty value is written back and then
  // reported, in the same order as for typing.
  f.h.tester.tap(ui::find::byType<ui::CupertinoClearButton>());
  f.h.pump();
  EXPECT_EQ(f.editable().text(), "");
  EXPECT_EQ(f.valueTraffic(), (std::vector<std::string>{"value=h", "change=h", "value=hi",
                                                        "change=hi", "value=", "change="}));
}

TEST(TextFieldControl, StrutStyleSetsTheHeightOfEveryLine) {
  for (const std::string type : {"TextField", "CupertinoTextField"}) {
    SCOPED_TRACE(type);
    Field f({{"multiline", true},
             {"value", "one\ntwo"},
             {"strut_style", Value::map({{"size", 10}, {"height", 3}, {"leading", 0.5}})}},
            type);
    const auto& lines = f.editable().paragraph().computeLineMetrics();
    // Stops here on a wrong line count, since the checks below index both lines.
    ASSERT_EQ(lines.size(), 2u);
    // 3 x 10 + 0.5 x 10 for each line.
    EXPECT_NEAR(lines[0].height, 35, 1.0);
    // The second line starts where the first one ends, at 35 px, and the two together make 70.
    EXPECT_NEAR(lines[1].top, 35, 1.0);
    EXPECT_NEAR(f.editable().size().height, 70, 2.0);
  }
}

TEST(TextFieldControl, TapOutsideIsSentOnlyWithItsFlagAndOnlyWhileFocused) {
  struct Case {
    std::string type;
    bool subscribed;
  };
  const Case cases[] = {{"TextField", true},
                        {"TextField", false},
                        {"CupertinoTextField", true},
                        {"CupertinoTextField", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + (c.subscribed ? " with on_tap_outside" : " without"));
    Field f({{"on_tap_outside", c.subscribed}}, c.type);
    // 100 px right of and below the field's corner, clear of the field.
    const ui::Offset outside = f.h.rectOf(kField).bottomRight() + ui::Offset(100, 100);
    // Not focused yet: a press elsewhere is nothing to the field.
    f.h.tester.tapAt(outside);
    f.h.pump();
    f.focus();
    f.focus();  // inside
    // The second focus() taps a field that already has the focus; a tap inside it must not count
    // as outside.
    EXPECT_TRUE(f.h.events("tap_outside").empty());
    f.h.tester.tapAt(outside);
    f.h.pump();
    EXPECT_EQ(f.h.events("tap_outside").size(), c.subscribed ? 1u : 0u);
    // The press does not take the focus away: that stays the program's call.
    f.type("k");
    // "k" arrives without another focus() call, which shows that the field kept the focus through
    // the outside tap.
    EXPECT_EQ(f.editable().text(), "k");
  }
}

// Both groups are on one page: the one without content shows its message in its own place and does
// not keep the other from being drawn.
TEST(AutofillGroupControl, ShowsItsContentOrTheErrorBox) {
  FrameHarness h;
  h.show({control("AutofillGroup", 1,
                  {{"content", control("TextField", kField, {{"label", "Email"}})},
                   {"dispose_action", "cancel"}}),
          control("AutofillGroup", 2)});
  EXPECT_TRUE(h.tester.any(ui::find::text("Email")));
  EXPECT_TRUE(h.tester.any(ui::find::text("AutofillGroup control has no content.")));
}

}  // namespace
}  // namespace zorv
