#pragma once

// Small real render objects and a headless pipeline for the rendering tests.

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "toolkit/painting/canvas.h"
#include "toolkit/rendering/painting_context.h"
#include "toolkit/rendering/pipeline_owner.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/rendering/render_view.h"

namespace ui::testing {

// A leaf that wants a fixed size (within its constraints), optionally has a baseline, fills
// itself with a color, and is hit anywhere inside.
class TestBox : public RenderBox {
 public:
  explicit TestBox(Size preferred = {}, Color color = Color::fromARGB32(0xFFFF0000),
                   std::optional<double> baseline = std::nullopt)
      : preferred_(preferred), color_(color), baseline_(baseline) {}

  void setPreferred(Size s) {
    preferred_ = s;
    markNeedsLayout();
  }
  void setColor(Color c) {
    color_ = c;
    markNeedsPaint();
  }
  int layouts = 0;
  int paints = 0;
  Offset lastPaintOffset;

  void paint(PaintingContext& context, Offset offset) override {
    ++paints;
    lastPaintOffset = offset;
    if (color_.a > 0) {
      context.canvas().drawRect(Rect::fromOriginSize(offset, size()), Paint(color_));
    }
  }

 protected:
  void performLayout() override {
    ++layouts;
    setSize(constraints().constrain(preferred_));
  }
  double computeMinIntrinsicWidth(double) const override { return preferred_.width; }
  double computeMaxIntrinsicWidth(double) const override { return preferred_.width; }
  double computeMinIntrinsicHeight(double) const override { return preferred_.height; }
  double computeMaxIntrinsicHeight(double) const override { return preferred_.height; }
  std::optional<double> computeDistanceToActualBaseline(TextBaseline) const override {
    return baseline_;
  }
  bool hitTestSelf(Offset) override { return true; }

 private:
  Size preferred_;
  Color color_;
  std::optional<double> baseline_;
};

// The offset of `child` inside its parent.
inline Offset offsetOf(const RenderObject* child) {
  return RenderBox::boxParentData(child)->offset;
}

inline Rect rectOf(const RenderBox* child) {
  return Rect::fromOriginSize(offsetOf(child), child->size());
}

// A view with a pipeline: run frame() and read the presented pixels.
class Harness {
 public:
  explicit Harness(Size size = {200, 200}, double pixelRatio = 1.0)
      : view_(ViewConfiguration{size, pixelRatio}) {
    view_.setBackgroundColor(Color::white());
    view_.prepareInitialFrame(owner_);
    view_.setPresentCallback([this](const PresentedFrame&) { ++presented; });
  }
  ~Harness() { view_.setChild(nullptr); }

  RenderView& view() { return view_; }
  PipelineOwner& owner() { return owner_; }
  void setChild(RenderBox* child) { view_.setChild(child); }

  void frame() {
    owner_.flushLayout();
    owner_.flushCompositingBits();
    owner_.flushPaint();
    view_.compositeFrame();
  }

  // Straight ARGB of a device pixel of the last frame.
  std::uint32_t pixel(int x, int y) const {
    cairo_surface_t* s = view_.lastFrame();
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const std::uint32_t p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    const std::uint32_t a = p >> 24;
    if (a == 0 || a == 255) return p;
    auto un = [a](std::uint32_t c) { return (c * 255 + a / 2) / a; };
    return (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
  }

  int presented = 0;

 private:
  PipelineOwner owner_;
  RenderView view_;
};

}  // namespace ui::testing
