/*
 * Drives sessions through registration, queued messages, patches, method calls, errors and
 * disposal, with the test playing the Python program. A test calls start() to get the registration
 * request out, answers with registerReply(), and compares the sent messages, the control tree and
 * the queue count. startRegistered() does both steps and forgets the messages so far, so later
 * checks see only what the test caused. Results that hang on a future need a flush of the manual
 * clock first.
 */
#include "client/src/zorv_backend.h"

#include <gtest/gtest.h>

#include "support/session_harness.h"

namespace zorv {
namespace {

using testing::SessionHarness;

// Keeps the order in which the map holds its keys, so comparing the result with a vector checks
// the order as well as the presence of the keys.
std::vector<std::string> keysOf(const Value& map) {
  return map.asMap()->keys();
}

TEST(ZorvBackendTest, PageAndWindowControlsExistFromTheStart) {
  SessionHarness h;
  auto page = h.backend->page();
  EXPECT_EQ(page->id(), 1);
  EXPECT_EQ(page->type(), "Page");
  // The window has the fixed id 2, as the page has 1. Other tests address both by number without
  // looking them up.
  auto window = h.backend->controlIndex().get(2);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->type(), "Window");
  EXPECT_EQ(window->parent(), page);
  EXPECT_TRUE(h.backend->isLoading());
  EXPECT_TRUE(h.channels.empty());  // nothing connects before the first size and route
}

TEST(ZorvBackendTest, RegistrationCarriesThePageInItsKeyOrder) {
  SessionHarness::Setup setup;
  // The path has three segments and the page name keeps the first two, so this becomes apps/demo.
  setup.pageUrl = "http://127.0.0.1:8550/apps/demo/extra/";
  SessionHarness h(setup);
  // Must be set before start(), during which the session reads the window state. The value differs
  // from the page width of 800, so a mix-up of the two would show.
  h.window->state.width = 1024;
  h.start("/home");
  ASSERT_EQ(h.channels.size(), 1u);
  EXPECT_EQ(h.channels[0]->address, setup.pageUrl);
  auto sent = h.sent();
  ASSERT_EQ(sent.size(), 1u);  // the reports made so far wait in the queue
  EXPECT_EQ(sent[0].action(), MessageAction::registerClient);
  const ValueMap& body = *sent[0].body();
  EXPECT_EQ(body.keys(), (std::vector<std::string>{"session_id", "page_name", "page"}));
  // No reply has assigned a session id yet, so the key is sent with a null value instead of being
  // left out.
  EXPECT_TRUE(body.get("session_id").isNull());
  EXPECT_EQ(body.get("page_name").asString(), "apps/demo");
  const Value& page = body.get("page");
  EXPECT_EQ(keysOf(page),
            (std::vector<std::string>{"route", "pwa", "web", "debug", "wasm", "test", "multi_view",
                                      "pyodide", "platform_brightness", "width", "height",
                                      "platform", "window", "media"}));
  const ValueMap& p = *page.asMap();
  EXPECT_EQ(p.get("route").asString(), "/home");
  EXPECT_EQ(p.get("platform").asString(), "linux");
  EXPECT_DOUBLE_EQ(p.get("width").asDouble(), 800);
  EXPECT_DOUBLE_EQ(p.get("height").asDouble(), 600);
  EXPECT_TRUE(p.get("media").isNull());  // no media report was made in this run
  EXPECT_DOUBLE_EQ(p.get("window").asMap()->get("width").asDouble(), 1024);
  EXPECT_EQ(keysOf(p.get("window")).front(), "maximized");
}

// The slashes at the ends count for nothing, and at most two segments are kept: /a/b/c/ splits
// into a, b and c and yields a/b.
TEST(ZorvBackendTest, PageNameRule) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {{"", ""},
               {"/", ""},
               {"/app/", "app"},
               {"/a/b/c/", "a/b"},
               {"zorv_7.sock", "zorv_7.sock"},
               {"/tmp/x.sock", "tmp/x.sock"}};
  for (const auto& c : cases) EXPECT_EQ(pageNameFromPath(c.path), c.name) << c.path;
  EXPECT_EQ(PageUri::parse("tcp://10.0.0.2:8550").scheme, "tcp");
  // Nothing follows the port, so the path is empty and the port is not taken for a part of it.
  EXPECT_EQ(PageUri::parse("tcp://10.0.0.2:8550").path, "");
  EXPECT_EQ(PageUri::parse("/tmp/zorv_1.sock").scheme, "");
}

