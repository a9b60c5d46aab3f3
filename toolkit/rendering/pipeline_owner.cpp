#include "toolkit/rendering/pipeline_owner.h"

#include <algorithm>
#include <exception>
#include <string>

#include "toolkit/rendering/layer.h"
#include "toolkit/rendering/painting_context.h"
#include "toolkit/rendering/render_object.h"
#include "toolkit/rendering/rendering_error.h"

namespace ui {

PipelineOwner::~PipelineOwner() {
  if (rootNode_ != nullptr && rootNode_->owner_ == this) rootNode_->detach();
}

void PipelineOwner::requestVisualUpdate() {
  if (onNeedVisualUpdate_) onNeedVisualUpdate_();
}

void PipelineOwner::setRootNode(RenderObject* root) {
  if (rootNode_ == root) return;
  if (rootNode_ != nullptr && rootNode_->attached()) rootNode_->detach();
  rootNode_ = root;
  if (rootNode_ != nullptr) rootNode_->attach(this);
}

bool PipelineOwner::hasDirtyNodes() const {
  return !nodesNeedingLayout_.empty() || !nodesNeedingPaint_.empty() ||
         !nodesNeedingCompositingBits_.empty();
}

void PipelineOwner::addLayoutNode(RenderObject* node) {
  if (node->inOwnerLayoutList_) return;
  node->inOwnerLayoutList_ = true;
  nodesNeedingLayout_.push_back(node);
}

void PipelineOwner::addPaintNode(RenderObject* node) {
  if (node->inOwnerPaintList_) return;
  node->inOwnerPaintList_ = true;
  nodesNeedingPaint_.push_back(node);
}

void PipelineOwner::addCompositingNode(RenderObject* node) {
  if (node->inOwnerCompositingList_) return;
  node->inOwnerCompositingList_ = true;
  nodesNeedingCompositingBits_.push_back(node);
}

void PipelineOwner::forget(RenderObject* node) {
  auto drop = [node](std::vector<RenderObject*>& list, bool& flag) {
    if (!flag) return;
    // Entries are nulled rather than erased so that a flush iterating the list stays valid.
    std::replace(list.begin(), list.end(), node, static_cast<RenderObject*>(nullptr));
    flag = false;
  };
  drop(nodesNeedingLayout_, node->inOwnerLayoutList_);
  drop(nodesNeedingPaint_, node->inOwnerPaintList_);
  drop(nodesNeedingCompositingBits_, node->inOwnerCompositingList_);
  std::replace(nodesInFlight_.begin(), nodesInFlight_.end(), node,
               static_cast<RenderObject*>(nullptr));
}

namespace {

// Takes the nodes out of `list` in depth order, skipping the ones forgotten meanwhile.
std::vector<RenderObject*> takeSorted(std::vector<RenderObject*>& list, bool deepestFirst) {
  std::vector<RenderObject*> nodes;
  nodes.swap(list);
  nodes.erase(std::remove(nodes.begin(), nodes.end(), nullptr), nodes.end());
  std::stable_sort(nodes.begin(), nodes.end(), [deepestFirst](RenderObject* a, RenderObject* b) {
    return deepestFirst ? a->depth() > b->depth() : a->depth() < b->depth();
  });
  return nodes;
}

}  // namespace

void PipelineOwner::addDamage(const Rect& rect) {
  if (damage_.full || rect.isEmpty()) return;
  damage_.rect = damage_.rect ? damage_.rect->expandToInclude(rect) : rect;
}

void PipelineOwner::willRepaint(const std::shared_ptr<OffsetLayer>& layer) {
  if (damage_.full) return;
  if (rootNode_ == nullptr || layer == rootNode_->layer()) {
    damage_.full = true;
    return;
  }
  if (!rootNode_->layer()) return;
  // Where it was: the previous composite showed it there.
  if (std::optional<Rect> before = layer->boundsIn(*rootNode_->layer())) addDamage(*before);
  // A tree that is painted but never composited (captures only) must not gather forever.
  if (repainted_.size() >= 4096) {
    repainted_.clear();
    damage_.full = true;
    return;
  }
  repainted_.push_back(layer);
}

namespace {

// Layers that must be drawn whole (filters over their own children) and whether any layer
// reads its backdrop, gathered without recursion.
void findSpreadingLayers(const Layer& root, std::vector<const ContainerLayer*>& whole,
                         bool& readsBackdrop) {
  std::vector<const ContainerLayer*> stack;
  if (auto* c = dynamic_cast<const ContainerLayer*>(&root)) stack.push_back(c);
  while (!stack.empty()) {
    const ContainerLayer* layer = stack.back();
    stack.pop_back();
    if (layer->readsBackdrop()) {
      readsBackdrop = true;
      return;
    }
    if (layer->drawsWhole()) whole.push_back(layer);
    for (const auto& child : layer->children()) {
      if (auto* c = dynamic_cast<const ContainerLayer*>(child.get())) stack.push_back(c);
    }
  }
}

}  // namespace

FrameDamage PipelineOwner::takeDamage(const Layer& root) {
  std::vector<std::weak_ptr<OffsetLayer>> repainted;
  repainted.swap(repainted_);
  FrameDamage damage = damage_;
  damage_ = FrameDamage{};
  if (damage.full) return damage;
  // Where they are now, after their parents placed them.
  auto add = [&damage](const Rect& r) {
    if (r.isEmpty()) return;
    damage.rect = damage.rect ? damage.rect->expandToInclude(r) : r;
  };
  for (const auto& weak : repainted) {
    if (auto layer = weak.lock()) {
      if (std::optional<Rect> now = layer->boundsIn(root)) add(*now);
    }
  }
  if (!damage.rect) return damage;
  if (ImageFilterLayer::liveCount() + BackdropFilterLayer::liveCount() == 0) return damage;
  std::vector<const ContainerLayer*> whole;
  bool readsBackdrop = false;
  findSpreadingLayers(root, whole, readsBackdrop);
  if (readsBackdrop) return FrameDamage{true, std::nullopt};
  // A filtered layer that the damage touches is drawn whole, which may reach another one.
  for (bool grew = true; grew;) {
    grew = false;
    for (const ContainerLayer* layer : whole) {
      std::optional<Rect> at = layer->boundsIn(root);
      if (!at || at->isEmpty() || !at->overlaps(*damage.rect)) continue;
      const Rect merged = damage.rect->expandToInclude(*at);
      if (merged != *damage.rect) {
        damage.rect = merged;
        grew = true;
      }
    }
  }
  return damage;
}

void PipelineOwner::flushLayout() {
  doingLayout_ = true;
  std::vector<RenderObject*> failed;
  // Layout callbacks (builders that run during layout) may dirty more nodes: repeat until
  // nothing is left.
  while (!nodesNeedingLayout_.empty()) {
    std::vector<RenderObject*> nodes = takeSorted(nodesNeedingLayout_, false);
    for (RenderObject* node : nodes) node->inOwnerLayoutList_ = false;
    // A layout callback of an earlier node may destroy a later one; forget() nulls it here.
    nodesInFlight_ = std::move(nodes);
    for (std::size_t i = 0; i < nodesInFlight_.size(); ++i) {
      RenderObject* node = nodesInFlight_[i];
      if (node == nullptr) continue;
      if (!node->needsLayout_ || node->owner_ != this) continue;
      // A failing layout (a builder that throws) costs that subtree this frame, not the app:
      // the node stays dirty and is tried again in the next frame.
      try {
        node->layoutWithoutResize();
      } catch (const std::exception& e) {
        reportRenderingError(std::string("layout failed: ") + e.what());
        failed.push_back(node);
      }
    }
    nodesInFlight_.clear();
  }
  for (RenderObject* node : failed) addLayoutNode(node);
  doingLayout_ = false;
}

void PipelineOwner::flushCompositingBits() {
  std::vector<RenderObject*> nodes = takeSorted(nodesNeedingCompositingBits_, false);
  for (RenderObject* node : nodes) {
    node->inOwnerCompositingList_ = false;
    if (node->needsCompositingBitsUpdate_ && node->owner_ == this) node->updateCompositingBits();
  }
}

void PipelineOwner::flushPaint() {
  doingPaint_ = true;
  std::vector<RenderObject*> nodes = takeSorted(nodesNeedingPaint_, true);
  for (RenderObject* node : nodes) node->inOwnerPaintList_ = false;
  for (RenderObject* node : nodes) {
    if (!node->needsPaint_ || node->owner_ != this || node->layer_ == nullptr) continue;
    // A boundary whose layer is not in the tree is painted by its parent's boundary when that
    // one paints it again (it is dirty too, or the child was dropped from the picture).
    if (node != rootNode_ && node->layer_->parent() == nullptr) continue;
    try {
      PaintingContext::repaintCompositedChild(node);
    } catch (const std::exception& e) {
      reportRenderingError(std::string("paint failed: ") + e.what());
    }
  }
  doingPaint_ = false;
}

}  // namespace ui
