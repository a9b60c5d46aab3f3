#pragma once

#include "toolkit/foundation/text_direction.h"
#include "toolkit/rendering/axis.h"
#include "toolkit/rendering/clip.h"
#include "toolkit/rendering/container_box.h"

namespace ui {

// Whether a flexible child must fill its share of the free space (tight) or may be smaller.
enum class FlexFit { tight, loose };

struct FlexParentData : BoxParentData {
  int flex = 0;  // 0: sized by its content
  FlexFit fit = FlexFit::tight;
};

enum class MainAxisSize { min, max };
enum class MainAxisAlignment { start, end, center, spaceBetween, spaceAround, spaceEvenly };
enum class CrossAxisAlignment { start, end, center, stretch, baseline };

// Row and Column: children in a line along `direction`; children with a flex factor share the
// room the others leave. Children that do not fit are clipped (clipBehavior), never a failure.
class RenderFlex : public RenderBoxContainer {
 public:
  explicit RenderFlex(Axis direction = Axis::horizontal,
                      MainAxisAlignment mainAxisAlignment = MainAxisAlignment::start,
                      MainAxisSize mainAxisSize = MainAxisSize::max,
                      CrossAxisAlignment crossAxisAlignment = CrossAxisAlignment::center,
                      TextDirection textDirection = TextDirection::ltr,
                      VerticalDirection verticalDirection = VerticalDirection::down,
                      double spacing = 0, TextBaseline textBaseline = TextBaseline::alphabetic,
                      Clip clipBehavior = Clip::hardEdge);

  void setupParentData(RenderObject* child) override;

  Axis direction() const { return direction_; }
  void setDirection(Axis v);
  void setMainAxisAlignment(MainAxisAlignment v);
  void setMainAxisSize(MainAxisSize v);
  void setCrossAxisAlignment(CrossAxisAlignment v);
  void setTextDirection(TextDirection v);
  void setVerticalDirection(VerticalDirection v);
  // Negative spacing is taken as zero.
  void setSpacing(double v);
  void setTextBaseline(TextBaseline v);
  void setClipBehavior(Clip v);

  // How far the children reach past the end of the main axis after the last layout.
  double overflow() const { return overflow_; }
  bool hasOverflow() const { return overflow_ > 1e-10; }
  // Flexible children in an unbounded main axis: they are shown as error boxes.
  bool hasUnboundedFlexError() const { return unboundedFlexError_; }

  static FlexParentData* flexParentData(const RenderObject* child) {
    return static_cast<FlexParentData*>(child->parentData());
  }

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

 private:
  enum class Extent { minWidth, maxWidth, minHeight, maxHeight };
  double intrinsicSize(Axis sizingDirection, double extent, Extent which) const;
  double mainSize(const RenderBox* child) const;
  double crossSize(const RenderBox* child) const;

  Axis direction_;
  MainAxisAlignment mainAxisAlignment_;
  MainAxisSize mainAxisSize_;
  CrossAxisAlignment crossAxisAlignment_;
  TextDirection textDirection_;
  VerticalDirection verticalDirection_;
  double spacing_;
  TextBaseline textBaseline_;
  Clip clipBehavior_;
  double overflow_ = 0;
  bool unboundedFlexError_ = false;
};

}  // namespace ui
