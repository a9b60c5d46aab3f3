#pragma once

// A viewport over one box child that may be longer than it along the scroll axis: the child
// is laid out without a bound on that axis and painted shifted by the scroll offset.

#include <memory>

#include "toolkit/rendering/axis.h"
#include "toolkit/rendering/clip.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/rendering/viewport_offset.h"

namespace ui {

class RenderSingleChildViewport : public RenderBoxWithChild, public RenderAbstractViewport {
 public:
  RenderSingleChildViewport(std::shared_ptr<ViewportOffset> offset, Axis axis = Axis::vertical,
                            bool reverse = false, Clip clip = Clip::hardEdge);
  ~RenderSingleChildViewport() override;

  void setOffset(std::shared_ptr<ViewportOffset> offset);
  void setAxis(Axis axis);
  void setReverse(bool reverse);
  void setClipBehavior(Clip clip);
  const std::shared_ptr<ViewportOffset>& offset() const { return offset_; }

  void attach(PipelineOwner* owner) override;
  void detach() override;
  // Scrolling repaints only the viewport's own layer.
  bool isRepaintBoundary() const override { return true; }
  void paint(PaintingContext& context, Offset offset) override;
  void applyPaintTransform(RenderObject* child, Matrix4& transform) const override;

  Axis scrollAxis() const override { return axis_; }
  double getOffsetToReveal(const RenderObject& target, double alignment) const override;
  double revealExtent(const RenderObject& target) const override;
  double viewportExtent() const override;

 protected:
  void performLayout() override;
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;
  double computeMinIntrinsicWidth(double height) const override;
  double computeMaxIntrinsicWidth(double height) const override;
  double computeMinIntrinsicHeight(double width) const override;
  double computeMaxIntrinsicHeight(double width) const override;

 private:
  Offset paintOffset() const;
  double childExtent() const;
  void listen();
  void unlisten();

  std::shared_ptr<ViewportOffset> offset_;
  Listenable::ListenerId listener_ = 0;
  Axis axis_;
  bool reverse_;
  Clip clip_;
};

}  // namespace ui