TEST(ZorvBackendTest, QueuedMessagesFollowThePagePatchInRaisingOrder) {
  SessionHarness h;
  h.start();
  auto page = h.backend->page();
  page->update({{"on_custom", true}}, false);
  h.backend->triggerControlEvent(*page, "custom", 1);
  h.backend->triggerControlEventById(2, "second", 2);
  h.backend->updateControl(1, {{"value", 3}});
  EXPECT_EQ(h.sent().size(), 1u);  // only the registration request is out
  // The five are the page size and window state reports from start(), the two events, and the
  // update of value. Setting on_custom queued nothing.
  EXPECT_EQ(h.backend->queuedMessageCount(), 5u);

  // The page patch is merged (and its views told) before anything queued goes out.
  std::size_t sentWhenNotified = 0;
  // Each notification overwrites the sample, so the value checked below is from the last one
  // during the reply. Had the queue gone out first, it would be 6 instead of 1.
  auto listener = page->addListener([&] { sentWhenNotified = h.sent().size(); });
  h.registerReply({{"title", "Hello"}});
  page->removeListener(listener);
  EXPECT_EQ(sentWhenNotified, 1u);
  EXPECT_EQ(page->get<std::string>("title", ""), "Hello");
  EXPECT_FALSE(h.backend->isLoading());

  auto sent = h.sent();
  ASSERT_EQ(sent.size(), 6u);
  // The size report (page, then window state), then the events and the update as raised.
  EXPECT_EQ(sent[1].action(), MessageAction::updateControl);
  EXPECT_EQ(sent[1].body()->get("id").asInt(), 1);
  EXPECT_EQ(keysOf(sent[1].body()->get("props")), (std::vector<std::string>{"width", "height"}));
  EXPECT_EQ(sent[2].body()->get("id").asInt(), 2);
  EXPECT_EQ(sent[3].body()->get("name").asString(), "custom");
  EXPECT_EQ(sent[4].body()->get("name").asString(), "second");
  EXPECT_EQ(sent[5].action(), MessageAction::updateControl);
  EXPECT_EQ(sent[5].body()->get("props").asMap()->get("value").asInt(), 3);
  EXPECT_EQ(h.backend->queuedMessageCount(), 0u);
}

// A registration answered with an error text ends the loading state and shows the error, but sends
// nothing: the request stays the only message out.
TEST(ZorvBackendTest, RegistrationErrorLeavesTheQueueAlone) {
  SessionHarness h;
  h.start();
  h.backend->triggerControlEventById(1, "queued");
  h.registerReply({}, "Page not found");
  EXPECT_FALSE(h.backend->isLoading());
  EXPECT_EQ(h.backend->error(), "Page not found");
  EXPECT_EQ(h.sent().size(), 1u);
  // The exact count is left open because the reports made by start() wait in the same queue as the
  // event.
  EXPECT_GT(h.backend->queuedMessageCount(), 0u);

  // The empty text is success.
  SessionHarness ok;
  ok.start();
  ok.registerReply({}, "");
  EXPECT_EQ(ok.backend->error(), "");
  EXPECT_EQ(ok.backend->queuedMessageCount(), 0u);
}

