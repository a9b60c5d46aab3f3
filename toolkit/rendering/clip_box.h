#pragma once

#include <functional>

#include "toolkit/painting/border_radius.h"
#include "toolkit/painting/path.h"
#include "toolkit/rendering/clip.h"
#include "toolkit/rendering/render_box.h"

namespace ui {

// Common to the clip boxes: the clip behaviour, and no hits outside the clip.
class RenderClipBase : public RenderProxyBox {
 public:
  Clip clipBehavior() const { return clipBehavior_; }
  void setClipBehavior(Clip c);

 protected:
  RenderClipBase(Clip clipBehavior, RenderBox* child)
      : RenderProxyBox(child), clipBehavior_(clipBehavior) {}
  Clip clipBehavior_;
};

// Clips the child to a rect: its own bounds, or what `clipper` returns for its size.
class RenderClipRect : public RenderClipBase {
 public:
  using Clipper = std::function<Rect(Size)>;
  explicit RenderClipRect(Clipper clipper = nullptr, Clip clipBehavior = Clip::hardEdge,
                          RenderBox* child = nullptr)
      : RenderClipBase(clipBehavior, child), clipper_(std::move(clipper)) {}
  void setClipper(Clipper c);
  Rect clipRect() const;
  bool hitTest(BoxHitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;

 private:
  Clipper clipper_;
};

// Clips the child to its bounds rounded by `borderRadius` (or to `clipper`'s rounded rect).
class RenderClipRRect : public RenderClipBase {
 public:
  using Clipper = std::function<RRect(Size)>;
  explicit RenderClipRRect(BorderRadius borderRadius = {}, Clipper clipper = nullptr,
                           Clip clipBehavior = Clip::antiAlias, RenderBox* child = nullptr)
      : RenderClipBase(clipBehavior, child), radius_(borderRadius), clipper_(std::move(clipper)) {}
  void setBorderRadius(const BorderRadius& r);
  void setClipper(Clipper c);
  RRect clipRRect() const;
  bool hitTest(BoxHitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;

 private:
  BorderRadius radius_;
  Clipper clipper_;
};

// Clips the child to the oval inscribed in its bounds (or in `clipper`'s rect).
class RenderClipOval : public RenderClipBase {
 public:
  using Clipper = std::function<Rect(Size)>;
  explicit RenderClipOval(Clipper clipper = nullptr, Clip clipBehavior = Clip::antiAlias,
                          RenderBox* child = nullptr)
      : RenderClipBase(clipBehavior, child), clipper_(std::move(clipper)) {}
  void setClipper(Clipper c);
  Rect ovalRect() const;
  bool hitTest(BoxHitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;

 private:
  Clipper clipper_;
};

// Clips the child to the path `clipper` returns for its size (its bounds without one).
class RenderClipPath : public RenderClipBase {
 public:
  using Clipper = std::function<Path(Size)>;
  explicit RenderClipPath(Clipper clipper = nullptr, Clip clipBehavior = Clip::antiAlias,
                          RenderBox* child = nullptr)
      : RenderClipBase(clipBehavior, child), clipper_(std::move(clipper)) {}
  void setClipper(Clipper c);
  Path clipPath() const;
  bool hitTest(BoxHitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;

 private:
  Clipper clipper_;
};

}  // namespace ui
