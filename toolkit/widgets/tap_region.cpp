/*
 * Sorts each press into inside or outside for a set of registered regions. A surface's state owns
 * one registry and shares it with an inherited scope, where regions below look it up, and with a
 * box that listens for presses. Regions enter and leave the registry as they are attached,
 * detached, enabled or given another registry. On a press down the box hit-tests its children
 * afresh and hands the path to the registry, which picks at most one callback per region before
 * calling any.
 */
#include "toolkit/widgets/tap_region.h"

#include <algorithm>
#include <unordered_set>

namespace ui {

namespace {

// Hands the surface's registry to the regions below it.
class TapRegionScope : public InheritedWidget {
 public:
  TapRegionScope(std::shared_ptr<TapRegionRegistry> registry, WidgetRef child)
      : InheritedWidget(std::move(child), nullptr), registry_(std::move(registry)) {}
  const std::shared_ptr<TapRegionRegistry>& registry() const { return registry_; }
  // Compares the registry by identity. The state keeps one registry for its whole life, so
  // rebuilding the surface does not disturb the regions that depend on the scope.
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const TapRegionScope&>(old).registry_ != registry_;
  }

 private:
  std::shared_ptr<TapRegionRegistry> registry_;
};

class TapRegionSurfaceBox : public SingleChildRenderObjectWidget {
 public:
  TapRegionSurfaceBox(std::shared_ptr<TapRegionRegistry> registry, WidgetRef child)
      : SingleChildRenderObjectWidget(std::move(child), nullptr), registry_(std::move(registry)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override {
    return std::make_unique<RenderTapRegionSurface>(registry_);
  }
  void updateRenderObject(BuildContext&, RenderObject& ro) const override {
    static_cast<RenderTapRegionSurface&>(ro).setRegistry(registry_);
  }

 private:
  std::shared_ptr<TapRegionRegistry> registry_;
};

class TapRegionSurfaceState : public State<TapRegionSurface> {
 public:
  WidgetRef build(BuildContext&) override {
    // Scope and box get the same registry, so the regions register in the very list the box
    // dispatches to.
    return make<TapRegionScope>(registry_, make<TapRegionSurfaceBox>(registry_, widget().child()));
  }

