#pragma once

// The gesture side of pointer dispatch: after a pointer event has reached the targets that
// were hit, this routes it to the recognizers tracking the pointer and then runs the arena
// (closed once a press has found all its competitors, swept when the press ends). Scroll
// signals are offered to every target on the path and given to the first that asks.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/gestures/arena.h"
#include "toolkit/gestures/pointer_router.h"
#include "toolkit/platform/input_events.h"

namespace ui {

// Decides which of several handlers takes one scroll signal: handlers register while the
// signal travels along the hit path (deepest first), and the first one gets it.
class PointerSignalResolver {
 public:
  void registerHandler(const void* owner, std::function<void(const PointerEvent&)> handler);
  // Forgets the handlers of a target that is going away before the signal was resolved.
  void forget(const void* owner);
  void resolve(const PointerEvent& event);
  bool hasPending() const { return !pending_.empty(); }

 private:
  std::vector<std::pair<const void*, std::function<void(const PointerEvent&)>>> pending_;
};

class GestureBinding {
 public:
  GestureBinding();
  ~GestureBinding();
  GestureBinding(const GestureBinding&) = delete;
  GestureBinding& operator=(const GestureBinding&) = delete;

  // The binding of this process (the most recent one alive), or null.
  static GestureBinding* instance();

  GestureArenaManager& arena() { return arena_; }
  PointerRouter& router() { return router_; }
  PointerSignalResolver& signalResolver() { return signalResolver_; }

  // Each press of a device is its own pointer, so that a finished press can keep its arena
  // (a double tap holds the first one) while the device presses again. The id is that of the
  // device's current press, or of the next one while it is up.
  PointerId pointerOf(const PointerEvent& event);

  // Call with every pointer event after the hit path has received it.
  void handleEvent(const PointerEvent& event);

  // Failures of gesture callbacks go here; they never end the program.
  void reportError(const std::string& message) const;
  std::function<void(const std::string&)> onError;

  // Expires with the binding, for recognizers that may outlive it.
  std::weak_ptr<const void> lifetime() const { return lifetime_; }

 private:
  GestureArenaManager arena_;
  PointerRouter router_;
  PointerSignalResolver signalResolver_;
  std::map<std::int64_t, PointerId> pointers_;
  PointerId nextPointer_ = 1;
  GestureBinding* previousInstance_ = nullptr;
  std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
};

}  // namespace ui
