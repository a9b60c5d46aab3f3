/*
 * Keeps the render tree linked and tracks which nodes need layout, a compositing update or paint.
 * A change sets a flag and climbs through the parents until it reaches a node that can absorb it,
 * which registers with the PipelineOwner; the work later runs from there down and clears the
 * flags. A flag that is already set usually ends the climb, so code that must register a node
 * again lowers it first. Attaching and detaching pass the owner through the whole subtree, while
 * dirty flags survive on the nodes in between.
 */
#include "toolkit/rendering/render_object.h"

#include <typeinfo>
#include <vector>

#include "toolkit/rendering/layer.h"
#include "toolkit/rendering/painting_context.h"
#include "toolkit/rendering/pipeline_owner.h"

namespace ui {

RenderObject::RenderObject() = default;

RenderObject::~RenderObject() {
  // The parent and the owner may both hold raw pointers to this node, so each is told before it
  // goes away.
  if (parent_ != nullptr) parent_->forgetChild(this);
  forgetFromOwner();
  if (owner_ != nullptr && owner_->rootNode_ == this) owner_->rootNode_ = nullptr;
}

void RenderObject::setupParentData(RenderObject* child) {
  if (child->parentData_ == nullptr) child->parentData_ = std::make_unique<ParentData>();
}

void RenderObject::visitChildren(const std::function<void(RenderObject*)>&) {}

void RenderObject::forgetChild(RenderObject*) {}

void RenderObject::adoptChild(RenderObject* child) {
  setupParentData(child);
  markNeedsLayout();
  markNeedsCompositingBitsUpdate();
  // The parent link is set before attach, because attaching can mark the child dirty and that
  // climbs through parent_. A former parent is not notified here, so the child must have been
  // dropped from it first.
  child->parent_ = this;
  if (attached()) child->attach(owner_);
  redepthChild(child);
}

void RenderObject::dropChild(RenderObject* child) {
  // Nodes below the link may point to a relayout boundary above it, which they must not keep once
  // separated. A child that is its own boundary keeps that status.
  child->cleanRelayoutBoundary();
  child->parent_ = nullptr;
  if (attached()) child->detach();
  markNeedsLayout();
  markNeedsCompositingBitsUpdate();
}

void RenderObject::orphanChild(RenderObject* child) {
  if (child == nullptr) return;
  child->cleanRelayoutBoundary();
  child->parent_ = nullptr;
  if (child->attached()) child->detach();
}

void RenderObject::redepthChild(RenderObject* child) {
  // Depth only has to be greater than the parent's, and it never shrinks here. Under a parent at
  // 3, a child at 0 moves to 4 and its children are checked; a child at 7 stays, and its subtree
  // is left alone.
  if (child->depth_ <= depth_) {
    child->depth_ = depth_ + 1;
    child->redepthChildren();
  }
}

void RenderObject::redepthChildren() {
  visitChildren([this](RenderObject* child) { redepthChild(child); });
}

void RenderObject::attach(PipelineOwner* owner) {
  owner_ = owner;
  // Dirty state gathered while detached is re-registered with the new owner.
  if (needsLayout_ && relayoutBoundary_ != nullptr) {
    // The mark methods return early on a set flag, so it is lowered to let the node register. A
    // node without a boundary is skipped, as its parent's layout will reach it.
    needsLayout_ = false;
    markNeedsLayout();
  }
  if (needsCompositingBitsUpdate_) {
    needsCompositingBitsUpdate_ = false;
    markNeedsCompositingBitsUpdate();
  }
  if (needsPaint_ && layer_ != nullptr) {
    needsPaint_ = false;
    markNeedsPaint();
  }
  visitChildren([owner](RenderObject* child) { child->attach(owner); });
}

void RenderObject::detach() {
  // This needs owner_, so it comes before the pointer is cleared.
  forgetFromOwner();
  owner_ = nullptr;
  visitChildren([](RenderObject* child) { child->detach(); });
}

void RenderObject::forgetFromOwner() {
  if (owner_ != nullptr) owner_->forget(this);
}

void RenderObject::scheduleInitialLayout() {
  relayoutBoundary_ = this;
  if (owner_ != nullptr) {
    // The node is added directly because needsLayout_ starts out true, and markNeedsLayout would
    // return without registering it.
    owner_->addLayoutNode(this);
    needsCompositingBitsUpdate_ = true;
    owner_->addCompositingNode(this);
  }
}

void RenderObject::scheduleInitialPaint(std::shared_ptr<OffsetLayer> rootLayer) {
  // With a layer in place, later markNeedsPaint calls on a repaint boundary can register it with
  // the owner.
  layer_ = std::move(rootLayer);
  needsPaint_ = true;
  if (owner_ != nullptr) owner_->addPaintNode(this);
}

// -- Layout ----------------------------------------------------------------------------------

void RenderObject::markNeedsLayout() {
  // An in-place mark registered only this node and told no ancestor, so it does not count as
  // already done.
  if (needsLayout_ && !layoutInPlace_) return;
  layoutInPlace_ = false;
  if (relayoutBoundary_ == nullptr) {
    needsLayout_ = true;
    if (parent_ != nullptr) markParentNeedsLayout();
    return;
  }
  if (relayoutBoundary_ != this) {
    // Each node on the way up is marked as well, so beginLayout will not skip it when layout comes
    // back down. If R is the boundary above P and C, a change in C marks C, P and R, and only R is
    // registered.
    markParentNeedsLayout();
    return;
  }
  needsLayout_ = true;
  if (owner_ != nullptr) {
    owner_->addLayoutNode(this);
    owner_->requestVisualUpdate();
  }
}

void RenderObject::markNeedsLayoutInPlace() {
  if (needsLayout_) return;
  // A boundary already lays out without its parent, so it needs no special route. Without an owner
  // or a known size, the change cannot be contained and takes the ordinary way.
  if (relayoutBoundary_ == nullptr || relayoutBoundary_ == this || owner_ == nullptr ||
      !sizeSeenByParent()) {
    markNeedsLayout();
    return;
  }
  needsLayout_ = true;
  layoutInPlace_ = true;
  owner_->addLayoutNode(this);
  owner_->requestVisualUpdate();
}

void RenderObject::markParentNeedsLayout() {
  layoutInPlace_ = false;
  needsLayout_ = true;
  if (parent_ == nullptr) return;
  // A parent building this child from inside its own layout is already laying out.
  if (!parent_->doingLayoutWithCallback_) parent_->markNeedsLayout();
}

void RenderObject::markNeedsLayoutForSizedByParentChange() {
  // This may stop at the node itself if it is a relayout boundary. The parent is marked too,
  // because sizedByParent feeds the boundary choice in beginLayout, which runs when the parent
  // lays this node out.
  markNeedsLayout();
  markParentNeedsLayout();
}

void RenderObject::invokeLayoutCallback(const std::function<void()>& callback) {
  // Restoring the earlier value, not false, keeps the flag set for an outer callback when calls
  // nest.
  const bool was = doingLayoutWithCallback_;
  doingLayoutWithCallback_ = true;
  try {
    callback();
  } catch (...) {
    doingLayoutWithCallback_ = was;
    throw;
  }
  doingLayoutWithCallback_ = was;
}

bool RenderObject::beginLayout(bool constraintsChanged, bool parentUsesSize, bool tight) {
  // A node is its own boundary when nothing inside it can affect its parent. With tight
  // constraints of 100 by 100, for example, new content cannot change the size; otherwise the
  // parent's boundary is shared.
  RenderObject* boundary = (!parentUsesSize || sizedByParent() || tight || parent_ == nullptr ||
                            parent_->relayoutBoundary_ == nullptr)
                               ? this
                               : parent_->relayoutBoundary_;
  if (!needsLayout_ && !constraintsChanged) {
    if (boundary != relayoutBoundary_) {
      relayoutBoundary_ = boundary;
      // No layout will run below, so the descendants' pointers are corrected by hand.
      visitChildren([](RenderObject* child) { child->propagateRelayoutBoundary(); });
    }
    return false;
  }
  if (relayoutBoundary_ != nullptr && boundary != relayoutBoundary_) {
    // Here layout will run, so it is enough to clear the old pointers: each descendant picks its
    // boundary again in its own beginLayout, and until then marks climb through the parents.
    visitChildren([](RenderObject* child) { child->cleanRelayoutBoundary(); });
  }
  relayoutBoundary_ = boundary;
  return true;
}

void RenderObject::runLayout() {
  performLayout();
  // Cleared after performLayout, so a node that was dirty stays dirty if that throws, and
  // paintWithContext skips it.
  needsLayout_ = false;
  layoutInPlace_ = false;
  if (owner_ != nullptr) ++owner_->stats_.layouts;
  markNeedsPaint();
}

void RenderObject::layoutWithoutResize() {
  const bool inPlace = layoutInPlace_;
  layoutInPlace_ = false;
  // The size is sampled before performLayout for the comparison below: going from 80 by 20 to 80
  // by 24 sends the parent to layout.
  const std::optional<Size> before = inPlace ? sizeSeenByParent() : std::nullopt;
  performLayout();
  needsLayout_ = false;
  if (owner_ != nullptr) ++owner_->stats_.layouts;
  markNeedsPaint();
  // The change was not as contained as announced: the parent places this node again (in the
  // same flush, which runs until nothing is dirty).
  if (inPlace && parent_ != nullptr && sizeSeenByParent() != before) parent_->markNeedsLayout();
}

void RenderObject::propagateRelayoutBoundary() {
  // Nodes under a boundary refer to it or to a nearer one, so a change above does not concern
  // them.
  if (relayoutBoundary_ == this) return;
  RenderObject* parentBoundary = parent_ != nullptr ? parent_->relayoutBoundary_ : nullptr;
  if (parentBoundary != relayoutBoundary_) {
    relayoutBoundary_ = parentBoundary;
    visitChildren([](RenderObject* child) { child->propagateRelayoutBoundary(); });
  }
}

void RenderObject::cleanRelayoutBoundary() {
  if (relayoutBoundary_ == this) return;
  relayoutBoundary_ = nullptr;
  visitChildren([](RenderObject* child) { child->cleanRelayoutBoundary(); });
}

// -- Compositing bits and paint ----------------------------------------------------------------

void RenderObject::markNeedsCompositingBitsUpdate() {
  if (needsCompositingBitsUpdate_) return;
  needsCompositingBitsUpdate_ = true;
  if (parent_ != nullptr) {
    if (parent_->needsCompositingBitsUpdate_) return;
    // A repaint boundary has its bit set whatever its children report, so a change on one side of
    // it cannot alter the bits beyond. The climb ends there and this node is registered.
    if (!isRepaintBoundary() && !parent_->isRepaintBoundary()) {
      parent_->markNeedsCompositingBitsUpdate();
      return;
    }
  }
  if (owner_ != nullptr) owner_->addCompositingNode(this);
}

void RenderObject::updateCompositingBits() {
  if (!needsCompositingBitsUpdate_) return;
  const bool old = needsCompositing_;
  needsCompositing_ = false;
  visitChildren([this](RenderObject* child) {
    child->updateCompositingBits();
    // There is no early exit, since each dirty child has to be updated. A clean child returns at
    // once, but its stored bit still counts.
    if (child->needsCompositing_) needsCompositing_ = true;
  });
  if (isRepaintBoundary() || alwaysNeedsCompositing()) needsCompositing_ = true;
  needsCompositingBitsUpdate_ = false;
  if (old != needsCompositing_) markNeedsPaint();
}

void RenderObject::markNeedsPaint() {
  if (needsPaint_) return;
  needsPaint_ = true;
  // A repaint boundary that has no layer yet goes to its parent instead, which has to paint it for
  // the first time.
  if (isRepaintBoundary() && layer_ != nullptr) {
    if (owner_ != nullptr) {
      owner_->addPaintNode(this);
      owner_->requestVisualUpdate();
    }
  } else if (parent_ != nullptr) {
    parent_->markNeedsPaint();
  } else if (owner_ != nullptr) {
    owner_->requestVisualUpdate();
  }
}

void RenderObject::paint(PaintingContext&, Offset) {}

void RenderObject::paintWithContext(PaintingContext& context, Offset offset) {
  // Lowered even if painting is skipped below; otherwise the markNeedsPaint after the completed
  // layout would return early and the node would stay blank.
  needsPaint_ = false;
  // A node whose layout is pending (it failed) has no valid size to paint with: it paints
  // nothing now, and the layout that completes it marks it for paint again.
  if (needsLayout_) return;
  if (owner_ != nullptr) ++owner_->stats_.paints;
  paint(context, offset);
}

void RenderObject::applyPaintTransform(RenderObject*, Matrix4&) const {}

Matrix4 RenderObject::getTransformTo(const RenderObject* ancestor) const {
  std::vector<const RenderObject*> chain;
  for (const RenderObject* node = this; node != nullptr; node = node->parent_) {
    chain.push_back(node);
    if (node == ancestor) break;
  }
  Matrix4 transform;
  // Transforms are applied from the outermost node inward. If R places P at 10 and P places C at
  // 5, then 0 in C maps to 15 in R. The chain holds at least this node, so the subtraction cannot
  // wrap. An ancestor that is not above this node gives the mapping to the root.
  for (std::size_t i = chain.size() - 1; i > 0; --i) {
    chain[i]->applyPaintTransform(const_cast<RenderObject*>(chain[i - 1]), transform);
  }
  return transform;
}

std::string RenderObject::debugName() const {
  // The text names the dynamic type, but its form depends on the compiler, so it suits messages
  // and not comparisons.
  return typeid(*this).name();
}

}  // namespace ui
