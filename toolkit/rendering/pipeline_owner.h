#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/foundation/geometry.h"

namespace ui {

class Layer;
class OffsetLayer;
class RenderObject;

// What changed on screen since the last composite, in the root layer's coordinates (logical
// pixels). `full`: redraw everything (first frame, or a change nothing bounds).
struct FrameDamage {
  bool full = false;
  std::optional<Rect> rect;  // nothing: no pixel changed
};

// What the pipeline has done since the counters were last reset; tests and benchmarks read it
// to check that a change re-lays out and repaints only up to its boundaries.
struct PipelineStats {
  std::uint64_t layouts = 0;          // performLayout runs
  std::uint64_t paints = 0;           // paint runs of single render objects
  std::uint64_t layersRepainted = 0;  // repaint boundaries re-recorded
};

// Owns the dirty lists of one render tree and flushes them once per frame: layout (shallowest
// first), compositing bits, then paint (dirty repaint boundaries, deepest first).
class PipelineOwner {
 public:
  PipelineOwner() = default;
  explicit PipelineOwner(std::function<void()> onNeedVisualUpdate)
      : onNeedVisualUpdate_(std::move(onNeedVisualUpdate)) {}
  PipelineOwner(const PipelineOwner&) = delete;
  PipelineOwner& operator=(const PipelineOwner&) = delete;
  ~PipelineOwner();

  // Called when something became dirty: the frame pipeline schedules a frame from here.
  void setOnNeedVisualUpdate(std::function<void()> fn) { onNeedVisualUpdate_ = std::move(fn); }
  void requestVisualUpdate();

  RenderObject* rootNode() const { return rootNode_; }
  // Attaches `root` (and its subtree) to this owner, detaching the previous root.
  void setRootNode(RenderObject* root);

  void flushLayout();
  void flushCompositingBits();
  void flushPaint();
  bool debugDoingLayout() const { return doingLayout_; }
  bool debugDoingPaint() const { return doingPaint_; }
  bool hasDirtyNodes() const;

  const PipelineStats& stats() const { return stats_; }
  void resetStats() { stats_ = {}; }

  // The damage gathered since the last call: where the repainted boundaries' layers were
  // before they re-recorded and where they are now, widened for effects that spread a change.
  // `root` is the layer the frame composites from.
  FrameDamage takeDamage(const Layer& root);
  void addDamage(const Rect& rect);
  void damageAll() { damage_.full = true; }

 private:
  friend class RenderObject;
  friend class PaintingContext;

  void addLayoutNode(RenderObject* node);
  void addPaintNode(RenderObject* node);
  void addCompositingNode(RenderObject* node);
  void forget(RenderObject* node);
  // Called for a repaint boundary's layer just before it re-records.
  void willRepaint(const std::shared_ptr<OffsetLayer>& layer);

  std::function<void()> onNeedVisualUpdate_;
  RenderObject* rootNode_ = nullptr;
  std::vector<RenderObject*> nodesNeedingLayout_;
  std::vector<RenderObject*> nodesNeedingPaint_;
  std::vector<RenderObject*> nodesNeedingCompositingBits_;
  std::vector<RenderObject*> nodesInFlight_;
  PipelineStats stats_;
  FrameDamage damage_{true, std::nullopt};
  std::vector<std::weak_ptr<OffsetLayer>> repainted_;
  bool doingLayout_ = false;
  bool doingPaint_ = false;
};

}  // namespace ui
