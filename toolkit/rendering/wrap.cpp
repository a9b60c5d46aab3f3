/*
 * Breaks children into runs along the main axis and stacks the runs along the cross axis. Layout
 * works in main and cross terms, so one body serves both directions: it measures and groups the
 * children, fixes the box's own size, and only then writes child offsets, because alignment needs
 * the space left over. The intrinsic queries apply the same breaking rule to the children's
 * intrinsic sizes, without laying them out. Painting reads the overflow flag stored by the last
 * layout.
 */
#include "toolkit/rendering/wrap.h"

#include <algorithm>
#include <cmath>

#include "toolkit/rendering/painting_context.h"

namespace ui {

namespace {

// Leading space and space between items for `count` items sharing `free` space.
std::pair<double, double> distribute(WrapAlignment alignment, double free, std::size_t count) {
  // With 30 free and 3 items, spaceBetween gives {0, 15}, spaceAround {5, 10} and spaceEvenly
  // {7.5, 7.5}. The configured spacing is not included; performLayout adds it to the second value.
  switch (alignment) {
    case WrapAlignment::start:
      return {0, 0};
    case WrapAlignment::end:
      return {free, 0};
    case WrapAlignment::center:
      return {free / 2, 0};
    case WrapAlignment::spaceBetween:
      // A lone item has no gap to fill, so it sits at the start and the division by zero is
      // avoided.
      return {0, count > 1 ? free / (count - 1) : 0};
    case WrapAlignment::spaceAround: {
      const double between = count > 0 ? free / count : 0;
      return {between / 2, between};
    }
    case WrapAlignment::spaceEvenly: {
      const double between = free / (count + 1);
      return {between, between};
    }
  }
  return {0, 0};
}

// Room for float error so that children that exactly fill a run stay in it.
constexpr double kFitTolerance = 1e-10;

}  // namespace

// Negative spacings become zero here as in the setters; NaN does too, since it fails the
// comparison.
RenderWrap::RenderWrap(Axis direction, WrapAlignment alignment, double spacing,
                       WrapAlignment runAlignment, double runSpacing,
                       WrapCrossAlignment crossAxisAlignment, TextDirection textDirection,
                       VerticalDirection verticalDirection, Clip clipBehavior)
    : direction_(direction),
      alignment_(alignment),
      spacing_(spacing > 0 ? spacing : 0),
      runAlignment_(runAlignment),
      runSpacing_(runSpacing > 0 ? runSpacing : 0),
      crossAxisAlignment_(crossAxisAlignment),
      textDirection_(textDirection),
      verticalDirection_(verticalDirection),
      clipBehavior_(clipBehavior) {}

// Only for fields that are stored as given and affect layout. The spacing setters clamp first and
// the clip setter only repaints, so they are written out below.
#define AMBREL_WRAP_SETTER(name, field, Type) \
  void RenderWrap::name(Type v) {             \
    if (v == field) return;                   \
    field = v;                                \
    markNeedsLayout();                        \
  }
AMBREL_WRAP_SETTER(setDirection, direction_, Axis)
AMBREL_WRAP_SETTER(setAlignment, alignment_, WrapAlignment)
AMBREL_WRAP_SETTER(setRunAlignment, runAlignment_, WrapAlignment)
AMBREL_WRAP_SETTER(setCrossAxisAlignment, crossAxisAlignment_, WrapCrossAlignment)
AMBREL_WRAP_SETTER(setTextDirection, textDirection_, TextDirection)
AMBREL_WRAP_SETTER(setVerticalDirection, verticalDirection_, VerticalDirection)
#undef AMBREL_WRAP_SETTER

void RenderWrap::setSpacing(double v) {
  // Clamped before the comparison, so passing -5 while the spacing is already 0 triggers no
  // layout.
  v = v > 0 ? v : 0;
  if (v == spacing_) return;
  spacing_ = v;
  markNeedsLayout();
}

void RenderWrap::setRunSpacing(double v) {
  v = v > 0 ? v : 0;
  if (v == runSpacing_) return;
  runSpacing_ = v;
  markNeedsLayout();
}

void RenderWrap::setClipBehavior(Clip v) {
  if (v == clipBehavior_) return;
  clipBehavior_ = v;
  // Clipping changes neither size nor offsets, so a repaint is enough.
  markNeedsPaint();
}

// -- Intrinsics ----------------------------------------------------------------------------------

double RenderWrap::crossExtentForMain(double mainLimit) const {
  // Simulates the run breaking of performLayout with intrinsic sizes. An infinite limit never
  // breaks, giving one run whose cross extent is that of the largest child.
  const bool horizontal = direction_ == Axis::horizontal;
  double total = 0;
  double runMain = 0;
  double runCross = 0;
  int inRun = 0;
  bool anyRun = false;
  for (const RenderBox* child : children_) {
    double main = horizontal ? child->getMaxIntrinsicWidth(kInfinity)
                             : child->getMaxIntrinsicHeight(kInfinity);
    // Layout never offers a child more than the main limit, so the cross size is asked for at the
    // capped extent.
    main = std::min(main, mainLimit);
    const double cross =
        horizontal ? child->getMaxIntrinsicHeight(main) : child->getMaxIntrinsicWidth(main);
    // With a limit of 100, spacing 10 and children of 40, 40 and 30, the first two take 90; the
    // third would need 130 and opens a new run. The inRun test keeps a child that fills the limit
    // alone from leaving an empty run before it.
    if (inRun > 0 && runMain + spacing_ + main > mainLimit + kFitTolerance) {
      total += runCross + (anyRun ? runSpacing_ : 0);
      anyRun = true;
      runMain = 0;
      runCross = 0;
      inRun = 0;
    }
    runMain += main + (inRun > 0 ? spacing_ : 0);
    runCross = std::max(runCross, cross);
    ++inRun;
  }
  // The loop closes a run only when another child follows, so the last one is added here. Without
  // children the result stays 0.
  if (inRun > 0) total += runCross + (anyRun ? runSpacing_ : 0);
  return total;
}

double RenderWrap::computeMinIntrinsicWidth(double height) const {
  // Width is the cross axis here, so minimum and maximum are the same: the runs formed within the
  // given height.
  if (direction_ == Axis::vertical) return computeMaxIntrinsicWidth(height);
  double result = 0;
  for (const RenderBox* child : children_) {
    // Every child could stand in a run of its own, so the widest single minimum is the least width
    // needed.
    result = std::max(result, child->getMinIntrinsicWidth(kInfinity));
  }
  return result;
}

double RenderWrap::computeMaxIntrinsicWidth(double height) const {
  if (direction_ == Axis::vertical) return crossExtentForMain(height);
  double result = 0;
  for (const RenderBox* child : children_) result += child->getMaxIntrinsicWidth(kInfinity);
  // There is one gap fewer than children; the empty case is kept out of the subtraction.
  if (!children_.empty()) result += spacing_ * (children_.size() - 1);
  return result;
}

double RenderWrap::computeMinIntrinsicHeight(double width) const {
  if (direction_ == Axis::horizontal) return crossExtentForMain(width);
  double result = 0;
  for (const RenderBox* child : children_) {
    result = std::max(result, child->getMinIntrinsicHeight(kInfinity));
  }
  return result;
}

double RenderWrap::computeMaxIntrinsicHeight(double width) const {
  if (direction_ == Axis::horizontal) return crossExtentForMain(width);
  double result = 0;
  for (const RenderBox* child : children_) result += child->getMaxIntrinsicHeight(kInfinity);
  if (!children_.empty()) result += spacing_ * (children_.size() - 1);
  return result;
}

// -- Layout --------------------------------------------------------------------------------------

void RenderWrap::performLayout() {
  const BoxConstraints& c = constraints();
  const bool horizontal = direction_ == Axis::horizontal;
  // The cross axis is left unbounded, so the runs together may outgrow the box; that is detected
  // below as overflow.
  const BoxConstraints childConstraints = horizontal ? BoxConstraints(0, c.maxWidth, 0, kInfinity)
                                                     : BoxConstraints(0, kInfinity, 0, c.maxHeight);
  const double mainLimit = horizontal ? c.maxWidth : c.maxHeight;
  // Text direction governs whichever axis is horizontal and vertical direction the other, so their
  // roles swap with direction_.
  const bool flipMain = horizontal ? textDirection_ == TextDirection::rtl
                                   : verticalDirection_ == VerticalDirection::up;
  const bool flipCross = horizontal ? verticalDirection_ == VerticalDirection::up
                                    : textDirection_ == TextDirection::rtl;
  auto mainOf = [horizontal](Size s) { return horizontal ? s.width : s.height; };
  auto crossOf = [horizontal](Size s) { return horizontal ? s.height : s.width; };

  struct Run {
    double main = 0;
    double cross = 0;
    // A run is a contiguous range of indices into children_, which the placement pass walks again.
    std::size_t first = 0;
    std::size_t count = 0;
  };
  std::vector<Run> runs;
  double mainExtent = 0;
  double crossExtent = 0;
  Run run;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    RenderBox* child = children_[i];
    child->layout(childConstraints, true);
    const double childMain = mainOf(child->size());
    const double childCross = crossOf(child->size());
    // Must stay the same test as in crossExtentForMain, or the intrinsic sizes would disagree with
    // the real layout.
    if (run.count > 0 && run.main + spacing_ + childMain > mainLimit + kFitTolerance) {
      mainExtent = std::max(mainExtent, run.main);
      crossExtent += run.cross + (runs.empty() ? 0 : runSpacing_);
      runs.push_back(run);
      // The child that did not fit becomes the first of the new run and is added to it just below.
      run = Run{0, 0, i, 0};
    }
    run.main += childMain + (run.count > 0 ? spacing_ : 0);
    run.cross = std::max(run.cross, childCross);
    ++run.count;
  }
  if (run.count > 0) {
    mainExtent = std::max(mainExtent, run.main);
    crossExtent += run.cross + (runs.empty() ? 0 : runSpacing_);
    runs.push_back(run);
  }
  runCount_ = static_cast<int>(runs.size());

