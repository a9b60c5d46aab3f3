/*
 * Gives tests a control without a real session: the fixture builds it from a property map, and the
 * backend behind it keeps sent events in a list for assertions.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/src/models/control.h"
#include "client/src/models/control_backend.h"
#include "client/src/models/weak_value_map.h"

namespace zorv::testing {

// A session stand-in that records the events controls send.
class RecordingBackend : public ControlBackend,
                         public std::enable_shared_from_this<RecordingBackend> {
 public:
  struct Event {
    std::int64_t id;
    std::string name;
  };
  WeakValueMap& controlIndex() override { return index_; }
  void updateControl(std::int64_t, const ValueMap&, bool, bool) override {}
  void triggerControlEvent(const Control& control, const std::string& name, const Value&) override {
    // An event sent through a control is kept if its flag is true, so "click" needs on_click. The
    // variant by id has no control to ask and records without a check.
    if (control.get<bool>("on_" + name, false)) events.push_back({control.id(), name});
  }
  void triggerControlEventById(std::int64_t id, const std::string& name, const Value&) override {
    events.push_back({id, name});
  }

  std::vector<Event> events;

 private:
  WeakValueMap index_;
};

// Builds a control from a wire map under a recording backend.
struct ControlFixture {
  std::shared_ptr<RecordingBackend> backend = std::make_shared<RecordingBackend>();
  ControlPtr make(ValueMap map) { return Control::fromMap(map, backend); }
  ControlPtr withProps(ValueMap props) {
    props.set("_c", "Test");
    // Ids count up from 100 within one fixture, so controls made this way do not share one.
    props.set("_i", nextId++);
    return make(std::move(props));
  }
  std::int64_t nextId = 100;
};

}  // namespace zorv::testing
