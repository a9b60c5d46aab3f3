#pragma once

#include <optional>

#include "toolkit/foundation/text_direction.h"
#include "toolkit/painting/alignment.h"
#include "toolkit/painting/edge_insets.h"
#include "toolkit/rendering/axis.h"
#include "toolkit/rendering/clip.h"
#include "toolkit/rendering/render_box.h"

namespace ui {

// Insets its child by `padding` (directional insets resolve against the text direction).
class RenderPadding : public RenderShiftedBox {
 public:
  explicit RenderPadding(EdgeInsetsGeometry padding = {},
                         TextDirection textDirection = TextDirection::ltr,
                         RenderBox* child = nullptr);
  const EdgeInsetsGeometry& padding() const { return padding_; }
  // Negative insets are taken as zero.
  void setPadding(const EdgeInsetsGeometry& p);
  void setTextDirection(TextDirection d);
  EdgeInsets resolvedPadding() const;

 protected:
  double computeMinIntrinsicWidth(double height) const override;
  double computeMaxIntrinsicWidth(double height) const override;
  double computeMinIntrinsicHeight(double width) const override;
  double computeMaxIntrinsicHeight(double width) const override;
  void performLayout() override;

 private:
  EdgeInsetsGeometry padding_;
  TextDirection textDirection_;
};

// Places its child inside itself by an alignment.
class RenderAligningShiftedBox : public RenderShiftedBox {
 public:
  const AlignmentGeometry& alignment() const { return alignment_; }
  void setAlignment(const AlignmentGeometry& a);
  void setTextDirection(TextDirection d);
  Alignment resolvedAlignment() const { return alignment_.resolve(textDirection_); }

 protected:
  RenderAligningShiftedBox(AlignmentGeometry alignment, TextDirection textDirection,
                           RenderBox* child)
      : alignment_(alignment), textDirection_(textDirection) {
    setChild(child);
  }
  void alignChild();

  AlignmentGeometry alignment_;
  TextDirection textDirection_;
};

// Align and Center: as big as allowed (or the child's size times a factor), child aligned.
class RenderPositionedBox : public RenderAligningShiftedBox {
 public:
  explicit RenderPositionedBox(AlignmentGeometry alignment = Alignment::center(),
                               std::optional<double> widthFactor = std::nullopt,
                               std::optional<double> heightFactor = std::nullopt,
                               TextDirection textDirection = TextDirection::ltr,
                               RenderBox* child = nullptr);
  void setWidthFactor(std::optional<double> f);
  void setHeightFactor(std::optional<double> f);

 protected:
  double computeMinIntrinsicWidth(double height) const override;
  double computeMaxIntrinsicWidth(double height) const override;
  double computeMinIntrinsicHeight(double width) const override;
  double computeMaxIntrinsicHeight(double width) const override;
  void performLayout() override;

 private:
  std::optional<double> widthFactor_;
  std::optional<double> heightFactor_;
};

// Sizes the child to a fraction of the available room, and aligns it.
class RenderFractionallySizedBox : public RenderAligningShiftedBox {
 public:
  explicit RenderFractionallySizedBox(std::optional<double> widthFactor = std::nullopt,
                                      std::optional<double> heightFactor = std::nullopt,
                                      AlignmentGeometry alignment = Alignment::center(),
                                      TextDirection textDirection = TextDirection::ltr,
                                      RenderBox* child = nullptr);
  void setWidthFactor(std::optional<double> f);
  void setHeightFactor(std::optional<double> f);

 protected:
  double computeMinIntrinsicWidth(double height) const override;
  double computeMaxIntrinsicWidth(double height) const override;
  double computeMinIntrinsicHeight(double width) const override;
  double computeMaxIntrinsicHeight(double width) const override;
  void performLayout() override;

 private:
  BoxConstraints childConstraints(const BoxConstraints& c) const;
  std::optional<double> widthFactor_;
  std::optional<double> heightFactor_;
};

// Takes the incoming constraints' biggest size but gives the child its own constraints (a
// child bigger than this box overflows it; wrap in a clip to cut it).
class RenderConstrainedOverflowBox : public RenderAligningShiftedBox {
 public:
  explicit RenderConstrainedOverflowBox(std::optional<double> minWidth = std::nullopt,
                                        std::optional<double> maxWidth = std::nullopt,
                                        std::optional<double> minHeight = std::nullopt,
                                        std::optional<double> maxHeight = std::nullopt,
                                        AlignmentGeometry alignment = Alignment::center(),
                                        TextDirection textDirection = TextDirection::ltr,
                                        RenderBox* child = nullptr);
  void setLimits(std::optional<double> minWidth, std::optional<double> maxWidth,
                 std::optional<double> minHeight, std::optional<double> maxHeight);
  bool sizedByParent() const override { return true; }

 protected:
  // As big as allowed; an unbounded axis falls back to its minimum.
  Size computeSizeForConstraints(const BoxConstraints& c) const override {
    return Size(c.hasBoundedWidth() ? c.maxWidth : c.minWidth,
                c.hasBoundedHeight() ? c.maxHeight : c.minHeight);
  }
  void performLayout() override;

 private:
  std::optional<double> minWidth_, maxWidth_, minHeight_, maxHeight_;
};

// Lets the child be its natural size (unconstrained, except along `constrainedAxis`), then
// fits itself to the constraints; an overflowing child is clipped by `clipBehavior`.
class RenderUnconstrainedBox : public RenderAligningShiftedBox {
 public:
  explicit RenderUnconstrainedBox(std::optional<Axis> constrainedAxis = std::nullopt,
                                  AlignmentGeometry alignment = Alignment::center(),
                                  Clip clipBehavior = Clip::hardEdge,
                                  TextDirection textDirection = TextDirection::ltr,
                                  RenderBox* child = nullptr);
  void setConstrainedAxis(std::optional<Axis> a);
  void setClipBehavior(Clip c);
  bool overflows() const { return overflows_; }
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  void performLayout() override;

 private:
  std::optional<Axis> constrainedAxis_;
  Clip clipBehavior_;
  bool overflows_ = false;
};

}  // namespace ui
