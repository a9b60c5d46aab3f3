#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zorv {

class Control;

// The session's id index: every live control by id, without keeping any alive. A control
// leaves the index when it is released (`release`, called from its destructor), but only if
// the entry still names that control: a later control registered under the same id survives
// the release of the earlier one. Since every control entered here leaves it when released,
// an entry holds a plain pointer: registering and releasing a page changes no shared count.
class WeakValueMap {
 public:
  void set(std::int64_t id, const std::shared_ptr<Control>& control);
  std::shared_ptr<Control> get(std::int64_t id) const;
  void remove(std::int64_t id);
  // Drops `id` when its entry refers to `control` (which is being destroyed).
  void release(std::int64_t id, const Control* control);
  std::size_t length() const { return count_; }

 private:
  // A page registers thousands of controls at once: one flat table (linear probing, at most
  // half full) instead of a node allocation per control.
  struct Entry {
    std::int64_t id = 0;
    Control* control = nullptr;
    bool used = false;
  };
  std::vector<Entry> slots_;  // a power of two in size, or empty
  std::size_t count_ = 0;

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // The slot holding `id`, or kNone.
  std::size_t slotOf(std::int64_t id) const;
  // How far the entry in `slot` sits from its home slot.
  std::size_t distance(std::size_t slot) const;
  // Puts an entry for an id that the table does not hold; there must be a free slot.
  void place(Entry entry);
  void resize(std::size_t capacity);
  void eraseAt(std::size_t slot);
};

}  // namespace zorv
