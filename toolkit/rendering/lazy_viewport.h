#pragma once

// A viewport over a long run of children kept by index, of which only those in the visible
// range plus the cache extent exist: the list or grid asks its child manager (the element)
// to build a child when it scrolls into that range and to drop it when it leaves. A list of
// 100,000 items thus costs what its visible items cost.
//
// Layout is one of two shapes along the scroll axis:
// - a list: items one after another, each of a fixed extent or of the extent it measures
//   (then the extent of the children not built yet is estimated from those that were);
// - a grid: rows of a fixed number of tiles (given, or as many as fit a maximum cross-axis
//   extent), each tile sized by the cross-axis space and an aspect ratio.

#include <map>
#include <memory>
#include <optional>

#include "toolkit/painting/edge_insets.h"
#include "toolkit/rendering/axis.h"
#include "toolkit/rendering/clip.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/rendering/viewport_offset.h"

namespace ui {

// Builds and drops the children of a lazy viewport; called from inside its layout.
class LazyChildManager {
 public:
  virtual ~LazyChildManager() = default;
  virtual int childCount() const = 0;
  // Builds the child at `index` (0 <= index < childCount, or kPrototypeIndex); it arrives
  // through RenderLazyViewport::insertChild.
  virtual void buildChild(int index) = 0;
  // Drops the child at `index`; it leaves through RenderLazyViewport::removeChild.
  virtual void dropChild(int index) = 0;
  // Lets the manager rebuild the children it keeps (after its configuration changed).
  virtual void refreshChildren() {}
  // The layout is over: children the manager held back for a later index may go.
  virtual void finishLayout() {}
};

struct LazyParentData : BoxParentData {
  int index = 0;
  double layoutOffset = 0;  // along the scroll axis, from the start of the content
};

struct GridLayoutSpec {
  int crossAxisCount = 0;                    // used when maxCrossAxisExtent is unset
  std::optional<double> maxCrossAxisExtent;  // tiles at most this wide across
  double mainAxisSpacing = 0;
  double crossAxisSpacing = 0;
  double childAspectRatio = 1.0;  // cross-axis extent / main-axis extent
};

class RenderLazyViewport : public RenderBox, public RenderAbstractViewport {
 public:
  // The child built to measure the item extent of every item; never painted.
  static constexpr int kPrototypeIndex = -1;
  static constexpr double kDefaultCacheExtent = 250.0;

  explicit RenderLazyViewport(std::shared_ptr<ViewportOffset> offset);
  ~RenderLazyViewport() override;

  void setManager(LazyChildManager* manager) { manager_ = manager; }
  void setOffset(std::shared_ptr<ViewportOffset> offset);
  void setAxis(Axis axis);
  void setReverse(bool reverse);
  void setPadding(const EdgeInsets& padding);
  void setCacheExtent(double extent);
  void setItemExtent(std::optional<double> extent);
  void setUsePrototype(bool use);
  // Set: pages, each this fraction of the viewport along the axis (the item extent is then
  // not used).
  void setPageFraction(std::optional<double> fraction);
  // Unset: a list; set: a grid.
  void setGrid(std::optional<GridLayoutSpec> grid);
  void setShrinkWrap(bool shrinkWrap);
  void setClipBehavior(Clip clip);
  // The children changed (a new builder): the manager rebuilds the kept ones at the next
  // layout.
  void markNeedsRefresh();

  // Called by the manager while building.
  void insertChild(int index, RenderBox* child);
  void removeChild(int index);
  // The live children, by index (the prototype not included).
  std::map<int, RenderBox*> liveChildren() const;
  RenderBox* childAt(int index) const;
  // The first and last index of the children painted in the last frame (-1 when none).
  std::pair<int, int> visibleRange() const;

  void attach(PipelineOwner* owner) override;
  void detach() override;
  void visitChildren(const std::function<void(RenderObject*)>& visitor) override;
  void forgetChild(RenderObject* child) override;
  void setupParentData(RenderObject* child) override;
  bool isRepaintBoundary() const override { return true; }
  void paint(PaintingContext& context, Offset offset) override;
  void applyPaintTransform(RenderObject* child, Matrix4& transform) const override;

  Axis scrollAxis() const override { return axis_; }
  double getOffsetToReveal(const RenderObject& target, double alignment) const override;
  double revealExtent(const RenderObject& target) const override;
  double viewportExtent() const override { return viewportExtent_; }

 protected:
  void performLayout() override;
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;

 private:
  struct Pass;
  static LazyParentData* data(const RenderBox* child) {
    return static_cast<LazyParentData*>(child->parentData());
  }
  double mainExtentOf(const RenderBox* child) const;
  double leadingPadding() const;
  // One layout attempt; returns a scroll correction when the estimate of the offsets was
  // wrong (the content then shifts and the layout runs again).
  std::optional<double> layoutPass(Pass& pass);
  void layoutFixed(Pass& pass, double itemExtent);
  void layoutGrid(Pass& pass);
  std::optional<double> layoutMeasured(Pass& pass);
  void layoutAll(Pass& pass);
  // Keeps the children in [first, last], building the missing ones.
  void keepRange(int first, int last);
  void ensureChild(int index);
  void dropChild(int index);
  Offset childPaintOffset(const RenderBox* child) const;
  bool isVisible(const RenderBox* child) const;
  void listen();
  void unlisten();

  std::shared_ptr<ViewportOffset> offset_;
  Listenable::ListenerId listener_ = 0;
  LazyChildManager* manager_ = nullptr;
  std::map<int, RenderBox*> children_;  // includes the prototype at kPrototypeIndex
  Axis axis_ = Axis::vertical;
  bool reverse_ = false;
  EdgeInsets padding_;
  double cacheExtent_ = kDefaultCacheExtent;
  std::optional<double> itemExtent_;
  bool usePrototype_ = false;
  std::optional<GridLayoutSpec> grid_;
  std::optional<double> pageFraction_;
  double pagePadding_ = 0;
  bool shrinkWrap_ = false;
  Clip clip_ = Clip::hardEdge;
  bool needsRefresh_ = false;
  double viewportExtent_ = 0;
  double contentExtent_ = 0;  // children and padding, estimated past the last built child
  double crossExtent_ = 0;
  double pixels_ = 0;       // the offset this layout placed the children for
  double lastAverage_ = 0;  // the average measured item extent
  // Grid geometry of the last layout.
  int gridCount_ = 1;
  double tileMain_ = 0;
  double tileCross_ = 0;
};

}  // namespace ui
