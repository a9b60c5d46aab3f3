#pragma once

// Regions that hear whether a press landed inside or outside them: a field that wants to know
// when the user taps elsewhere while it has the focus, a menu that closes on a press outside.
// One TapRegionSurface near the root hit-tests every press that reaches it and tells each
// TapRegion below it registered there. Regions of one group count as one: a press in any of
// them (the field, its context menu in the overlay) is inside for all of them.

#include <functional>
#include <memory>
#include <vector>

#include "toolkit/platform/pointer_targets.h"
#include "toolkit/rendering/hit_test.h"
#include "toolkit/rendering/proxy_effects.h"
#include "toolkit/widgets/framework.h"
#include "toolkit/widgets/render_object_widget.h"

namespace ui {

using TapRegionCallback = std::function<void(const PointerEvent&)>;

class RenderTapRegion;

// The regions under one surface. Held by the surface and by its regions, so that neither
// outlives the list the other points into.
class TapRegionRegistry {
 public:
  void add(RenderTapRegion* region);
  void remove(RenderTapRegion* region);
  bool contains(const RenderTapRegion* region) const;
  std::size_t size() const { return regions_.size(); }

  // Tells each region whether the press `event` landed in it or in a region of its group,
  // going by `hits`, the path of the press. The callbacks are collected first: one of them
  // may remove regions, or the surface itself.
  void dispatchPress(const PointerEvent& event, const HitTestResult& hits) const;

 private:
  std::vector<RenderTapRegion*> regions_;
};

// Placed once near the root (around the overlays too, so that menus and dialogs are below
// it). Regions without a surface above them hear nothing.
class TapRegionSurface : public StatefulWidget {
 public:
  explicit TapRegionSurface(WidgetRef child, KeyRef key = nullptr)
      : StatefulWidget(std::move(key)), child_(std::move(child)) {}
  const WidgetRef& child() const { return child_; }
  std::unique_ptr<StateBase> createState() const override;

  // The registry of the nearest surface above `context`; null when there is none.
  static std::shared_ptr<TapRegionRegistry> maybeOf(BuildContext& context);

 private:
  WidgetRef child_;
};

class TapRegion : public SingleChildRenderObjectWidget {
 public:
  struct Args {
    // A press that landed outside this region and every region of its group.
    TapRegionCallback onTapOutside = {};
    // A press that landed in this region or in one of its group.
    TapRegionCallback onTapInside = {};
    // Regions with the same non-null group are inside together.
    const void* groupId = nullptr;
    // False: the region is not told of presses (and hides nothing from its group).
    bool enabled = true;
    // How the region itself is hit: by default where its child is hit.
    HitTestBehavior behavior = HitTestBehavior::deferToChild;
    WidgetRef child = {};
    KeyRef key = {};
  };
  explicit TapRegion(Args args)
      : SingleChildRenderObjectWidget(args.child, args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  Args args_;
};

// The surface's box: in the path of every press inside it, whatever its child hides.
class RenderTapRegionSurface : public RenderProxyBox, public PointerEventTarget {
 public:
  explicit RenderTapRegionSurface(std::shared_ptr<TapRegionRegistry> registry)
      : registry_(std::move(registry)) {}
  void setRegistry(std::shared_ptr<TapRegionRegistry> registry) { registry_ = std::move(registry); }
  bool hitTest(BoxHitTestResult& result, Offset position) override;
  void handlePointerEvent(const PointerEvent& event) override;
  std::string debugName() const override { return "RenderTapRegionSurface"; }

 private:
  std::shared_ptr<TapRegionRegistry> registry_;
};

class RenderTapRegion : public RenderProxyBoxWithHitTestBehavior {
 public:
  RenderTapRegion(TapRegion::Args args, std::shared_ptr<TapRegionRegistry> registry);
  ~RenderTapRegion() override;
  void setArgs(TapRegion::Args args, std::shared_ptr<TapRegionRegistry> registry);
  const TapRegion::Args& args() const { return args_; }

  void attach(PipelineOwner* owner) override;
  void detach() override;
  std::string debugName() const override { return "RenderTapRegion"; }

 private:
  // Registered while attached, enabled and listening.
  void updateRegistration();

  TapRegion::Args args_;
  std::shared_ptr<TapRegionRegistry> registry_;
  std::shared_ptr<TapRegionRegistry> registeredWith_;
};

}  // namespace ui
