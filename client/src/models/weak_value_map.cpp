#include "client/src/models/weak_value_map.h"

#include <string>

#include "client/src/utils/debug_print.h"

namespace zorv {

void WeakValueMap::set(std::int64_t id, const std::shared_ptr<Control>& control) {
  entries_[id] = Entry{control, control.get()};
}

std::shared_ptr<Control> WeakValueMap::get(std::int64_t id) const {
  auto it = entries_.find(id);
  if (it == entries_.end()) return nullptr;
  return it->second.control.lock();
}

void WeakValueMap::remove(std::int64_t id) {
  debugPrint("WeakValueMap.remove: " + std::to_string(id));
  entries_.erase(id);
}

void WeakValueMap::release(std::int64_t id, const Control* control) {
  auto it = entries_.find(id);
  if (it == entries_.end() || it->second.raw != control) return;
  debugPrint("WeakValueMap.finalizer: " + std::to_string(id));
  entries_.erase(it);
}

}  // namespace zorv
