#pragma once

#include <functional>
#include <vector>

#include "toolkit/foundation/geometry.h"
#include "toolkit/foundation/matrix4.h"

namespace ui {

class RenderObject;

// One step of a hit-test path: what was hit, where (in its own coordinates), and the transform
// from global coordinates into its coordinates (pointer events are delivered in both).
struct HitTestEntry {
  RenderObject* target = nullptr;
  Offset localPosition;
  Matrix4 transform;  // global -> local
};

// The path found by a hit test, deepest target first, then each ancestor that was hit. The
// entries point into the render tree: dispatch them before the tree changes.
class HitTestResult {
 public:
  const std::vector<HitTestEntry>& path() const { return path_; }
  bool empty() const { return path_.empty(); }
  void add(RenderObject* target, Offset localPosition);
  bool contains(const RenderObject* target) const;

  // Transforms are pushed as global->local steps while descending.
  void pushTransform(const Matrix4& globalToLocalStep);
  void pushOffset(Offset offset);  // a pure translation by -offset
  void popTransform();
  const Matrix4& currentTransform() const;

 private:
  std::vector<HitTestEntry> path_;
  std::vector<Matrix4> transforms_;  // accumulated, top is the current one
  Matrix4 identity_;
};

// The box flavour: helpers that map the position into a child's coordinates, run the child's
// hit test there, and keep the recorded transforms in step.
class BoxHitTestResult : public HitTestResult {
 public:
  using HitTest = std::function<bool(BoxHitTestResult&, Offset)>;

  // `paintTransform` maps child coordinates to parent coordinates (as painted). A singular
  // transform hits nothing.
  bool addWithPaintTransform(const Matrix4* paintTransform, Offset position, const HitTest& hit);
  // `offset` is where the child was painted; null means no offset.
  bool addWithPaintOffset(const Offset* offset, Offset position, const HitTest& hit);
  // `globalToLocal` maps parent coordinates to child coordinates directly.
  bool addWithRawTransform(const Matrix4* globalToLocal, Offset position, const HitTest& hit);
};

}  // namespace ui
