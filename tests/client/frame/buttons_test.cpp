// The button renderers as the Python program sees them: their events, focus and methods, the
// style map per state, the error boxes, the floating button's place on the page and the
// adaptive choice.

#include <gtest/gtest.h>

#include "client/src/utils/button_parsers.h"
#include "client/src/utils/mouse_parsers.h"
#include "client/src/utils/url_opener.h"
#include "client/src/widgets/control_widget.h"
#include "support/frame_harness.h"
#include "toolkit/cupertino/button.h"
#include "toolkit/material/buttons.h"
#include "toolkit/material/ink_well.h"
#include "toolkit/material/material.h"
#include "toolkit/material/theme.h"

namespace zorv {
namespace {

using testing::control;
using testing::FrameHarness;

// Drives button controls in a test frame and checks the colours and boxes they draw, the events
// they send and the values their parsers return. Most tests show a tree of controls with fixed
// ids, play mouse or keyboard input through the harness's tester, then read pixels, rectangles or
// the sent events. The helpers find a button's drawn surface by control id and filter events by
// target. Where a result takes time, such as a hover tint or a long press, the pump must come
// between the input and the check.
ui::Rect materialOf(FrameHarness& h, std::int64_t id) {
  return h.tester.getRect(
      ui::find::descendant(h.findControl(id), ui::find::byType<ui::Material>()));
}

// The button's own surface, or the control's box for the iOS-style button.
ui::Rect materialOrBox(FrameHarness& h, std::int64_t id) {
  auto surface = ui::find::descendant(h.findControl(id), ui::find::byType<ui::Material>());
  return h.tester.any(surface) ? h.tester.getRect(surface) : h.rectOf(id);
}

// Reaches the control behind the rendered widget, so that a test can call invokeMethod on it
// directly instead of sending a message through the harness.
ControlPtr controlOf(FrameHarness& h, std::int64_t id) {
  return h.tester.widget<ControlWidget>(h.findControl(id)).control();
}

// Keeps repeats and the order of arrival, so comparing the result with a list checks sequence and
// count at once. Events of other targets are dropped, which lets one event log serve several
// buttons.
std::vector<std::string> names(const std::vector<testing::ReceivedEvent>& events,
                               std::int64_t target) {
  std::vector<std::string> out;
  for (const auto& e : events) {
    if (e.target == target) out.push_back(e.name);
  }
  return out;
}

// Compares red, green and blue separately and ignores alpha. The default accepts a difference of
// up to 2 in each 8-bit channel, which leaves room for rounding in blended colours.
void expectNear(ui::Color a, ui::Color b, int tolerance = 2) {
  EXPECT_NEAR(a.red8(), b.red8(), tolerance) << a << " vs " << b;
  EXPECT_NEAR(a.green8(), b.green8(), tolerance) << a << " vs " << b;
  EXPECT_NEAR(a.blue8(), b.blue8(), tolerance) << a << " vs " << b;
}

TEST(ButtonControl, MaterialLooksHaveTheirHeightsShapesAndStateColors) {
  FrameHarness h;
  h.show({control("Button", 10, {{"content", "Elevated"}}),
          control("FilledButton", 11, {{"content", "Filled"}}),
          control("OutlinedButton", 12, {{"content", "Outlined"}}),
          control("FilledButton", 13, {{"content", "Off"}, {"disabled", true}})});
  // The expected colours are read from the theme in force at a button, so the checks follow the
  // scheme instead of fixed values.
  const ui::ThemeData& theme = ui::Theme::of(h.tester.element(h.findControl(11)));
  const ui::ColorScheme& cs = theme.colorScheme;
  const ui::Color page = cs.surface();
  for (std::int64_t id : {10, 11, 12}) {
    const ui::Rect r = materialOf(h, id);
    EXPECT_DOUBLE_EQ(r.height(), 40) << id;
    // Round ends: the corner of the box shows the page.
    expectNear(h.pixelAt(r.topLeft() + ui::Offset(1, 1)), page);
  }
  const ui::Rect filled = materialOf(h, 11);
  // With a height of 40 the ends have a radius of 20, centred 20 in and 20 down. The point (14, 6)
  // is about 15.2 from that centre, so it is on the fill, while (1, 1) is about 26.9 away and
  // shows the page.
  const ui::Offset inside = filled.topLeft() + ui::Offset(14, 6);
  expectNear(h.pixelAt(inside), cs.primary());
  h.tester.hoverAt(inside);
  h.pump(std::chrono::milliseconds(100));
  // Hovering lays 8% of the onPrimary colour over the fill; the 100 ms pump above gives the tint
  // time to appear before the pixel is read.
  expectNear(h.pixelAt(inside),
             ui::Color::alphaBlend(cs.onPrimary().withOpacity(0.08), cs.primary()));
  const ui::Rect outlined = materialOf(h, 12);
  // Half a pixel below the top edge, at mid-width, the sample falls on the thin border. The wide
  // tolerance of 40 accepts a border pixel that is partly mixed with its surroundings.
  expectNear(h.pixelAt({outlined.center().dx, outlined.top + 0.5}), cs.outline(), 40);
  const ui::Rect off = materialOf(h, 13);
  // A disabled fill is 12% onSurface over the page colour, so the expected value is blended with
  // page and not with primary.
  expectNear(h.pixelAt(off.topLeft() + ui::Offset(14, 6)),
             ui::Color::alphaBlend(cs.onSurface().withOpacity(0.12), page));
}

// All three buttons subscribe to different events, and the exact lists checked at the end also
// prove that nothing extra was sent.
TEST(ButtonControl, PressesHoverAndLongPressesReachTheProgram) {
  FrameHarness h;
  h.show({control("TextButton", 10, {{"on_click", true}, {"width", 80}}),
          control("OutlinedButton", 11,
                  {{"content", "With icon"}, {"icon", 0x10000}, {"on_hover", true}}),
          control("OutlinedButton", 12,
                  {{"content", "Plain"}, {"on_hover", true}, {"on_long_press", true}})});
  h.tester.tapAt(h.rectOf(10).center());  // empty text button
  // Each button gets one full pass of the mouse, in and out, before the long press. For button 12
  // that accounts for the first two hover events.
  for (std::int64_t id : {11, 12}) {
    h.tester.hoverAt(h.rectOf(id).center());
    h.tester.moveMouseOut();
  }
  h.tester.longPressAt(h.rectOf(12).center());
  h.pump(std::chrono::seconds(1));
  const auto events = h.events();
  EXPECT_EQ(names(events, 10), std::vector<std::string>{"click"});
  EXPECT_TRUE(names(events, 11).empty());  // the outlined icon form never hovers
  // In, out, and in again with the mouse that long-presses.
  EXPECT_EQ(names(events, 12), (std::vector<std::string>{"hover", "hover", "hover", "long_press"}));
}

// Button 10 subscribes to everything but sits in a disabled container, so it must neither send
// events nor open its address. Button 11 is enabled with an address but no on_click, so it opens
// the address and sends no click.
TEST(ButtonControl, DisabledAncestorsAndUnsubscribedClicksSendNothingButTheUrlStillOpens) {
  FrameHarness h;
  std::vector<std::string> opened;
  // The replacement opener captures the local vector by reference, so the previous opener has to
  // be put back before the test returns.
  UrlOpener previous = setUrlOpener([&](const UrlRequest& r) { opened.push_back(r.url); });
  h.show({control("Container", 20,
                  {{"disabled", true},
                   {"content", control("FilledButton", 10,
                                       {{"content", "Inside"},
                                        {"on_click", true},
                                        {"on_hover", true},
                                        {"on_long_press", true},
                                        {"url", "https://off.example"}})}}),
          control("Button", 11, {{"content", "Link"}, {"url", "https://on.example"}})});
  const ui::Offset inside = h.rectOf(10).center();
  h.tester.hoverAt(inside);
  h.tester.tapAt(inside);
  h.tester.longPressAt(inside);
  h.tester.tapAt(h.rectOf(11).center());
  // Lets a second pass so that a late gesture result would show up before the checks for missing
  // events.
  h.pump(std::chrono::seconds(1));
  setUrlOpener(previous);
  EXPECT_TRUE(names(h.events(), 10).empty());
  EXPECT_TRUE(h.events("click").empty());
  EXPECT_EQ(opened, std::vector<std::string>{"https://on.example"});
}

// The style map names a colour for the hovered state alone. At rest the button therefore takes its
// plain bgcolor, green, and under the mouse it turns red.
TEST(ButtonControl, StyleMapsFallBackToTheCallersDefaultsOutsideTheirStates) {
  FrameHarness h;
  // The transparent overlay matters: the usual hover tint would be blended over the red and could
  // push the pixel outside the tolerance of 2.
  h.show({control("Button", 10,
                  {{"content", "Styled"},
                   {"bgcolor", "#00ff00"},
                   {"style", Value::map({{"bgcolor", Value::map({{"hovered", "#ff0000"}})},
                                         {"overlay_color", "transparent"}})}})});
  const ui::Rect r = materialOf(h, 10);
  const ui::Offset inside = r.topLeft() + ui::Offset(14, 6);
  expectNear(h.pixelAt(inside), ui::Color(0xFF00FF00u));
  h.tester.hoverAt(inside);
  h.pump(std::chrono::milliseconds(100));
  expectNear(h.pixelAt(inside), ui::Color(0xFFFF0000u));
}

TEST(ButtonControl, FocusMovesByTabAndByTheFocusMethodAndEnterClicks) {
  FrameHarness h;
  h.show(
      {control("Button", 10, {{"content", "One"}, {"on_focus", true}, {"on_blur", true}}),
       control("Button", 11,
               {{"content", "Two"}, {"on_focus", true}, {"on_blur", true}, {"on_click", true}})});
  // The first Tab focuses button 10 and the second moves on to 11, which gives 10 its focus and
  // blur pair. Enter then clicks 11, the button that holds the focus.
  h.tester.pressTab();
  h.tester.pressTab();
  h.tester.pressKey("Enter");
  h.pump();
  EXPECT_EQ(names(h.events(), 10), (std::vector<std::string>{"focus", "blur"}));
  EXPECT_EQ(names(h.events(), 11), (std::vector<std::string>{"focus", "click"}));

  // Drops the events of the Tab part, so the lists below hold just what the focus call causes.
  h.clearSent();
  ControlPtr first = controlOf(h, 10);
  auto focus = first->invokeMethod("focus", Value::map({}), std::chrono::seconds(1));
  // An unknown method name must come back as an error in the result, and it must not disturb the
  // focus call made just before it.
  auto unknown = first->invokeMethod("fly", Value::map({}), std::chrono::seconds(1));
  h.pump();
  EXPECT_TRUE(focus.isReady() && !focus.hasError());
  // Stops here if there is no error, since the next check reads its message.
  ASSERT_TRUE(unknown.hasError());
  EXPECT_EQ(unknown.errorMessage(), "Unknown Button method: fly");
  EXPECT_EQ(names(h.events(), 10), std::vector<std::string>{"focus"});
  EXPECT_EQ(names(h.events(), 11), std::vector<std::string>{"blur"});
}

TEST(ButtonControls, MissingContentShowsTheirErrorBoxesInPlace) {
  FrameHarness h;
  // Button 10 has an icon without content, 11 and 12 have nothing to show, and 13 is a valid icon
  // button that must still render at its normal height beside the error boxes.
  h.show({control("Button", 10, {{"icon", 0x10000}}), control("IconButton", 11, {}),
          control("FloatingActionButton", 12, {}), control("IconButton", 13, {{"icon", 0x10000}})});
  // There are four texts here: the last two literals join into one string. Each is matched as a
  // substring, so the box may hold more text around it.
  for (const char* text :
       {"Error displaying Button", "\"icon\" must be specified together with \"content\"",
        "IconButton must have either icon or a visible content specified.",
        "FloatingActionButton has nothing to display. Provide at minimum one of these: icon, "
        "content"}) {
    EXPECT_TRUE(h.tester.any(ui::find::textContaining(text))) << text;
  }
  EXPECT_DOUBLE_EQ(materialOf(h, 13).height(), 40);
}

TEST(FloatingActionButtonControl, LocationsPlaceItInThePageAndMiniIsIgnoredWhenExtended) {
  FrameHarness h;
  h.show({});
  // Builds a new control under the same id 30 on each call, so setting the property again replaces
  // the previous button and materialOf still finds it.
  auto fab = [](ValueMap props) { return control("FloatingActionButton", 30, std::move(props)); };
  struct Case {
    Value location;
    ui::Offset topLeft;
  };
  // The map counts back from the right and bottom edges: on a page of 800 × 600, x 100 and y 50
  // give (700, 550). The named place leaves a margin of 16 beside a button 56 wide, 800 − 16 − 56
  // = 728. An unknown name falls back to the bottom right corner, where 600 − 16 − 56 = 528.
  const Case cases[] = {
      {Value::map({{"x", 100}, {"y", 50}}), {700, 550}},
      {Value("MiniEndTop"), {728, 16}},
      {Value("nowhere"), {728, 528}},
  };
  for (const Case& c : cases) {
    h.setProperty(3, "floating_action_button_location", c.location);
    h.setProperty(3, "floating_action_button", fab({{"icon", 0x10000}}));
    h.pump();
    EXPECT_EQ(materialOf(h, 30).topLeft(), c.topLeft) << c.location.toString();
  }
  // Icon and content together make the extended form. Its height stays 56 despite mini, and its
  // width grows with the label to at least 80.
  h.setProperty(3, "floating_action_button",
                fab({{"icon", 0x10000}, {"content", "Compose"}, {"mini", true}}));
  h.pump();
  EXPECT_DOUBLE_EQ(materialOf(h, 30).height(), 56);
  EXPECT_GE(materialOf(h, 30).width(), 80);
}

TEST(AdaptiveButtonControl, ApplePlatformsGetTheIosStyleButtonOnlyWhenAdaptive) {
  struct Case {
    const char* platform;
    bool adaptive;
    bool cupertino;
  };
  // Both Apple platforms are tried with adaptive set, then Linux with it and iOS without it, so
  // neither the platform nor the flag is enough alone. Each case has its own harness, which keeps
  // the trees apart.
  for (const Case& c : {Case{"ios", true, true}, Case{"macos", true, true},
                        Case{"linux", true, false}, Case{"ios", false, false}}) {
    FrameHarness h;
    h.show({control("FilledButton", 10, {{"content", "Go"}, {"adaptive", c.adaptive}}),
            control("IconButton", 11, {{"icon", 0x10000}, {"adaptive", c.adaptive}})},
           {{"platform", c.platform}});
    h.pump();
    // Two are expected because the filled button and the icon button both switch to the iOS-style
    // widget.
    EXPECT_EQ(h.tester.count(ui::find::byType<ui::CupertinoButton>()), c.cupertino ? 2u : 0u)
        << c.platform;
    EXPECT_EQ(h.tester.any(ui::find::byType<ui::FilledButton>()), !c.cupertino) << c.platform;
  }
}

TEST(ButtonParsers, EnumsAndStatesFallBackToTheirDefaults) {
  // Cursor names are lowercased, so allScroll becomes allscroll. A name that is not recognised, or
  // no value, gives no cursor.
  EXPECT_EQ(parseMouseCursor(Value("allScroll")), "allscroll");
  EXPECT_EQ(parseMouseCursor(Value("pointer")), std::nullopt);
  EXPECT_EQ(parseMouseCursor(Value()), std::nullopt);
  EXPECT_EQ(parseCupertinoButtonSize(Value("Small")), ui::CupertinoButtonSize::small);
  // Unknown sizes become large, while the match above ignores case.
  EXPECT_EQ(parseCupertinoButtonSize(Value("huge")), ui::CupertinoButtonSize::large);
  EXPECT_EQ(parseFloatingActionButtonLocation(Value()),
            ui::FloatingActionButtonLocation(ui::StandardFabLocation::endFloat));
  EXPECT_EQ(parseFloatingActionButtonLocation(Value(7)),
            ui::FloatingActionButtonLocation(ui::StandardFabLocation::endFloat));

  const ui::ThemeData theme;
  // Without a style value the result is empty even though the caller passes a default colour;
  // defaults are merged in once there is a style map.
  EXPECT_EQ(parseButtonStyle(Value(), theme, {.foregroundColor = ui::Color(0xFF123456u)}),
            std::nullopt);
  auto style = parseButtonStyle(
      Value::map({{"color", Value::map({{"hovered", "#ff0000"}})},
                  {"mouse_cursor", Value::map({{"disabled", "forbidden"}, {"default", "click"}})},
                  {"visual_density", "nonsense"}}),
      theme, {.foregroundColor = ui::Color(0xFF123456u)});
  // Guards the dereferences below.
  ASSERT_TRUE(style && style->foregroundColor && style->mouseCursor);
  EXPECT_EQ(style->foregroundColor->resolve({ui::WidgetState::hovered}), ui::Color(0xFFFF0000u));
  // No state is active and the map has no default entry, so the caller's foreground colour is
  // used. The cursor map has its own default entry, and that gives click in the same situation.
  EXPECT_EQ(style->foregroundColor->resolve({}), ui::Color(0xFF123456u));
  EXPECT_EQ(style->mouseCursor->resolve({ui::WidgetState::disabled}), "forbidden");
  EXPECT_EQ(style->mouseCursor->resolve({}), "click");
  // A density that cannot be parsed is left unset, as is the background colour, which neither the
  // map nor the caller supplies.
  EXPECT_FALSE(style->visualDensity.has_value());
  EXPECT_FALSE(style->backgroundColor.has_value());
}

}  // namespace
}  // namespace zorv

