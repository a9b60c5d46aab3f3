#include "client/src/models/weak_value_map.h"

#include <algorithm>
#include <string>

#include "client/src/models/control.h"

#include "client/src/utils/debug_print.h"

namespace zorv {

namespace {

constexpr std::size_t kMinCapacity = 16;

std::size_t hashId(std::int64_t id) {
  // The program numbers its controls one after another, and a page registers them in that
  // order: consecutive ids go to consecutive slots, so registering and releasing a page walks
  // the table instead of jumping about it. The high bits are folded in for ids far apart.
  auto u = static_cast<std::uint64_t>(id);
  return static_cast<std::size_t>(u ^ (u >> 20) ^ (u >> 40));
}

}  // namespace

std::size_t WeakValueMap::distance(std::size_t slot) const {
  const std::size_t mask = slots_.size() - 1;
  return (slot - (hashId(slots_[slot].id) & mask)) & mask;
}

std::size_t WeakValueMap::slotOf(std::int64_t id) const {
  if (slots_.empty()) return kNone;
  const std::size_t mask = slots_.size() - 1;
  std::size_t s = hashId(id) & mask;
  // Entries further from home than the search has come would have been placed before `id`.
  for (std::size_t travelled = 0; slots_[s].used; s = (s + 1) & mask, ++travelled) {
    if (slots_[s].id == id) return s;
    if (distance(s) < travelled) break;
  }
  return kNone;
}

void WeakValueMap::place(Entry entry) {
  // Robin Hood: an entry passes the residents closer to their home than it is to its own and
  // takes the place of the first one that is not, which then moves on. A run of entries thus
  // stays in the order of their homes.
  const std::size_t mask = slots_.size() - 1;
  std::size_t s = hashId(entry.id) & mask;
  for (std::size_t travelled = 0; slots_[s].used; s = (s + 1) & mask, ++travelled) {
    const std::size_t resident = distance(s);
    if (resident < travelled) {
      std::swap(entry, slots_[s]);
      travelled = resident;
    }
  }
  slots_[s] = std::move(entry);
}

void WeakValueMap::resize(std::size_t capacity) {
  std::vector<Entry> old = std::move(slots_);
  slots_ = std::vector<Entry>(capacity);
  for (Entry& e : old) {
    if (e.used) place(std::move(e));
  }
}

void WeakValueMap::set(std::int64_t id, const std::shared_ptr<Control>& control) {
  if (std::size_t s = slotOf(id); s != kNone) {
    slots_[s].control = control.get();
    return;
  }
  if ((count_ + 1) * 2 > slots_.size()) resize(std::max(kMinCapacity, slots_.size() * 2));
  ++count_;
  place(Entry{id, control.get(), true});
}

std::shared_ptr<Control> WeakValueMap::get(std::int64_t id) const {
  std::size_t s = slotOf(id);
  return s == kNone ? nullptr : slots_[s].control->weak_from_this().lock();
}

void WeakValueMap::eraseAt(std::size_t slot) {
  // Backward shift: the entries after the gap move up one, up to the first that is at home or
  // an empty slot (the run is in the order of its homes, so none beyond belongs before it).
  // A page's ids sit at their homes, so releasing one moves nothing.
  const std::size_t mask = slots_.size() - 1;
  std::size_t gap = slot;
  for (std::size_t s = (slot + 1) & mask; slots_[s].used && distance(s) != 0; s = (s + 1) & mask) {
    slots_[gap] = std::move(slots_[s]);
    gap = s;
  }
  slots_[gap] = Entry{};
  --count_;
  if (slots_.size() > kMinCapacity && count_ * 8 < slots_.size()) resize(slots_.size() / 2);
}

void WeakValueMap::remove(std::int64_t id) {
  if (debugPrintEnabled()) debugPrint("WeakValueMap.remove: " + std::to_string(id));
  std::size_t s = slotOf(id);
  if (s != kNone) eraseAt(s);
}

void WeakValueMap::release(std::int64_t id, const Control* control) {
  std::size_t s = slotOf(id);
  if (s == kNone || slots_[s].control != control) return;
  if (debugPrintEnabled()) debugPrint("WeakValueMap.finalizer: " + std::to_string(id));
  eraseAt(s);
}

}  // namespace zorv
