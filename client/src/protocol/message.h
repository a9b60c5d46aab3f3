#pragma once

// The envelope of the wire protocol: an action and a body map, sent as [action number, body].

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "client/src/protocol/value.h"

namespace zorv {

// A message that does not follow the protocol (wrong envelope, unknown action, a body key
// missing or of the wrong kind).
class ProtocolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Numbered from 1 in declaration order; the number is what travels.
enum class MessageAction {
  registerClient = 1,
  patchControl = 2,
  controlEvent = 3,
  updateControl = 4,
  invokeControlMethod = 5,
  sessionCrashed = 6,
  pythonOutput = 7,
};

int messageActionNumber(MessageAction action);
std::string_view messageActionName(MessageAction action);
// "MessageAction." + name.
std::string toString(MessageAction action);
std::optional<MessageAction> messageActionFromNumber(std::int64_t number);

class Message {
 public:
  Message(MessageAction action, MapPtr body);

  MessageAction action() const { return action_; }
  const MapPtr& body() const { return body_; }  // never null

  // [action number, body]; the body map is shared, not copied.
  Value toList() const;
  // Throws ProtocolError unless `list` is a list whose element 0 is the number of an action
  // and whose element 1 is a map.
  static Message fromList(const Value& list);
  // The same for an envelope the caller gives up: a body held by it alone is taken over.
  static Message fromList(Value&& list);

  std::string toString() const { return toList().toString(); }

  // The body when this message is the only holder of it, so that handling may take values
  // out instead of copying them; null otherwise. Only a message passed on by value (one
  // received from a channel) can be the sole holder: a copy shares its body.
  ValueMap* ownedBody() const { return body_.use_count() == 1 ? body_.get() : nullptr; }

 private:
  MessageAction action_;
  MapPtr body_;
};

}  // namespace zorv
