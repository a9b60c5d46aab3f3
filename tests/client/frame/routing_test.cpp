// The page's route: the start route (the platform's default or a captured deep link), routes
// the platform pushes while the page runs, the "push_route" method, and what reaches the
// Python program (registration first, then one change report per distinct route).

#include <gtest/gtest.h>

#include <any>
#include <stdexcept>

#include "client/launcher/launcher.h"
#include "client/src/routing/deep_linking.h"
#include "client/src/routing/route_parser.h"
#include "client/src/zorv_app.h"
#include "support/frame_harness.h"
#include "toolkit/widgets/binding.h"

namespace zorv {
namespace {

using testing::control;
using testing::FrameHarness;

// Deep-link capture is process-wide: every test starts without one.
class Routing : public ::testing::Test {
 protected:
  void SetUp() override { resetCapture(); }
  void TearDown() override { resetCapture(); }
  static void resetCapture() {
    ZorvDeepLinkingBootstrap::markRouterReady();
    ZorvDeepLinkingBootstrap::takeCapturedRoute();
  }
};

std::string registeredRoute(FrameHarness& h) {
  auto registrations = h.sent(MessageAction::registerClient);
  if (registrations.size() != 1) return "<" + std::to_string(registrations.size()) + " sent>";
  return registrations[0].body()->get("page").asMap()->get("route").asString();
}

// The route changes the program heard of, in order: each is a write-back of the page's
// "route" followed by a "route_change" event carrying the same route.
std::vector<std::string> routeChanges(FrameHarness& h) {
  std::vector<std::string> routes;
  for (const Message& m : h.sent()) {
    const ValueMap& body = *m.body();
    if (m.action() == MessageAction::updateControl) {
      const Value route = body.get("props").asMap()->get("route");
      if (route.isNull()) continue;
      EXPECT_EQ(body.get("id").asInt(), 1);
      routes.push_back(route.asString());
    } else if (m.action() == MessageAction::controlEvent) {
      if (body.get("name").asString() != "route_change") continue;
      EXPECT_EQ(body.get("target").asInt(), 1);
      EXPECT_FALSE(routes.empty());
      if (!routes.empty()) {
        EXPECT_EQ(body.get("data").asMap()->get("route").asString(), routes.back());
      }
    }
  }
  return routes;
}

void pushRoute(FrameHarness& h, const std::string& route) {
  h.backend()->page()->invokeMethod("push_route", Value::map({{"route", route}}),
                                    std::chrono::seconds(1));
  h.pump();
}

TEST(RouteNormalisation, KeepsThePathQueryFragmentAndStateOnly) {
  struct Case {
    const char* pushed;
    const char* normal;
  };
  const Case cases[] = {
      {"", "/"},
      {"/", "/"},
      {"/settings", "/settings"},
      {"/a/b?x=1&y=2#top", "/a/b?x=1&y=2#top"},
      {"ambrel://app.example/items/4?sort=asc", "/items/4?sort=asc"},
      {"https://example.com", "/"},
      {"?tab=2", "/?tab=2"},
      {"/a?#", "/a"},  // empty query and fragment are dropped
      {"/my items", "/my%20items"},
      {"/bad%zzescape", "/"},       // not a URI
      {"http://host:port/x", "/"},  // not a URI either
      {"1http://x/y", "/"},         // a scheme starts with a letter
  };
  for (const Case& c : cases) {
    ui::RouteInformation normal = normalize(ui::RouteInformation{.uri = c.pushed, .state = 7});
    EXPECT_EQ(normal.uri, c.normal) << "pushed " << c.pushed;
    ASSERT_TRUE(normal.state.has_value()) << c.pushed;
    EXPECT_EQ(std::any_cast<int>(normal.state), 7) << c.pushed;
  }
}

TEST(RouteParser, RouteTextsRoundTripThroughRouteInformation) {
  RouteParser parser;
  for (const char* route : {"/", "/settings", "/a?x=1#f", "app://host/p"}) {
    EXPECT_EQ(parser.parseRouteInformation(parser.restoreRouteInformation(route)), route);
  }
  EXPECT_EQ(parser.restoreRouteInformation("/bad%z").uri, "/");
}

TEST_F(Routing, TheDefaultRouteRegistersAndEachNewRouteIsReportedOnce) {
  FrameHarness h;
  h.mount();
  EXPECT_EQ(registeredRoute(h), "/");
  h.registerPage({control("Text", 10, {{"value", "home"}})});

  pushRoute(h, "/settings");
  pushRoute(h, "/settings");  // the route it has: nothing
  pushRoute(h, "/");
  EXPECT_EQ(routeChanges(h), (std::vector<std::string>{"/settings", "/"}));
  EXPECT_EQ(h.backend()->route(), "/");
  // The page's current route goes back to the platform after the frame.
  EXPECT_EQ(h.tester.platform().reportedRouteInformation().uri, "/");
}

TEST_F(Routing, ARoutePushedByThePlatformIsNormalisedAndReported) {
  FrameHarness h;
  h.show({control("Text", 10, {{"value", "home"}})});
  h.diagnostics.clear();

  h.tester.platform().sendPushRouteInformation({.uri = "ambrel://x/items?id=3"});
  h.pump();
  EXPECT_EQ(routeChanges(h), (std::vector<std::string>{"/items?id=3"}));
  EXPECT_NE(std::find(h.diagnostics.begin(), h.diagnostics.end(),
                      "ZorvRouteInformationProvider.didPushRouteInformation: "
                      "ambrel://x/items?id=3 -> /items?id=3"),
            h.diagnostics.end());
  // The same place again, written otherwise, is no change.
  h.tester.platform().sendPushRouteInformation({.uri = "/items?id=3#"});
  h.pump();
  EXPECT_EQ(routeChanges(h).size(), 1u);
}

TEST_F(Routing, TheFirstNonEmptyLinkBeforeThePageBecomesItsFirstRoute) {
  FrameHarness h;
  ZorvDeepLinkingBootstrap::install();
  ASSERT_TRUE(ZorvDeepLinkingBootstrap::installed());
  h.tester.platform().sendPushRouteInformation({.uri = ""});  // not captured
  h.tester.platform().sendPushRouteInformation({.uri = "ambrel://open/orders/7"});
  h.tester.platform().sendPushRouteInformation({.uri = "/later"});  // the first one stays

  h.mount();
  EXPECT_EQ(registeredRoute(h), "/orders/7");
  // The page took the link and listens itself from now on.
  EXPECT_FALSE(ZorvDeepLinkingBootstrap::installed());
  EXPECT_FALSE(ZorvDeepLinkingBootstrap::takeCapturedRoute().has_value());
  h.registerPage({control("Text", 10, {{"value", "orders"}})});
  h.tester.platform().sendPushRouteInformation({.uri = "/later"});
  h.pump();
  EXPECT_EQ(routeChanges(h), (std::vector<std::string>{"/later"}));
}

// A window that never becomes ready: the launcher stays in its preparation.
class UnreadyWindow : public DesktopWindow {
 public:
  ui::Future<void> ensureInitialized() override { return ready.future(); }
  ui::Future<void> waitUntilReadyToShow() override { return ready.future(); }
  ui::Future<void> show() override { return ui::readyFuture(); }
  ui::Future<void> focus() override { return ui::readyFuture(); }
  ui::Promise<void> ready;
};

TEST_F(Routing, TheLaunchersEntryCapturesLinksFromTheStart) {
  FrameHarness h;
  Launcher::Platform platform;
  auto window = std::make_shared<UnreadyWindow>();
  platform.window = window;
  platform.getenv = [](const char*) -> const char* { return nullptr; };
  Launcher launcher(std::move(platform));
  launcher.main({"tcp://localhost:8550"});
  EXPECT_TRUE(ZorvDeepLinkingBootstrap::installed());
  h.tester.platform().sendPushRouteInformation({.uri = "/from-the-link"});
  auto captured = ZorvDeepLinkingBootstrap::takeCapturedRoute();
  ASSERT_TRUE(captured.has_value());
  EXPECT_EQ(captured->uri, "/from-the-link");
  // Ends the preparation that waited for the window, so that nothing is left suspended.
  window->ready.fail(std::make_exception_ptr(std::runtime_error("the test is over")));
  h.pump();
}

TEST_F(Routing, AnEmptyLinkIsNotCapturedAndThePageStartsAtTheDefaultRoute) {
  FrameHarness h;
  ZorvDeepLinkingBootstrap::install();
  h.tester.platform().sendPushRouteInformation({.uri = ""});
  EXPECT_FALSE(ZorvDeepLinkingBootstrap::takeCapturedRoute().has_value());
  h.tester.platform().setDefaultRoute("/home?x=%zz");  // unparsable: the root
  h.mount();
  EXPECT_EQ(registeredRoute(h), "/");
}

TEST_F(Routing, AnEmbeddedPageKeepsItsRoutesToItself) {
  FrameHarness h;
  ZorvDeepLinkingBootstrap::install();
  h.tester.platform().sendPushRouteInformation({.uri = "/captured"});
  ZorvBackendOptions options = h.options();
  options.controlId = 42;  // the control that embeds this application
  h.tester.pumpWidget(ui::make<ZorvApp>(options));
  h.pump();
  h.pump();
  EXPECT_EQ(registeredRoute(h), "/");
  // The link stays for the top-level page.
  EXPECT_TRUE(ZorvDeepLinkingBootstrap::installed());
  h.registerPage({control("Text", 10, {{"value", "inner"}})});
  h.tester.platform().sendPushRouteInformation({.uri = "/elsewhere"});
  h.pump();
  EXPECT_TRUE(routeChanges(h).empty());
  pushRoute(h, "/inner");
  EXPECT_EQ(routeChanges(h), (std::vector<std::string>{"/inner"}));
}

}  // namespace
}  // namespace zorv