  // Constraining can enlarge the box, leaving free space to distribute, or shrink it below the
  // content, which counts as overflow.
  const Size wrapSize = horizontal ? c.constrain(Size(mainExtent, crossExtent))
                                   : c.constrain(Size(crossExtent, mainExtent));
  setSize(wrapSize);
  const double containerMain = mainOf(wrapSize);
  const double containerCross = crossOf(wrapSize);
  hasVisualOverflow_ = containerMain < mainExtent || containerCross < crossExtent;

  // Overflowing content would make the free space negative; clamping to zero keeps it from pulling
  // the runs together or shifting them.
  auto [runLeading, runBetween] =
      distribute(runAlignment_, std::max(0.0, containerCross - crossExtent), runs.size());
  runBetween += runSpacing_;
  // When flipped, placement starts at the far edge and moves back. In a cross extent of 100 with
  // start alignment, runs of 20 and 30 and runSpacing 10 land at 80 and 40.
  double crossOffset = flipCross ? containerCross - runLeading : runLeading;
  for (const Run& r : runs) {
    auto [childLeading, childBetween] =
        distribute(alignment_, std::max(0.0, containerMain - r.main), r.count);
    childBetween += spacing_;
    double mainPosition = flipMain ? containerMain - childLeading : childLeading;
    // Offsets name the near corner, so a flipped run's extent is subtracted before it is used; an
    // unflipped one is added after the run.
    if (flipCross) crossOffset -= r.cross;
    for (std::size_t i = r.first; i < r.first + r.count; ++i) {
      RenderBox* child = children_[i];
      const double childMain = mainOf(child->size());
      const double childCross = crossOf(child->size());
      double childCrossOffset = 0;
      switch (crossAxisAlignment_) {
        case WrapCrossAlignment::start:
          // The start side follows the flip: in a horizontal wrap growing upwards, it is the
          // bottom of the run.
          childCrossOffset = flipCross ? r.cross - childCross : 0;
          break;
        case WrapCrossAlignment::end:
          childCrossOffset = flipCross ? 0 : r.cross - childCross;
          break;
        case WrapCrossAlignment::center:
          childCrossOffset = (r.cross - childCross) / 2;
          break;
      }
      if (flipMain) mainPosition -= childMain;
      const double cross = crossOffset + childCrossOffset;
      boxParentData(child)->offset =
          horizontal ? Offset(mainPosition, cross) : Offset(cross, mainPosition);
      // The flipped case has already moved by childMain above, so only the gap remains.
      mainPosition =
          flipMain ? mainPosition - childBetween : mainPosition + childMain + childBetween;
    }
    crossOffset = flipCross ? crossOffset - runBetween : crossOffset + r.cross + runBetween;
  }
}

void RenderWrap::paint(PaintingContext& context, Offset offset) {
  // Content that fits is painted without a clip whatever the clip behaviour says.
  if (clipBehavior_ == Clip::none || !hasVisualOverflow_) {
    defaultPaint(context, offset);
    return;
  }
  context.pushClipRect(
      needsCompositing(), offset, Rect::fromOriginSize(Offset(), size()),
      [this](PaintingContext& c, Offset o) { defaultPaint(c, o); }, clipBehavior_);
}

}  // namespace ui
