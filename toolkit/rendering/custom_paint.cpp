/*
 * Runs painters behind and in front of a child and repaints when a painter is replaced or its
 * listenable notifies. Subscriptions exist only while the box is attached: attach creates them,
 * detach drops them, and swapping a painter in between renews just that one. Both painters share
 * the same swap and paint helpers.
 */
#include "toolkit/rendering/custom_paint.h"

#include <exception>
#include <string>
#include <typeinfo>

#include "toolkit/rendering/painting_context.h"
#include "toolkit/rendering/rendering_error.h"

namespace ui {

RenderCustomPaint::RenderCustomPaint(std::shared_ptr<CustomPainter> painter,
                                     std::shared_ptr<CustomPainter> foregroundPainter,
                                     Size preferredSize, RenderBox* child)
    : RenderProxyBox(child),
      painter_(std::move(painter)),
      foregroundPainter_(std::move(foregroundPainter)),
      preferredSize_(preferredSize) {}

RenderCustomPaint::~RenderCustomPaint() = default;

void RenderCustomPaint::swapPainter(std::shared_ptr<CustomPainter>& slot,
                                    std::shared_ptr<CustomPainter> p,
                                    ListenerRegistration& registration) {
  // Setting the same object again does nothing, so a painter changed in place needs its listenable
  // to cause a repaint.
  if (p == slot) return;
  // Holds the old painter until return, so it can be compared below and is still referenced here
  // when its subscription is dropped.
  std::shared_ptr<CustomPainter> old = std::move(slot);
  slot = std::move(p);
  // The type check must come before shouldRepaint, which expects an old painter of its own type.
  const bool repaint = old == nullptr || slot == nullptr || typeid(*old) != typeid(*slot) ||
                       slot->shouldRepaint(*old);
  if (repaint) markNeedsPaint();
  // While detached, no subscription is made; attach does it later through listen().
  if (attached()) {
    registration.reset();
    if (slot && slot->repaint())
      registration = ListenerRegistration(slot->repaint(), [this] { markNeedsPaint(); });
  }
}

void RenderCustomPaint::setPainter(std::shared_ptr<CustomPainter> p) {
  swapPainter(painter_, std::move(p), painterRepaint_);
}

void RenderCustomPaint::setForegroundPainter(std::shared_ptr<CustomPainter> p) {
  swapPainter(foregroundPainter_, std::move(p), foregroundRepaint_);
}

void RenderCustomPaint::setPreferredSize(Size s) {
  if (s == preferredSize_) return;
  preferredSize_ = s;
  markNeedsLayout();
}

void RenderCustomPaint::listen() {
  // Dropping old registrations first keeps a repeated call from subscribing twice.
  painterRepaint_.reset();
  foregroundRepaint_.reset();
  if (painter_ && painter_->repaint()) {
    painterRepaint_ = ListenerRegistration(painter_->repaint(), [this] { markNeedsPaint(); });
  }
  if (foregroundPainter_ && foregroundPainter_->repaint()) {
    foregroundRepaint_ =
        ListenerRegistration(foregroundPainter_->repaint(), [this] { markNeedsPaint(); });
  }
}

void RenderCustomPaint::attach(PipelineOwner* owner) {
  RenderProxyBox::attach(owner);
  listen();
}

void RenderCustomPaint::detach() {
  painterRepaint_.reset();
  foregroundRepaint_.reset();
  RenderProxyBox::detach();
}

bool RenderCustomPaint::hitTestChildren(BoxHitTestResult& result, Offset position) {
  // The foreground painter is asked first because it lies on top. No answer counts as a miss here,
  // so the child still gets its turn.
  if (foregroundPainter_ && foregroundPainter_->hitTest(position).value_or(false)) return true;
  return RenderProxyBox::hitTestChildren(result, position);
}

bool RenderCustomPaint::hitTestSelf(Offset position) {
  // For the background painter no answer counts as a hit, so a plain painter makes the whole box
  // hittable.
  return painter_ != nullptr && painter_->hitTest(position).value_or(true);
}

void RenderCustomPaint::paintWith(CustomPainter& painter, PaintingContext& context, Offset offset) {
  Canvas& canvas = context.canvas();
  // Taken before save(), so restoring to this count also undoes that save and the translation.
  const int saveCount = canvas.getSaveCount();
  canvas.save();
  if (offset != Offset()) canvas.translate(offset.dx, offset.dy);
  try {
    painter.paint(canvas, size());
  } catch (const std::exception& e) {
    // A failing painter is reported and painting goes on, so the child and the foreground still
    // appear.
    reportRenderingError(std::string("custom painter failed: ") + e.what());
  }
  // A painter that left saves open (or threw half way) must not leak its state.
  canvas.restoreToCount(saveCount);
}

void RenderCustomPaint::paint(PaintingContext& context, Offset offset) {
  // The order sets the stacking: background, child, foreground. Each pass asks the context for its
  // canvas anew.
  if (painter_) paintWith(*painter_, context, offset);
  RenderProxyBox::paint(context, offset);
  if (foregroundPainter_) paintWith(*foregroundPainter_, context, offset);
}

}  // namespace ui
