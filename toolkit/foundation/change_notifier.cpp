/*
 * Keeps callbacks in registration order under ids and calls them one by one, while letting a
 * listener add, remove or destroy during the pass. A nesting counter decides whether a removal
 * erases at once or only marks the entry, and the outermost notification compacts the list at its
 * end. A heap flag shared with the running loop outlives the object.
 */
#include "toolkit/foundation/change_notifier.h"

#include <algorithm>

namespace ui {

ChangeNotifier::~ChangeNotifier() {
  if (alive_) *alive_ = false;
}

Listenable::ListenerId ChangeNotifier::addListener(std::function<void()> listener) {
  ListenerId id = nextId_++;
  listeners_.push_back(Entry{id, std::move(listener)});
  return id;
}

void ChangeNotifier::removeListener(ListenerId id) {
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
    if (it->id != id || it->removed) continue;
    if (notifying_ > 0) {
      // The notification loop walks the vector by index: mark now, compact afterwards.
      it->removed = true;
      needsCompaction_ = true;
    } else {
      listeners_.erase(it);
    }
    return;
  }
}

bool ChangeNotifier::hasListeners() const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [](const Entry& e) { return !e.removed; });
}

void ChangeNotifier::dispose() {
  if (notifying_ > 0) {
    for (auto& e : listeners_) e.removed = true;
    needsCompaction_ = true;
  } else {
    listeners_.clear();
  }
}

void ChangeNotifier::notifyListeners() {
  if (listeners_.empty()) return;
  if (!alive_) alive_ = std::make_shared<bool>(true);
  std::shared_ptr<bool> alive = alive_;
  ++notifying_;
  // Entries added by a listener land past this count, and nothing is erased while notifying_ is
  // above zero, so every index below it stays valid.
  const std::size_t count = listeners_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (listeners_[i].removed) continue;
    auto fn = listeners_[i].fn;  // the listener may remove itself
    fn();
    // The object is gone here, so no member may be touched, not even the counter.
    if (!*alive) return;
  }
  if (--notifying_ == 0 && needsCompaction_) {
    std::erase_if(listeners_, [](const Entry& e) { return e.removed; });
    needsCompaction_ = false;
  }
}

}  // namespace ui
