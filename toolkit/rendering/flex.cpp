/*
 * Places children in a row or column and shares the room left on the main axis among the flexible
 * ones. performLayout sizes inflexible children first, divides the remaining space by flex, then
 * sizes the box and writes each child's offset into its parent data. It also records overflow_ and
 * unboundedFlexError_, from which paint chooses between plain painting, clipping and error marks.
 * The intrinsic queries follow the same split between inflexible and flexible children without
 * laying any out.
 */
#include "toolkit/rendering/flex.h"

#include <algorithm>
#include <cmath>

#include "toolkit/rendering/painting_context.h"
#include "toolkit/rendering/rendering_error.h"

namespace ui {

RenderFlex::RenderFlex(Axis direction, MainAxisAlignment mainAxisAlignment,
                       MainAxisSize mainAxisSize, CrossAxisAlignment crossAxisAlignment,
                       TextDirection textDirection, VerticalDirection verticalDirection,
                       double spacing, TextBaseline textBaseline, Clip clipBehavior)
    : direction_(direction),
      mainAxisAlignment_(mainAxisAlignment),
      mainAxisSize_(mainAxisSize),
      crossAxisAlignment_(crossAxisAlignment),
      textDirection_(textDirection),
      verticalDirection_(verticalDirection),
      spacing_(spacing > 0 ? spacing : 0),
      textBaseline_(textBaseline),
      clipBehavior_(clipBehavior) {}

// Existing data of the right type is kept, so the flex and fit already set on a child survive;
// data of another type is replaced, since layout reads those two fields.
void RenderFlex::setupParentData(RenderObject* child) {
  if (dynamic_cast<FlexParentData*>(child->parentData()) == nullptr) {
    child->setParentData(std::make_unique<FlexParentData>());
  }
}

// Generates setters for values that performLayout reads, hence the relayout. Setting an equal
// value does nothing.
#define AMBREL_FLEX_SETTER(name, field, Type) \
  void RenderFlex::name(Type v) {             \
    if (v == field) return;                   \
    field = v;                                \
    markNeedsLayout();                        \
  }
AMBREL_FLEX_SETTER(setDirection, direction_, Axis)
AMBREL_FLEX_SETTER(setMainAxisAlignment, mainAxisAlignment_, MainAxisAlignment)
AMBREL_FLEX_SETTER(setMainAxisSize, mainAxisSize_, MainAxisSize)
AMBREL_FLEX_SETTER(setCrossAxisAlignment, crossAxisAlignment_, CrossAxisAlignment)
AMBREL_FLEX_SETTER(setTextDirection, textDirection_, TextDirection)
AMBREL_FLEX_SETTER(setVerticalDirection, verticalDirection_, VerticalDirection)
AMBREL_FLEX_SETTER(setTextBaseline, textBaseline_, TextBaseline)
#undef AMBREL_FLEX_SETTER

void RenderFlex::setSpacing(double v) {
  // Normalised before the comparison, as in the constructor. Negative values become 0, and so does
  // NaN, which would otherwise differ from itself and force a layout on each call.
  v = v > 0 ? v : 0;
  if (v == spacing_) return;
  spacing_ = v;
  markNeedsLayout();
}

void RenderFlex::setClipBehavior(Clip v) {
  // Clipping changes neither sizes nor offsets, so a repaint is enough.
  if (v == clipBehavior_) return;
  clipBehavior_ = v;
  markNeedsPaint();
}

// Valid once the child has been laid out in the current pass, because it reads the child's size.
double RenderFlex::mainSize(const RenderBox* child) const {
  return direction_ == Axis::horizontal ? child->size().width : child->size().height;
}

double RenderFlex::crossSize(const RenderBox* child) const {
  return direction_ == Axis::horizontal ? child->size().height : child->size().width;
}

// -- Intrinsics ----------------------------------------------------------------------------------

double RenderFlex::intrinsicSize(Axis sizingDirection, double extent, Extent which) const {
  // The second argument is the extent on the axis not being measured: a height for the width
  // queries, a width for the height queries.
  auto childSize = [which](const RenderBox* child, double e) {
    switch (which) {
      case Extent::minWidth:
        return child->getMinIntrinsicWidth(e);
      case Extent::maxWidth:
        return child->getMaxIntrinsicWidth(e);
      case Extent::minHeight:
        return child->getMinIntrinsicHeight(e);
      case Extent::maxHeight:
        return child->getMaxIntrinsicHeight(e);
    }
    return 0.0;
  };
  // Spacing lies between children, so three children at 8 need 16. The empty case is split off
  // because the unsigned count minus one would wrap around.
  const double totalSpacing = children_.empty() ? 0 : spacing_ * (children_.size() - 1);
  if (sizingDirection == direction_) {
    // Along the main axis: the inflexible children's sizes plus room for every flexible child
    // to get at least its own size at the same flex ratio.
    int totalFlex = 0;
    double inflexible = 0;
    double maxFlexFraction = 0;
    for (const RenderBox* child : children_) {
      const int flex = std::max(0, flexParentData(child)->flex);
      totalFlex += flex;
      if (flex > 0) {
        // Finds the room one unit of flex needs. Flex 1 wanting 30 and flex 2 wanting 100 give 30
        // and 50; the larger, 50, times a total flex of 3 makes 150, so the children get 50 and
        // 100 and both fit.
        maxFlexFraction = std::max(maxFlexFraction, childSize(child, extent) / flex);
      } else {
        inflexible += childSize(child, extent);
      }
    }
    return maxFlexFraction * totalFlex + inflexible + totalSpacing;
  }
  // Across: the tallest child once each has the main extent it would get in a layout.
  int totalFlex = 0;
  double inflexibleMain = 0;
  double maxCross = 0;
  for (const RenderBox* child : children_) {
    const int flex = std::max(0, flexParentData(child)->flex);
    totalFlex += flex;
    if (flex > 0) continue;
    // Stands in for the unbounded main extent performLayout offers an inflexible child: it is
    // measured at its full preferred length.
    const double main = direction_ == Axis::horizontal ? child->getMaxIntrinsicWidth(kInfinity)
                                                       : child->getMaxIntrinsicHeight(kInfinity);
    inflexibleMain += main;
    maxCross = std::max(maxCross, childSize(child, main));
  }
  // With an extent of 300, inflexible children of 100, spacing of 20 and a total flex of 3, one
  // unit is 60, and a child of flex 2 is measured at 120. If the others already exceed the extent,
  // the share is 0 and not negative.
  const double spacePerFlex =
      totalFlex > 0 ? std::max(0.0, (extent - inflexibleMain - totalSpacing) / totalFlex) : 0;
  for (const RenderBox* child : children_) {
    const int flex = std::max(0, flexParentData(child)->flex);
    if (flex > 0) maxCross = std::max(maxCross, childSize(child, spacePerFlex * flex));
  }
  return maxCross;
}

double RenderFlex::computeMinIntrinsicWidth(double height) const {
  return intrinsicSize(Axis::horizontal, height, Extent::minWidth);
}
double RenderFlex::computeMaxIntrinsicWidth(double height) const {
  return intrinsicSize(Axis::horizontal, height, Extent::maxWidth);
}
double RenderFlex::computeMinIntrinsicHeight(double width) const {
  return intrinsicSize(Axis::vertical, width, Extent::minHeight);
}
double RenderFlex::computeMaxIntrinsicHeight(double width) const {
  return intrinsicSize(Axis::vertical, width, Extent::maxHeight);
}

std::optional<double> RenderFlex::computeDistanceToActualBaseline(TextBaseline baseline) const {
  if (direction_ == Axis::horizontal)
    return defaultComputeDistanceToHighestActualBaseline(baseline);
  return defaultComputeDistanceToFirstActualBaseline(baseline);
}

// -- Layout --------------------------------------------------------------------------------------

void RenderFlex::performLayout() {
  const BoxConstraints& c = constraints();
  const bool horizontal = direction_ == Axis::horizontal;
  const double maxMain = horizontal ? c.maxWidth : c.maxHeight;
  const double maxCross = horizontal ? c.maxHeight : c.maxWidth;
  const bool canFlex = std::isfinite(maxMain);
  // Stretching to an unbounded cross axis would demand an infinite size, so children then keep
  // their own.
  const bool stretch =
      crossAxisAlignment_ == CrossAxisAlignment::stretch && std::isfinite(maxCross);

  // Lets the rest of the method speak of main and cross; BoxConstraints takes width limits first,
  // then height limits.
  auto make = [horizontal](double minMain, double maxMainV, double minCross, double maxCrossV) {
    return horizontal ? BoxConstraints(minMain, maxMainV, minCross, maxCrossV)
                      : BoxConstraints(minCross, maxCrossV, minMain, maxMainV);
  };
  // When stretching, the minimum equals the maximum, which leaves the child no choice of cross
  // size.
  const double childMinCross = stretch ? maxCross : 0;

  // Inflexible children first: they take what they need. In an unbounded main axis there is
  // no free space to share: a flexible child there is a mistake of the layout (an expanded
  // child in a scrolling column), and one that fills would become infinitely big. It gets
  // an error box's modest extent instead, so that the sizes stay finite and its siblings
  // keep their places.
  constexpr double kErrorExtent = 100;
  int totalFlex = 0;
  double allocated = 0;
  double crossExtent = 0;
  RenderBox* lastFlexChild = nullptr;
  bool flexError = false;
  for (RenderBox* child : children_) {
    const int flex = std::max(0, flexParentData(child)->flex);
    if (flex > 0 && !canFlex) {
      flexError = true;
      // A tight child gets exactly the error extent; a loose one may be smaller.
      const double minMain = flexParentData(child)->fit == FlexFit::tight ? kErrorExtent : 0;
      const double errorCross = std::isfinite(maxCross) ? maxCross : kErrorExtent;
      child->layout(make(minMain, kErrorExtent, std::min(childMinCross, errorCross), errorCross),
                    true);
      allocated += mainSize(child);
      crossExtent = std::max(crossExtent, crossSize(child));
      continue;
    }
    if (flex > 0) {
      // Put off until the inflexible children are measured, as their total decides what is left to
      // share.
      totalFlex += flex;
      lastFlexChild = child;
      continue;
    }
    // The main axis is unbounded here, so a child may come out longer than the whole box; the
    // excess shows up as overflow further down.
    child->layout(make(0, kInfinity, childMinCross, maxCross), true);
    allocated += mainSize(child);
    crossExtent = std::max(crossExtent, crossSize(child));
  }

  // Reported when the error first appears, not on each layout while it lasts. The old flag must be
  // read here and in the next test before it is overwritten.
  if (flexError && !unboundedFlexError_) {
    reportRenderingError(
        std::string(horizontal ? "A row" : "A column") + " with flexible children was given an " +
        (horizontal ? "unbounded width" : "unbounded height") +
        ": an expanded or flexible child cannot share infinite room. Bound the " +
        (horizontal ? "row's width" : "column's height") +
        " (a sized box, or an expanded around the row itself) or make the children inflexible.");
  }
  // paint looks at this flag, so both its appearance and its disappearance need a repaint, even if
  // no size changes.
  if (flexError != unboundedFlexError_) markNeedsPaint();
  unboundedFlexError_ = flexError;

  const double totalSpacing = children_.empty() ? 0 : spacing_ * (children_.size() - 1);
  // Flexible children under an unbounded axis were handled above and left out of totalFlex, so the
  // 0 taken for that case is not shared out.
  const double freeSpace = std::max(0.0, (canFlex ? maxMain : 0) - allocated - totalSpacing);
  if (totalFlex > 0) {
    const double spacePerFlex = freeSpace / totalFlex;
    double allocatedFlexSpace = 0;
    for (RenderBox* child : children_) {
      const int flex = std::max(0, flexParentData(child)->flex);
      if (flex == 0) continue;
      // The last flexible child takes the remainder so rounding never leaves a gap.
      const double maxExtent =
          child == lastFlexChild ? freeSpace - allocatedFlexSpace : spacePerFlex * flex;
      const double minExtent = flexParentData(child)->fit == FlexFit::tight ? maxExtent : 0;
      child->layout(make(minExtent, maxExtent, childMinCross, maxCross), true);
      allocated += mainSize(child);
      // Adds the share offered, not the size taken. With 300 free and flex 1 and 2, the shares are
      // 100 and 200; if the first child is loose and takes 60, the second still gets 200, and the
      // other 40 is left for the main axis alignment.
      allocatedFlexSpace += maxExtent;
      crossExtent = std::max(crossExtent, crossSize(child));
    }
  }

  // Baseline alignment (rows only): children sit so their baselines line up.
  const bool baselineAligned = crossAxisAlignment_ == CrossAxisAlignment::baseline && horizontal;
  double maxBaseline = 0;
  if (baselineAligned) {
    double above = 0;
    double below = 0;
    for (RenderBox* child : children_) {
      // Asked after all children have been laid out, since a baseline depends on the child's
      // layout. A child without one is skipped here but has already counted towards crossExtent.
      const auto distance = child->getDistanceToBaseline(textBaseline_, true);
      if (!distance) continue;
      above = std::max(above, *distance);
      below = std::max(below, child->size().height - *distance);
    }
    maxBaseline = above;
    // Aligned children can need more than the tallest one. Baselines at 20 of 25 and 12 of 30 give
    // 20 above and 18 below, so the row needs 38 and not 30.
    crossExtent = std::max(crossExtent, above + below);
  }

  // A main axis without a bound cannot be filled, so the box then wraps its children even when the
  // maximum is asked for.
  const double idealMain =
      (canFlex && mainAxisSize_ == MainAxisSize::max) ? maxMain : allocated + totalSpacing;
  const Size constrained = horizontal ? c.constrain(Size(idealMain, crossExtent))
                                      : c.constrain(Size(crossExtent, idealMain));
  setSize(constrained);
  const double actualMain = horizontal ? constrained.width : constrained.height;
  // From here on this is the box's own cross extent after constraining, so alignment works against
  // the real edges and not the largest child.
  crossExtent = horizontal ? constrained.height : constrained.width;
  // Negative when the children do not fit. In a box of 300 with 320 allocated and 10 of spacing it
  // is -30: overflow_ becomes 30 and remaining 0, so the alignments below add no space.
  const double delta = actualMain - allocated - totalSpacing;
  overflow_ = std::max(0.0, -delta);
  const double remaining = std::max(0.0, delta);

  const std::size_t count = children_.size();
  double leading = 0;
  double between = 0;
  // Sharing 60 among three children, spaceBetween puts 30 between them and none outside,
  // spaceAround 20 between and 10 at each end, and spaceEvenly 15 everywhere. A lone child under
  // spaceBetween stays at the start.
  switch (mainAxisAlignment_) {
    case MainAxisAlignment::start:
      break;
    case MainAxisAlignment::end:
      leading = remaining;
      break;
    case MainAxisAlignment::center:
      leading = remaining / 2;
      break;
    case MainAxisAlignment::spaceBetween:
      between = count > 1 ? remaining / (count - 1) : 0;
      break;
    case MainAxisAlignment::spaceAround:
      between = count > 0 ? remaining / count : 0;
      leading = between / 2;
      break;
    case MainAxisAlignment::spaceEvenly:
      between = count > 0 ? remaining / (count + 1) : 0;
      leading = between;
      break;
  }
  // Added after the shares, because remaining already had the total spacing taken out.
  between += spacing_;

  const bool flipMain = horizontal ? textDirection_ == TextDirection::rtl
                                   : verticalDirection_ == VerticalDirection::up;
  const bool flipCross = horizontal ? verticalDirection_ == VerticalDirection::up
                                    : textDirection_ == TextDirection::rtl;
  // A flipped axis is filled from its far edge, so the first child ends up rightmost or lowest.
  double position = flipMain ? actualMain - leading : leading;
  for (RenderBox* child : children_) {
    double cross = 0;
    const double childCross = crossSize(child);
    switch (crossAxisAlignment_) {
      // The flips swap start and end on the cross axis: in a row whose vertical direction is up,
      // start is the bottom edge.
      case CrossAxisAlignment::start:
        cross = flipCross ? crossExtent - childCross : 0;
        break;
      case CrossAxisAlignment::end:
        cross = flipCross ? 0 : crossExtent - childCross;
        break;
      case CrossAxisAlignment::center:
        cross = (crossExtent - childCross) / 2;
        break;
      case CrossAxisAlignment::stretch:
        cross = 0;
        break;
      case CrossAxisAlignment::baseline:
        if (baselineAligned) {
          const auto distance = child->getDistanceToBaseline(textBaseline_, true);
          // Moves each child down until its baseline meets the deepest one: 12 against a maximum
          // of 20 gives 8. A child without a baseline stays at the top.
          cross = distance ? maxBaseline - *distance : 0;
        } else {
          // Columns do not align baselines, so this behaves as start.
          cross = flipCross ? crossExtent - childCross : 0;
        }
        break;
    }
    // Offsets name a child's left or top edge, so when flipped the size comes off first. In 300
    // with gaps of 10, children of 50 and 80 land at 250 and 160.
    if (flipMain) position -= mainSize(child);
    boxParentData(child)->offset = horizontal ? Offset(position, cross) : Offset(cross, position);
    position = flipMain ? position - between : position + mainSize(child) + between;
  }
}

void RenderFlex::paint(PaintingContext& context, Offset offset) {
  // The children are painted first and the marks drawn over the flexible ones, which hold the
  // error extents from layout. This path returns before any overflow clipping.
  if (unboundedFlexError_) {
    defaultPaint(context, offset);
    // The same red box with a yellow cross that stands in for a failed build.
    Canvas& canvas = context.canvas();
    for (RenderBox* child : children_) {
      if (flexParentData(child)->flex <= 0) continue;
      const Rect r = Rect::fromOriginSize(offset + boxParentData(child)->offset, child->size());
      canvas.drawRect(r, Paint(Color::fromARGB32(0xFFB00020)));
      Paint cross = Paint::stroke(Color::fromARGB32(0xFFFFEB3B), 2);
      canvas.drawLine(Offset(r.left, r.top), Offset(r.right, r.bottom), cross);
      canvas.drawLine(Offset(r.right, r.top), Offset(r.left, r.bottom), cross);
    }
    return;
  }
  if (!hasOverflow() || clipBehavior_ == Clip::none) {
    defaultPaint(context, offset);
    return;
  }
  // Clipped to an empty box, nothing could show, so the children are skipped.
  if (size().isEmpty()) return;
  // The clip rectangle is in the box's own coordinates, and the offset is passed apart from it.
  // The callback paints with the context and offset it is handed, not with the outer ones.
  context.pushClipRect(
      needsCompositing(), offset, Rect::fromOriginSize(Offset(), size()),
      [this](PaintingContext& c, Offset o) { defaultPaint(c, o); }, clipBehavior_);
}

}  // namespace ui
