// Method calls from the Python program: waiting for the first handler, timeouts, several
// handlers, and the replies the session sends.

#include <gtest/gtest.h>

#include "client/src/models/control.h"
#include "client/src/models/weak_value_map.h"
#include "support/session_harness.h"

namespace zorv {
namespace {

using testing::SessionHarness;

// Registers a session whose page holds one TextField, id 5, then plays the Python program: call()
// feeds a request in and replies() reads back what the session sent. Waits are stepped through
// with h.pump, so a timeout can be checked to the millisecond.
class InvokeMethodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.startRegistered({{"controls", Value::list({Value::map({{"_c", "TextField"}, {"_i", 5}})})}});
    // The index holds controls weakly, so this is a second owner beside the page; a test about the
    // control's lifetime has to drop it.
    field = h.backend->controlIndex().get(5);
  }
  void call(const std::string& callId, const std::string& name, std::optional<int> timeout) {
    ValueMap body{{"control_id", 5}, {"call_id", callId}, {"name", name}};
    // Left out rather than sent as null when there is none, so the session uses its default wait.
    if (timeout) body.set("timeout", *timeout);
    h.receive(MessageAction::invokeControlMethod, std::move(body));
  }
  std::vector<std::string> replies() {
    std::vector<std::string> out;
    for (const auto& m : h.sent(MessageAction::invokeControlMethod)) {
      // The whole body is compared as text, so a wrong call_id or an extra field fails too.
      out.push_back(Value(m.body()).toString());
    }
    return out;
  }
  static Control::InvokeMethodListener answering(Value result) {
    // The future is already complete, so this handler never keeps a call waiting.
    return [result](const std::string&, const Value&) { return ui::readyFuture(result); };
  }

  SessionHarness h;
  ControlPtr field;
};

TEST_F(InvokeMethodTest, ACallBeforeTheHandlerWaitsForIt) {
  call("a", "focus", std::nullopt);  // the default wait is 10 s
  h.pump(std::chrono::seconds(9));
  EXPECT_TRUE(replies().empty());
  field->addInvokeMethodListener(answering("done"));
  h.flush();
  EXPECT_EQ(replies(),
            (std::vector<std::string>{"{control_id: 5, call_id: a, result: done, error: null}"}));
}

TEST_F(InvokeMethodTest, ACallWithoutHandlerTimesOut) {
  call("a", "focus", 2);
  h.pump(std::chrono::milliseconds(1999));
  EXPECT_TRUE(replies().empty());
  // 1999 ms + 1 ms is exactly the 2 s asked for: the wait ends at the limit, not after it.
  h.pump(std::chrono::milliseconds(1));
  EXPECT_EQ(replies(), (std::vector<std::string>{
                           "{control_id: 5, call_id: a, result: null, error: Timeout waiting for "
                           "invoke method listener for TextField(5).focus}"}));

  // The error carries the timeout it waited.
  auto future = field->invokeMethod("blur", Value(), std::chrono::seconds(3));
  h.pump(std::chrono::seconds(3));
  ASSERT_TRUE(future.hasError());
  try {
    std::rethrow_exception(future.error());
  } catch (const InvokeTimeoutError& e) {
    EXPECT_EQ(e.timeout(), std::chrono::seconds(3));
  }
}

TEST_F(InvokeMethodTest, SeveralHandlersAnswerWithAList) {
  field->addInvokeMethodListener(answering(1));
  auto second = field->addInvokeMethodListener(answering("two"));
  call("a", "m", std::nullopt);
  h.flush();
  // Two handlers answer with a list in the order they were added; with one left, the bare value is
  // sent, not a list of one.
  field->removeInvokeMethodListener(second);
  call("b", "m", std::nullopt);
  h.flush();
  EXPECT_EQ(replies(),
            (std::vector<std::string>{"{control_id: 5, call_id: a, result: [1, two], error: null}",
                                      "{control_id: 5, call_id: b, result: 1, error: null}"}));
}

TEST_F(InvokeMethodTest, HandlerRegisteredAndRemovedBeforeTheCallResumes) {
  call("a", "focus", 5);
  auto id = field->addInvokeMethodListener(answering(1));
  // Adding the handler ends the wait, but the call resumes only at the flush, when the list is
  // empty again. It then fails with its own error, not with the timeout.
  field->removeInvokeMethodListener(id);
  h.flush();
  EXPECT_EQ(replies(), (std::vector<std::string>{
                           "{control_id: 5, call_id: a, result: null, error: No invoke method "
                           "listeners registered.}"}));
}

TEST_F(InvokeMethodTest, HandlersChangingDuringTheWalkFailTheCall) {
  ui::Promise<Value> first;
  field->addInvokeMethodListener([&](const std::string&, const Value&) { return first.future(); });
  field->addInvokeMethodListener(answering(2));
  call("a", "m", std::nullopt);
  h.flush();
  // The walk is held at the first handler's unfinished future, so this changes the list halfway
  // through. The call notices once that future completes.
  field->addInvokeMethodListener(answering(3));
  first.complete(Value(1));
  h.flush();
  auto r = replies();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_NE(r[0].find("changed during the call"), std::string::npos) << r[0];
}

TEST_F(InvokeMethodTest, APendingCallKeepsNoControlAliveAfterItIsAnswered) {
  std::weak_ptr<Control> watch = field;
  call("a", "focus", 1);
  // The Python program removes the control while the call waits.
  h.receive(MessageAction::patchControl,
            {{"id", 1},
             {"patch", Value::list({Value::list({0, Value::map({{"controls", Value::list({1})}})}),
                                    Value::list({2, 1, 0})})}});
  // With the page's entry removed and this reference dropped, the pending call is the last owner.
  field.reset();
  EXPECT_FALSE(watch.expired());  // the call still holds it
  h.pump(std::chrono::seconds(1));
  EXPECT_EQ(replies().size(), 1u);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(h.backend->controlIndex().get(5), nullptr);
}

}  // namespace
}  // namespace zorv
