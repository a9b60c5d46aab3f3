/*
 * Lays children out over one another in two passes: the children that are not positioned decide
 * the stack's size, then that size is used to place every child. Layout also records whether a
 * child reaches outside the stack, and paint reads that flag to decide whether a clip is worth
 * pushing, so layout has to come first. Drawing goes through paintStack, which lets
 * RenderIndexedStack keep the whole layout and replace just the painting and hit testing with
 * those of one chosen child.
 */
#include "toolkit/rendering/stack.h"

#include <algorithm>
#include <cmath>

#include "toolkit/rendering/painting_context.h"

namespace ui {

RenderStack::RenderStack(AlignmentGeometry alignment, TextDirection textDirection, StackFit fit,
                         Clip clipBehavior)
    : alignment_(alignment),
      textDirection_(textDirection),
      fit_(fit),
      clipBehavior_(clipBehavior) {}

// stackParentData() casts without a check, so this must have run before a child's data is read.
// Data that already has the right type is kept, along with the edges and sizes set on it.
void RenderStack::setupParentData(RenderObject* child) {
  if (dynamic_cast<StackParentData*>(child->parentData()) == nullptr) {
    child->setParentData(std::make_unique<StackParentData>());
  }
}

void RenderStack::setAlignment(const AlignmentGeometry& a) {
  if (a == alignment_) return;
  alignment_ = a;
  markNeedsLayout();
}

void RenderStack::setTextDirection(TextDirection d) {
  if (d == textDirection_) return;
  textDirection_ = d;
  markNeedsLayout();
}

void RenderStack::setFit(StackFit f) {
  if (f == fit_) return;
  fit_ = f;
  markNeedsLayout();
}

void RenderStack::setClipBehavior(Clip c) {
  if (c == clipBehavior_) return;
  clipBehavior_ = c;
  // Clipping changes no geometry, and the overflow flag is computed whatever the clip is, so a
  // repaint is enough.
  markNeedsPaint();
}

namespace {

// Positioned children do not size the stack in performLayout, so the intrinsic sizes leave them
// out too. With no other children the result is 0.
template <class F>
double maxOverNonPositioned(const std::vector<RenderBox*>& children, F f) {
  double result = 0;
  for (const RenderBox* child : children) {
    if (!RenderStack::stackParentData(child)->isPositioned()) result = std::max(result, f(child));
  }
  return result;
}

}  // namespace

double RenderStack::computeMinIntrinsicWidth(double height) const {
  return maxOverNonPositioned(
      children_, [height](const RenderBox* c) { return c->getMinIntrinsicWidth(height); });
}
double RenderStack::computeMaxIntrinsicWidth(double height) const {
  return maxOverNonPositioned(
      children_, [height](const RenderBox* c) { return c->getMaxIntrinsicWidth(height); });
}
double RenderStack::computeMinIntrinsicHeight(double width) const {
  return maxOverNonPositioned(
      children_, [width](const RenderBox* c) { return c->getMinIntrinsicHeight(width); });
}
double RenderStack::computeMaxIntrinsicHeight(double width) const {
  return maxOverNonPositioned(
      children_, [width](const RenderBox* c) { return c->getMaxIntrinsicHeight(width); });
}

std::optional<double> RenderStack::computeDistanceToActualBaseline(TextBaseline baseline) const {
  return defaultComputeDistanceToHighestActualBaseline(baseline);
}

bool RenderStack::layoutPositionedChild(RenderBox* child, Size size, Alignment alignment) {
  const StackParentData* data = stackParentData(child);
  // Starts from default constraints, not from `size`: an axis given neither both edges nor a size
  // is not limited by the stack.
  BoxConstraints c;
  if (data->left && data->right) {
    // Two opposite edges take precedence over an explicit width. In a stack 200 wide, left 20 and
    // right 30 give a width of 150; left 150 and right 100 would give -50, which becomes 0.
    const double w = std::max(0.0, size.width - *data->right - *data->left);
    c = c.tighten(w);
  } else if (data->width) {
    c = c.tighten(std::max(0.0, *data->width));
  }
  if (data->top && data->bottom) {
    const double h = std::max(0.0, size.height - *data->bottom - *data->top);
    c = c.tighten(std::nullopt, h);
  } else if (data->height) {
    c = c.tighten(std::nullopt, std::max(0.0, *data->height));
  }
  child->layout(c, true);
  const Size childSize = child->size();
  // The aligned position serves each axis separately: a child with just `top` set still takes its
  // x from the alignment.
  const Offset aligned = alignment.alongOffset(size - childSize);
  double x = aligned.dx;
  if (data->left) {
    x = *data->left;
  } else if (data->right) {
    // Needs the child's size, so it has to follow the layout call. With a stack 200 wide, right 30
    // and a child 50 wide, x is 120.
    x = size.width - *data->right - childSize.width;
  }
  double y = aligned.dy;
  if (data->top) {
    y = *data->top;
  } else if (data->bottom) {
    y = size.height - *data->bottom - childSize.height;
  }
  boxParentData(child)->offset = Offset(x, y);
  // The comparisons are strict, so a child that exactly touches an edge does not count as
  // overflowing.
  return x < 0 || x + childSize.width > size.width || y < 0 || y + childSize.height > size.height;
}

void RenderStack::performLayout() {
  const BoxConstraints& c = constraints();
  // The code below can only raise the flag, so a result left from the last layout must be cleared
  // first.
  hasVisualOverflow_ = false;
  BoxConstraints nonPositioned;
  switch (fit_) {
    case StackFit::loose:
      nonPositioned = c.loosen();
      break;
    case StackFit::expand:
      nonPositioned = BoxConstraints::tight(c.biggest());
      break;
    case StackFit::passthrough:
      nonPositioned = c;
      break;
  }
  bool hasNonPositioned = false;
  // Starting from the minimums means small children cannot make the stack smaller than its
  // constraints allow.
  double width = c.minWidth;
  double height = c.minHeight;
  for (RenderBox* child : children_) {
    if (stackParentData(child)->isPositioned()) continue;
    hasNonPositioned = true;
    child->layout(nonPositioned, true);
    width = std::max(width, child->size().width);
    height = std::max(height, child->size().height);
  }
  Size stackSize;
  if (hasNonPositioned) {
    stackSize = c.constrain(Size(width, height));
  } else {
    // Only positioned children: as big as allowed; an unbounded axis falls back to its minimum.
    const Size biggest = c.biggest();
    stackSize = Size(std::isfinite(biggest.width) ? biggest.width : c.minWidth,
                     std::isfinite(biggest.height) ? biggest.height : c.minHeight);
  }
  setSize(stackSize);
  const Alignment alignment = resolvedAlignment();
  // The second pass needs the final size, because alignment and the right and bottom edges are
  // measured against it.
  for (RenderBox* child : children_) {
    if (!stackParentData(child)->isPositioned()) {
      boxParentData(child)->offset = alignment.alongOffset(stackSize - child->size());
      const Size s = child->size();
      if (s.width > stackSize.width || s.height > stackSize.height) hasVisualOverflow_ = true;
    } else if (layoutPositionedChild(child, stackSize, alignment)) {
      hasVisualOverflow_ = true;
    }
  }
}

void RenderStack::paint(PaintingContext& context, Offset offset) {
  // Without overflow a clip would cut nothing off, so the children are painted directly.
  if (clipBehavior_ == Clip::none || !hasVisualOverflow_) {
    paintStack(context, offset);
    return;
  }
  context.pushClipRect(
      needsCompositing(), offset, Rect::fromOriginSize(Offset(), size()),
      [this](PaintingContext& c, Offset o) { paintStack(c, o); }, clipBehavior_);
}

// -- RenderIndexedStack --------------------------------------------------------------------------

void RenderIndexedStack::setIndex(std::optional<int> index) {
  if (index == index_) return;
  index_ = index;
  // Every child is laid out whatever the index is, so switching changes neither the size nor the
  // offsets.
  markNeedsPaint();
}

// An unset, negative or too large index shows nothing; setIndex does not check the range, so
// callers must expect null here.
RenderBox* RenderIndexedStack::displayedChild() const {
  if (!index_ || *index_ < 0 || *index_ >= childCount()) return nullptr;
  return children_[*index_];
}

bool RenderIndexedStack::hitTestChildren(BoxHitTestResult& result, Offset position) {
  RenderBox* child = displayedChild();
  if (child == nullptr) return false;
  const Offset offset = boxParentData(child)->offset;
  return result.addWithPaintOffset(
      &offset, position, [child](BoxHitTestResult& r, Offset p) { return child->hitTest(r, p); });
}

void RenderIndexedStack::paintStack(PaintingContext& context, Offset offset) {
  if (RenderBox* child = displayedChild()) {
    context.paintChild(child, offset + boxParentData(child)->offset);
  }
}

}  // namespace ui