TEST(ZorvBackendTest, APagePatchThatCannotBeMergedRefusesTheRegistrationAndKeepsTheQueue) {
  SessionHarness h;
  h.start();
  h.backend->triggerControlEventById(1, "early");
  // Measured, not written as a number, because the reports from start() are in the queue along
  // with the event.
  std::size_t queued = h.backend->queuedMessageCount();
  int notified = 0;
  auto listener = h.backend->addListener([&] { ++notified; });
  // The reply itself carries no error. The merge fails because _i is the text x where an integer
  // id is needed.
  h.registerReply({{"controls", Value::list({Value::map({{"_c", "Text"}, {"_i", "x"}})})}});
  h.backend->removeListener(listener);
  EXPECT_FALSE(h.backend->isLoading());
  EXPECT_EQ(h.backend->error(), "Control id must be an integer: x");
  // The end of loading and the error arrive in a single notification, so a listener does not see
  // one without the other.
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(h.backend->queuedMessageCount(), queued);

  // Later messages wait behind the queue instead of overtaking it.
  h.backend->triggerControlEventById(1, "late");
  EXPECT_EQ(h.sent().size(), 1u);  // the registration request only
  EXPECT_EQ(h.backend->queuedMessageCount(), queued + 1);

  // The next registration that succeeds delivers all of it, in raising order.
  h.channel().drop();
  // The wait equals the policy's default reconnect interval of 200 ms, just enough for the second
  // attempt. Its channel is then the current one, so the reply goes there and sent() reads its log
  // from the start.
  h.pump(std::chrono::milliseconds(200));
  h.registerReply();
  std::vector<std::string> names;
  // Only control events are picked out, so the size and window reports delivered from the same
  // queue do not disturb the comparison.
  for (const auto& e : testing::eventsIn(h.sent())) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"early", "late"}));
  EXPECT_EQ(h.backend->queuedMessageCount(), 0u);
  EXPECT_EQ(h.backend->error(), "");
}

TEST(ZorvBackendTest, UpdateControlMergesAndSends) {
  SessionHarness h;
  h.startRegistered();
  // An unknown id is dropped without an error and without a message.
  h.backend->updateControl(77, {{"value", 1}});  // not in the index
  EXPECT_TRUE(h.sent().empty());
  // With python false the change is merged into the local control only, which the title check
  // below confirms.
  h.backend->updateControl(2, {{"title", "w"}}, false, /*python=*/false);
  EXPECT_TRUE(h.sent().empty());
  EXPECT_EQ(h.backend->controlIndex().get(2)->get<std::string>("title", ""), "w");
  h.backend->updateControl(2, {{"title", "v"}});
  auto sent = h.sent(MessageAction::updateControl);
  ASSERT_EQ(sent.size(), 1u);
  // Comparing the text form pins the key order too: id before props.
  EXPECT_EQ(Value(sent[0].body()).toString(), "{id: 2, props: {title: v}}");
}

TEST(ZorvBackendTest, PatchesReachTheirControlAndABadMessageCostsOnlyItself) {
  SessionHarness h;
  // Control 5 enters the index through the page patch, so the messages below can address it by id.
  h.startRegistered({{"controls", Value::list({Value::map({{"_c", "Text"}, {"_i", 5}})})}});
  h.receive(
      MessageAction::patchControl,
      {{"id", 5}, {"patch", Value::list({Value::list({0}), Value::list({0, 0, "value", "a"})})}});
  h.receive(MessageAction::patchControl, {{"id", 1.5}, {"patch", Value::list({})}});  // bad body
  h.receive(MessageAction::patchControl,
            {{"id", 5}, {"patch", Value::list({Value::list({0}), Value::list({9, 0})})}});  // fails
  h.receive(MessageAction::patchControl, {{"id", 404}, {"patch", Value::list({})}});  // ignored
  // Arrives after three messages that have no effect. A size of 2 shows that none of them stopped
  // later delivery, and value still being a shows that the failed patch did not disturb it.
  h.receive(
      MessageAction::patchControl,
      {{"id", 5}, {"patch", Value::list({Value::list({0}), Value::list({0, 0, "size", 2})})}});
  auto text = h.backend->controlIndex().get(5);
  EXPECT_EQ(text->get<std::string>("value", ""), "a");
  EXPECT_EQ(text->get<std::int64_t>("size", 0), 2);
  // The bad messages are not reported back to the Python program either.
  EXPECT_TRUE(h.sent().empty());
}

