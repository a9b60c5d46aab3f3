/*
 * Turns a scroll position into a set of positioned child boxes, then paints, hit-tests and
 * measures them from the result. performLayout derives a build range from the offset, layoutPass
 * picks one of four strategies, and that strategy asks the manager for children and writes each
 * one's layoutOffset and the total contentExtent_. The manager answers by calling insertChild and
 * removeChild, so children_ changes in the middle of layout. Painting, hit testing and revealing
 * build nothing: they combine layoutOffset with pixels_, viewportExtent_ and the grid geometry
 * left by the last layout, so they depend on layout having run first.
 */
#include "toolkit/rendering/lazy_viewport.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/rendering/painting_context.h"

namespace ui {

// The numbers of one layout attempt, along the scroll axis unless named cross.
struct RenderLazyViewport::Pass {
  // Also set when the scroll axis is unbounded, even if setShrinkWrap never asked for it.
  bool shrinkWrap = false;
  double viewport = 0;  // unknown (infinite) when shrink-wrapping
  double crossForChildren = kInfinity;
  double regionStart = 0;  // the range to build, in content coordinates (after the padding)
  double regionEnd = 0;
  // Never negative: a missing manager or a negative childCount() gives 0.
  int count = 0;
};

namespace {
// More passes than this means the estimates do not settle; the last result stands.
constexpr int kMaxLayoutPasses = 10;
}  // namespace

RenderLazyViewport::RenderLazyViewport(std::shared_ptr<ViewportOffset> offset)
    : offset_(std::move(offset)) {}

// The offset is shared and can outlive this object, and its listener captures this, so it has to
// be removed here. The children are only orphaned; the map holds plain pointers and does not
// delete them.
RenderLazyViewport::~RenderLazyViewport() {
  unlisten();
  for (auto& [index, child] : children_) orphanChild(child);
}

// A listener_ of 0 means not registered, which makes repeated calls harmless. Nothing is
// registered before attachment; attach() calls this again once the base class has attached.
void RenderLazyViewport::listen() {
  // A new offset may bring children into range that do not exist yet: that is a layout.
  if (offset_ && attached() && listener_ == 0) {
    listener_ = offset_->addListener([this] { markNeedsLayout(); });
  }
}

void RenderLazyViewport::unlisten() {
  if (offset_ && listener_ != 0) offset_->removeListener(listener_);
  listener_ = 0;
}

void RenderLazyViewport::attach(PipelineOwner* owner) {
  RenderBox::attach(owner);
  listen();
}

void RenderLazyViewport::detach() {
  unlisten();
  RenderBox::detach();
}

// The listener id belongs to the old offset, so unlisten() must run before offset_ is replaced.
// While detached, listen() does nothing and the new offset is picked up by attach().
void RenderLazyViewport::setOffset(std::shared_ptr<ViewportOffset> offset) {
  if (offset == offset_) return;
  unlisten();
  offset_ = std::move(offset);
  listen();
  markNeedsLayout();
}

// Generates setters that request a layout only when the value really changes, so a rebuild with
// the same configuration costs no layout.
#define AMBREL_LAZY_SETTER(name, field, type) \
  void RenderLazyViewport::name(type value) { \
    if (field == value) return;               \
    field = value;                            \
    markNeedsLayout();                        \
  }
AMBREL_LAZY_SETTER(setAxis, axis_, Axis)
AMBREL_LAZY_SETTER(setReverse, reverse_, bool)
AMBREL_LAZY_SETTER(setCacheExtent, cacheExtent_, double)
AMBREL_LAZY_SETTER(setUsePrototype, usePrototype_, bool)
AMBREL_LAZY_SETTER(setShrinkWrap, shrinkWrap_, bool)
#undef AMBREL_LAZY_SETTER

void RenderLazyViewport::setPadding(const EdgeInsets& padding) {
  if (padding == padding_) return;
  padding_ = padding;
  markNeedsLayout();
}

void RenderLazyViewport::setItemExtent(std::optional<double> extent) {
  if (extent == itemExtent_) return;
  itemExtent_ = extent;
  markNeedsLayout();
}

void RenderLazyViewport::setPageFraction(std::optional<double> fraction) {
  // Zero, negative and NaN fractions all fail the test and become 1.0, a full page. This runs
  // before the comparison because NaN never equals itself and would request a layout on each call.
  if (fraction && !(*fraction > 0)) fraction = 1.0;
  if (fraction == pageFraction_) return;
  pageFraction_ = fraction;
  markNeedsLayout();
}

// Space before item 0 along the scroll axis. With reverse_ the run starts at the bottom or right
// edge, so the padding of that edge leads. pagePadding_ is set by performLayout, so the result is
// current only from that point on.
double RenderLazyViewport::leadingPadding() const {
  const double pad = axis_ == Axis::vertical ? (reverse_ ? padding_.bottom : padding_.top)
                                             : (reverse_ ? padding_.right : padding_.left);
  return pad + pagePadding_;
}

void RenderLazyViewport::setGrid(std::optional<GridLayoutSpec> grid) {
  const bool same = grid.has_value() == grid_.has_value() &&
                    (!grid || (grid->crossAxisCount == grid_->crossAxisCount &&
                               grid->maxCrossAxisExtent == grid_->maxCrossAxisExtent &&
                               grid->mainAxisSpacing == grid_->mainAxisSpacing &&
                               grid->crossAxisSpacing == grid_->crossAxisSpacing &&
                               grid->childAspectRatio == grid_->childAspectRatio));
  if (same) return;
  grid_ = grid;
  markNeedsLayout();
}

// Clipping does not affect child positions, so a repaint is enough.
void RenderLazyViewport::setClipBehavior(Clip clip) {
  if (clip == clip_) return;
  clip_ = clip;
  markNeedsPaint();
}

void RenderLazyViewport::markNeedsRefresh() {
  needsRefresh_ = true;
  markNeedsLayout();
}

// -- Children ----------------------------------------------------------------------------------

void RenderLazyViewport::setupParentData(RenderObject* child) {
  if (dynamic_cast<LazyParentData*>(child->parentData()) == nullptr) {
    child->setParentData(std::make_unique<LazyParentData>());
  }
}

// Called by the manager from within ensureChild(). Inserting the same child again at its index
// does nothing; a different child already there is released first. The base class is named
// explicitly because dropChild(int) of this class, which goes through the manager, hides the one
// taking a RenderObject.
void RenderLazyViewport::insertChild(int index, RenderBox* child) {
  auto it = children_.find(index);
  if (it != children_.end()) {
    if (it->second == child) return;
    RenderBox* old = it->second;
    children_.erase(it);
    RenderObject::dropChild(old);
  }
  children_[index] = child;
  adoptChild(child);
  // Set after adoption because data() casts the parent data to LazyParentData without a check, and
  // setupParentData is what installs that type.
  data(child)->index = index;
}

void RenderLazyViewport::removeChild(int index) {
  auto it = children_.find(index);
  if (it == children_.end()) return;
  RenderBox* child = it->second;
  children_.erase(it);
  RenderObject::dropChild(child);
}

void RenderLazyViewport::visitChildren(const std::function<void(RenderObject*)>& visitor) {
  for (auto& [index, child] : children_) visitor(child);
}

// Searches by pointer because the caller gives no index. It only removes the map entry and does
// not drop the child; returning at once matters since the erase invalidates the iterator.
void RenderLazyViewport::forgetChild(RenderObject* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->second == child) {
      children_.erase(it);
      return;
    }
  }
}