namespace zorv {
namespace {

TEST(ContainerInk, TheRippleSpreadsInsideTheCornersAndTheEventsStillGoOut) {
  FrameHarness h;
  h.show({control("Container", 10,
                  {{"width", 120},
                   {"height", 60},
                   {"bgcolor", "#ffffff"},
                   {"border_radius", 20},
                   {"padding", 10},
                   {"ink", true},
                   {"ink_color", "#ff0000"},
                   {"on_click", true},
                   {"content", control("Container", 11, {{"width", 10}, {"height", 10}})}}),
          control("Container", 12,
                  {{"width", 120},
                   {"height", 60},
                   {"ink", true},
                   {"padding", 10},
                   {"animate", 300},
                   {"content", control("Container", 13, {{"width", 10}, {"height", 10}})}})});
  // Box 10 takes the ink path. Box 12 asks for ink and animation but has no listener, and its
  // child must sit at the same offset.
  const ui::Rect box = h.rectOf(10);
  // The padding stays where the plain box has it.
  EXPECT_EQ(h.rectOf(11).topLeft() - box.topLeft(), ui::Offset(10, 10));
  EXPECT_EQ(h.rectOf(13).topLeft() - h.rectOf(12).topLeft(), ui::Offset(10, 10));
  // Without a listener there is no ink at all.
  EXPECT_FALSE(
      h.tester.any(ui::find::descendant(h.findControl(12), ui::find::byType<ui::InkResponse>())));

  // The button is held down instead of tapped, so the ripple is still visible when the pixels are
  // read.
  ui::TestGesture g = h.tester.startGesture(box.center());
  h.pump(std::chrono::milliseconds(300));
  // The sample is 30 right of the centre, well away from the small child near the top left. On
  // white, red ink leaves red high and lowers green, hence the comparison.
  const ui::Color inside = h.pixelAt(box.center() + ui::Offset(30, 0));
  EXPECT_GT(inside.red8(), inside.green8());  // tinted by the red ink
  // With a radius of 20, the point (1, 1) is about 26.9 from the corner's centre, so it lies
  // outside the curve. It must match the page just outside the box, or the ripple has leaked past
  // the corner.
  expectNear(h.pixelAt(box.topLeft() + ui::Offset(1, 1)),
             h.pixelAt(box.topLeft() - ui::Offset(1, 1)));
  // The click is sent on release, after the pixels have been checked.
  g.up();
  h.pump(std::chrono::milliseconds(300));
  EXPECT_EQ(names(h.events(), 10), std::vector<std::string>{"click"});
}

}  // namespace
}  // namespace zorv

