#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace zorv {

class Control;

// The session's id index: every live control by id, without keeping any alive. A control
// leaves the index when it is released (`release`, called from its destructor), but only if
// the entry still names that control: a later control registered under the same id survives
// the release of the earlier one.
class WeakValueMap {
 public:
  void set(std::int64_t id, const std::shared_ptr<Control>& control);
  std::shared_ptr<Control> get(std::int64_t id) const;
  void remove(std::int64_t id);
  // Drops `id` when its entry refers to `control` (which is being destroyed).
  void release(std::int64_t id, const Control* control);
  std::size_t length() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<Control> control;
    const Control* raw;  // identity of the control once the weak link has expired
  };
  std::unordered_map<std::int64_t, Entry> entries_;
};

}  // namespace zorv
