#pragma once

#include <optional>

#include "toolkit/foundation/text_direction.h"
#include "toolkit/painting/alignment.h"
#include "toolkit/rendering/clip.h"
#include "toolkit/rendering/container_box.h"

namespace ui {

// Where a child of a stack goes. A child with any edge or size set is positioned: it does not
// size the stack and is placed by its edges; the others are placed by the stack's alignment.
struct StackParentData : BoxParentData {
  std::optional<double> left, top, right, bottom, width, height;
  bool isPositioned() const { return left || top || right || bottom || width || height; }
};

// How the children that are not positioned are sized.
enum class StackFit {
  loose,        // up to the stack's constraints
  expand,       // as large as the stack may be
  passthrough,  // the stack's own constraints, unchanged
};

// Children painted on top of one another, later ones in front.
class RenderStack : public RenderBoxContainer {
 public:
  explicit RenderStack(AlignmentGeometry alignment = AlignmentDirectional::topStart(),
                       TextDirection textDirection = TextDirection::ltr,
                       StackFit fit = StackFit::loose, Clip clipBehavior = Clip::hardEdge);

  void setupParentData(RenderObject* child) override;
  void setAlignment(const AlignmentGeometry& a);
  void setTextDirection(TextDirection d);
  void setFit(StackFit f);
  void setClipBehavior(Clip c);
  bool hasVisualOverflow() const { return hasVisualOverflow_; }

  static StackParentData* stackParentData(const RenderObject* child) {
    return static_cast<StackParentData*>(child->parentData());
  }
  // Lays out a positioned child inside a box of `size`; returns whether it reaches outside.
  static bool layoutPositionedChild(RenderBox* child, Size size, Alignment alignment);

  void paint(PaintingContext& context, Offset offset) override;

 protected:
  double computeMinIntrinsicWidth(double height) const override;
  double computeMaxIntrinsicWidth(double height) const override;
  double computeMinIntrinsicHeight(double width) const override;
  double computeMaxIntrinsicHeight(double width) const override;
  std::optional<double> computeDistanceToActualBaseline(TextBaseline baseline) const override;
  void performLayout() override;
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override {
    return defaultHitTestChildren(result, position);
  }
  // Paints the children (the indexed stack paints one).
  virtual void paintStack(PaintingContext& context, Offset offset) {
    defaultPaint(context, offset);
  }
  Alignment resolvedAlignment() const { return alignment_.resolve(textDirection_); }

 private:
  AlignmentGeometry alignment_;
  TextDirection textDirection_;
  StackFit fit_;
  Clip clipBehavior_;
  bool hasVisualOverflow_ = false;
};

// A stack that shows one child (by index) and sizes itself to the largest; the others keep
// their layout and state but are neither painted nor hit.
class RenderIndexedStack : public RenderStack {
 public:
  explicit RenderIndexedStack(std::optional<int> index = 0,
                              AlignmentGeometry alignment = AlignmentDirectional::topStart(),
                              TextDirection textDirection = TextDirection::ltr,
                              StackFit fit = StackFit::loose, Clip clipBehavior = Clip::hardEdge)
      : RenderStack(alignment, textDirection, fit, clipBehavior), index_(index) {}
  std::optional<int> index() const { return index_; }
  void setIndex(std::optional<int> index);
  RenderBox* displayedChild() const;

 protected:
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;
  void paintStack(PaintingContext& context, Offset offset) override;

 private:
  std::optional<int> index_;
};

}  // namespace ui