namespace zorv {
namespace {

// Sends the focus request as a message with a call id, the way the program does, so the reply is
// checked along with the focus events.
TEST(ButtonControl, TheProgramsFocusCallMovesTheFocusFromAnotherButton) {
  FrameHarness h;
  h.show(
      {control("FilledButton", 10, {{"content", "First"}, {"on_focus", true}, {"on_blur", true}}),
       control("FilledButton", 11,
               {{"content", "Second"}, {"on_focus", true}, {"on_blur", true}})});
  h.tester.pressTab();
  h.tester.pressTab();
  h.tester.pressKey("Enter");
  // Removes what the Tabs and Enter caused, leaving the request below as the sole source of events
  // and replies.
  h.clearSent();
  h.receive(MessageAction::invokeControlMethod,
            {{"control_id", 10}, {"call_id", "c1"}, {"name", "focus"}, {"args", Value()}});
  h.pump();
  EXPECT_EQ(names(h.events(), 11), std::vector<std::string>{"blur"});
  EXPECT_EQ(names(h.events(), 10), std::vector<std::string>{"focus"});
  auto replies = h.sent(MessageAction::invokeControlMethod);
  // Exactly one reply is required before the first is read.
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(replies[0].body()->get("error").isNull());
}

}  // namespace
}  // namespace zorv

