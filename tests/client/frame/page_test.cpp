// The page: its theme modes, its own methods, keyboard and lifecycle events, and the stack of
// views with the pops reported to the Python program.

#include <gtest/gtest.h>

#include <fstream>

#include "client/src/controls/page_control.h"
#include "client/src/routing/view_stack.h"
#include "support/frame_harness.h"
#include "toolkit/material/theme.h"
#include "toolkit/widgets/binding.h"

namespace zorv {
namespace {

using testing::control;
using testing::FrameHarness;

// A Value holds its list through a shared pointer, so the items are moved into a new shared list
// here.
Value list(ValueList items) {
  return Value(std::make_shared<ValueList>(std::move(items)));
}

// Reads the theme from the control's own place in the tree, so a theme set anywhere above it, by
// the page or by a container, is taken into account.
ui::Brightness brightnessAt(FrameHarness& h, std::int64_t id) {
  ui::Element& e = h.tester.element(h.findControl(id));
  return ui::Theme::of(e).brightness();
}

TEST(PageControl, ThemeModeDarkWithoutADarkThemeUsesTheThemeParsedDark) {
  FrameHarness h;
  // There is no dark_theme here, so the page must build its dark look from "theme", keeping the
  // green seed and changing only the brightness.
  h.show({control("Text", 10, {{"value", "x"}})},
         {{"theme_mode", "dark"}, {"theme", Value::map({{"color_scheme_seed", "green"}})}});
  h.pump(std::chrono::milliseconds(300));  // past the theme change animation
  ui::Element& e = h.tester.element(h.findControl(10));
  const ui::ThemeData& theme = ui::Theme::of(e);
  EXPECT_EQ(theme.brightness(), ui::Brightness::dark);
  // The expected scheme is made from the same seed with dark brightness. A default dark theme
  // would be dark as well, but its primary colour would give it away.
  ui::ThemeData expected(
      ui::ThemeData::Options{.seed = ui::Color(0xFF4CAF50u), .brightness = ui::Brightness::dark});
  EXPECT_EQ(theme.colorScheme.primary(), expected.colorScheme.primary());
  // The page is drawn on the dark surface.
  EXPECT_EQ(h.pixelAt(ui::Offset(700, 500)), expected.colorScheme.surface());

  h.setProperty(1, "theme_mode", "light");
  h.pump(std::chrono::milliseconds(300));
  EXPECT_EQ(brightnessAt(h, 10), ui::Brightness::light);
}

TEST(PageControl, AControlsOwnThemeModeAppliesToItsSubtree) {
  FrameHarness h;
  // The page sets no mode, so only the container can make the text below it dark. No time has to
  // pass first, because the subtree starts out with this theme and does not change to it.
  h.show({control("Container", 10,
                  {{"theme_mode", "dark"}, {"content", control("Text", 11, {{"value", "x"}})}})});
  EXPECT_EQ(brightnessAt(h, 11), ui::Brightness::dark);
}

// The arguments default to an empty map for methods that take none. The future settles only after
// frames are pumped.
ui::Future<Value> invoke(FrameHarness& h, const std::string& name, Value args = Value::map({})) {
  return h.backend()->page()->invokeMethod(name, args, std::chrono::seconds(1));
}

TEST(PageControl, MethodsAnswerDeviceInfoScreenshotsAndUnknownNames) {
  FrameHarness h;
  h.show({control("Container", 10, {{"width", 20}, {"height", 20}, {"bgcolor", "red"}})});
  // An unknown name must come back as an error that repeats the name, so that the caller does not
  // wait for its timeout.
  auto unknown = invoke(h, "fly");
  h.pump();
  ASSERT_TRUE(unknown.hasError());
  EXPECT_EQ(unknown.errorMessage(), "Unknown Page method: fly");

  // Screenshots only when enabled.
  auto none = invoke(h, "take_screenshot", Value::map({{"delay", 0}}));
  h.pump();
  // While screenshots are disabled the call succeeds with null, which the program can tell apart
  // from an error.
  EXPECT_TRUE(none.isReady() && none.get().isNull());
  h.setProperty(1, "enable_screenshots", true);
  auto shot = invoke(h, "take_screenshot", Value::map({{"delay", 0}}));
  // Advances the clock, so that even a delay of zero can elapse before the picture is taken.
  h.pump(std::chrono::milliseconds(1));
  ASSERT_TRUE(shot.isReady());
  ASSERT_TRUE(shot.get().isBytes());
  const Bytes& png = shot.get().asBytes();
  // A PNG signature is 8 bytes long, so this rules out an empty picture and also keeps the read of
  // bytes 1 to 3 below within bounds.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(png.data()) + 1, 3), "PNG");
}

TEST(PageControl, DeviceInfoComesFromTheReleaseFile) {
  std::string path = ::testing::TempDir() + "/os-release";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before deviceInfo() reads it. The lines cover double quotes, no quotes, a comment and single
  // quotes.
  std::ofstream(path) << "NAME=\"Debian GNU/Linux\"\nID=debian\n# comment\nVERSION_ID='12'\n";
  MapPtr info = PageControl::deviceInfo(path);
  // Keys are turned to lower case and the surrounding quotes are removed: VERSION_ID='12' becomes
  // version_id with the text 12.
  EXPECT_EQ(info->get("name").asString(), "Debian GNU/Linux");
  EXPECT_EQ(info->get("id").asString(), "debian");
  EXPECT_EQ(info->get("version_id").asString(), "12");
  // A key that the file does not have is null and not an empty string. The locales are there
  // although the file says nothing of them.
  EXPECT_TRUE(info->get("build_id").isNull());
  EXPECT_TRUE(info->get("locales").isList());
}

TEST(PageControl, KeyboardAndLifecycleEventsGoToThePage) {
  FrameHarness h;
  h.show({}, {{"on_keyboard_event", true}});
  h.tester.pressKey("Shift Left");  // a modifier alone sends nothing
  // The modifier travels as a flag of the key it is held with, so the two presses give one event:
  // key "A" with shift true and ctrl false.
  h.tester.pressKey("A", ui::KeyModifiers::shift, "A");
  auto keys = h.events("keyboard_event");
  ASSERT_EQ(keys.size(), 1u);
  const ValueMap& key = *keys[0].data.asMap();
  EXPECT_EQ(key.get("key").asString(), "A");
  EXPECT_TRUE(key.get("shift").asBool());
  EXPECT_FALSE(key.get("ctrl").asBool());

  // The toolkit's "hidden" state goes to the program under the name "hide". The properties given
  // above ask for keyboard events only, and this one is sent all the same.
  h.tester.binding().onLifecycleChanged(ui::AppLifecycle::hidden);
  auto states = h.events("app_lifecycle_state_change");
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].data.asMap()->get("state").asString(), "hide");
}

