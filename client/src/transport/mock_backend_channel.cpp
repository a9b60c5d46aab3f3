/*
 * Plays the Python side from two one-shot timers and canned messages. connect() arms the first
 * timer; when that fires it arms the second, completes the future and delivers the registration
 * reply, and the second later delivers the patch. Both messages go through the one callback given
 * at construction, and disconnect() cancels both timers.
 */
#include "client/src/transport/mock_backend_channel.h"

#include "client/src/protocol/message_bodies.h"
#include "client/src/utils/debug_print.h"

namespace zorv {

namespace {
// Builds a control as a map: "_c" holds the type and "_i" the id, followed by the given
// properties.
Value control(const char* type, std::int64_t id, std::initializer_list<ValueMap::Entry> props) {
  auto map = std::make_shared<ValueMap>(ValueMap{{"_c", Value(type)}, {"_i", Value(id)}});
  for (const auto& [k, v] : props) map->set(k, v);
  return Value(std::move(map));
}
}  // namespace

ZorvMockBackendChannel::ZorvMockBackendChannel(ChannelMessageCallback onMessage)
    : onMessage_(std::move(onMessage)) {}

Message ZorvMockBackendChannel::registrationReply() {
  RegisterClientResponseBody body;
  body.sessionId = "mock-session";
  body.pagePatch = std::make_shared<ValueMap>(ValueMap{
      {"title", Value("Mock backend")},
      {"views",
       Value::list({control(
           "View", 3,
           {{"route", Value("/")},
            {"controls",
             Value::list({control("Text", 4, {{"value", Value("Hello from the mock backend")}}),
                          control("ElevatedButton", 5,
                                  {{"text", Value("Click me")}, {"on_click", Value(true)}})})}})})},
  });
  return Message(MessageAction::registerClient, body.toMap());
}

// The patch is addressed to control 4, the Text built in registrationReply(), so the two ids have
// to change together.
Message ZorvMockBackendChannel::demoPatch() {
  PatchControlRequestBody body;
  body.id = 4;
  body.patch = std::make_shared<ValueList>(ValueList{
      Value::list({Value(0)}),
      Value::list({Value(0), Value(0), Value("value"), Value("Patched by the mock backend")}),
  });
  return Message(MessageAction::patchControl, body.toMap());
}

ui::Future<void> ZorvMockBackendChannel::connect() {
  ui::Promise<void> promise;
  // The lambda keeps its own copy of the promise, because connect() has long returned when the
  // timer fires.
  connectTimer_ = ui::Timer::once(ui::seconds(1), [this, promise] {
    debugPrint("Connected to the Mock Zorv backend channel");
    // Armed before the reply goes out, since that callback may destroy this object and patchTimer_
    // with it. The patch therefore comes about four seconds after connect().
    patchTimer_ = ui::Timer::once(ui::seconds(3), [this] {
      if (onMessage_) onMessage_(demoPatch());
    });
    promise.complete();
    // Last: the session may drop this channel from inside the callback.
    if (onMessage_) onMessage_(registrationReply());
  });
  return promise.future();
}

void ZorvMockBackendChannel::send(const Message& message) {
  debugPrint("Send message: " + message.toString());
}

void ZorvMockBackendChannel::disconnect() {
  // Nothing more arrives after the end, not even a reply still on its way.
  connectTimer_.cancel();
  // Pending only if the connect timer has already fired.
  patchTimer_.cancel();
  debugPrint("Disconnected from the Mock Zorv backend channel");
}

}  // namespace zorv