namespace zorv {
namespace {

TEST(ButtonControls, EachRendererSendsItsOwnEvents) {
  FrameHarness h;
  const ValueMap all{{"on_click", true}, {"on_hover", true}, {"on_long_press", true}};
  // Works on a copy of the shared subscriptions, so each button gets the same three listeners plus
  // its own properties.
  auto with = [&](ValueMap extra) {
    ValueMap m = all;
    for (const auto& [k, v] : extra) m.set(k, v);
    return m;
  };
  h.show({control("IconButton", 10, with({{"icon", 0x10000}})),
          control("CupertinoButton", 11, with({{"content", "iOS"}})),
          control("FloatingActionButton", 12, with({{"content", "Fab"}}))});
  for (std::int64_t id : {10, 11, 12}) {
    // The iOS-style button has no Material surface, so its centre comes from the control's box.
    const ui::Offset at = materialOrBox(h, id).center();
    h.tester.hoverAt(at);
    h.tester.tapAt(at);
    h.tester.longPressAt(at);
    h.tester.moveMouseOut();
    // The pause ends one button's gestures before the next button's begin.
    h.pump(std::chrono::seconds(1));
  }
  const auto events = h.events();
  EXPECT_EQ(names(events, 10), (std::vector<std::string>{"hover", "click", "long_press", "hover"}));
  // This button subscribes to hover as well, yet it sends none.
  EXPECT_EQ(names(events, 11), (std::vector<std::string>{"click", "long_press"}));
  // The floating button knows presses only: a long hold released is one more press.
  EXPECT_EQ(names(events, 12), (std::vector<std::string>{"click", "click"}));
}

// A theme change moves the views to a new place in the tree (their state travels with their
// keys); a button that moves must not take that for a press.
TEST(ButtonControl, MovingWithTheViewsIsNoPress) {
  FrameHarness h;
  h.show({control("FilledButton", 10, {{"content", "A"}, {"on_click", true}}),
          control("IconButton", 11, {{"icon", 0x10000}, {"on_click", true}})});
  // Changing the theme mode on control 1 triggers the move; the second that follows lets the
  // change finish.
  h.setProperty(1, "theme_mode", "dark");
  h.pump(std::chrono::seconds(1));
  EXPECT_TRUE(h.events("click").empty());
  // A real tap afterwards must give exactly one click, which shows that the moved button still
  // listens and that the move left no pending press.
  h.tester.tapAt(h.rectOf(10).center());
  EXPECT_EQ(h.events("click").size(), 1u);
}

}  // namespace
}  // namespace zorv