// The stack logic on its own: which views show, and which pops are new to the program.
TEST(ViewStack, PopsAreShownAtOnceReportedOnceAndForgottenWithTheirViews) {
  // Makes view controls without a backend, which is enough here because the stack works from their
  // ids and properties.
  auto view = [](std::int64_t id, ValueMap props) {
    ValueMap m{{"_c", "View"}, {"_i", id}};
    for (auto& [k, v] : props) m.set(k, v);
    return Control::fromMap(m, nullptr);
  };
  ControlPtr home = view(3, {{"route", "/"}});
  ControlPtr settings = view(4, {{"route", "/settings"}});
  ControlPtr guarded = view(5, {{"route", "/guarded"}, {"on_confirm_pop", true}});
  ControlPtr unnamed = view(6, {});
  ViewStack stack;
  // A view without a route is known by its id as text, so it can still be marked and reported like
  // the others.
  EXPECT_EQ(ViewStack::routeOf(*unnamed), "6");
  EXPECT_EQ(stack.visibleViews({home, settings}).size(), 2u);

  // System back pops the top view here; the program hears of it once.
  EXPECT_EQ(stack.handleSystemBack({home, settings}), "/settings");
  // markPopped gives two answers: its result says whether the pop is new to the program, and
  // rebuild whether the visible views change. It sets rebuild on each call, so the true from the
  // first call does not linger after the second.
  bool rebuild = false;
  EXPECT_TRUE(stack.markPopped("/settings", rebuild));
  EXPECT_TRUE(rebuild);
  EXPECT_FALSE(stack.markPopped("/settings", rebuild));
  EXPECT_FALSE(rebuild);
  // The program's list still holds the settings view; only the mark hides it until the program
  // removes it.
  EXPECT_EQ(stack.visibleViews({home, settings}), std::vector<ControlPtr>{home});
  // The program removes the view: the route leaves both sets.
  stack.visibleViews({home});
  // Forgetting matters because the marks go by route: a route left in the set would hide a view
  // that the program opens there again later.
  EXPECT_TRUE(stack.popped().empty());
  EXPECT_TRUE(stack.reported().empty());

  // Back is not handled here for a single view, a view that cannot pop, or one that asks.
  EXPECT_EQ(stack.handleSystemBack({home}), "");
  EXPECT_EQ(stack.handleSystemBack({home, guarded}), "");
  // The settings route was forgotten above, so the empty answer below comes from can_pop and not
  // from the earlier pop.
  settings->update(ValueMap{{"can_pop", false}}, false);
  EXPECT_EQ(stack.handleSystemBack({home, settings}), "");
}