// Returns a copy, so callers can drop children while iterating over it. The copy does not follow
// later builds or drops and has to be fetched again after them.
std::map<int, RenderBox*> RenderLazyViewport::liveChildren() const {
  std::map<int, RenderBox*> live = children_;
  live.erase(kPrototypeIndex);
  return live;
}

RenderBox* RenderLazyViewport::childAt(int index) const {
  auto it = children_.find(index);
  return it == children_.end() ? nullptr : it->second;
}

// Afterwards the child may still be absent, with no manager or when the manager inserts nothing,
// so callers check childAt() for null.
void RenderLazyViewport::ensureChild(int index) {
  if (children_.count(index) != 0 || manager_ == nullptr) return;
  invokeLayoutCallback([&] { manager_->buildChild(index); });
}

void RenderLazyViewport::dropChild(int index) {
  if (children_.count(index) == 0 || manager_ == nullptr) return;
  invokeLayoutCallback([&] { manager_->dropChild(index); });
}

// The indices to drop are collected first because each drop erases from children_ during the walk.
// The prototype is exempt, as its index -1 lies below any range. An empty range such as (0, -1)
// drops all the other children and builds none.
void RenderLazyViewport::keepRange(int first, int last) {
  std::vector<int> leaving;
  for (auto& [index, child] : children_) {
    if (index != kPrototypeIndex && (index < first || index > last)) leaving.push_back(index);
  }
  for (int index : leaving) dropChild(index);
  for (int i = first; i <= last; ++i) ensureChild(i);
}

