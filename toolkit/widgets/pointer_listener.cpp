/*
 * Passes pointer events on to the callbacks held by the render objects of Listener and
 * MouseRegion. The widgets copy their arguments into the render object when it is created and
 * again on each update, so an event uses the latest callbacks. Hover reaches a mouse region as a
 * pointer event, while enter and exit have handlers of their own.
 */
#include "toolkit/widgets/pointer_listener.h"

namespace ui {

void RenderPointerListener::handlePointerEvent(const PointerEvent& e) {
  const PointerEventCallback* cb = nullptr;
  switch (e.change) {
    case PointerChange::down: cb = &args_.onPointerDown; break;
    case PointerChange::move: cb = &args_.onPointerMove; break;
    case PointerChange::up: cb = &args_.onPointerUp; break;
    case PointerChange::cancel: cb = &args_.onPointerCancel; break;
    case PointerChange::hover: cb = &args_.onPointerHover; break;
    case PointerChange::scroll: cb = &args_.onPointerScroll; break;
    default: break;
  }
  if (cb && *cb) {
    auto callback = *cb;  // the callback may rebuild this listener with new callbacks
    callback(e);
  }
}

std::unique_ptr<RenderObject> Listener::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderPointerListener>(args_);
}

void Listener::updateRenderObject(BuildContext&, RenderObject& ro) const {
  static_cast<RenderPointerListener&>(ro).setArgs(args_);
}

// The base class is initialised before `args_`, so `args.opaque` is read before `args` is moved
// from.
RenderMouseRegion::RenderMouseRegion(MouseRegion::Args args)
    : RenderProxyBoxWithHitTestBehavior(args.opaque ? HitTestBehavior::opaque
                                                    : HitTestBehavior::translucent),
      args_(std::move(args)) {}

void RenderMouseRegion::setArgs(MouseRegion::Args args) {
  // Must come before the move on the next line, which gives `args` away.
  setBehavior(args.opaque ? HitTestBehavior::opaque : HitTestBehavior::translucent);
  args_ = std::move(args);
}

void RenderMouseRegion::handlePointerEvent(const PointerEvent& e) {
  if (e.change == PointerChange::hover && args_.onHover) {
    // The copy keeps the function alive if the callback leads to setArgs, which overwrites the
    // stored one; onMouseEnter and onMouseExit do the same.
    auto cb = args_.onHover;
    cb(e);
  }
}

void RenderMouseRegion::onMouseEnter(const PointerEvent& e) {
  if (args_.onEnter) {
    auto cb = args_.onEnter;
    cb(e);
  }
}

void RenderMouseRegion::onMouseExit(const PointerEvent& e) {
  if (args_.onExit) {
    auto cb = args_.onExit;
    cb(e);
  }
}

std::unique_ptr<RenderObject> MouseRegion::createRenderObject(BuildContext&) const {
  return std::make_unique<RenderMouseRegion>(args_);
}

void MouseRegion::updateRenderObject(BuildContext&, RenderObject& ro) const {
  static_cast<RenderMouseRegion&>(ro).setArgs(args_);
}

}  // namespace ui