TEST(PageControl, SystemBackShowsTheViewBelowAndSendsViewPop) {
  FrameHarness h;
  h.mount();
  // The views travel in the patch of the registration answer, because this test needs two of them
  // with routes of their own.
  auto patch = std::make_shared<ValueMap>();
  patch->set("views",
             list({control("View", 3,
                           {{"route", "/"},
                            {"controls", list({control("Text", 10, {{"value", "home"}})})}}),
                   control("View", 4,
                           {{"route", "/settings"},
                            {"controls", list({control("Text", 11, {{"value", "settings"}})})}})}));
  // Drops what was sent while mounting, so the events counted later belong to what happens from
  // here on.
  h.clearSent();
  h.receive(MessageAction::registerClient,
            ValueMap{{"session_id", "s1"}, {"page_patch", Value(patch)}, {"error", Value()}});
  EXPECT_TRUE(h.tester.any(ui::find::text("settings")));
  h.tester.binding().onSystemBack();
  h.pump();
  // The program has not answered yet and its list still holds both views; the client takes the top
  // one away by itself.
  EXPECT_TRUE(h.tester.any(ui::find::text("home")));
  EXPECT_FALSE(h.tester.any(ui::find::text("settings")));
  auto pops = h.events("view_pop");
  ASSERT_EQ(pops.size(), 1u);
  // The event goes to the page, control 1, and names the view by its route; it is not sent to view
  // 4.
  EXPECT_EQ(pops[0].target, 1);
  EXPECT_EQ(pops[0].data.asMap()->get("route").asString(), "/settings");
}

}  // namespace
}  // namespace zorv