// -- Layout ------------------------------------------------------------------------------------

double RenderLazyViewport::mainExtentOf(const RenderBox* child) const {
  return axis_ == Axis::vertical ? child->size().height : child->size().width;
}

namespace {

// A finite cross extent is forced on the child, an infinite one leaves it free; the main extent is
// forced only when given. Cross 400 and main 50 on a vertical axis give width 400 to 400 and
// height 50 to 50. The values are set up for a vertical axis and flipped for a horizontal one.
BoxConstraints childConstraints(Axis axis, double cross, std::optional<double> main) {
  const bool crossBound = std::isfinite(cross);
  const BoxConstraints c(crossBound ? cross : 0, crossBound ? cross : kInfinity, main.value_or(0),
                         main.value_or(kInfinity));
  return axis == Axis::vertical ? c : c.flipped();
}

}  // namespace

void RenderLazyViewport::performLayout() {
  const BoxConstraints& c = constraints();
  const bool vertical = axis_ == Axis::vertical;
  const double mainMax = vertical ? c.maxHeight : c.maxWidth;
  const double mainMin = vertical ? c.minHeight : c.minWidth;
  const double crossMax = vertical ? c.maxWidth : c.maxHeight;
  const double crossMin = vertical ? c.minWidth : c.minHeight;
  // Pages narrower than the view leave half the rest before the first and after the last.
  pagePadding_ = pageFraction_ && std::isfinite(mainMax) ? mainMax * (1 - *pageFraction_) / 2 : 0;
  const double padMain =
      (vertical ? padding_.vertical() : padding_.horizontal()) + 2 * pagePadding_;
  const double padCross = vertical ? padding_.horizontal() : padding_.vertical();
  const double padStart = leadingPadding();

  // Runs once per layout, outside the attempts below. The flag is cleared before the callback so
  // that a refresh requested during it is not lost, and it stays set while there is no manager.
  if (needsRefresh_ && manager_ != nullptr) {
    needsRefresh_ = false;
    invokeLayoutCallback([&] { manager_->refreshChildren(); });
  }

  for (int attempt = 0; attempt < kMaxLayoutPasses; ++attempt) {
    // 1. The range to build: the viewport plus the cache extent on both sides.
    Pass pass;
    pass.shrinkWrap = shrinkWrap_ || !std::isfinite(mainMax);
    pass.viewport = pass.shrinkWrap ? kInfinity : mainMax;
    pass.crossForChildren =
        std::isfinite(crossMax) ? std::max(0.0, crossMax - padCross) : kInfinity;
    pass.count = manager_ ? std::max(0, manager_->childCount()) : 0;
    pixels_ = offset_ ? offset_->pixels() : 0;
    // Subtracting padStart converts from scroll to content coordinates. With pixels 1000, a view
    // of 600, cache 250 and leading padding 20, the range is 730 to 1830.
    pass.regionStart = pixels_ - cacheExtent_ - padStart;
    pass.regionEnd = pixels_ + mainMax + cacheExtent_ - padStart;

    // 2. Build and lay out the children of that range.
    if (auto correction = layoutPass(pass)) {
      // The children have already been shifted by this amount, so the position moves with them.
      // The next attempt reads pixels() again and computes a new range.
      if (offset_) offset_->correctBy(*correction);
      continue;
    }
    contentExtent_ += padMain;

    // 3. Our size: all we may take, or the content's when shrink-wrapping.
    viewportExtent_ = pass.shrinkWrap ? std::clamp(contentExtent_, mainMin, mainMax) : mainMax;
    // Without a cross limit the width comes from the children laid out in this pass, so it can
    // change as others scroll in. The prototype is left out because it is never shown.
    if (std::isfinite(crossMax)) {
      crossExtent_ = crossMax;
    } else {
      double widest = 0;
      for (auto& [index, child] : children_) {
        if (index != kPrototypeIndex)
          widest = std::max(widest, vertical ? child->size().width : child->size().height);
      }
      crossExtent_ = std::max(crossMin, widest + padCross);
    }
    setSize(vertical ? Size(crossExtent_, viewportExtent_) : Size(viewportExtent_, crossExtent_));

    // 4. Tell the position; when it had to move (the content shrank), lay out again there.
    if (!offset_) break;
    // Both results are stored before being tested, so the content dimensions are reported even
    // when the viewport call returns false. Content shorter than the view gives a scroll range of
    // 0 to 0.
    const bool viewportOk = offset_->applyViewportDimension(viewportExtent_);
    const bool contentOk =
        offset_->applyContentDimensions(0, std::max(0.0, contentExtent_ - viewportExtent_));
    if (viewportOk && contentOk && offset_->pixels() == pixels_) break;
  }
  // Comes after the last attempt, not after each one, because a later attempt may still need
  // children that an earlier one let go.
  if (manager_ != nullptr) invokeLayoutCallback([&] { manager_->finishLayout(); });
}

