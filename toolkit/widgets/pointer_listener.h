#pragma once

// Raw pointer input for a subtree: the events of pointers that hit it (Listener), and a
// mouse entering, hovering over and leaving it, with the cursor shown there (MouseRegion).

#include <functional>
#include <string>

#include "toolkit/platform/pointer_targets.h"
#include "toolkit/rendering/proxy_effects.h"
#include "toolkit/widgets/render_object_widget.h"

namespace ui {

using PointerEventCallback = std::function<void(const PointerEvent&)>;

class Listener : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    PointerEventCallback onPointerDown = {};
    PointerEventCallback onPointerMove = {};
    PointerEventCallback onPointerUp = {};
    PointerEventCallback onPointerCancel = {};
    PointerEventCallback onPointerHover = {};
    PointerEventCallback onPointerScroll = {};
    // deferToChild: only where the child is hit; opaque: the whole box, hiding what is
    // behind; translucent: the whole box, and what is behind too.
    HitTestBehavior behavior = HitTestBehavior::deferToChild;
    WidgetRef child = {};
    KeyRef key = {};
  };
  explicit Listener(Args args)
      : SingleChildRenderObjectWidget(args.child, args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  Args args_;
};

class MouseRegion : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    PointerEventCallback onEnter = {};
    PointerEventCallback onExit = {};
    PointerEventCallback onHover = {};
    // A CSS cursor name; empty defers to the regions below.
    std::string cursor = {};
    // Opaque regions are hit across their whole box and hide the regions behind them.
    bool opaque = true;
    WidgetRef child = {};
    KeyRef key = {};
  };
  explicit MouseRegion(Args args)
      : SingleChildRenderObjectWidget(args.child, args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  Args args_;
};

class RenderPointerListener : public RenderProxyBoxWithHitTestBehavior,
                              public PointerEventTarget {
 public:
  explicit RenderPointerListener(Listener::Args args)
      : RenderProxyBoxWithHitTestBehavior(args.behavior), args_(std::move(args)) {}
  void setArgs(Listener::Args args) {
    setBehavior(args.behavior);
    args_ = std::move(args);
  }
  void handlePointerEvent(const PointerEvent& event) override;

 protected:
  Size computeSizeForNoChild(const BoxConstraints& c) const override { return c.biggest(); }

 private:
  Listener::Args args_;
};

class RenderMouseRegion : public RenderProxyBoxWithHitTestBehavior,
                          public MouseTrackerAnnotation,
                          public PointerEventTarget {
 public:
  explicit RenderMouseRegion(MouseRegion::Args args);
  void setArgs(MouseRegion::Args args);
  void handlePointerEvent(const PointerEvent& event) override;
  void onMouseEnter(const PointerEvent& event) override;
  void onMouseExit(const PointerEvent& event) override;
  std::string mouseCursor() const override { return args_.cursor; }
  bool validForMouseTracker() const override { return attached(); }

 protected:
  Size computeSizeForNoChild(const BoxConstraints& c) const override { return c.biggest(); }

 private:
  MouseRegion::Args args_;
};

}  // namespace ui
