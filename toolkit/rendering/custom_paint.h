#pragma once

#include <memory>
#include <optional>

#include "toolkit/foundation/change_notifier.h"
#include "toolkit/painting/canvas.h"
#include "toolkit/rendering/render_box.h"

namespace ui {

// Paints on a canvas for a RenderCustomPaint. A new painter object replaces the old one on
// every rebuild; shouldRepaint decides whether that costs a repaint.
class CustomPainter {
 public:
  // `repaint`, when given, must outlive the painter: each notification repaints.
  explicit CustomPainter(Listenable* repaint = nullptr) : repaint_(repaint) {}
  virtual ~CustomPainter() = default;

  // Paints in the box's coordinates: (0, 0) to `size`.
  virtual void paint(Canvas& canvas, Size size) = 0;
  // Whether this painter draws differently from `oldPainter` (of the same type).
  virtual bool shouldRepaint(const CustomPainter& oldPainter) const = 0;
  // Whether `position` hits the painting; nothing means "the whole box".
  virtual std::optional<bool> hitTest(Offset) const { return std::nullopt; }
  Listenable* repaint() const { return repaint_; }

 private:
  Listenable* repaint_;
};

// Paints with `painter` behind the child and `foregroundPainter` in front of it. Without a
// child it takes `preferredSize` within its constraints.
class RenderCustomPaint : public RenderProxyBox {
 public:
  explicit RenderCustomPaint(std::shared_ptr<CustomPainter> painter = nullptr,
                             std::shared_ptr<CustomPainter> foregroundPainter = nullptr,
                             Size preferredSize = {}, RenderBox* child = nullptr);
  ~RenderCustomPaint() override;

  const std::shared_ptr<CustomPainter>& painter() const { return painter_; }
  const std::shared_ptr<CustomPainter>& foregroundPainter() const { return foregroundPainter_; }
  void setPainter(std::shared_ptr<CustomPainter> p);
  void setForegroundPainter(std::shared_ptr<CustomPainter> p);
  void setPreferredSize(Size s);

  void attach(PipelineOwner* owner) override;
  void detach() override;
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  Size computeSizeForNoChild(const BoxConstraints& c) const override {
    return c.constrain(preferredSize_);
  }
  bool hitTestChildren(BoxHitTestResult& result, Offset position) override;
  bool hitTestSelf(Offset position) override;

 private:
  void swapPainter(std::shared_ptr<CustomPainter>& slot, std::shared_ptr<CustomPainter> p,
                   ListenerRegistration& registration);
  void paintWith(CustomPainter& painter, PaintingContext& context, Offset offset);
  void listen();

  std::shared_ptr<CustomPainter> painter_;
  std::shared_ptr<CustomPainter> foregroundPainter_;
  Size preferredSize_;
  ListenerRegistration painterRepaint_;
  ListenerRegistration foregroundRepaint_;
};

}  // namespace ui