 private:
  std::shared_ptr<TapRegionRegistry> registry_ = std::make_shared<TapRegionRegistry>();
};

}  // namespace

// ---- Registry ------------------------------------------------------------------------------

void TapRegionRegistry::add(RenderTapRegion* region) {
  // A second entry would have the region's callback run twice for one press.
  if (!contains(region)) regions_.push_back(region);
}

void TapRegionRegistry::remove(RenderTapRegion* region) {
  regions_.erase(std::remove(regions_.begin(), regions_.end(), region), regions_.end());
}

bool TapRegionRegistry::contains(const RenderTapRegion* region) const {
  return std::find(regions_.begin(), regions_.end(), region) != regions_.end();
}

void TapRegionRegistry::dispatchPress(const PointerEvent& event, const HitTestResult& hits) const {
  if (regions_.empty()) return;
  std::unordered_set<const RenderTapRegion*> hitRegions;
  std::unordered_set<const void*> hitGroups;
  for (const HitTestEntry& entry : hits.path()) {
    auto* region = dynamic_cast<const RenderTapRegion*>(entry.target);
    // Regions registered under another surface, such as a nested one, can be on the path too; they
    // are not ours to report.
    if (!region || !contains(region)) continue;
    hitRegions.insert(region);
    if (region->args().groupId) hitGroups.insert(region->args().groupId);
  }
  std::vector<TapRegionCallback> calls;
  for (const RenderTapRegion* region : regions_) {
    const TapRegion::Args& a = region->args();
    // Say A and B share a group and C has none. A press that hits only B puts B in hitRegions and
    // the group in hitGroups, so A and B count as inside and C as outside.
    const bool inside = hitRegions.count(region) || (a.groupId && hitGroups.count(a.groupId));
    const TapRegionCallback& cb = inside ? a.onTapInside : a.onTapOutside;
    // A copy, not a pointer into the region's args: an earlier callback may rebuild or destroy the
    // region this one came from.
    if (cb) calls.push_back(cb);
  }
  for (const TapRegionCallback& cb : calls) cb(event);
}

// ---- Surface -------------------------------------------------------------------------------

std::unique_ptr<StateBase> TapRegionSurface::createState() const {
  return std::make_unique<TapRegionSurfaceState>();
}

std::shared_ptr<TapRegionRegistry> TapRegionSurface::maybeOf(BuildContext& context) {
  // Also makes the caller depend on the scope, so a region that comes under a different registry
  // is updated with it.
  auto* scope = context.dependOnInheritedWidgetOfExactType<TapRegionScope>();
  return scope ? scope->registry() : nullptr;
}

bool RenderTapRegionSurface::hitTest(BoxHitTestResult& result, Offset position) {
  if (!Rect::fromOriginSize(Offset(), size()).contains(position)) return false;
  const bool hit = hitTestChildren(result, position);
  // In the path even where nothing below is hit, but without claiming the press: what is
  // behind the surface is hit as it would be without it.
  result.add(this, position);
  return hit;
}

void RenderTapRegionSurface::handlePointerEvent(const PointerEvent& event) {
  if (event.change != PointerChange::down || !registry_ || registry_->size() == 0) return;
  // The surface comes last on the press's path, after handlers that may have changed the
  // tree; the regions are found where they are now.
  BoxHitTestResult hits;
  hitTestChildren(hits, event.localPosition);
  auto registry = registry_;  // a callback may remove this surface
  registry->dispatchPress(event, hits);
}

// ---- Region --------------------------------------------------------------------------------

RenderTapRegion::RenderTapRegion(TapRegion::Args args, std::shared_ptr<TapRegionRegistry> registry)
    : RenderProxyBoxWithHitTestBehavior(args.behavior),
      args_(std::move(args)),
      registry_(std::move(registry)) {}

RenderTapRegion::~RenderTapRegion() {
  // The registry holds bare pointers and can outlive this region, so the entry has to go with it.
  if (registeredWith_) registeredWith_->remove(this);
}

void RenderTapRegion::setArgs(TapRegion::Args args, std::shared_ptr<TapRegionRegistry> registry) {
  setBehavior(args.behavior);
  args_ = std::move(args);
  registry_ = std::move(registry);
  updateRegistration();
}

void RenderTapRegion::attach(PipelineOwner* owner) {
  // The base class goes first: updateRegistration reads attached(), which must already have
  // changed. The same holds in detach.
  RenderProxyBoxWithHitTestBehavior::attach(owner);
  updateRegistration();
}

void RenderTapRegion::detach() {
  RenderProxyBoxWithHitTestBehavior::detach();
  updateRegistration();
}

void RenderTapRegion::updateRegistration() {
  // Registered even without callbacks: a region that only names a group makes presses in it
  // count as inside for the rest of the group.
  std::shared_ptr<TapRegionRegistry> target = attached() && args_.enabled ? registry_ : nullptr;
  // Leaving early also keeps the region's place in the list, and with it the order in which
  // callbacks run.
  if (target == registeredWith_) return;
  if (registeredWith_) registeredWith_->remove(this);
  registeredWith_ = std::move(target);
  if (registeredWith_) registeredWith_->add(this);
}

// ---- Widget --------------------------------------------------------------------------------

std::unique_ptr<RenderObject> TapRegion::createRenderObject(BuildContext& context) const {
  return std::make_unique<RenderTapRegion>(args_, TapRegionSurface::maybeOf(context));
}

void TapRegion::updateRenderObject(BuildContext& context, RenderObject& ro) const {
  static_cast<RenderTapRegion&>(ro).setArgs(args_, TapRegionSurface::maybeOf(context));
}

}  // namespace ui
