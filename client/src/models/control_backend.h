#pragma once

#include <cstdint>
#include <string>

#include "client/src/protocol/value.h"

namespace zorv {

class Control;
class WeakValueMap;

// What a control needs from the session that owns its tree: the id index it registers in,
// and the way back to the Python program for write-backs and events. `ZorvBackend`
// implements it; the control tree itself knows nothing of channels.
class ControlBackend {
 public:
  virtual ~ControlBackend() = default;

  virtual WeakValueMap& controlIndex() = 0;

  // Merges `props` into the control `id` and, when `python` is true, sends them to the
  // Python program.
  virtual void updateControl(std::int64_t id, const ValueMap& props, bool notify, bool python) = 0;
  // Sends the event only when the control subscribes to it ("on_" + name is true).
  virtual void triggerControlEvent(const Control& control, const std::string& name,
                                   const Value& data) = 0;
  // Sends the event regardless of subscriptions.
  virtual void triggerControlEventById(std::int64_t id, const std::string& name,
                                       const Value& data) = 0;
};

}  // namespace zorv