TEST(ZorvBackendTest, MethodCallsAreAnsweredInCompletionOrder) {
  SessionHarness h;
  h.startRegistered({{"controls", Value::list({Value::map({{"_c", "Text"}, {"_i", 5}}),
                                               Value::map({{"_c", "Text"}, {"_i", 6}})})}});
  // Both answers stay open until the test settles them, so it decides the order of completion
  // itself.
  ui::Promise<Value> slow, fast;
  auto c5 = h.backend->controlIndex().get(5);
  auto c6 = h.backend->controlIndex().get(6);
  c5->addInvokeMethodListener([&](const std::string&, const Value&) { return slow.future(); });
  c6->addInvokeMethodListener([&](const std::string& name, const Value& args) {
    EXPECT_EQ(name, "measure");
    EXPECT_EQ(args.asMap()->get("x").asInt(), 1);
    return fast.future();
  });
  h.receive(MessageAction::invokeControlMethod,
            {{"control_id", 5}, {"call_id", "a"}, {"name", "focus"}});
  h.receive(
      MessageAction::invokeControlMethod,
      {{"control_id", 6}, {"call_id", "b"}, {"name", "measure"}, {"args", Value::map({{"x", 1}})}});
  // No control has this id, so the call is answered with an error without waiting for a handler.
  // It therefore comes first among the replies although it was received last.
  h.receive(MessageAction::invokeControlMethod,
            {{"control_id", 404}, {"call_id", "c"}, {"name", "focus"}});
  h.flush();
  // The second call is settled before the first, and each flush lets its reply go out before the
  // next step.
  fast.complete(Value(42));
  h.flush();
  slow.fail("handler failed");
  h.flush();

  auto replies = h.sent(MessageAction::invokeControlMethod);
  // Calls came in as a, b, c and are answered as c, b, a. The call_id ties each reply to its call,
  // and a failed future turns into an error text with a null result.
  ASSERT_EQ(replies.size(), 3u);
  EXPECT_EQ(Value(replies[0].body()).toString(),
            "{control_id: 404, call_id: c, result: null, error: Calling focus method of "
            "inexistent control: 404}");
  EXPECT_EQ(Value(replies[1].body()).toString(),
            "{control_id: 6, call_id: b, result: 42, error: null}");
  EXPECT_EQ(Value(replies[2].body()).toString(),
            "{control_id: 5, call_id: a, result: null, error: handler failed}");
}

TEST(ZorvBackendTest, PythonOutputIsPrintedWithoutItsLineEnd) {
  SessionHarness h;
  h.startRegistered();
  h.receive(MessageAction::pythonOutput, {{"text", "hello\n"}});
  h.receive(MessageAction::pythonOutput, {{"text", "oops\n"}, {"is_stderr", true}});
  // Only one line end is taken off, so two line ends leave one. A missing is_stderr, as in the
  // first message, counts as false.
  h.receive(MessageAction::pythonOutput, {{"text", "two\n\n"}, {"is_stderr", false}});
  EXPECT_EQ(h.printed, (std::vector<std::string>{"hello", "[stderr] oops", "two\n"}));
}

TEST(ZorvBackendTest, NestedSessionForwardsOutputAndErrorsToItsParent) {
  SessionHarness parent;
  // The parent needs a control with id 30, because the child raises its events on that control.
  parent.startRegistered({{"controls", Value::list({Value::map({{"_c", "App"}, {"_i", 30}})})}});
  auto handler = std::make_shared<ZorvAppErrorsHandler>();
  SessionHarness::Setup setup;
  // Both sessions run on one clock, so flushing either harness also runs the continuations of the
  // other.
  setup.shareClockWith = &parent;
  setup.configure = [&](ZorvBackendOptions& o) {
    o.controlId = 30;
    o.parent = parent.backend;
    o.errorsHandler = handler;
  };
  SessionHarness child(setup);
  child.startRegistered();
  child.receive(MessageAction::pythonOutput, {{"text", "hi\n"}, {"is_stderr", true}});
  handler->setError("lost");
  // With a parent set, output becomes an event on control 30 instead of being printed. The event
  // keeps the line end that printing would remove, and carries is_stderr as a field instead of a
  // prefix.
  EXPECT_TRUE(child.printed.empty());
  auto events = testing::eventsIn(parent.sent());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].target, 30);
  EXPECT_EQ(events[0].name, "python_output");
  EXPECT_EQ(events[0].data.toString(), "{text: hi\n, is_stderr: true}");
  EXPECT_EQ(events[1].name, "error");
  EXPECT_EQ(events[1].data.asString(), "lost");
}

