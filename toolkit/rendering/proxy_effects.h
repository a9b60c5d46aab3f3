#pragma once

#include <functional>
#include <memory>

#include "toolkit/painting/blend_mode.h"
#include "toolkit/painting/filters.h"
#include "toolkit/painting/image.h"
#include "toolkit/painting/shader.h"
#include "toolkit/rendering/render_box.h"

namespace ui {

// Paints the child with partial opacity (0: not painted, still hit-testable).
class RenderOpacity : public RenderProxyBox {
 public:
  explicit RenderOpacity(double opacity = 1.0, RenderBox* child = nullptr);
  double opacity() const { return opacity_; }
  void setOpacity(double v);  // clamped into 0..1
  bool alwaysNeedsCompositing() const override;
  void paint(PaintingContext& context, Offset offset) override;

 private:
  double opacity_;
};

// How a box with its own hit-test behaviour answers hits.
enum class HitTestBehavior {
  deferToChild,  // hit only when a child is hit
  opaque,        // hit anywhere inside; blocks what is behind
  translucent,   // hit anywhere inside, and lets what is behind be hit too
};

// Base of boxes that receive pointer events themselves (listeners, mouse regions).
class RenderProxyBoxWithHitTestBehavior : public RenderProxyBox {
 public:
  explicit RenderProxyBoxWithHitTestBehavior(
      HitTestBehavior behavior = HitTestBehavior::deferToChild, RenderBox* child = nullptr)
      : RenderProxyBox(child), behavior_(behavior) {}
  HitTestBehavior behavior() const { return behavior_; }
  void setBehavior(HitTestBehavior b) { behavior_ = b; }
  bool hitTest(BoxHitTestResult& result, Offset position) override;

 protected:
  bool hitTestSelf(Offset) override { return behavior_ == HitTestBehavior::opaque; }

 private:
  HitTestBehavior behavior_;
};

// Neither this box nor its subtree can be hit while `ignoring`; what is behind still can.
class RenderIgnorePointer : public RenderProxyBox {
 public:
  explicit RenderIgnorePointer(bool ignoring = true, RenderBox* child = nullptr)
      : RenderProxyBox(child), ignoring_(ignoring) {}
  bool ignoring() const { return ignoring_; }
  void setIgnoring(bool v) { ignoring_ = v; }
  bool hitTest(BoxHitTestResult& result, Offset position) override;

 private:
  bool ignoring_;
};

// While `absorbing`, swallows hits inside its bounds: neither its subtree nor what is behind
// receives them.
class RenderAbsorbPointer : public RenderProxyBox {
 public:
  explicit RenderAbsorbPointer(bool absorbing = true, RenderBox* child = nullptr)
      : RenderProxyBox(child), absorbing_(absorbing) {}
  bool absorbing() const { return absorbing_; }
  void setAbsorbing(bool v) { absorbing_ = v; }
  bool hitTest(BoxHitTestResult& result, Offset position) override;

 private:
  bool absorbing_;
};

// Lets its subtree be hit but reports no hit to its parent, so siblings painted behind it are
// hit as well (an overlay that must not block what is under it).
class RenderHitTestTransparent : public RenderProxyBox {
 public:
  explicit RenderHitTestTransparent(bool transparent = true, RenderBox* child = nullptr)
      : RenderProxyBox(child), transparent_(transparent) {}
  bool transparent() const { return transparent_; }
  void setTransparent(bool v) { transparent_ = v; }
  bool hitTest(BoxHitTestResult& result, Offset position) override;

 private:
  bool transparent_;
};

// Paints its subtree into a layer of its own, kept between frames.
class RenderRepaintBoundary : public RenderProxyBox {
 public:
  explicit RenderRepaintBoundary(RenderBox* child = nullptr) : RenderProxyBox(child) {}
  bool isRepaintBoundary() const override { return true; }
  // The subtree as last painted, at `pixelRatio` (screenshots); null before the first paint.
  std::shared_ptr<Image> toImage(double pixelRatio = 1.0) const;
};

class RenderColorFiltered : public RenderProxyBox {
 public:
  explicit RenderColorFiltered(const ColorFilter& filter, RenderBox* child = nullptr)
      : RenderProxyBox(child), filter_(filter) {}
  const ColorFilter& colorFilter() const { return filter_; }
  void setColorFilter(const ColorFilter& f);
  bool alwaysNeedsCompositing() const override { return child_ != nullptr; }
  void paint(PaintingContext& context, Offset offset) override;

 private:
  ColorFilter filter_;
};

// Applies an image filter (a blur, ...) to the child's pixels.
class RenderImageFiltered : public RenderProxyBox {
 public:
  explicit RenderImageFiltered(std::shared_ptr<const ImageFilter> filter,
                               RenderBox* child = nullptr)
      : RenderProxyBox(child), filter_(std::move(filter)) {}
  void setImageFilter(std::shared_ptr<const ImageFilter> f);
  bool alwaysNeedsCompositing() const override { return child_ != nullptr; }
  void paint(PaintingContext& context, Offset offset) override;

 private:
  std::shared_ptr<const ImageFilter> filter_;
};

// Filters what was painted behind this box (within the enclosing clip, so it is usually
// wrapped in a clip), then paints the child on top.
class RenderBackdropFilter : public RenderProxyBox {
 public:
  explicit RenderBackdropFilter(std::shared_ptr<const ImageFilter> filter,
                                BlendMode blendMode = BlendMode::srcOver,
                                RenderBox* child = nullptr)
      : RenderProxyBox(child), filter_(std::move(filter)), blendMode_(blendMode) {}
  void setFilter(std::shared_ptr<const ImageFilter> f);
  void setBlendMode(BlendMode m);
  bool alwaysNeedsCompositing() const override { return child_ != nullptr; }
  void paint(PaintingContext& context, Offset offset) override;

 private:
  std::shared_ptr<const ImageFilter> filter_;
  BlendMode blendMode_;
};

// Blends a shader over the child (dstIn by default: a gradient fades the child out).
class RenderShaderMask : public RenderProxyBox {
 public:
  // Gets the rect the mask covers, in paint coordinates; returns the shader for it.
  using ShaderCallback = std::function<std::shared_ptr<const Shader>(const Rect& bounds)>;

  explicit RenderShaderMask(ShaderCallback shaderCallback,
                            BlendMode blendMode = BlendMode::modulate, RenderBox* child = nullptr)
      : RenderProxyBox(child), callback_(std::move(shaderCallback)), blendMode_(blendMode) {}
  void setShaderCallback(ShaderCallback cb);
  void setBlendMode(BlendMode m);
  bool alwaysNeedsCompositing() const override { return child_ != nullptr; }
  void paint(PaintingContext& context, Offset offset) override;

 private:
  ShaderCallback callback_;
  BlendMode blendMode_;
};

}  // namespace ui