std::optional<double> RenderLazyViewport::layoutPass(Pass& pass) {
  if (pass.count == 0) {
    keepRange(0, -1);
    if (children_.count(kPrototypeIndex) != 0) dropChild(kPrototypeIndex);
    contentExtent_ = 0;
    return std::nullopt;
  }
  if (grid_) {
    layoutGrid(pass);
    return std::nullopt;
  }
  // A page fraction wins over a fixed extent, and both win over the prototype. If the manager
  // supplies no prototype, extent stays empty and the children are measured instead.
  std::optional<double> extent = itemExtent_;
  if (pageFraction_ && std::isfinite(pass.viewport)) extent = pass.viewport * *pageFraction_;
  if (!extent && usePrototype_) {
    ensureChild(kPrototypeIndex);
    if (RenderBox* proto = childAt(kPrototypeIndex)) {
      proto->layout(childConstraints(axis_, pass.crossForChildren, std::nullopt), true);
      extent = mainExtentOf(proto);
    }
  } else if (children_.count(kPrototypeIndex) != 0) {
    dropChild(kPrototypeIndex);
  }
  if (extent) {
    layoutFixed(pass, std::max(0.0, *extent));
    return std::nullopt;
  }
  if (pass.shrinkWrap) {
    layoutAll(pass);
    return std::nullopt;
  }
  return layoutMeasured(pass);
}

// With an extent of 100 and a range of 730 to 1830, first is 7 and last is ceil(18.3) - 1 = 18.
// The -1 leaves out an item that starts exactly at the range's end. Clamping keeps both indices
// valid when scrolled past either end. Shrink-wrapping, or a zero extent that could not be divided
// by, builds all items.
void RenderLazyViewport::layoutFixed(Pass& pass, double itemExtent) {
  const int n = pass.count;
  int first = 0;
  int last = n - 1;
  if (!pass.shrinkWrap && itemExtent > 0) {
    first = std::clamp(static_cast<int>(std::floor(pass.regionStart / itemExtent)), 0, n - 1);
    last = std::clamp(static_cast<int>(std::ceil(pass.regionEnd / itemExtent)) - 1, first, n - 1);
  }
  keepRange(first, last);
  const BoxConstraints inner = childConstraints(axis_, pass.crossForChildren, itemExtent);
  for (int i = first; i <= last; ++i) {
    if (RenderBox* child = childAt(i)) {
      child->layout(inner, true);
      data(child)->layoutOffset = i * itemExtent;
    }
  }
  contentExtent_ = n * itemExtent;
}

