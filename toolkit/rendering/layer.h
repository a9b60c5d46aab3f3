#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/foundation/geometry.h"
#include "toolkit/foundation/matrix4.h"
#include "toolkit/painting/blend_mode.h"
#include "toolkit/painting/filters.h"
#include "toolkit/painting/image.h"
#include "toolkit/painting/path.h"
#include "toolkit/painting/shader.h"
#include "toolkit/rendering/clip.h"

using cairo_surface_t = struct _cairo_surface;

namespace ui {

class Canvas;
class ContainerLayer;

// A node of the composited scene. Render objects build layers while painting; repaint
// boundaries keep theirs between frames, so a layer may be reused by the next frame's tree.
class Layer {
 public:
  Layer() = default;
  virtual ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  ContainerLayer* parent() const { return parent_; }
  // Takes this layer out of its parent.
  void remove();
  // Draws this layer and what is below it, in the parent's coordinates.
  virtual void composite(Canvas& canvas) const = 0;
  // Conservative bounds of what this layer draws, in the parent's coordinates.
  virtual Rect bounds() const = 0;
  // Where this layer's drawing lands in the coordinates of `root`, its topmost ancestor, or
  // nothing when `root` is not an ancestor (the layer is not on screen).
  std::optional<Rect> boundsIn(const Layer& root) const;

 private:
  friend class ContainerLayer;
  ContainerLayer* parent_ = nullptr;
};

class ContainerLayer : public Layer {
 public:
  ~ContainerLayer() override;
  // Moves `child` here from wherever it was.
  void append(std::shared_ptr<Layer> child);
  void removeChild(Layer* child);
  void removeAllChildren();
  const std::vector<std::shared_ptr<Layer>>& children() const { return children_; }
  void composite(Canvas& canvas) const override { compositeChildren(canvas); }
  Rect bounds() const override { return childrenBounds(); }

  // The area of the parent that a change inside `childRect` (in this layer's coordinates)
  // may alter. Effects that spread a change (blurs) widen it; clips narrow it.
  virtual Rect damageInParent(const Rect& childRect) const { return childRect; }
  // Whether what this layer shows depends on what was drawn behind it (backdrop filters): a
  // change anywhere below it then changes it.
  virtual bool readsBackdrop() const { return false; }
  // Whether this layer must be drawn whole or not at all: its filter mixes neighbouring
  // pixels, so a part of it drawn alone would come out differently.
  virtual bool drawsWhole() const { return false; }
  // Drops the cached union of the children's bounds, here and above (a child moved).
  void boundsChanged() const;

 protected:
  // The union of the children's bounds, cached until a child or an offset changes.
  const Rect& childrenBounds() const;
  // Draws the children that reach into the canvas's clip.
  void compositeChildren(Canvas& canvas) const;

 private:
  std::vector<std::shared_ptr<Layer>> children_;
  mutable std::optional<Rect> childrenBounds_;
};

// A container shifted by an offset; the layer of every repaint boundary.
class OffsetLayer : public ContainerLayer {
 public:
  explicit OffsetLayer(Offset offset = {}) : offset_(offset) {}
  Offset offset() const { return offset_; }
  void setOffset(Offset offset);
  void composite(Canvas& canvas) const override;
  Rect bounds() const override { return childrenBounds().shift(offset_); }
  Rect damageInParent(const Rect& childRect) const override { return childRect.shift(offset_); }

  // Renders what lies inside `bounds` (in this layer's coordinates, offset ignored) into a new
  // image of bounds × pixelRatio pixels.
  std::shared_ptr<Image> toImage(const Rect& bounds, double pixelRatio = 1.0) const;

 private:
  Offset offset_;
};

// Drawing commands recorded once (into a cairo recording surface) and replayed at any scale,
// so a layer drawn at pixel ratio 1 stays sharp when composited at 2. A picture composited
// in the same place on the pixel grid (or whole pixels away) keeps its pixels instead (see
// PictureLayer::Raster in layer.cpp): replaying costs a scratch image and every command.
class PictureLayer : public Layer {
 public:
  // Takes a reference to `recording`, a recording surface.
  PictureLayer(cairo_surface_t* recording, const Rect& canvasBounds);
  ~PictureLayer() override;
  void composite(Canvas& canvas) const override;
  // What the recording actually covers (shadows and strokes included), which may differ from
  // the bounds its painter announced.
  Rect bounds() const override { return inkBounds_; }
  const Rect& canvasBounds() const { return canvasBounds_; }
  cairo_surface_t* recording() const { return recording_; }
  // Whether the last composite drew from kept pixels, and how often it was composited (tests
  // read them).
  bool debugDrewFromRaster() const { return drewFromRaster_; }
  int debugCompositeCount() const { return composites_; }

  // Bytes of kept pixels, over all pictures, past which no more are kept.
  static constexpr std::size_t kRasterBudgetBytes = 64u << 20;
  static std::size_t rasterBytes();

 private:
  struct Raster;
  // Pixels of the recording for `device` (the user-to-device matrix), when kept or worth
  // keeping now; null to replay.
  cairo_surface_t* rasterFor(const double device[6], int& x, int& y) const;

