// Page size, media, brightness, route and window reports: what lands in the page and window
// controls, which events the Python program gets, and when the first connection starts.

#include <gtest/gtest.h>

#include "client/src/utils/debouncer.h"
#include "support/session_harness.h"

namespace zorv {
namespace {

using testing::eventsIn;
using testing::SessionHarness;

std::vector<std::string> eventNames(const std::vector<Message>& sent) {
  std::vector<std::string> names;
  for (const auto& e : eventsIn(sent)) names.push_back(std::to_string(e.target) + ":" + e.name);
  return names;
}

PageMediaData mediaWithRatio(double ratio) {
  PageMediaData media;
  media.devicePixelRatio = ratio;
  media.padding.top = 24;
  return media;
}

TEST(PageEnvironmentTest, StartUpReportsArriveBeforeAndWithTheRegistration) {
  SessionHarness h;
  h.backend->updateBrightness(PlatformBrightness::dark);
  h.backend->updateMedia(mediaWithRatio(2));
  h.backend->onRouteUpdated("/");
  h.flush();
  EXPECT_TRUE(h.channels.empty());  // the route came first: wait for the size
  h.backend->updatePageSize(ui::Size(640, 480));
  h.flush();
  ASSERT_EQ(h.channels.size(), 1u);
  const ValueMap& page = *h.sent()[0].body()->get("page").asMap();
  EXPECT_EQ(page.get("platform_brightness").asString(), "dark");
  EXPECT_DOUBLE_EQ(page.get("width").asDouble(), 640);
  EXPECT_DOUBLE_EQ(page.get("media").asMap()->get("device_pixel_ratio").asDouble(), 2);
  EXPECT_EQ(page.get("route").asString(), "/");

  h.registerReply();
  // The first media and size reports raise no event; the first brightness report does.
  EXPECT_EQ(eventNames(h.sent()), (std::vector<std::string>{"1:platform_brightness_change"}));
}

TEST(PageEnvironmentTest, LaterChangesRaiseEvents) {
  SessionHarness h;
  h.startRegistered({{"window", Value::map({{"_c", "Window"}, {"_i", 2}, {"on_event", true}})}});
  h.backend->updatePageSize(ui::Size(1000, 700));
  h.backend->updateMedia(mediaWithRatio(1.5));
  h.backend->updateMedia(mediaWithRatio(1.5));
  h.backend->updateBrightness(PlatformBrightness::light);
  h.flush();
  // The window answers at once here, so its "resized" follows the page's "resize" directly.
  EXPECT_EQ(eventNames(h.sent()),
            (std::vector<std::string>{"1:resize", "2:event", "1:media_change", "1:media_change",
                                      "1:platform_brightness_change"}));
  auto events = eventsIn(h.sent());
  EXPECT_EQ(events[0].data.toString(), "{width: 1000.0, height: 700.0}");
  EXPECT_EQ(events[1].data.toString(), "{type: resized}");
  EXPECT_EQ(events[2].data.asMap()->get("device_pixel_ratio").asDouble(), 1.5);
  EXPECT_EQ(h.backend->page()->get<double>("width", 0), 1000);
  EXPECT_EQ(h.backend->pageSize(), ui::Size(1000, 700));
}

TEST(PageEnvironmentTest, WindowEventsNeedASubscription) {
  SessionHarness h;
  h.startRegistered();
  WindowState state;
  state.maximized = true;
  h.backend->onWindowEvent("maximize", state);
  auto window = h.backend->controlIndex().get(2);
  EXPECT_TRUE(window->get<bool>("maximized", false));
  auto sent = h.sent();
  ASSERT_EQ(sent.size(), 1u);  // the state, but no event: the window does not listen
  EXPECT_EQ(sent[0].action(), MessageAction::updateControl);

  window->update({{"on_event", true}}, false);
  h.backend->onWindowEvent("focus", state);
  EXPECT_EQ(eventsIn(h.sent()).back().data.toString(), "{type: focus}");
}

TEST(PageEnvironmentTest, RouteChangesAfterRegistration) {
  SessionHarness h;
  h.startRegistered();
  h.backend->onRouteUpdated("/settings");
  auto sent = h.sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(Value(sent[0].body()).toString(), "{id: 1, props: {route: /settings}}");
  EXPECT_EQ(Value(sent[1].body()).toString(),
            "{target: 1, name: route_change, data: {route: /settings}}");
  EXPECT_EQ(h.channels.size(), 1u);
  EXPECT_EQ(h.backend->route(), "/settings");
}

TEST(PageEnvironmentTest, MissingWindowManagerStillConnects) {
  SessionHarness h;
  h.window->fails = true;
  h.start();
  EXPECT_TRUE(h.backend->isPageSizeKnown());
  ASSERT_EQ(h.channels.size(), 1u);
  EXPECT_EQ(h.sent().size(), 1u);
}

TEST(PageEnvironmentTest, DebouncerReportsOnlyTheLastOfABurst) {
  ui::ManualClock clock;
  ui::ScopedClock scoped(clock);
  Debouncer debouncer(std::chrono::milliseconds(100));
  std::vector<int> ran;
  // A second of continuous resizing, one report every 20 ms.
  for (int i = 0; i < 50; ++i) {
    debouncer.run([&ran, i] { ran.push_back(i); });
    clock.pump(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(ran.empty());
  clock.pump(std::chrono::milliseconds(79));
  EXPECT_TRUE(ran.empty());
  clock.pump(std::chrono::milliseconds(1));
  EXPECT_EQ(ran, (std::vector<int>{49}));

  debouncer.run([&ran] { ran.push_back(-1); });
  debouncer.dispose();
  clock.pump(std::chrono::seconds(1));
  EXPECT_EQ(ran.size(), 1u);
}

}  // namespace
}  // namespace zorv
