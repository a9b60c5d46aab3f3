#pragma once

#include <vector>

#include "toolkit/rendering/render_box.h"

namespace ui {

// A box with a list of child boxes, in paint order (later children paint on top and are hit
// first). The widgets layer inserts, moves and removes children as its elements change.
class RenderBoxContainer : public RenderBox {
 public:
  ~RenderBoxContainer() override;

  const std::vector<RenderBox*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  RenderBox* firstChild() const { return children_.empty() ? nullptr : children_.front(); }
  RenderBox* lastChild() const { return children_.empty() ? nullptr : children_.back(); }
  RenderBox* childAfter(const RenderBox* child) const;
  RenderBox* childBefore(const RenderBox* child) const;

  // Inserts `child` right after `after` (first when `after` is null).
  void insert(RenderBox* child, RenderBox* after = nullptr);
  void add(RenderBox* child);
  void addAll(const std::vector<RenderBox*>& children);
  void remove(RenderBox* child);
  void removeAll();
  // Moves an existing child to right after `after` (first when null).
  void move(RenderBox* child, RenderBox* after = nullptr);

  void visitChildren(const std::function<void(RenderObject*)>& visitor) override;
  void forgetChild(RenderObject* child) override;

 protected:
  // Paints every child at its parent-data offset.
  void defaultPaint(PaintingContext& context, Offset offset);
  // Hit tests children front to back (last painted first); stops at the first hit.
  bool defaultHitTestChildren(BoxHitTestResult& result, Offset position);
  std::optional<double> defaultComputeDistanceToFirstActualBaseline(TextBaseline baseline) const;
  std::optional<double> defaultComputeDistanceToHighestActualBaseline(TextBaseline baseline) const;

  std::vector<RenderBox*> children_;
};

}  // namespace ui
