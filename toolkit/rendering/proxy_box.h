#pragma once

#include <optional>

#include "toolkit/rendering/render_box.h"

namespace ui {

// Adds constraints on top of the incoming ones (SizedBox, ConstrainedBox).
class RenderConstrainedBox : public RenderProxyBox {
 public:
  explicit RenderConstrainedBox(BoxConstraints additionalConstraints = {},
                                RenderBox* child = nullptr);
  const BoxConstraints& additionalConstraints() const { return additional_; }
  void setAdditionalConstraints(const BoxConstraints& c);

 protected:
  double computeMinIntrinsicWidth(double height) const override;
  double computeMaxIntrinsicWidth(double height) const override;
  double computeMinIntrinsicHeight(double width) const override;
  double computeMaxIntrinsicHeight(double width) const override;
  void performLayout() override;

 private:
  BoxConstraints additional_;
};

// Caps an unbounded axis (a box inside a list or a row) so that "as large as possible" has a
// finite answer; bounded axes pass through.
class RenderLimitedBox : public RenderProxyBox {
 public:
  explicit RenderLimitedBox(double maxWidth = kInfinity, double maxHeight = kInfinity,
                            RenderBox* child = nullptr);
  double maxWidth() const { return maxWidth_; }
  double maxHeight() const { return maxHeight_; }
  void setMaxWidth(double v);
  void setMaxHeight(double v);

 protected:
  void performLayout() override;

 private:
  BoxConstraints limit(const BoxConstraints& c) const;
  double maxWidth_;
  double maxHeight_;
};

// Sizes itself to width / height == aspectRatio within the constraints, the child tight.
class RenderAspectRatio : public RenderProxyBox {
 public:
  explicit RenderAspectRatio(double aspectRatio, RenderBox* child = nullptr);
  double aspectRatio() const { return aspectRatio_; }
  // A ratio that is not a positive finite number is taken as 1.
  void setAspectRatio(double v);

 protected:
  double computeMinIntrinsicWidth(double height) const override;
  double computeMaxIntrinsicWidth(double height) const override;
  double computeMinIntrinsicHeight(double width) const override;
  double computeMaxIntrinsicHeight(double width) const override;
  void performLayout() override;

 private:
  Size applyAspectRatio(const BoxConstraints& c) const;
  double aspectRatio_;
};

// Sizes the child to its max intrinsic width (optionally rounded up to a step).
class RenderIntrinsicWidth : public RenderProxyBox {
 public:
  explicit RenderIntrinsicWidth(std::optional<double> stepWidth = std::nullopt,
                                std::optional<double> stepHeight = std::nullopt,
                                RenderBox* child = nullptr);
  void setStepWidth(std::optional<double> v);
  void setStepHeight(std::optional<double> v);

 protected:
  double computeMinIntrinsicWidth(double height) const override;
  double computeMaxIntrinsicWidth(double height) const override;
  double computeMinIntrinsicHeight(double width) const override;
  double computeMaxIntrinsicHeight(double width) const override;
  void performLayout() override;

 private:
  BoxConstraints childConstraints(const BoxConstraints& c) const;
  std::optional<double> stepWidth_;
  std::optional<double> stepHeight_;
};

// Sizes the child to its max intrinsic height.
class RenderIntrinsicHeight : public RenderProxyBox {
 public:
  explicit RenderIntrinsicHeight(RenderBox* child = nullptr) : RenderProxyBox(child) {}

 protected:
  double computeMinIntrinsicHeight(double width) const override;
  double computeMaxIntrinsicHeight(double width) const override;
  void performLayout() override;
};

// Lays out the child but neither paints it nor lets it be hit; takes no room.
class RenderOffstage : public RenderProxyBox {
 public:
  explicit RenderOffstage(bool offstage = true, RenderBox* child = nullptr);
  bool offstage() const { return offstage_; }
  void setOffstage(bool v);
  bool sizedByParent() const override { return offstage_; }
  bool hitTest(BoxHitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  double computeMinIntrinsicWidth(double height) const override;
  double computeMaxIntrinsicWidth(double height) const override;
  double computeMinIntrinsicHeight(double width) const override;
  double computeMaxIntrinsicHeight(double width) const override;
  std::optional<double> computeDistanceToActualBaseline(TextBaseline baseline) const override;
  void performLayout() override;

 private:
  bool offstage_;
};

}  // namespace ui
