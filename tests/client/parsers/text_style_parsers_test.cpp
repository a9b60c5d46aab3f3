/*
 * Checks how wire maps become text styles, text selections and trees of inline spans. Style tests
 * feed a map, with or without a theme to resolve color names, and look at which fields get set and
 * which stay empty. Span tests build controls, parse them and then fire the gesture or mouse
 * handlers by hand. The host hook and the url opener both write to one shared log, which shows
 * what happened and in what order.
 */
#include "client/src/utils/text_style_parsers.h"

#include <gtest/gtest.h>

#include "client/src/utils/span_parsers.h"
#include "client/src/utils/url_opener.h"
#include "support/test_backend.h"
#include "toolkit/gestures/tap.h"
#include "toolkit/material/colors.h"

namespace zorv {
namespace {

using ui::FontVariation;

// The weight and the "wght" axis are derived separately from the same text. The weight needs a
// known name in either case, while the axis needs a lower-case w at the start and takes the number
// behind it. So "w650" has an axis value but no weight, "W600" the reverse, and "wide", with no
// number to read, gives an axis value of 0.
TEST(TextStyleParsers, WeightsAndTheirVariationAxis) {
  struct Case {
    const char* weight;
    std::optional<int> expected;
    std::optional<std::vector<FontVariation>> variations;
  } cases[] = {
      {"w600", 600, std::vector<FontVariation>{{"wght", 600}}},
      {"W600", 600, std::nullopt},
      {"bold", 700, std::nullopt},
      {"Normal", 400, std::nullopt},
      {"w650", std::nullopt, std::vector<FontVariation>{{"wght", 650}}},
      {"wide", std::nullopt, std::vector<FontVariation>{{"wght", 0}}},
      {"heavy", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto style = parseTextStyle(Value::map({{"weight", c.weight}}), nullptr);
    ASSERT_TRUE(style) << c.weight;
    EXPECT_EQ(style->fontWeight, c.expected) << c.weight;
    EXPECT_EQ(style->fontVariations, c.variations) << c.weight;
  }
}

TEST(TextStyleParsers, StyleMapOntoAPartialStyle) {
  ui::ThemeData theme;
  auto s = parseTextStyle(Value::map({{"size", 18},
                                      {"italic", true},
                                      {"decoration", 5},
                                      {"decoration_style", "Wavy"},
                                      {"color", "primary"},
                                      {"bgcolor", "yellow"},
                                      {"font_family", "Inter"},
                                      {"font_family_fallback", Value::list({"Noto", 1})},
                                      {"letter_spacing", 0.5},
                                      {"height", 1.4},
                                      {"overflow", "ellipsis"},
                                      {"shadow", Value::map({{"blur_radius", 2}})},
                                      {"foreground", Value::map({{"style", "stroke"}})}}),
                          &theme);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->fontSize, 18);
  EXPECT_EQ(s->fontStyle, ui::FontStyle::italic);
  ASSERT_TRUE(s->decoration);
  // The decoration is a bit mask: 5 is 4 + 1, which yields underline and line-through, while the
  // bit 2 is clear and overline stays out.
  EXPECT_TRUE(s->decoration->contains(ui::TextDecoration::underline()));
  EXPECT_TRUE(s->decoration->contains(ui::TextDecoration::lineThrough()));
  EXPECT_FALSE(s->decoration->contains(ui::TextDecoration::overline()));
  EXPECT_EQ(s->decorationStyle, ui::TextDecorationStyle::wavy);
  // A role name such as "primary" is looked up in the theme's color scheme, which is why this call
  // passes a theme.
  EXPECT_EQ(s->color, theme.colorScheme.primary());
  EXPECT_EQ(s->backgroundColor, ui::materialSwatch("yellow")->value());
  EXPECT_EQ(s->fontFamily, "Inter");
  // Elements are turned into text one by one, so the number 1 becomes "1".
  EXPECT_EQ(s->fontFamilyFallback, (std::vector<std::string>{"Noto", "1"}));
  EXPECT_EQ(s->overflow, ui::TextOverflow::ellipsis);
  ASSERT_TRUE(s->shadows);
  // A single shadow map, not wrapped in a list, is accepted as a list of one.
  EXPECT_EQ(s->shadows->size(), 1u);
  ASSERT_TRUE(s->foreground);
  EXPECT_EQ(s->foreground->style, ui::PaintingStyle::stroke);

  // Unset keys stay unset, so the surrounding style shows through.
  auto plain = parseTextStyle(Value::map({{"italic", false}, {"decoration", 0}}), nullptr);
  // False and 0 count as unset too. Had italic false been stored as the normal style, the merge
  // below would lose the italic of the surrounding text.
  EXPECT_EQ(plain->fontStyle, std::nullopt);
  EXPECT_EQ(plain->decoration, std::nullopt);
  ui::TextStyle italic;
  italic.fontStyle = ui::FontStyle::italic;
  EXPECT_EQ(italic.merge(*plain).fontStyle, ui::FontStyle::italic);

  // A value of the wrong kind throws, both for a field inside the map and for the style itself.
  EXPECT_THROW(parseTextStyle(Value::map({{"color", 5}}), nullptr), ValueTypeError);
  EXPECT_THROW(parseTextStyle(Value("bold"), nullptr), ValueTypeError);
}

TEST(TextStyleParsers, ThemeStyleNamesStateStylesAndEnums) {
  ui::ThemeData theme;
  // Names match without regard to case but must otherwise be spelled in full: the underscore in
  // "title_large" makes it unknown.
  EXPECT_EQ(parseTextThemeStyle(Value("TitleLarge"), &theme), theme.textTheme.titleLarge);
  EXPECT_EQ(parseTextThemeStyle(Value("title_large"), &theme), std::nullopt);

  auto state = parseWidgetStateTextStyle(Value::map({{"pressed", Value::map({{"size", 20}})},
                                                     {"default", Value::map({{"size", 10}})}}),
                                         nullptr);
  ASSERT_TRUE(state);
  // The entry of the active state wins over "default", which serves when no named state is active.
  EXPECT_EQ((*state->resolve({ui::WidgetState::pressed}))->fontSize, 20);
  EXPECT_EQ((*state->resolve({}))->fontSize, 10);
  // A plain style map (its keys are no state names) applies in every state.
  auto plain = parseWidgetStateTextStyle(Value::map({{"size", 12}}), nullptr);
  EXPECT_EQ((*plain->resolve({ui::WidgetState::hovered}))->fontSize, 12);

  EXPECT_EQ(parseTextAlign(Value("JUSTIFY")), ui::TextAlign::justify);
  EXPECT_EQ(parseTextCapitalization(Value("Words")), ui::TextCapitalization::words);
  EXPECT_EQ(parseTextAffinity(Value("x")), ui::TextAffinity::downstream);
  testing::ControlFixture f;
  auto c = f.withProps({{"overflow", "fade"}});
  // The two absent properties take their defaults, start and none, while overflow is read from its
  // fixed key.
  EXPECT_EQ(getTextAlign(*c), ui::TextAlign::start);
  EXPECT_EQ(getTextCapitalization(*c), ui::TextCapitalization::none);
  EXPECT_EQ(getTextOverflow(*c), ui::TextOverflow::fade);
}

TEST(TextStyleParsers, SelectionsAreClampedAndReportedBack) {
  auto s = parseTextSelection(
      Value::map({{"base_offset", 10}, {"extent_offset", 2}, {"affinity", "upstream"}}), 5);
  ASSERT_TRUE(s);
  // The second argument is the text length: offset 10 is clamped to 5, and -3 further down to 0. A
  // base behind the extent is kept as it is, so the direction survives, and start and end put the
  // pair in order.
  EXPECT_EQ(s->baseOffset, 5);
  EXPECT_EQ(s->extentOffset, 2);
  EXPECT_EQ(s->start(), 2);
  EXPECT_EQ(s->end(), 5);
  EXPECT_EQ(s->affinity, ui::TextAffinity::upstream);
  EXPECT_EQ(parseTextSelection(Value::map({{"base_offset", -3}}), 5)->baseOffset, 0);

  const Value back = textSelectionToMap(*s);
  const ValueMap& m = *back.asMap();
  EXPECT_EQ(m.keys(),
            (std::vector<std::string>{"base_offset", "extent_offset", "affinity", "directional"}));
  EXPECT_EQ(m.get("affinity"), Value("upstream"));
  // The clamped offset is what goes back, 5 rather than the 10 that came in.
  EXPECT_EQ(m.get("base_offset"), Value(5));
}

// Spans built from controls, with the host's hook and the url opener recording what they are
// asked to do.
struct SpanFixture : testing::ControlFixture {
  // Both callbacks append here, so the order of an opened url and a sent event can be compared.
  // Declared first, because the callbacks below write to it.
  std::vector<std::string> log;
  // This callback and the opener below capture the fixture's address, so it must stay in place as
  // long as either can be called.
  SpanHooks hooks{.sendEvent = [this](const ControlPtr& s, const std::string& name) {
    log.push_back(std::to_string(s->id()) + ":" + name);
  }};
  UrlOpener previousOpener = setUrlOpener([this](const UrlRequest& r) {
    log.push_back("open:" + r.url + (r.target ? " " + *r.target : ""));
  });
  // The opener is shared state outside the fixture. Without putting the earlier one back, a later
  // test could call into a fixture that is gone.
  ~SpanFixture() { setUrlOpener(previousOpener); }

