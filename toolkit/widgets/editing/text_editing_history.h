#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "toolkit/foundation/clock.h"
#include "toolkit/widgets/editing/text_editing_value.h"

namespace ui {

// What kind of edit a change was; only edits of one kind coalesce.
enum class TextEditKind {
  typing,    // characters typed one by one
  deleting,  // backspace / delete pressed one by one
  other,     // paste, cut, input-method commit, a program's value: always its own step
};

// Undo and redo for one editable. A burst of typing (or of deleting) is one step: edits of the
// same kind that continue where the last one left off join the last step while the pause
// between them stays under the coalescing window (toolkit clock). The oldest steps are
// dropped past the capacity.
class TextEditingHistory {
 public:
  static constexpr Duration kDefaultCoalesceWindow = std::chrono::milliseconds(1000);
  static constexpr std::size_t kDefaultCapacity = 100;

  explicit TextEditingHistory(std::size_t capacity = kDefaultCapacity,
                              Duration coalesceWindow = kDefaultCoalesceWindow);

  // Records that an edit turned `before` into `after`. Changes that leave the text as it was
  // (caret moves, selection) are not steps; they only update what undo will restore.
  void record(const TextEditingValue& before, const TextEditingValue& after, TextEditKind kind);
  // The value to show after undoing / redoing one step, if there is a step.
  std::optional<TextEditingValue> undo();
  std::optional<TextEditingValue> redo();
  bool canUndo() const { return index_ > 0; }
  bool canRedo() const { return index_ + 1 < entries_.size(); }
  void clear();
  // Steps held, counting the starting state.
  std::size_t size() const { return entries_.size(); }

 private:
  static TextEditingValue stored(const TextEditingValue& v);

  std::size_t capacity_;
  Duration window_;
  std::vector<TextEditingValue> entries_;
  std::size_t index_ = 0;  // the entry showing now
  std::optional<TextEditKind> lastKind_;
  Duration lastTime_{0};
};

}  // namespace ui