namespace zorv {
namespace {

TEST(PageControl, AGuardedViewAsksTheProgramBeforeItGoes) {
  testing::FrameHarness h;
  h.mount();
  // can_pop set to false keeps back from simply popping the view. Whether it then asks depends on
  // the on_confirm_pop that the caller passes in.
  auto views = [](ValueMap top) {
    top.set("route", "/guarded");
    top.set("can_pop", false);
    top.set("controls", Value::list({testing::control("Text", 11, {{"value", "guarded"}})}));
    return Value::list({testing::control("View", 3, {{"route", "/"}}),
                        testing::control("View", 4, std::move(top))});
  };
  auto patch = std::make_shared<ValueMap>();
  patch->set("views", views({{"on_confirm_pop", true}}));
  h.clearSent();
  h.receive(MessageAction::registerClient,
            ValueMap{{"session_id", "s1"}, {"page_patch", Value(patch)}, {"error", Value()}});
  // The answers below are method calls on this control, which is how the program replies to
  // confirm_pop.
  ControlPtr guarded = h.backend()->controlIndex().get(4);

  // Back asks; "no" keeps the view.
  h.tester.binding().onSystemBack();
  // The question goes out during the back call itself, so no frame is needed before the check. It
  // is addressed to the view, 4, whereas view_pop goes to the page.
  ASSERT_EQ(h.events("confirm_pop").size(), 1u);
  EXPECT_EQ(h.events("confirm_pop")[0].target, 4);
  guarded->invokeMethod("confirm_pop", Value::map({{"should_pop", false}}),
                        std::chrono::seconds(1));
  h.pump();
  EXPECT_TRUE(h.tester.any(ui::find::text("guarded")));
  // A refusal is not reported as a pop, so the program's list and the screen stay in step.
  EXPECT_TRUE(h.events("view_pop").empty());

  // Back asks again; "yes" pops it and tells the program.
  h.tester.binding().onSystemBack();
  // The "no" has closed the first question; if it were still pending, this second back could not
  // ask a new one.
  EXPECT_EQ(h.events("confirm_pop").size(), 2u);
  guarded->invokeMethod("confirm_pop", Value::map({{"should_pop", true}}), std::chrono::seconds(1));
  // Runs frames until nothing more is scheduled, so that a view still on its way out is gone
  // before the check.
  h.tester.pumpAndSettle();
  EXPECT_FALSE(h.tester.any(ui::find::text("guarded")));
  // Two questions but one pop: only the "yes" is reported.
  ASSERT_EQ(h.events("view_pop").size(), 1u);
  EXPECT_EQ(h.events("view_pop")[0].data.asMap()->get("route").asString(), "/guarded");
}

TEST(PageControl, AnUnansweredConfirmationTimesOutAndTheViewStays) {
  testing::FrameHarness h;
  h.mount();
  auto patch = std::make_shared<ValueMap>();
  patch->set(
      "views",
      Value::list(
          {testing::control("View", 3, {{"route", "/"}}),
           testing::control(
               "View", 4, {{"route", "/guarded"}, {"can_pop", false}, {"on_confirm_pop", true}})}));
  h.receive(MessageAction::registerClient,
            ValueMap{{"session_id", "s1"}, {"page_patch", Value(patch)}, {"error", Value()}});
  ControlPtr guarded = h.backend()->controlIndex().get(4);
  h.tester.binding().onSystemBack();
  // Moves the test clock by 301 seconds in one step, past the time the view waits for an answer.
  h.pump(std::chrono::seconds(301));
  // The answer comes too late: nobody waits for it any more (the view's scroll wrapper still
  // takes method calls, and ignores this one), and the view stays.
  auto late = guarded->invokeMethod("confirm_pop", Value::map({{"should_pop", true}}),
                                    std::chrono::milliseconds(10));
  // Goes beyond the call's own limit of 10 ms, so the late call is settled either way and does not
  // hang on after the test.
  h.pump(std::chrono::milliseconds(20));
  EXPECT_TRUE(late.isReady());
  EXPECT_TRUE(h.events("view_pop").empty());
  // The count is taken before the next back and compared with one more, so the check is about the
  // new question alone. A question still pending after the timeout would block it.
  const std::size_t asked = h.events("confirm_pop").size();
  h.tester.binding().onSystemBack();
  h.pump();
  EXPECT_EQ(h.events("confirm_pop").size(), asked + 1) << "the view is still there to ask again";
}

}  // namespace
}  // namespace zorv

namespace zorv {
namespace {

TEST(PageControl, TheStartupScreenCoversThePageUntilItsViewsArrive) {
  testing::FrameHarness::Setup setup;
  // The harness takes its setup when it is constructed, so the flag has to be set before that.
  setup.showAppStartupScreen = true;
  testing::FrameHarness h(setup);
  // Mounts the application without registering the page, which leaves it in the state before any
  // view has come.
  h.mount();
  EXPECT_TRUE(h.tester.any(ui::find::text("Getting things ready…")));
  // The same message that brings the views takes the startup screen away, so the two are never
  // waited for separately here.
  h.registerPage({testing::control("Text", 10, {{"value", "arrived"}})});
  EXPECT_FALSE(h.tester.any(ui::find::text("Getting things ready…")));
  EXPECT_TRUE(h.tester.any(ui::find::text("arrived")));
}

}  // namespace
}  // namespace zorv