  // Returns void because a fatal assertion can only be used in such a function. Its failure leaves
  // this helper, not the calling test.
  static void tap(const ui::TextSpanRef& span) {
    auto* r = dynamic_cast<ui::TapGestureRecognizer*>(span->recognizer().get());
    ASSERT_NE(r, nullptr);
    r->onTap();
  }
};

TEST(SpanParsers, ClickOpensTheUrlThenSendsClick) {
  SpanFixture f;
  auto span = f.make({{"_c", "TextSpan"},
                      {"_i", 7},
                      {"text", "docs"},
                      {"url", Value::map({{"url", "https://example.org"}, {"target", "_blank"}})},
                      {"on_click", true},
                      {"style", Value::map({{"size", 9}})}});
  auto built = parseInlineSpan(span, nullptr, f.hooks);
  EXPECT_TRUE(span->notifyParent());
  EXPECT_EQ(built->text(), "docs");
  EXPECT_EQ(built->style()->fontSize, 9);
  EXPECT_EQ(built->mouseCursor(), "pointer");
  SpanFixture::tap(built);
  EXPECT_EQ(f.log, (std::vector<std::string>{"open:https://example.org _blank", "7:click"}));
}

TEST(SpanParsers, DisabledOrHooklessSpansDoNothing) {
  SpanFixture f;
  auto disabled = f.make({{"_c", "TextSpan"},
                          {"_i", 8},
                          {"text", "x"},
                          {"url", "u"},
                          {"on_click", true},
                          {"on_enter", true},
                          {"disabled", true}});
  auto built = parseInlineSpan(disabled, nullptr, f.hooks);
  // Disabling outweighs the url and both event flags: neither a tap recognizer nor mouse tracking
  // is set up.
  EXPECT_EQ(built->recognizer(), nullptr);
  EXPECT_FALSE(built->tracksMouse());
  auto hookless = parseInlineSpan(
      f.make({{"_c", "TextSpan"}, {"_i", 9}, {"text", "x"}, {"on_click", true}}), nullptr, {});
  // With no hook to receive the click and no url to open, the span stays inert and keeps an empty
  // cursor, even though on_click is set.
  EXPECT_EQ(hookless->recognizer(), nullptr);
  EXPECT_TRUE(hookless->mouseCursor().empty());
}

TEST(SpanParsers, NestedSpansKeepTheirOwnEvents) {
  SpanFixture f;
  auto inner = Value::map({{"_c", "TextSpan"}, {"_i", 3}, {"text", "c"}, {"on_exit", true}});
  auto middle = Value::map({{"_c", "TextSpan"},
                            {"_i", 2},
                            {"text", "b"},
                            {"on_enter", true},
                            {"spans", Value::list({inner})}});
  auto outer = f.make({{"_c", "TextSpan"},
                       {"_i", 1},
                       {"text", "a"},
                       {"on_click", true},
                       {"spans", Value::list({middle})}});
  auto built = parseInlineSpan(outer, nullptr, f.hooks);
  EXPECT_EQ(built->toPlainText(), "abc");
  // These are references into the tree, so built has to stay alive while they are used.
  const auto& mid = built->children().at(0);
  const auto& deep = mid->children().at(0);
  SpanFixture::tap(built);
  ASSERT_TRUE(mid->onEnter());
  mid->onEnter()(ui::PointerEvent{});
  // Handlers are not shared along the tree: the middle span has no exit handler though its child
  // has one, and the child has no recognizer though the outermost span does.
  EXPECT_FALSE(mid->onExit());
  ASSERT_TRUE(deep->onExit());
  deep->onExit()(ui::PointerEvent{});
  EXPECT_EQ(deep->recognizer(), nullptr);
  EXPECT_EQ(f.log, (std::vector<std::string>{"1:click", "2:enter", "3:exit"}));
}

}  // namespace
}  // namespace zorv