void RenderLazyViewport::layoutGrid(Pass& pass) {
  const GridLayoutSpec& g = *grid_;
  const double usable = std::isfinite(pass.crossForChildren) ? pass.crossForChildren : 0;
  const double crossSpacing = std::max(0.0, g.crossAxisSpacing);
  const double mainSpacing = std::max(0.0, g.mainAxisSpacing);
  // 1. Tiles across: given, or as many as keep each within the maximum extent.
  int count = std::max(1, g.crossAxisCount);
  if (g.maxCrossAxisExtent && *g.maxCrossAxisExtent > 0) {
    // With 400 usable, a maximum of 150 and spacing 10, ceil(400 / 160) gives 3 tiles, each (400 -
    // 20) / 3 = 126.7 across.
    count =
        std::max(1, static_cast<int>(std::ceil(usable / (*g.maxCrossAxisExtent + crossSpacing))));
  }
  gridCount_ = count;
  tileCross_ = std::max(0.0, (usable - crossSpacing * (count - 1)) / count);
  tileMain_ = g.childAspectRatio > 0 ? tileCross_ / g.childAspectRatio : tileCross_;
  // 2. The rows of the range.
  const double rowExtent = tileMain_ + mainSpacing;
  // Rounds up so that a partly filled last row counts: 10 items at 3 across make 4 rows. The last
  // index is capped at 9 below, since the row itself would run to 11.
  const int rows = (pass.count + count - 1) / count;
  int firstRow = 0;
  int lastRow = rows - 1;
  if (!pass.shrinkWrap && rowExtent > 0) {
    firstRow = std::clamp(static_cast<int>(std::floor(pass.regionStart / rowExtent)), 0, rows - 1);
    lastRow =
        std::clamp(static_cast<int>(std::ceil(pass.regionEnd / rowExtent)) - 1, firstRow, rows - 1);
  }
  const int first = firstRow * count;
  const int last = std::min(pass.count - 1, (lastRow + 1) * count - 1);
  keepRange(first, last);
  // 3. Every tile is exactly its cell.
  const BoxConstraints tile = axis_ == Axis::vertical
                                  ? BoxConstraints::tight(Size(tileCross_, tileMain_))
                                  : BoxConstraints::tight(Size(tileMain_, tileCross_));
  for (int i = first; i <= last; ++i) {
    if (RenderBox* child = childAt(i)) {
      child->layout(tile, false);
      data(child)->layoutOffset = (i / count) * rowExtent;
    }
  }
  // Spacing lies only between rows, so the last row adds none.
  contentExtent_ = rows * tileMain_ + std::max(0, rows - 1) * mainSpacing;
}

// Shrink-wrapping needs the exact total extent, so each child is built and measured, however many
// there are.
void RenderLazyViewport::layoutAll(Pass& pass) {
  keepRange(0, pass.count - 1);
  const BoxConstraints inner = childConstraints(axis_, pass.crossForChildren, std::nullopt);
  double at = 0;
  for (int i = 0; i < pass.count; ++i) {
    if (RenderBox* child = childAt(i)) {
      child->layout(inner, true);
      data(child)->layoutOffset = at;
      at += mainExtentOf(child);
    }
  }
  contentExtent_ = at;
}

