/*
 * Turns messages into [action number, body] lists and back, checking the envelope on the way in.
 * Each check in the parser guards the access after it, and a failure throws ProtocolError with the
 * offending value or kind in its text. Bodies travel as shared pointers, so neither direction
 * copies a map.
 */
#include "client/src/protocol/message.h"

#include <utility>

namespace zorv {

int messageActionNumber(MessageAction action) { return static_cast<int>(action); }

std::string_view messageActionName(MessageAction action) {
  switch (action) {
    case MessageAction::registerClient: return "registerClient";
    case MessageAction::patchControl: return "patchControl";
    case MessageAction::controlEvent: return "controlEvent";
    case MessageAction::updateControl: return "updateControl";
    case MessageAction::invokeControlMethod: return "invokeControlMethod";
    case MessageAction::sessionCrashed: return "sessionCrashed";
    case MessageAction::pythonOutput: return "pythonOutput";
  }
  // Reached only by a value cast from outside the enumerators.
  return "unknown";
}

std::string toString(MessageAction action) {
  return "MessageAction." + std::string(messageActionName(action));
}

std::optional<MessageAction> messageActionFromNumber(std::int64_t number) {
  // The bounds must follow the enum: the cast below checks nothing, and a newly added number would
  // be refused here until they change.
  if (number < 1 || number > 7) return std::nullopt;
  return static_cast<MessageAction>(number);
}

// A null body becomes an empty map, so the accessors need no null check.
Message::Message(MessageAction action, MapPtr body)
    : action_(action), body_(body ? std::move(body) : std::make_shared<ValueMap>()) {}

Value Message::toList() const {
  return Value::list({Value(messageActionNumber(action_)), Value(body_)});
}

Message Message::fromList(const Value& list) {
  if (!list.isList()) {
    throw ProtocolError("Invalid message: expected a list, got " + std::string(list.kindName()));
  }
  const auto& items = *list.asList();
  // Elements after the second are ignored.
  if (items.size() < 2) {
    throw ProtocolError("Invalid message: expected [action, body], got " + list.toString());
  }
  if (!items[0].isInt()) {
    throw ProtocolError("Invalid message action: " + items[0].toString());
  }
  auto action = messageActionFromNumber(items[0].asInt());
  if (!action) throw ProtocolError("Unknown message action: " + items[0].toString());
  if (!items[1].isMap()) {
    throw ProtocolError("Invalid message body: expected a map, got " +
                        std::string(items[1].kindName()));
  }
  return Message(*action, items[1].asMap());
}

Message Message::fromList(Value&& list) {
  // `as_const` selects the const overload; passing `list` as a plain rvalue would call this
  // function again without end.
  Message message = fromList(std::as_const(list));
  // Drop the envelope so that the body has one holder left when nobody else kept it.
  list = Value();
  return message;
}

}  // namespace zorv
