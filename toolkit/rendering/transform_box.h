#pragma once

#include <optional>

#include "toolkit/foundation/text_direction.h"
#include "toolkit/painting/alignment.h"
#include "toolkit/painting/box_fit.h"
#include "toolkit/rendering/clip.h"
#include "toolkit/rendering/render_box.h"

namespace ui {

// Paints its child through a matrix applied about `origin` and/or the `alignment` point of the
// box. Layout is untouched (the child keeps its size); hit tests follow the transform unless
// transformHitTests is off.
class RenderTransform : public RenderProxyBox {
 public:
  explicit RenderTransform(const Matrix4& transform = {},
                           std::optional<Offset> origin = std::nullopt,
                           std::optional<AlignmentGeometry> alignment = std::nullopt,
                           TextDirection textDirection = TextDirection::ltr,
                           bool transformHitTests = true, RenderBox* child = nullptr);
  const Matrix4& transform() const { return transform_; }
  void setTransform(const Matrix4& m);
  void setOrigin(std::optional<Offset> o);
  void setAlignment(std::optional<AlignmentGeometry> a);
  void setTextDirection(TextDirection d);
  void setTransformHitTests(bool v) { transformHitTests_ = v; }
  bool transformHitTests() const { return transformHitTests_; }

  // The matrix as applied to the child, origin and alignment included.
  Matrix4 effectiveTransform() const;

  bool hitTest(BoxHitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;
  void applyPaintTransform(RenderObject* child, Matrix4& transform) const override;

 protected:
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;

 private:
  Matrix4 transform_;
  std::optional<Offset> origin_;
  std::optional<AlignmentGeometry> alignment_;
  TextDirection textDirection_;
  bool transformHitTests_;
};

// Turns its child by a number of quarter turns clockwise; an odd count swaps width and height.
class RenderRotatedBox : public RenderBoxWithChild {
 public:
  explicit RenderRotatedBox(int quarterTurns = 0, RenderBox* child = nullptr);
  int quarterTurns() const { return quarterTurns_; }
  void setQuarterTurns(int turns);

  void paint(PaintingContext& context, Offset offset) override;
  void applyPaintTransform(RenderObject* child, Matrix4& transform) const override;

 protected:
  double computeMinIntrinsicWidth(double height) const override;
  double computeMaxIntrinsicWidth(double height) const override;
  double computeMinIntrinsicHeight(double width) const override;
  double computeMaxIntrinsicHeight(double width) const override;
  void performLayout() override;
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;

 private:
  bool isVertical() const { return quarterTurns_ % 2 == 1; }
  int quarterTurns_;  // 0..3
  Matrix4 paintTransform_;
};

// Scales and places its child (laid out at its natural size) inside itself by a BoxFit.
class RenderFittedBox : public RenderProxyBox {
 public:
  explicit RenderFittedBox(BoxFit fit = BoxFit::contain,
                           AlignmentGeometry alignment = Alignment::center(),
                           TextDirection textDirection = TextDirection::ltr,
                           Clip clipBehavior = Clip::none, RenderBox* child = nullptr);
  void setFit(BoxFit f);
  void setAlignment(const AlignmentGeometry& a);
  void setTextDirection(TextDirection d);
  void setClipBehavior(Clip c);
  const Matrix4& childTransform() const { return transform_; }

  void paint(PaintingContext& context, Offset offset) override;
  void applyPaintTransform(RenderObject* child, Matrix4& transform) const override;

 protected:
  void performLayout() override;
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;

 private:
  void updateTransform();

  BoxFit fit_;
  AlignmentGeometry alignment_;
  TextDirection textDirection_;
  Clip clipBehavior_;
  Matrix4 transform_;
  bool hasVisualOverflow_ = false;
};

}  // namespace ui