// Offsets here are relative to whichever children survived the last layout, and are corrected once
// the walk reaches known ground. A returned value is the shift already applied to the children;
// the caller must move the position equally, or the content would jump on screen.
std::optional<double> RenderLazyViewport::layoutMeasured(Pass& pass) {
  const int n = pass.count;
  const BoxConstraints inner = childConstraints(axis_, pass.crossForChildren, std::nullopt);
  auto layOut = [&](RenderBox* child) {
    child->layout(inner, true);
    return mainExtentOf(child);
  };
  auto live = liveChildren();
  // Children of an index the list no longer has go first.
  for (auto it = live.lower_bound(n); it != live.end();) {
    dropChild(it->first);
    it = live.erase(it);
  }

  // 1. Lay out the children kept from the last frame one after another from the first one's
  //    place; when that block is nowhere near the range (a jump), start from an estimate.
  double average = 0;
  if (!live.empty()) {
    double at = data(live.begin()->second)->layoutOffset;
    double total = 0;
    for (auto& [index, child] : live) {
      // Offsets are rewritten because a kept child may have changed its extent since the last
      // layout; those after it move along.
      data(child)->layoutOffset = at;
      const double e = layOut(child);
      at += e;
      total += e;
    }
    average = total / live.size();
    const double blockStart = data(live.begin()->second)->layoutOffset;
    // Walking from a distant block would build each item in between. The average just measured is
    // kept as the estimate for the new place.
    if (at < pass.regionStart || blockStart > pass.regionEnd) {
      for (auto& [index, child] : live) dropChild(index);
      live.clear();
    }
  }
  if (live.empty()) {
    const double guess = average > 0 ? average : lastAverage_;
    // A range start of 5000 and a guess of 40 give index 125, placed at 5000. Overscroll before
    // the start counts as 0, and with nothing measured yet the walk begins at item 0.
    const int index =
        guess > 0 ? std::clamp(static_cast<int>(std::max(0.0, pass.regionStart) / guess), 0, n - 1)
                  : 0;
    ensureChild(index);
    RenderBox* child = childAt(index);
    if (child == nullptr) {
      contentExtent_ = 0;
      return std::nullopt;
    }
    data(child)->layoutOffset = index * guess;
    layOut(child);
    live = liveChildren();
  }

  // 2. Extend backwards over the start of the range.
  int front = live.begin()->first;
  double frontOffset = data(live.begin()->second)->layoutOffset;
  while (front > 0 && frontOffset > pass.regionStart) {
    ensureChild(front - 1);
    RenderBox* child = childAt(front - 1);
    if (child == nullptr) break;
    frontOffset -= layOut(child);
    data(child)->layoutOffset = frontOffset;
    --front;
  }
  // 3. The offsets came from an estimate: the first item must start at 0, and an item after
  //    it cannot start before 0. Shift everything (and the position with it) and lay out
  //    again.
  double shift = 0;
  // The tolerance keeps rounding errors from triggering another attempt. If item 0 ended up at 12,
  // the shift is -12.
  if (front == 0 && std::abs(frontOffset) > 1e-6) shift = -frontOffset;
  if (front > 0 && frontOffset < 0) {
    const double avg = average > 0 ? average : lastAverage_;
    // Makes room for the items still ahead. With front 2 at -30 and an average of 50, the shift is
    // 130 and the item lands at 100. The minimum of 1 per item keeps that room above zero when the
    // average is zero.
    shift = front * std::max(avg, 1.0) - frontOffset;
  }
  if (shift != 0) {
    for (auto& [index, child] : liveChildren()) data(child)->layoutOffset += shift;
    return shift;
  }

  // 4. Extend forwards over the end of the range.
  live = liveChildren();
  int back = live.rbegin()->first;
  double backEnd = data(live.rbegin()->second)->layoutOffset + mainExtentOf(live.rbegin()->second);
  while (back < n - 1 && backEnd < pass.regionEnd) {
    ensureChild(back + 1);
    RenderBox* child = childAt(back + 1);
    if (child == nullptr) break;
    data(child)->layoutOffset = backEnd;
    backEnd += layOut(child);
    ++back;
  }

  // 5. Drop what left the range (keeping at least one child to anchor the next layout).
  live = liveChildren();
  // Works on a copy because dropChild changes children_. Stopping before the final entry leaves an
  // anchor whose layoutOffset the next layout starts from, even when no child touches the range.
  for (auto it = live.begin(); it != live.end() && std::next(it) != live.end(); ++it) {
    RenderBox* child = it->second;
    if (data(child)->layoutOffset + mainExtentOf(child) > pass.regionStart) break;
    dropChild(it->first);
  }
  live = liveChildren();
  for (auto it = live.rbegin(); it != live.rend() && std::next(it) != live.rend(); ++it) {
    if (data(it->second)->layoutOffset < pass.regionEnd) break;
    dropChild(it->first);
  }

  // 6. The content's extent: exact once the last child was built, else estimated.
  live = liveChildren();
  double total = 0;
  for (auto& [index, child] : live) total += mainExtentOf(child);
  lastAverage_ = live.empty() ? lastAverage_ : total / live.size();
  // back and backEnd describe the furthest child reached, even if step 5 dropped it. With 100
  // items, back 19, backEnd 1000 and an average of 50, the estimate is 1000 + 50 * 80 = 5000.
  contentExtent_ = back == n - 1 ? backEnd : backEnd + lastAverage_ * (n - 1 - back);
  return std::nullopt;
}

// -- Paint and hit testing ---------------------------------------------------------------------

Offset RenderLazyViewport::childPaintOffset(const RenderBox* child) const {
  const LazyParentData* d = data(child);
  if (d->index == kPrototypeIndex) return Offset();
  const bool vertical = axis_ == Axis::vertical;
  const double padStart = leadingPadding();
  double main = padStart + d->layoutOffset - pixels_;
  // Mirrors the position within the view: in a view of 600, a child of 50 at 100 from the start is
  // painted at 450.
  if (reverse_) main = viewportExtent_ - main - mainExtentOf(child);
  double cross = vertical ? padding_.left : padding_.top;
  if (grid_)
    cross += (d->index % gridCount_) * (tileCross_ + std::max(0.0, grid_->crossAxisSpacing));
  return vertical ? Offset(cross, main) : Offset(main, cross);
}

