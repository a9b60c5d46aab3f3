/*
 * Keeps an ordered list of child boxes and offers default painting, hit testing and baseline
 * lookup over it. The list order is the paint order, and hit testing walks it backwards. Adding
 * and removing pair each change of the list with adoptChild or dropChild, while move only
 * reorders. Children are raw pointers that this code never deletes. The default methods read the
 * offsets in the children's parent data, so layout has to set those first.
 */
#include "toolkit/rendering/container_box.h"

#include <algorithm>

#include "toolkit/rendering/painting_context.h"

namespace ui {

RenderBoxContainer::~RenderBoxContainer() {
  for (RenderBox* child : children_) orphanChild(child);
  children_.clear();
}

RenderBox* RenderBoxContainer::childAfter(const RenderBox* child) const {
  auto it = std::find(children_.begin(), children_.end(), child);
  // The increment runs only when the child was found, as stepping past end() is undefined.
  if (it == children_.end() || ++it == children_.end()) return nullptr;
  return *it;
}

RenderBox* RenderBoxContainer::childBefore(const RenderBox* child) const {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end() || it == children_.begin()) return nullptr;
  return *(it - 1);
}

void RenderBoxContainer::insert(RenderBox* child, RenderBox* after) {
  if (child == nullptr || child == this) return;
  // A child already in the list is moved, so it can't appear twice. Calling add on an existing
  // child therefore sends it to the end.
  if (child->parent() == this) {
    move(child, after);
    return;
  }
  if (after != nullptr && !children_.empty() && children_.back() == after) {
    // Appending is how lists are built: keep it constant time.
    children_.push_back(child);
  } else {
    auto pos = children_.begin();
    if (after != nullptr) {
      auto it = std::find(children_.begin(), children_.end(), after);
      // An `after` that isn't in the list means append.
      pos = it == children_.end() ? children_.end() : it + 1;
    }
    children_.insert(pos, child);
  }
  adoptChild(child);
}

void RenderBoxContainer::add(RenderBox* child) {
  insert(child, lastChild());
}

void RenderBoxContainer::addAll(const std::vector<RenderBox*>& children) {
  for (RenderBox* child : children) add(child);
}

void RenderBoxContainer::remove(RenderBox* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
  dropChild(child);
}

void RenderBoxContainer::removeAll() {
  std::vector<RenderBox*> old;
  // Empties the list before any child is dropped, so code run by dropChild sees no children here.
  old.swap(children_);
  for (RenderBox* child : old) dropChild(child);
}

void RenderBoxContainer::move(RenderBox* child, RenderBox* after) {
  if (child == after) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  // Already in place, so no layout is requested. This also covers a first child moved to the
  // front, where both sides are null.
  if (childBefore(child) == after) return;
  children_.erase(it);
  auto pos = children_.begin();
  if (after != nullptr) {
    // Looked up only after the erase, which shifts positions and invalidates iterators. Moving A
    // after C in [A, B, C] leaves [B, C], then gives [B, C, A].
    auto at = std::find(children_.begin(), children_.end(), after);
    pos = at == children_.end() ? children_.end() : at + 1;
  }
  children_.insert(pos, child);
  markNeedsLayout();
}

void RenderBoxContainer::visitChildren(const std::function<void(RenderObject*)>& visitor) {
  // Iterates the live list, so a visitor must not add, remove or move children.
  for (RenderBox* child : children_) visitor(child);
}

void RenderBoxContainer::forgetChild(RenderObject* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  // Only the list entry goes; unlike remove, this does not call dropChild.
  children_.erase(it);
  markNeedsLayout();
}

void RenderBoxContainer::defaultPaint(PaintingContext& context, Offset offset) {
  for (RenderBox* child : children_)
    context.paintChild(child, offset + boxParentData(child)->offset);
}

bool RenderBoxContainer::defaultHitTestChildren(BoxHitTestResult& result, Offset position) {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    RenderBox* child = *it;
    const Offset offset = boxParentData(child)->offset;
    if (result.addWithPaintOffset(&offset, position, [child](BoxHitTestResult& r, Offset p) {
          return child->hitTest(r, p);
        })) {
      return true;
    }
  }
  return false;
}

std::optional<double> RenderBoxContainer::defaultComputeDistanceToFirstActualBaseline(
    TextBaseline baseline) const {
  for (RenderBox* child : children_) {
    if (auto d = child->getDistanceToActualBaseline(baseline)) {
      // The child measures from its own top, so its offset converts the distance to this box. The
      // first child in list order with a baseline wins, even if a later one lies higher.
      return *d + boxParentData(child)->offset.dy;
    }
  }
  return std::nullopt;
}

std::optional<double> RenderBoxContainer::defaultComputeDistanceToHighestActualBaseline(
    TextBaseline baseline) const {
  std::optional<double> result;
  for (RenderBox* child : children_) {
    if (auto d = child->getDistanceToActualBaseline(baseline)) {
      const double v = *d + boxParentData(child)->offset.dy;
      // The smallest distance from the top is the highest baseline. Children at dy 10 and 0 with
      // baselines 12 and 15 give 22 and 15, so the result is 15, where the first-child variant
      // returns 22.
      result = result ? std::min(*result, v) : v;
    }
  }
  return result;
}

}  // namespace ui
