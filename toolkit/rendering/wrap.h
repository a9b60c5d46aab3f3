/*
 * Declares a box that flows children into runs, with its alignment and spacing settings. Setters
 * mark the box for layout, or just for paint in the case of the clip, and performLayout then
 * derives the size, the child offsets and the run results that paint and the getters read.
 */
#pragma once

#include "toolkit/foundation/text_direction.h"
#include "toolkit/rendering/axis.h"
#include "toolkit/rendering/clip.h"
#include "toolkit/rendering/container_box.h"

namespace ui {

// The space values differ at the ends: spaceBetween leaves none there, spaceAround half a gap and
// spaceEvenly a full gap.
enum class WrapAlignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };
// Places a child within the cross extent of its own run, not of the whole box.
enum class WrapCrossAlignment { start, end, center };

// Children flow along `direction` and start a new run when the next one does not fit.
class RenderWrap : public RenderBoxContainer {
 public:
  explicit RenderWrap(Axis direction = Axis::horizontal,
                      WrapAlignment alignment = WrapAlignment::start, double spacing = 0,
                      WrapAlignment runAlignment = WrapAlignment::start, double runSpacing = 0,
                      WrapCrossAlignment crossAxisAlignment = WrapCrossAlignment::start,
                      TextDirection textDirection = TextDirection::ltr,
                      VerticalDirection verticalDirection = VerticalDirection::down,
                      Clip clipBehavior = Clip::none);

  void setDirection(Axis v);
  void setAlignment(WrapAlignment v);
  void setSpacing(double v);  // negative values are taken as zero
  void setRunAlignment(WrapAlignment v);
  // Clamped like setSpacing.
  void setRunSpacing(double v);
  void setCrossAxisAlignment(WrapCrossAlignment v);
  void setTextDirection(TextDirection v);
  void setVerticalDirection(VerticalDirection v);
  void setClipBehavior(Clip v);

  // Both results describe the last layout; before the first one they read 0 and false.
  int runCount() const { return runCount_; }
  bool hasVisualOverflow() const { return hasVisualOverflow_; }

  void paint(PaintingContext& context, Offset offset) override;

 protected:
  double computeMinIntrinsicWidth(double height) const override;
  double computeMaxIntrinsicWidth(double height) const override;
  double computeMinIntrinsicHeight(double width) const override;
  double computeMaxIntrinsicHeight(double width) const override;
  std::optional<double> computeDistanceToActualBaseline(TextBaseline baseline) const override {
    return defaultComputeDistanceToHighestActualBaseline(baseline);
  }
  void performLayout() override;
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override {
    return defaultHitTestChildren(result, position);
  }

 private:
  // The cross extent of the runs the children would form within `mainLimit`.
  double crossExtentForMain(double mainLimit) const;

  Axis direction_;
  WrapAlignment alignment_;
  // Never negative: the constructor and the setter both clamp it, and the layout sums rely on
  // that.
  double spacing_;
  WrapAlignment runAlignment_;
  double runSpacing_;
  WrapCrossAlignment crossAxisAlignment_;
  TextDirection textDirection_;
  VerticalDirection verticalDirection_;
  Clip clipBehavior_;
  int runCount_ = 0;
  // Set when the constrained size is smaller than the runs on either axis.
  bool hasVisualOverflow_ = false;
};

}  // namespace ui
