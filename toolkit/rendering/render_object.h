#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/foundation/geometry.h"
#include "toolkit/foundation/matrix4.h"
#include "toolkit/rendering/hit_test.h"

namespace ui {

class PipelineOwner;
class PaintingContext;
class OffsetLayer;

// Data a parent stores on each child (where it placed it, its flex factor, ...). Owned by the
// child, created by the parent in setupParentData.
struct ParentData {
  virtual ~ParentData() = default;
};

// A node of the render tree. Render objects are owned by the elements that create them
// (unique_ptr); the tree links parents and children by raw pointers. Remove a child from its
// parent (which detaches it) before destroying it; destroying a node that is still linked
// unlinks it as a safety net.
class RenderObject {
 public:
  RenderObject();
  virtual ~RenderObject();
  RenderObject(const RenderObject&) = delete;
  RenderObject& operator=(const RenderObject&) = delete;

  // -- Tree ---------------------------------------------------------------------------------
  RenderObject* parent() const { return parent_; }
  int depth() const { return depth_; }
  ParentData* parentData() const { return parentData_.get(); }
  void setParentData(std::unique_ptr<ParentData> data) { parentData_ = std::move(data); }
  // Gives `child` the parent data this parent needs; called when a child is adopted.
  virtual void setupParentData(RenderObject* child);
  virtual void visitChildren(const std::function<void(RenderObject*)>& visitor);
  // Called when a linked child is destroyed before being removed: drop every pointer to it.
  virtual void forgetChild(RenderObject* child);

  // -- Pipeline ownership ------------------------------------------------------------------
  PipelineOwner* owner() const { return owner_; }
  bool attached() const { return owner_ != nullptr; }
  virtual void attach(PipelineOwner* owner);
  virtual void detach();
  // Makes this the root of `owner`'s tree and schedules its first layout and paint.
  void scheduleInitialLayout();
  void scheduleInitialPaint(std::shared_ptr<OffsetLayer> rootLayer);

  // -- Layout ------------------------------------------------------------------------------
  bool needsLayout() const { return needsLayout_; }
  // Marks this node dirty and walks up to the nearest relayout boundary, which the owner then
  // lays out again in its next flushLayout.
  virtual void markNeedsLayout();
  void markParentNeedsLayout();
  // For a change that may turn a node into (or out of) sizedByParent.
  void markNeedsLayoutForSizedByParentChange();
  bool isRelayoutBoundary() const { return relayoutBoundary_ == this; }
  // True when the size depends on the constraints alone (performResize computes it).
  virtual bool sizedByParent() const { return false; }
  // Runs `callback` while laying out (a layout builder builds its children there).
  void invokeLayoutCallback(const std::function<void()>& callback);

  // -- Paint -------------------------------------------------------------------------------
  // A repaint boundary paints into its own layer, kept between frames, so that a change
  // inside it repaints only it and a change outside it does not repaint it.
  virtual bool isRepaintBoundary() const { return false; }
  // Set for nodes whose painting always pushes layers (backdrop filters, ...).
  virtual bool alwaysNeedsCompositing() const { return false; }
  bool needsCompositing() const { return needsCompositing_; }
  void markNeedsCompositingBitsUpdate();
  bool needsPaint() const { return needsPaint_; }
  virtual void markNeedsPaint();
  // The layer of a repaint boundary (null before its first paint and for other nodes).
  const std::shared_ptr<OffsetLayer>& layer() const { return layer_; }
  void setLayer(std::shared_ptr<OffsetLayer> layer) { layer_ = std::move(layer); }
  virtual void paint(PaintingContext& context, Offset offset);
  // Paints unless layout is pending; the painting context calls this.
  void paintWithContext(PaintingContext& context, Offset offset);
  // Where this node paints, in its own coordinates (the layer capture uses it).
  virtual Rect paintBounds() const = 0;
  virtual Rect semanticBounds() const { return paintBounds(); }
  // The transform from `child`'s coordinates into this node's, as applied in paint.
  virtual void applyPaintTransform(RenderObject* child, Matrix4& transform) const;
  // Maps this node's coordinates into `ancestor`'s (the root's when null).
  Matrix4 getTransformTo(const RenderObject* ancestor) const;

  // A readable type name for diagnostics.
  virtual std::string debugName() const;

 protected:
  // Links `child` below this node; subclasses call it from their child setters.
  void adoptChild(RenderObject* child);
  void dropChild(RenderObject* child);
  void redepthChild(RenderObject* child);
  void redepthChildren();
  // Unlinks `child` without touching this node's layout (used while this node is destroyed).
  static void orphanChild(RenderObject* child);

  // Lays this node out again alone in the next frame, with the constraints it has, its parent
  // untouched: for a change that its parent cannot see (the size and whatever else the parent
  // read stay as they are). Should the size change after all, the parent lays out too. A
  // node that was never laid out takes the ordinary way.
  void markNeedsLayoutInPlace();
  // What the parent reads of this node's layout, compared around an in-place layout.
  virtual std::optional<Size> sizeSeenByParent() const { return std::nullopt; }

  // Layout entry points for subclasses (RenderBox::layout wraps these).
  // Decides whether this node is a relayout boundary for the layout about to happen and
  // returns true when the layout must run (false: the cached result stands).
  bool beginLayout(bool constraintsChanged, bool parentUsesSize, bool tight);
  void runLayout();
  virtual void performResize() {}
  virtual void performLayout() = 0;
  bool doingThisLayoutWithCallback() const { return doingLayoutWithCallback_; }

 private:
  friend class PipelineOwner;
  friend class PaintingContext;

  void layoutWithoutResize();  // the owner relays out a dirty relayout boundary
  void updateCompositingBits();
  void propagateRelayoutBoundary();
  void cleanRelayoutBoundary();
  void forgetFromOwner();

  RenderObject* parent_ = nullptr;
  int depth_ = 0;
  std::unique_ptr<ParentData> parentData_;
  PipelineOwner* owner_ = nullptr;
  RenderObject* relayoutBoundary_ = nullptr;
  std::shared_ptr<OffsetLayer> layer_;
  bool needsLayout_ = true;
  bool needsPaint_ = true;
  bool needsCompositing_ = false;
  // A new node has never computed its bits: the first update after adoption must.
  bool needsCompositingBitsUpdate_ = true;
  bool doingLayoutWithCallback_ = false;
  // needsLayout_ was set by markNeedsLayoutInPlace alone: a later markNeedsLayout still has
  // to reach the relayout boundary.
  bool layoutInPlace_ = false;
  bool inOwnerLayoutList_ = false;
  bool inOwnerPaintList_ = false;
  bool inOwnerCompositingList_ = false;
};

}  // namespace ui
