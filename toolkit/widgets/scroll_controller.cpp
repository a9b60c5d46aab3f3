/*
 * Passes jumps and animations on to the attached scroll positions and relays their changes to the
 * controller's own listeners. Positions are held as raw pointers, so each must be detached before
 * it is destroyed.
 */
#include "toolkit/widgets/scroll_controller.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

ScrollController::~ScrollController() {
  // The listeners capture this, so they must come off positions that outlive the controller.
  for (const Client& c : positions_) c.position->removeListener(c.listener);
}

ScrollPosition& ScrollController::position() const {
  if (positions_.size() != 1) {
    throw std::logic_error(positions_.empty()
                               ? "ScrollController is not attached to any scroll view"
                               : "ScrollController is attached to several scroll views");
  }
  return *positions_.front().position;
}

double ScrollController::offset() const {
  // With two positions attached this throws through position(); only the empty case falls back.
  return positions_.empty() ? initialScrollOffset_ : position().pixels();
}

void ScrollController::jumpTo(double value) {
  // Loops over a copy because a listener run by the move may attach or detach, which would
  // invalidate iterators into positions_.
  for (const Client& c : std::vector<Client>(positions_)) c.position->jumpTo(value);
}

void ScrollController::animateTo(double value, Duration duration, CurvePtr curve) {
  for (const Client& c : std::vector<Client>(positions_)) {
    c.position->animateTo(value, duration, curve);
  }
}

void ScrollController::attach(ScrollPosition& position) {
  for (const Client& c : positions_) {
    // A second listener on the same position would notify twice per move.
    if (c.position == &position) return;
  }
  positions_.push_back({&position, position.addListener([this] { notifyListeners(); })});
}

void ScrollController::detach(ScrollPosition& position) {
  auto it = std::find_if(positions_.begin(), positions_.end(),
                         [&](const Client& c) { return c.position == &position; });
  if (it == positions_.end()) return;
  position.removeListener(it->listener);
  positions_.erase(it);
}

}  // namespace ui
