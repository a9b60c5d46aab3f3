#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "toolkit/rendering/layer.h"
#include "toolkit/rendering/render_box.h"

using cairo_surface_t = struct _cairo_surface;

namespace ui {

// One composited frame, as handed to the platform. `surface` is a premultiplied ARGB32 cairo
// image surface of pixelWidth × pixelHeight, valid during the present callback only.
// `damage` (physical pixels, whole numbers, inside the frame) is what changed since the
// previous frame; outside it the pixels are those presented before. A frame of a new size
// is damaged whole.
struct PresentedFrame {
  cairo_surface_t* surface = nullptr;
  int pixelWidth = 0;
  int pixelHeight = 0;
  double devicePixelRatio = 1.0;
  Rect damage;
  bool whole() const { return damage == Rect::fromLTWH(0, 0, pixelWidth, pixelHeight); }
};

struct ViewConfiguration {
  Size size;  // logical pixels
  double devicePixelRatio = 1.0;
  bool operator==(const ViewConfiguration&) const = default;
};

// The root of the render tree: forces its child to the view size, owns the root layer, and
// composites the frame into a pixel buffer for the platform to show.
class RenderView : public RenderObject {
 public:
  using PresentCallback = std::function<void(const PresentedFrame&)>;

  explicit RenderView(ViewConfiguration configuration = {});
  ~RenderView() override;

  const ViewConfiguration& configuration() const { return configuration_; }
  void setConfiguration(const ViewConfiguration& configuration);
  Size size() const { return configuration_.size; }

  RenderBox* child() const { return child_; }
  void setChild(RenderBox* child);
  void visitChildren(const std::function<void(RenderObject*)>& visitor) override;
  void forgetChild(RenderObject* child) override;

  // Attaches to `owner` and schedules the first layout and paint.
  void prepareInitialFrame(PipelineOwner& owner);
  // The color under everything (the window's background).
  void setBackgroundColor(Color color);

  void setPresentCallback(PresentCallback callback) { present_ = std::move(callback); }
  // Composites the layer tree at the device pixel ratio and presents it. The pixel buffer is
  // kept between frames of the same size, and only the damage the owner gathered since the
  // last composite is drawn again, unless `whole`.
  void compositeFrame(bool whole = false);
  // The last composited frame (null before the first).
  cairo_surface_t* lastFrame() const { return surface_; }

  // Hit tests the child at `position` (logical pixels); the view itself ends the path.
  bool hitTest(HitTestResult& result, Offset position);

  bool isRepaintBoundary() const override { return true; }
  Rect paintBounds() const override { return Rect::fromOriginSize(Offset(), size()); }
  void paint(PaintingContext& context, Offset offset) override;
  void applyPaintTransform(RenderObject* child, Matrix4& transform) const override;

 protected:
  void performLayout() override;

 private:
  ViewConfiguration configuration_;
  RenderBox* child_ = nullptr;
  PresentCallback present_;
  Color background_ = Color::white();
  cairo_surface_t* surface_ = nullptr;
};

}  // namespace ui
