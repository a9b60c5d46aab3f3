// The page's views as a navigation stack: transitions, back with and without guards, the
// page's overlay and dialogs on the top view, drawers opened by method, the loading overlay.

#include <gtest/gtest.h>

#include "support/frame_harness.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/hardware_keyboard.h"

namespace zorv {
namespace {

using testing::control;
using testing::FrameHarness;

// The text gets ten times the view's id, so view 3 holds text 30 and view 4 text 40. Other ids in
// the same test must keep clear of these.
Value textView(std::int64_t id, const std::string& route, const std::string& text,
               ValueMap props = {}) {
  props.set("route", route);
  props.set("controls", Value::list({control("Text", id * 10, {{"value", text}})}));
  return control("View", id, std::move(props));
}

// The views travel in the page patch of a registration answer whose error is null. Sent messages
// are cleared first, so later event counts start from this registration. Mount the harness before
// calling it.
void registerViews(FrameHarness& h, ValueList views, ValueMap page = {}) {
  auto patch = std::make_shared<ValueMap>(std::move(page));
  patch->set("views", Value(std::make_shared<ValueList>(std::move(views))));
  h.clearSent();
  h.receive(MessageAction::registerClient,
            ValueMap{{"session_id", "s1"}, {"page_patch", Value(patch)}, {"error", Value()}});
}

// The plain finder leaves out offstage elements, so a view covered by another counts as not shown
// even if it is still in the tree.
bool shows(FrameHarness& h, const std::string& text) {
  return h.tester.any(ui::find::text(text));
}

TEST(Views, TheFirstViewsAreThereAtOnceALaterOneSlidesInAndBackSlidesItOut) {
  FrameHarness h;
  h.mount();
  registerViews(h, {textView(3, "/", "home")});
  EXPECT_TRUE(shows(h, "home")) << "no entrance transition for the first stack";

  h.setProperty(1, "views",
                Value::list({textView(3, "/", "home"), textView(4, "/settings", "settings")}));
  // 150 ms falls inside the transition, where both views are drawn. The 200 ms pumped afterwards
  // make 350 in total, which is past its end.
  h.pump(std::chrono::milliseconds(150));
  EXPECT_TRUE(shows(h, "home")) << "the view below is still seen halfway";
  EXPECT_TRUE(shows(h, "settings"));
  h.pump(std::chrono::milliseconds(200));
  EXPECT_FALSE(shows(h, "home")) << "covered once the transition is over";

  // Back slides the view out on the client and reports it, while the program's list still holds
  // both views.
  h.tester.binding().onSystemBack();
  h.pump();
  ASSERT_EQ(h.events("view_pop").size(), 1u);
  h.tester.pumpAndSettle();
  EXPECT_TRUE(shows(h, "home"));
  EXPECT_FALSE(shows(h, "settings"));

  // A second back before the program drops the view reports nothing more, and with one
  // view left back is not the page's to handle.
  h.tester.binding().onSystemBack();
  h.pump();
  // Events add up since registration, so a count still at 1 means the second back sent nothing.
  EXPECT_EQ(h.events("view_pop").size(), 1u);
  // The program drops the view; pushing the same route again shows it again.
  h.setProperty(1, "views", Value::list({textView(3, "/", "home")}));
  // The new view has id 5 but reuses the route "/settings" that was popped before. The shorter
  // list has to arrive first, so that the route counts as new again. The text "again" tells this
  // view from the old one.
  h.setProperty(1, "views",
                Value::list({textView(3, "/", "home"), textView(5, "/settings", "again")}));
  h.tester.pumpAndSettle();
  EXPECT_TRUE(shows(h, "again"));
}

TEST(Views, AViewThatAsksButMayPopGoesWithoutAQuestion) {
  FrameHarness h;
  h.mount();
  // can_pop is not set here, and on_confirm_pop alone does not hold the view back.
  registerViews(
      h, {textView(3, "/", "home"), textView(4, "/asks", "asks", {{"on_confirm_pop", true}})});
  h.tester.binding().onSystemBack();
  h.tester.pumpAndSettle();
  EXPECT_TRUE(h.events("confirm_pop").empty());
  ASSERT_EQ(h.events("view_pop").size(), 1u);
  // The event names the popped view by its route.
  EXPECT_EQ(h.events("view_pop")[0].data.asMap()->get("route").asString(), "/asks");
  EXPECT_FALSE(shows(h, "asks"));
}

TEST(Views, AViewThatCannotPopStaysWithoutAQuestionWhenItDoesNotAsk) {
  FrameHarness h;
  h.mount();
  // The reverse of the test above: can_pop is false and nobody is asked, so back has no effect and
  // neither event is sent.
  registerViews(h,
                {textView(3, "/", "home"), textView(4, "/stuck", "stuck", {{"can_pop", false}})});
  h.tester.binding().onSystemBack();
  h.tester.pumpAndSettle();
  EXPECT_TRUE(h.events("confirm_pop").empty());
  EXPECT_TRUE(h.events("view_pop").empty());
  EXPECT_TRUE(shows(h, "stuck"));
}

TEST(Views, OverlayAndDialogsShowOnlyInTheTopView) {
  FrameHarness h;
  h.mount();
  // The text inside a holder has the holder's id plus one: 51 in the overlay and 61 in the
  // dialogs. The change further down addresses 51.
  auto holder = [](std::int64_t id, const std::string& text) {
    return control("Overlay", id,
                   {{"controls", Value::list({control("Text", id + 1, {{"value", text}})})}});
  };
  registerViews(h, {textView(3, "/", "home"), textView(4, "/top", "top")},
                {{"_overlay", holder(50, "overlaid")}, {"_dialogs", holder(60, "dialog")}});
  h.tester.pumpAndSettle();
  // Counting offstage elements too is what proves the point: a copy built into the covered "home"
  // view would make this 2, though it could not be seen.
  EXPECT_EQ(h.tester.elements(ui::find::text("overlaid").includingOffstage()).size(), 1u);
  EXPECT_EQ(h.tester.elements(ui::find::text("dialog").includingOffstage()).size(), 1u);
  EXPECT_TRUE(shows(h, "overlaid"));

  // A change of the overlay alone reaches the top view.
  h.setProperty(51, "value", Value("changed"));
  EXPECT_TRUE(shows(h, "changed"));

  // Without the dialogs holder there is no page layer at all.
  h.setProperty(1, "_dialogs", Value());
  // The overlay disappears although "_overlay" is still set, so the page layer depends on the
  // dialogs holder being present.
  EXPECT_FALSE(shows(h, "changed"));
}

TEST(Views, DrawersOpenByMethodAndTellTheirControlWhenTheyClose) {
  FrameHarness h;
  h.mount();
  registerViews(h, {control("View", 3,
                            {{"route", "/"},
                             {"drawer", control("Drawerish", 7)},
                             {"end_drawer", control("Drawerish", 8)}})});
  ControlPtr view = h.backend()->controlIndex().get(3);
  // No renderer knows the type "Drawerish", so its error text serves as a visible marker. Both
  // drawers show the same text, and only their ids, 7 and 8, tell them apart.
  const std::string unknown = "Unknown control: Drawerish";
  EXPECT_FALSE(shows(h, unknown)) << "closed drawers are not drawn";

  // The slot shows whatever the renderer factory makes of the drawer's type, sliding in.
  view->invokeMethod("show_drawer", Value(), std::chrono::seconds(1));
  // This pump builds the first frame of the slide, before any time has passed, so the drawer's
  // right edge is still at about 0.
  h.pump();
  ASSERT_EQ(h.tester.elements(ui::find::text(unknown)).size(), 1u);
  // During the slide the left edge runs from minus this width up to 0. After 120 ms it is
  // somewhere between; after 270 ms in total it has arrived.
  const double width = h.rectOf(7).width();
  EXPECT_NEAR(h.rectOf(7).right, 0, 1.0) << "starts just off the left edge";
  h.pump(std::chrono::milliseconds(120));
  EXPECT_GT(h.rectOf(7).left, -width);
  EXPECT_LT(h.rectOf(7).left, 0);
  h.pump(std::chrono::milliseconds(150));
  EXPECT_NEAR(h.rectOf(7).left, 0, 1e-9) << "the start drawer sits on the left edge";

  // A tap beside the drawer closes it and tells the drawer's control once it has gone.
  h.tester.tapAt({790, 300});
  h.pump(std::chrono::milliseconds(100));
  EXPECT_TRUE(shows(h, unknown)) << "still sliding out";
  EXPECT_TRUE(h.events("dismiss").empty());
  h.tester.pumpAndSettle();
  EXPECT_FALSE(shows(h, unknown));
  auto dismissed = h.events("dismiss");
  ASSERT_EQ(dismissed.size(), 1u);
  EXPECT_EQ(dismissed[0].target, 7);
  // Closing a closed drawer says nothing more.
  view->invokeMethod("close_drawer", Value(), std::chrono::seconds(1));
  h.tester.pumpAndSettle();
  EXPECT_EQ(h.events("dismiss").size(), 1u);

  view->invokeMethod("show_end_drawer", Value(), std::chrono::seconds(1));
  h.tester.pumpAndSettle();
  // The test surface is 800 wide, so a right edge at 800 means the drawer touches the border.
  EXPECT_NEAR(h.rectOf(8).right, 800, 1e-9) << "the end drawer sits on the right edge";
  view->invokeMethod("close_end_drawer", Value(), std::chrono::seconds(1));
  h.pump();
  EXPECT_EQ(h.events("dismiss").size(), 1u) << "not before the drawer has slid out";
  h.tester.pumpAndSettle();
  EXPECT_FALSE(shows(h, unknown));
  // The list keeps growing through the test, so index 1 belongs to this close, and its target
  // shows that the end drawer's control was told.
  ASSERT_EQ(h.events("dismiss").size(), 2u);
  EXPECT_EQ(h.events("dismiss")[1].target, 8);

  // Escape closes the open drawer the same way: one "dismiss".
  view->invokeMethod("show_drawer", Value(), std::chrono::seconds(1));
  h.tester.pumpAndSettle();
  h.tester.pressKey(ui::Keys::escape);
  h.tester.pumpAndSettle();
  EXPECT_FALSE(shows(h, unknown));
  ASSERT_EQ(h.events("dismiss").size(), 3u);
  EXPECT_EQ(h.events("dismiss")[2].target, 7);
}

TEST(Views, SlotsShowTheirControlsThroughTheRendererFactory) {
  FrameHarness h;
  h.mount();
  registerViews(h, {control("View", 3,
                            {{"route", "/"},
                             {"appbar", control("AppBarish", 7)},
                             {"floating_action_button", control("Text", 8, {{"value", "fab"}})},
                             {"bottom_appbar", control("Text", 9, {{"value", "bottom"}})}})});
  EXPECT_TRUE(shows(h, "Unknown control: AppBarish"));
  // The position checks assume the 800 by 600 test surface: the top bar starts at 0 and the bottom
  // bar ends at 600.
  EXPECT_LT(h.rectOf(7).top, 1.0);
  EXPECT_GT(h.rectOf(9).bottom, 599.0) << "the bottom bar sits at the bottom";
  EXPECT_GT(h.rectOf(8).right, 700.0) << "the floating button floats at the end";
  EXPECT_LT(h.rectOf(8).bottom, h.rectOf(9).top) << "above the bottom bar";
}

TEST(Views, TheLoadingOverlayCoversAViewWhileTheSessionHasAnError) {
  FrameHarness::Setup setup;
  // The setting goes into the setup before the harness is built from it.
  setup.showAppStartupScreen = true;
  FrameHarness h(setup);
  h.mount();
  registerViews(h, {textView(3, "/", "home")});
  EXPECT_FALSE(shows(h, "Getting things ready…"));
  h.receive(MessageAction::sessionCrashed, ValueMap{{"message", "it broke"}});
  // Matched as a part of the text, so the check does not depend on what the overlay puts around
  // the message.
  EXPECT_TRUE(h.tester.any(ui::find::textContaining("it broke")));
}

}  // namespace
}  // namespace zorv