TEST(ZorvBackendTest, SessionCrashShowsTheMessage) {
  SessionHarness h;
  h.startRegistered();
  int notified = 0;
  auto id = h.backend->addListener([&] { ++notified; });
  h.receive(MessageAction::sessionCrashed, {{"message", "Traceback ..."}});
  h.backend->removeListener(id);
  EXPECT_EQ(h.backend->error(), "Traceback ...");
  EXPECT_FALSE(h.backend->isLoading());
  // The message and the loading state are announced together, once.
  EXPECT_EQ(notified, 1);
}

TEST(ZorvBackendTest, FormatAppErrorMessage) {
  SessionHarness h;
  struct Case {
    const char* error;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"boom", "The application encountered an error: boom"},
      {"boom\r\nline 2\nline 3", "The application encountered an error: boom\n\nline 2\nline 3"},
      {"boom\n", "The application encountered an error: boom"},
  };
  for (const auto& c : cases) EXPECT_EQ(h.backend->formatAppErrorMessage(c.error), c.expected);

  SessionHarness::Setup setup;
  setup.configure = [](ZorvBackendOptions& o) {
    // The message may occur more than once. For x the details are empty and the line breaks before
    // them vanish, while the two spaces after them stay. For x and y on two lines the breaks are
    // kept and y follows them.
    o.appErrorMessage = "Oh no: {message}\r\n\r\n{details}  (see log) {message}";
  };
  SessionHarness custom(setup);
  EXPECT_EQ(custom.backend->formatAppErrorMessage("x"), "Oh no: x  (see log) x");
  EXPECT_EQ(custom.backend->formatAppErrorMessage("x\ny"), "Oh no: x\r\n\r\ny  (see log) x");
}

TEST(ZorvBackendTest, DisposeDuringAPendingConnectLeavesNothingListening) {
  SessionHarness::Setup setup;
  // The connection stays pending until the test completes it, so dispose() comes before the
  // registration request has been sent.
  setup.policy.connects = std::nullopt;
  SessionHarness h(setup);
  h.start();
  auto log = h.channels.back();
  h.backend->dispose();
  EXPECT_TRUE(log->disconnectCalled);

  // Whatever the channel still reports afterwards reaches no disposed session.
  h.channel().completeConnect(true);
  h.flush();
  h.receive(MessageAction::pythonOutput, {{"text", "after dispose"}});
  h.receive(MessageAction::registerClient,
            {{"session_id", "s1"}, {"page_patch", Value::map({{"title", "late"}})}});
  h.channel().drop();
  // Five seconds is far beyond the 200 ms interval, so a reconnect still scheduled would show up
  // as a second channel.
  h.pump(std::chrono::seconds(5));
  EXPECT_TRUE(h.printed.empty());
  // Empty even of the registration request: completing the connection late must not start a
  // registration.
  EXPECT_TRUE(h.sent().empty());
  EXPECT_FALSE(h.backend->page()->properties().contains("title"));
  EXPECT_EQ(h.channels.size(), 1u);
}

// The same rule for a session that had already registered: the drop after disposal must not start
// the reconnect that it starts for a live session.
TEST(ZorvBackendTest, DisposeStopsEverything) {
  SessionHarness h;
  h.startRegistered();
  auto log = h.channels.back();
  h.backend->dispose();
  EXPECT_TRUE(log->disconnectCalled);
  h.channel().drop();
  h.pump(std::chrono::seconds(5));
  EXPECT_EQ(h.channels.size(), 1u);  // no reconnect once disposed
}

}  // namespace
}  // namespace zorv
