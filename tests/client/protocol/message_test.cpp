/*
 * Pins how protocol messages travel between typed C++ bodies and the generic list-and-map values
 * they are sent as. The first two tests cover the envelope, a two-item list of action number and
 * body map that fromList checks and unwraps. The others cover the bodies: toMap writes one as a
 * map, and the static fromJson functions read one back, filling in defaults or refusing the input.
 * Refusals surface as ProtocolError, and their full texts are compared, so rewording an error
 * means changing the tables here too.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/src/protocol/message.h"
#include "client/src/protocol/message_bodies.h"
#include "client/src/protocol/value.h"

namespace zorv {
namespace {

TEST(Message, ActionsHaveTheirWireNumbersAndNames) {
  EXPECT_EQ(toString(MessageAction::registerClient), "MessageAction.registerClient");
  EXPECT_EQ(toString(MessageAction::pythonOutput), "MessageAction.pythonOutput");
  for (int n = 1; n <= 7; ++n) {
    auto action = messageActionFromNumber(n);
    // Stops the test here if the number is unknown, since dereferencing an empty optional on the
    // next line would be undefined.
    ASSERT_TRUE(action.has_value());
    EXPECT_EQ(messageActionNumber(*action), n);
  }
  // The loop above would still pass if both directions were renumbered alike, so these two checks
  // tie fixed numbers to fixed actions.
  EXPECT_EQ(messageActionFromNumber(2), MessageAction::patchControl);
  EXPECT_EQ(messageActionFromNumber(5), MessageAction::invokeControlMethod);
}

TEST(Message, FromListAcceptsEnvelopesAndRejectsTheRest) {
  // Kept in a named pointer so that the body check below compares identity: a copied map with
  // equal entries would fail it.
  auto body = std::make_shared<ValueMap>(ValueMap{{"id", Value(3)}});
  Message m = Message::fromList(Value::list({Value(2), Value(body)}));
  EXPECT_EQ(m.action(), MessageAction::patchControl);
  EXPECT_EQ(m.body(), body);  // shared, not copied
  EXPECT_EQ(m.toString(), "[2, {id: 3}]");

  struct Case {
    Value input;
    std::string error;
  };
  // 0 and 8 lie just outside the valid range of 1 to 7. The double 2.0 is refused although 2 is a
  // valid action, because the kind counts as well as the value.
  std::vector<Case> rejected = {
      {Value::list({Value(8), Value::map()}), "Unknown message action: 8"},
      {Value::list({Value(0), Value::map()}), "Unknown message action: 0"},
      {Value::list({Value(2.0), Value::map()}), "Invalid message action: 2.0"},
      {Value::list({Value(2)}), "Invalid message: expected [action, body], got [2]"},
      {Value::list({Value(2), Value::list()}), "Invalid message body: expected a map, got List"},
      {Value::map(), "Invalid message: expected a list, got Map"},
      {Value(), "Invalid message: expected a list, got Null"},
  };
  for (const auto& c : rejected) {
    try {
      Message::fromList(c.input);
      // A non-fatal failure, so one wrongly accepted input doesn't hide the results of the cases
      // after it.
      ADD_FAILURE() << "accepted " << c.input.toString();
    } catch (const ProtocolError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

// Sent bodies: the keys in the order the peer expects.
TEST(MessageBodies, ToMapWritesKeysInTableOrder) {
  // Returns the keys by value, so they outlive the temporary map that toMap hands in.
  auto keys = [](const MapPtr& m) { return m->keys(); };
  using K = std::vector<std::string>;
  // The extra parentheses around the expected list are needed: the preprocessor would otherwise
  // split the macro's arguments at the commas inside the braces.
  EXPECT_EQ(keys(RegisterClientRequestBody{std::nullopt, "", std::make_shared<ValueMap>()}.toMap()),
            (K{"session_id", "page_name", "page"}));
  EXPECT_EQ(keys(ControlEventBody{1, "click", Value()}.toMap()), (K{"target", "name", "data"}));
  EXPECT_EQ(keys(UpdateControlBody{1, std::make_shared<ValueMap>()}.toMap()), (K{"id", "props"}));
  EXPECT_EQ(keys(InvokeMethodResponseBody{1, "c", Value(), std::nullopt}.toMap()),
            (K{"control_id", "call_id", "result", "error"}));
  EXPECT_EQ(keys(PaddingData{}.toMap()), (K{"top", "right", "bottom", "left"}));
  EXPECT_EQ(keys(PageMediaData{}.toMap()),
            (K{"padding", "view_padding", "view_insets", "device_pixel_ratio", "orientation",
               "always_use_24_hour_format"}));
  // Together with the key list checked first, this shows that an absent session id is written as a
  // null entry and not left out.
  RegisterClientRequestBody request{std::nullopt, "p", std::make_shared<ValueMap>()};
  EXPECT_TRUE(request.toMap()->get("session_id").isNull());
}

TEST(MessageBodies, FromJsonAppliesDefaultsAndCopiesContainers) {
  // The next checks compare pointers first and contents second, so adding items to the received
  // list later can't change the parsed body.
  auto patch = std::make_shared<ValueList>(ValueList{Value::list({Value(0)})});
  auto pb = PatchControlRequestBody::fromJson(ValueMap{{"id", Value(4)}, {"patch", Value(patch)}});
  EXPECT_EQ(pb.id, 4);
  EXPECT_NE(pb.patch, patch);  // a fresh list with the same items
  EXPECT_TRUE(deepEquals(Value(pb.patch), Value(patch)));

  // Leaves out args and timeout, which become null and 10; the second call supplies both to show
  // that given values win over the defaults.
  auto inv = InvokeMethodRequestBody::fromJson(
      ValueMap{{"control_id", Value(5)}, {"call_id", Value("c1")}, {"name", Value("focus")}});
  EXPECT_EQ(inv.timeout, 10);
  EXPECT_TRUE(inv.args.isNull());
  auto inv2 = InvokeMethodRequestBody::fromJson(ValueMap{{"control_id", Value(5)},
                                                         {"call_id", Value("c1")},
                                                         {"name", Value("focus")},
                                                         {"args", Value::map({{"a", Value(1)}})},
                                                         {"timeout", Value(3)}});
  EXPECT_EQ(inv2.timeout, 3);
  EXPECT_EQ(inv2.args.asMap()->get("a"), Value(1));

  EXPECT_FALSE(PythonOutputBody::fromJson(ValueMap{{"text", Value("hi")}}).isStderr);
  EXPECT_TRUE(
      PythonOutputBody::fromJson(ValueMap{{"text", Value("x")}, {"is_stderr", Value(true)}}).isStderr);

  auto ok = RegisterClientResponseBody::fromJson(
      ValueMap{{"session_id", Value("s")}, {"page_patch", Value::map()}, {"error", Value("")}});
  EXPECT_TRUE(ok.succeeded());
  // A missing session_id is tolerated and gives an empty optional, whereas page_patch has to be
  // there, as the rejection table below shows.
  auto failed = RegisterClientResponseBody::fromJson(
      ValueMap{{"page_patch", Value::map()}, {"error", Value("no page")}});
  EXPECT_FALSE(failed.succeeded());
  EXPECT_FALSE(failed.sessionId.has_value());

  auto media = PageMediaData::fromJson(
      ValueMap{{"padding", Value::map({{"top", Value(24)}})}, {"device_pixel_ratio", Value(2.0)},
               {"orientation", Value("landscape")}});
  // Starts from the defaults and changes just what the input named. The input's padding map holds
  // only top, so the other sides, like the absent keys, must come out at their default values.
  PageMediaData expected;
  expected.padding.top = 24;
  expected.devicePixelRatio = 2;
  expected.orientation = "landscape";
  EXPECT_EQ(media, expected);
  // Guards the equality above: it would prove little if the comparison ignored the fields that
  // were set.
  EXPECT_NE(media, PageMediaData{});
  EXPECT_EQ(PageMediaData::fromJson(*PageMediaData{}.toMap()), PageMediaData{});
}

TEST(MessageBodies, FromJsonRejectsMissingKeysAndWrongKinds) {
  struct Case {
    // Wrapped in a function so that the exception is thrown inside the loop's try block and not
    // while the table is being built.
    std::function<void()> parse;
    std::string error;
  };
  std::vector<Case> cases = {
      {[] { PatchControlRequestBody::fromJson(ValueMap{{"id", Value(1.0)}, {"patch", Value::list()}}); },
       "PatchControlRequestBody: \"id\" must be an integer, got double (1.0)"},
      {[] { PatchControlRequestBody::fromJson(ValueMap{{"id", Value(1)}}); },
       "PatchControlRequestBody: missing required key \"patch\""},
      {[] { PatchControlRequestBody::fromJson(ValueMap{{"id", Value(1)}, {"patch", Value::map()}}); },
       "PatchControlRequestBody: \"patch\" must be a list, got Map ({})"},
      {[] { RegisterClientResponseBody::fromJson(ValueMap{{"error", Value()}}); },
       "RegisterClientResponseBody: missing required key \"page_patch\""},
      {[] {
         InvokeMethodRequestBody::fromJson(ValueMap{
             {"control_id", Value(1)}, {"call_id", Value(7)}, {"name", Value("m")}});
       },
       "InvokeMethodRequestBody: \"call_id\" must be a text, got int (7)"},
      {[] {
         // A default covers a missing timeout, not one of the wrong kind: 2.5 is refused instead
         // of being rounded or replaced by 10.
         InvokeMethodRequestBody::fromJson(ValueMap{{"control_id", Value(1)},
                                                    {"call_id", Value("c")},
                                                    {"name", Value("m")},
                                                    {"timeout", Value(2.5)}});
       },
       "InvokeMethodRequestBody: \"timeout\" must be an integer or null, got double (2.5)"},
      {[] { SessionCrashedBody::fromJson(ValueMap{}); },
       "SessionCrashedBody: missing required key \"message\""},
      {[] { PythonOutputBody::fromJson(ValueMap{{"text", Value("x")}, {"is_stderr", Value(1)}}); },
       "PythonOutputBody: \"is_stderr\" must be a boolean, got int (1)"},
  };
  for (const auto& c : cases) {
    // Only ProtocolError is caught; an exception of another type leaves the loop and fails the
    // test, with the remaining cases not run.
    try {
      c.parse();
      ADD_FAILURE() << "accepted; expected " << c.error;
    } catch (const ProtocolError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

}  // namespace
}  // namespace zorv
