#include "client/src/models/weak_value_map.h"

#include <algorithm>
#include <string>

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

std::size_t WeakValueMap::slotOf(std::int64_t id) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t s = hashId(id) & mask;
  while (slots_[s].used && slots_[s].id != id) s = (s + 1) & mask;
  return s;
}

void WeakValueMap::resize(std::size_t capacity) {
  std::vector<Entry> old = std::move(slots_);
  slots_ = std::vector<Entry>(capacity);
  for (Entry& e : old) {
    if (e.used) slots_[slotOf(e.id)] = std::move(e);
  }
}

void WeakValueMap::set(std::int64_t id, const std::shared_ptr<Control>& control) {
  if ((count_ + 1) * 2 > slots_.size()) resize(std::max(kMinCapacity, slots_.size() * 2));
  Entry& e = slots_[slotOf(id)];
  if (!e.used) ++count_;
  e = Entry{id, control, control.get(), true};
}

std::shared_ptr<Control> WeakValueMap::get(std::int64_t id) const {
  if (slots_.empty()) return nullptr;
  const Entry& e = slots_[slotOf(id)];
  return e.used ? e.control.lock() : nullptr;
}

void WeakValueMap::eraseAt(std::size_t slot) {
  // Backward shift: later entries of the same probe run move up, so no lookup ever stops
  // early at the gap.
  const std::size_t mask = slots_.size() - 1;
  std::size_t gap = slot;
  for (std::size_t s = (slot + 1) & mask; slots_[s].used; s = (s + 1) & mask) {
    std::size_t home = hashId(slots_[s].id) & mask;
    // The entry may fill the gap unless its home lies cyclically in (gap, s].
    bool stays = gap <= s ? (home > gap && home <= s) : (home > gap || home <= s);
    if (!stays) {
      slots_[gap] = std::move(slots_[s]);
      gap = s;
    }
  }
  slots_[gap] = Entry{};
  --count_;
  if (slots_.size() > kMinCapacity && count_ * 8 < slots_.size()) resize(slots_.size() / 2);
}

void WeakValueMap::remove(std::int64_t id) {
  if (debugPrintEnabled()) debugPrint("WeakValueMap.remove: " + std::to_string(id));
  if (slots_.empty()) return;
  std::size_t s = slotOf(id);
  if (slots_[s].used) eraseAt(s);
}

void WeakValueMap::release(std::int64_t id, const Control* control) {
  if (slots_.empty()) return;
  std::size_t s = slotOf(id);
  if (!slots_[s].used || slots_[s].raw != control) return;
  if (debugPrintEnabled()) debugPrint("WeakValueMap.finalizer: " + std::to_string(id));
  eraseAt(s);
}

}  // namespace zorv
