#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "toolkit/foundation/geometry.h"
#include "toolkit/foundation/matrix4.h"
#include "toolkit/painting/canvas.h"
#include "toolkit/rendering/clip.h"
#include "toolkit/rendering/layer.h"

using cairo_surface_t = struct _cairo_surface;
using cairo_t = struct _cairo;

namespace ui {

class RenderObject;

// Where render objects paint: a canvas that records into the current picture layer of a
// container layer. Effects either push a layer (when the subtree needs compositing, i.e.
// holds repaint boundaries) or are applied straight on the canvas, which is cheaper.
class PaintingContext {
 public:
  using Painter = std::function<void(PaintingContext&, Offset)>;

  PaintingContext(ContainerLayer& containerLayer, const Rect& estimatedBounds);
  ~PaintingContext();
  PaintingContext(const PaintingContext&) = delete;
  PaintingContext& operator=(const PaintingContext&) = delete;

  // Re-records the layer of repaint boundary `child` (creating it on first use).
  static void repaintCompositedChild(RenderObject* child);

  // The canvas of the current picture; starts a new picture after a pushed layer.
  Canvas& canvas();
  const Rect& estimatedBounds() const { return estimatedBounds_; }

  // Paints `child` at `offset`: a repaint boundary contributes its own layer, re-recorded
  // only when dirty.
  void paintChild(RenderObject* child, Offset offset);
  // Appends a layer built elsewhere (platform views, cached pictures).
  void addLayer(std::shared_ptr<Layer> layer);
  // Appends `layer` and paints `painter` into it.
  void pushLayer(std::shared_ptr<ContainerLayer> layer, const Painter& painter, Offset offset,
                 std::optional<Rect> childPaintBounds = std::nullopt);

  void pushClipRect(bool needsCompositing, Offset offset, const Rect& clipRect,
                    const Painter& painter, Clip clipBehavior = Clip::hardEdge);
  void pushClipRRect(bool needsCompositing, Offset offset, const Rect& bounds,
                     const RRect& clipRRect, const Painter& painter,
                     Clip clipBehavior = Clip::antiAlias);
  void pushClipPath(bool needsCompositing, Offset offset, const Rect& bounds, const Path& clipPath,
                    const Painter& painter, Clip clipBehavior = Clip::antiAlias);
  void pushTransform(bool needsCompositing, Offset offset, const Matrix4& transform,
                     const Painter& painter);
  // `alpha` in 0..1.
  void pushOpacity(Offset offset, double alpha, const Painter& painter);
  void pushColorFilter(Offset offset, const ColorFilter& filter, const Painter& painter);
  void pushImageFilter(Offset offset, std::shared_ptr<const ImageFilter> filter,
                       const Painter& painter);
  void pushBackdropFilter(Offset offset, std::shared_ptr<const ImageFilter> filter,
                          BlendMode blendMode, const Painter& painter,
                          std::optional<Rect> bounds = std::nullopt);
  void pushShaderMask(Offset offset, std::shared_ptr<const Shader> shader, const Rect& maskRect,
                      BlendMode blendMode, const Painter& painter);

  // Ends the current picture (the next canvas() call starts another).
  void stopRecordingIfNeeded();

 private:
  void startRecording();
  void appendLayer(std::shared_ptr<Layer> layer);
  // A painter that pushed a layer ended the picture its save belongs to (the canvas restored
  // it when it closed), so the matching restore must be skipped.
  bool stillRecording(std::uint64_t generation) const {
    return canvas_ != nullptr && generation == generation_;
  }

  ContainerLayer& containerLayer_;
  Rect estimatedBounds_;
  cairo_surface_t* recording_ = nullptr;
  cairo_t* cr_ = nullptr;
  std::unique_ptr<Canvas> canvas_;
  std::uint64_t generation_ = 0;
};

}  // namespace ui
