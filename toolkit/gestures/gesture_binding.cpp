/*
 * Gives each press of a device its own pointer id and carries that press first through the router
 * and then the arena. Routing comes first, so recognizers have reacted to an event before the
 * arena is closed or swept for it. The end of a press also drops the device's id. Scroll signals
 * bypass both and go to the resolver, while add, remove and hover events end here without taking
 * an id.
 */
#include "toolkit/gestures/gesture_binding.h"

#include <exception>

#include "toolkit/rendering/rendering_error.h"

namespace ui {

namespace {
GestureBinding* g_instance = nullptr;
}  // namespace

// ---- PointerSignalResolver -----------------------------------------------------------------

void PointerSignalResolver::registerHandler(const void* owner,
                                            std::function<void(const PointerEvent&)> handler) {
  pending_.emplace_back(owner, std::move(handler));
}

void PointerSignalResolver::forget(const void* owner) {
  std::erase_if(pending_, [&](const auto& p) { return p.first == owner; });
}

void PointerSignalResolver::resolve(const PointerEvent& event) {
  if (pending_.empty()) return;
  // The winner is moved out and the list emptied before the call, so a handler that throws or
  // registers again leaves no losers of this signal behind.
  auto winner = std::move(pending_.front().second);
  pending_.clear();
  winner(event);
}

// ---- GestureBinding ------------------------------------------------------------------------

GestureBinding::GestureBinding() : previousInstance_(g_instance) {
  g_instance = this;
  router_.onError = [this](const std::string& m) { reportError(m); };
}

GestureBinding::~GestureBinding() {
  if (g_instance == this) g_instance = previousInstance_;
}

GestureBinding* GestureBinding::instance() {
  return g_instance;
}

void GestureBinding::reportError(const std::string& message) const {
  if (onError) {
    onError(message);
  } else {
    reportRenderingError(message);
  }
}

PointerId GestureBinding::pointerOf(const PointerEvent& event) {
  auto it = pointers_.find(event.device);
  if (it != pointers_.end()) return it->second;
  // Ids count up from 1 and are not reused: a device whose first press was 1 may get 2 for its
  // next. Recognizers can therefore use 0 for "no binding".
  PointerId id = nextPointer_++;
  pointers_[event.device] = id;
  return id;
}

void GestureBinding::handleEvent(const PointerEvent& event) {
  switch (event.change) {
    case PointerChange::scroll:
      try {
        signalResolver_.resolve(event);
      } catch (const std::exception& e) {
        reportError(std::string("A scroll handler failed: ") + e.what());
      }
      return;
    case PointerChange::add:
    case PointerChange::remove:
    case PointerChange::hover:
      return;
    default:
      break;
  }
  PointerId pointer = pointerOf(event);
  router_.route(pointer, event);
  switch (event.change) {
    case PointerChange::down:
    case PointerChange::panZoomStart:
      arena_.close(pointer);
      break;
    case PointerChange::up:
    case PointerChange::panZoomEnd:
      // The sweep comes before the erase, so a recognizer asking for this device's id during the
      // sweep still gets the press that is ending.
      arena_.sweep(pointer);
      pointers_.erase(event.device);
      break;
    case PointerChange::cancel:
      // Nothing may win a cancelled press, not even a member that missed the cancel.
      arena_.cancel(pointer);
      pointers_.erase(event.device);
      break;
    default:
      break;
  }
}

}  // namespace ui
