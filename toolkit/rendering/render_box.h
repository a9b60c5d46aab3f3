#pragma once

#include <map>
#include <optional>
#include <utility>

#include "toolkit/rendering/box_constraints.h"
#include "toolkit/rendering/hit_test.h"
#include "toolkit/rendering/render_object.h"
#include "toolkit/rendering/text_baseline.h"

namespace ui {

// Where a parent box placed a child box.
struct BoxParentData : ParentData {
  Offset offset;
};

// The box protocol: constraints are BoxConstraints, the result is a size, and the parent
// positions the child through its BoxParentData offset.
class RenderBox : public RenderObject {
 public:
  void setupParentData(RenderObject* child) override;

  // Lays this box out within `constraints`. Pass parentUsesSize when the caller reads the
  // resulting size: then a change of this box's size re-lays out the caller too.
  void layout(const BoxConstraints& constraints, bool parentUsesSize = false);
  const BoxConstraints& constraints() const { return constraints_; }
  bool hasSize() const { return hasSize_; }
  Size size() const { return size_; }

  // Intrinsic sizes: what this box would like to be along one axis given the other. They are
  // queries: cached until the next layout change, and they never lay anything out.
  double getMinIntrinsicWidth(double height) const;
  double getMaxIntrinsicWidth(double height) const;
  double getMinIntrinsicHeight(double width) const;
  double getMaxIntrinsicHeight(double width) const;

  // The distance from the top of this box to the baseline of its first line of text, if any.
  // Unless `onlyReal`, a box without text reports its bottom edge.
  std::optional<double> getDistanceToBaseline(TextBaseline baseline, bool onlyReal = false) const;
  std::optional<double> getDistanceToActualBaseline(TextBaseline baseline) const;

  // Adds this box (and the children hit) to `result` when `position` (local) is inside it.
  virtual bool hitTest(BoxHitTestResult& result, Offset position);

  Rect paintBounds() const override { return Rect::fromOriginSize(Offset(), size_); }
  void applyPaintTransform(RenderObject* child, Matrix4& transform) const override;
  void markNeedsLayout() override;
  // For a change that keeps this box's size and baselines under its constraints: it lays out
  // alone (see RenderObject::markNeedsLayoutInPlace), unless a parent asked for its intrinsic
  // sizes, which such a change may alter.
  void markNeedsLayoutInPlace();
  std::optional<Size> sizeSeenByParent() const override {
    return hasSize_ ? std::optional<Size>(size_) : std::nullopt;
  }

  Offset localToGlobal(Offset point, const RenderObject* ancestor = nullptr) const;
  // Nothing when the transform to this box is singular.
  std::optional<Offset> globalToLocal(Offset point, const RenderObject* ancestor = nullptr) const;

  static BoxParentData* boxParentData(const RenderObject* child) {
    return static_cast<BoxParentData*>(child->parentData());
  }

 protected:
  void setSize(Size size) {
    size_ = size;
    hasSize_ = true;
  }

  virtual double computeMinIntrinsicWidth(double height) const;
  virtual double computeMaxIntrinsicWidth(double height) const;
  virtual double computeMinIntrinsicHeight(double width) const;
  virtual double computeMaxIntrinsicHeight(double width) const;
  virtual std::optional<double> computeDistanceToActualBaseline(TextBaseline baseline) const;

  // The size a sizedByParent box takes for `constraints` (the smallest by default).
  virtual Size computeSizeForConstraints(const BoxConstraints& constraints) const;
  void performResize() override { setSize(computeSizeForConstraints(constraints_)); }
  void performLayout() override {}

  virtual bool hitTestSelf(Offset) { return false; }
  virtual bool hitTestChildren(BoxHitTestResult&, Offset) { return false; }

 private:
  enum class Dimension { minWidth, maxWidth, minHeight, maxHeight };
  double cachedIntrinsic(Dimension dim, double argument) const;

  BoxConstraints constraints_;
  bool hasConstraints_ = false;
  Size size_;
  bool hasSize_ = false;
  mutable std::map<std::pair<Dimension, double>, double> intrinsicCache_;
  mutable std::map<TextBaseline, std::optional<double>> baselineCache_;
};

// Shared by the single-child boxes: the child link and its lifetime rules.
class RenderBoxWithChild : public RenderBox {
 public:
  ~RenderBoxWithChild() override;
  RenderBox* child() const { return child_; }
  // Replaces the child (the old one is unlinked, not destroyed: its element owns it).
  void setChild(RenderBox* child);
  void visitChildren(const std::function<void(RenderObject*)>& visitor) override;
  void forgetChild(RenderObject* child) override;

 protected:
  RenderBox* child_ = nullptr;
};

// A box that takes its child's size and paints it where it is (effects override paint).
class RenderProxyBox : public RenderBoxWithChild {
 public:
  explicit RenderProxyBox(RenderBox* child = nullptr) { setChild(child); }
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  double computeMinIntrinsicWidth(double height) const override;
  double computeMaxIntrinsicWidth(double height) const override;
  double computeMinIntrinsicHeight(double width) const override;
  double computeMaxIntrinsicHeight(double width) const override;
  std::optional<double> computeDistanceToActualBaseline(TextBaseline baseline) const override;
  void performLayout() override;
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;
  // The size without a child.
  virtual Size computeSizeForNoChild(const BoxConstraints& constraints) const {
    return constraints.smallest();
  }
};

// A box that places its single child at an offset it computes (padding, alignment, ...).
class RenderShiftedBox : public RenderBoxWithChild {
 public:
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  std::optional<double> computeDistanceToActualBaseline(TextBaseline baseline) const override;
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;
};

}  // namespace ui