  cairo_surface_t* recording_;
  Rect canvasBounds_;
  Rect inkBounds_;
  mutable std::unique_ptr<Raster> raster_;
  mutable bool drewFromRaster_ = false;
  mutable int composites_ = 0;
};

class TransformLayer : public OffsetLayer {
 public:
  explicit TransformLayer(const Matrix4& transform, Offset offset = {})
      : OffsetLayer(offset), transform_(transform) {}
  const Matrix4& transform() const { return transform_; }
  void composite(Canvas& canvas) const override;
  Rect bounds() const override;
  Rect damageInParent(const Rect& childRect) const override;

 private:
  Matrix4 transform_;
};

class OpacityLayer : public OffsetLayer {
 public:
  // `alpha` in 0..1.
  explicit OpacityLayer(double alpha, Offset offset = {}) : OffsetLayer(offset), alpha_(alpha) {}
  double alpha() const { return alpha_; }
  void composite(Canvas& canvas) const override;

 private:
  double alpha_;
};

class ClipRectLayer : public ContainerLayer {
 public:
  ClipRectLayer(const Rect& clip, Clip behavior) : clip_(clip), behavior_(behavior) {}
  const Rect& clipRect() const { return clip_; }
  Clip clipBehavior() const { return behavior_; }
  void composite(Canvas& canvas) const override;
  Rect bounds() const override;
  Rect damageInParent(const Rect& childRect) const override;

 private:
  Rect clip_;
  Clip behavior_;
};

class ClipRRectLayer : public ContainerLayer {
 public:
  ClipRRectLayer(const RRect& clip, Clip behavior) : clip_(clip), behavior_(behavior) {}
  const RRect& clipRRect() const { return clip_; }
  Clip clipBehavior() const { return behavior_; }
  void composite(Canvas& canvas) const override;
  Rect bounds() const override;
  Rect damageInParent(const Rect& childRect) const override;

 private:
  RRect clip_;
  Clip behavior_;
};

class ClipPathLayer : public ContainerLayer {
 public:
  ClipPathLayer(Path clip, Clip behavior) : clip_(std::move(clip)), behavior_(behavior) {}
  const Path& clipPath() const { return clip_; }
  Clip clipBehavior() const { return behavior_; }
  void composite(Canvas& canvas) const override;
  Rect bounds() const override;
  Rect damageInParent(const Rect& childRect) const override;

 private:
  Path clip_;
  Clip behavior_;
};

class ColorFilterLayer : public ContainerLayer {
 public:
  explicit ColorFilterLayer(const ColorFilter& filter) : filter_(filter) {}
  const ColorFilter& colorFilter() const { return filter_; }
  void composite(Canvas& canvas) const override;
  // The filter may tint the transparent pixels between the children too.
  Rect damageInParent(const Rect& childRect) const override {
    return childRect.isEmpty() ? childrenBounds() : childRect.expandToInclude(childrenBounds());
  }

 private:
  ColorFilter filter_;
};

// Applies an image filter (blur, matrix, ...) to what its children draw.
class ImageFilterLayer : public OffsetLayer {
 public:
  explicit ImageFilterLayer(std::shared_ptr<const ImageFilter> filter, Offset offset = {})
      : OffsetLayer(offset), filter_(std::move(filter)) {
    ++live_;
  }
  ~ImageFilterLayer() override { --live_; }
  void composite(Canvas& canvas) const override;
  Rect bounds() const override;
  Rect damageInParent(const Rect& childRect) const override;
  bool drawsWhole() const override { return true; }
  // How many exist: a frame without any skips looking for them.
  static int liveCount() { return live_; }

 private:
  std::shared_ptr<const ImageFilter> filter_;
  static inline int live_ = 0;
};

// Filters what was painted before it (behind it) inside the current clip, then draws its
// children on top: frosted glass.
class BackdropFilterLayer : public ContainerLayer {
 public:
  BackdropFilterLayer(std::shared_ptr<const ImageFilter> filter, BlendMode blendMode,
                      std::optional<Rect> bounds = std::nullopt)
      : filter_(std::move(filter)), blendMode_(blendMode), filterBounds_(bounds) {
    ++live_;
  }
  ~BackdropFilterLayer() override { --live_; }
  static int liveCount() { return live_; }
  const ImageFilter* filter() const { return filter_.get(); }
  void composite(Canvas& canvas) const override;
  // The filtered backdrop reaches as far as the clip when no bounds were given.
  Rect bounds() const override;
  Rect damageInParent(const Rect&) const override { return Rect::largest(); }
  bool readsBackdrop() const override { return true; }

 private:
  std::shared_ptr<const ImageFilter> filter_;
  BlendMode blendMode_;
  std::optional<Rect> filterBounds_;
  static inline int live_ = 0;
};

// Draws its children, then blends `shader` over `maskRect` with `blendMode` (dstIn keeps the
// children where the shader is opaque).
class ShaderMaskLayer : public ContainerLayer {
 public:
  ShaderMaskLayer(std::shared_ptr<const Shader> shader, const Rect& maskRect, BlendMode blendMode)
      : shader_(std::move(shader)), maskRect_(maskRect), blendMode_(blendMode) {}
  void composite(Canvas& canvas) const override;
  // The mask is drawn over its whole rectangle, whatever the children cover.
  Rect bounds() const override;

 private:
  std::shared_ptr<const Shader> shader_;
  Rect maskRect_;
  BlendMode blendMode_;
};

}  // namespace ui