// Children built only for the cache extent fail this test and are neither painted nor hit. Both
// comparisons are strict, so a child that merely touches an edge is not visible. The size is
// checked first because the extent is read from it.
bool RenderLazyViewport::isVisible(const RenderBox* child) const {
  if (data(child)->index == kPrototypeIndex || !child->hasSize()) return false;
  const Offset o = childPaintOffset(child);
  const double main = axis_ == Axis::vertical ? o.dy : o.dx;
  return main < viewportExtent_ && main + mainExtentOf(child) > 0;
}

std::pair<int, int> RenderLazyViewport::visibleRange() const {
  int first = -1;
  int last = -1;
  for (auto& [index, child] : children_) {
    if (!isVisible(child)) continue;
    // The map is ordered by index, so the first hit is the lowest and the last hit the highest.
    if (first < 0) first = index;
    last = index;
  }
  return {first, last};
}

void RenderLazyViewport::paint(PaintingContext& context, Offset offset) {
  auto paintChildren = [this](PaintingContext& ctx, Offset o) {
    for (auto& [index, child] : children_) {
      if (isVisible(child)) ctx.paintChild(child, o + childPaintOffset(child));
    }
  };
  if (clip_ != Clip::none) {
    context.pushClipRect(needsCompositing(), offset, Rect::fromOriginSize(Offset(), size()),
                         paintChildren, clip_);
  } else {
    paintChildren(context, offset);
  }
}

// Must use the same offset as paint(), or coordinates converted through this viewport would not
// match what is on screen.
void RenderLazyViewport::applyPaintTransform(RenderObject* child, Matrix4& transform) const {
  const Offset o = childPaintOffset(static_cast<RenderBox*>(child));
  transform.translate(o.dx, o.dy);
}

bool RenderLazyViewport::hitTestChildren(BoxHitTestResult& result, Offset position) {
  // Runs against the paint order, so where children overlap the one painted last is hit first.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    RenderBox* child = it->second;
    if (!isVisible(child)) continue;
    const Offset o = childPaintOffset(child);
    if (result.addWithPaintOffset(&o, position, [child](BoxHitTestResult& r, Offset p) {
          return child->hitTest(r, p);
        })) {
      return true;
    }
  }
  return false;
}

// -- Revealing ---------------------------------------------------------------------------------

namespace {

// Climbs from the target to the child that holds it, which may be the target itself. The result is
// null when the target is not below this viewport.
const RenderBox* directChildOf(const RenderObject* viewport, const RenderObject& target) {
  const RenderObject* node = &target;
  while (node != nullptr && node->parent() != viewport) node = node->parent();
  return static_cast<const RenderBox*>(node);
}

}  // namespace

double RenderLazyViewport::revealExtent(const RenderObject& target) const {
  const RenderBox* child = directChildOf(this, target);
  if (child == nullptr) return 0;
  const Rect r = target.getTransformTo(child).transformRect(target.paintBounds());
  return axis_ == Axis::vertical ? r.height() : r.width();
}

double RenderLazyViewport::getOffsetToReveal(const RenderObject& target, double alignment) const {
  const RenderBox* child = directChildOf(this, target);
  if (child == nullptr) return pixels_;
  const bool vertical = axis_ == Axis::vertical;
  const Rect r = target.getTransformTo(child).transformRect(target.paintBounds());
  const double extent = vertical ? r.height() : r.width();
  const double padStart = leadingPadding();
  double within = vertical ? r.top : r.left;
  // In a reversed run the distance counts from the child's far edge: for a child of 200, a target
  // of 50 at 30 gives 200 - 30 - 50 = 120.
  if (reverse_) within = mainExtentOf(child) - within - extent;
  const double leading = padStart + data(child)->layoutOffset + within;
  // Alignment 0 puts the target at the leading edge and 1 at the trailing edge. For a target of
  // 100 at 1000 in a view of 600, they give 1000 and 500, and 0.5 gives 750. The result is not
  // limited to the scroll range.
  return leading - (viewportExtent_ - extent) * alignment;
}

}  // namespace ui
