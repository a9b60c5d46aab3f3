#include "toolkit/widgets/editing/text_editing_history.h"

#include <algorithm>

namespace ui {

TextEditingHistory::TextEditingHistory(std::size_t capacity, Duration coalesceWindow)
    : capacity_(std::max<std::size_t>(capacity, 2)), window_(coalesceWindow) {}

TextEditingValue TextEditingHistory::stored(const TextEditingValue& v) {
  // A step holds committed text: what the input method was composing is not a state to
  // return to.
  TextEditingValue s = v;
  s.composing = TextRange{};
  return s;
}

void TextEditingHistory::record(const TextEditingValue& before, const TextEditingValue& after,
                                TextEditKind kind) {
  const Duration now = Clock::current().now();
  if (entries_.empty()) {
    entries_.push_back(stored(before));
    index_ = 0;
  }
  TextEditingValue& current = entries_[index_];
  if (after.text == before.text) {
    // Not a step; if it is the state showing, undo of the next step should restore this
    // selection.
    if (current.text == after.text) current.selection = after.selection;
    return;
  }
  const bool continues = current.text == before.text && current.selection == before.selection;
  const bool coalesce = continues && index_ > 0 && !canRedo() && kind != TextEditKind::other &&
                        lastKind_ == kind && now - lastTime_ < window_;
  lastKind_ = kind;
  lastTime_ = now;
  if (coalesce) {
    current = stored(after);
    return;
  }
  if (current.text == before.text) {
    // Undoing this step should bring back the selection the edit replaced.
    current.selection = before.selection;
  } else {
    // The text changed behind our back: keep that state as a step of its own.
    entries_.resize(index_ + 1);
    entries_.push_back(stored(before));
    ++index_;
  }
  entries_.resize(index_ + 1);  // a new step drops what could be redone
  entries_.push_back(stored(after));
  ++index_;
  if (entries_.size() > capacity_) {
    const std::size_t drop = entries_.size() - capacity_;
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(drop));
    index_ -= drop;
  }
}

std::optional<TextEditingValue> TextEditingHistory::undo() {
  if (!canUndo()) return std::nullopt;
  --index_;
  lastKind_.reset();  // the next edit starts a new step
  return entries_[index_];
}

std::optional<TextEditingValue> TextEditingHistory::redo() {
  if (!canRedo()) return std::nullopt;
  ++index_;
  lastKind_.reset();
  return entries_[index_];
}

void TextEditingHistory::clear() {
  entries_.clear();
  index_ = 0;
  lastKind_.reset();
}

}  // namespace ui
