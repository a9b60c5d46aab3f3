/*
 * Turns the callbacks of a detector into gesture recognizers and feeds them the presses that hit
 * its render object. GestureDetector lists one factory per kind of gesture in use and builds a
 * RawGestureDetector from that list. The state behind it turns the factories into live recognizers
 * in sync(), which runs on initState and on each widget update, and passes them down through
 * GestureListener to RenderGestureDetector. State, widget and render object all hold the same map
 * by shared pointer, so sync() changes its contents in place and the render object sees the new
 * set at its next event.
 */
#include "toolkit/widgets/gesture_detector.h"

#include <algorithm>

#include "toolkit/platform/pointer_targets.h"
#include "toolkit/widgets/render_object_widget.h"

namespace ui {

namespace {

// The recognizers of one detector, shared by its state and its render object so that a
// press reaching the render object never finds them gone. In the order of the factories:
// they join arenas in this order, and an undecided arena goes to the first.
using RecognizerMap = std::vector<std::pair<std::type_index, std::shared_ptr<GestureRecognizer>>>;

// Offers incoming pointers to the recognizers. It reads the map afresh on each event, so it needs
// no notice when the state changes the contents.
class RenderGestureDetector : public RenderProxyBoxWithHitTestBehavior, public PointerEventTarget {
 public:
  RenderGestureDetector(HitTestBehavior behavior, std::shared_ptr<RecognizerMap> recognizers)
      : RenderProxyBoxWithHitTestBehavior(behavior), recognizers_(std::move(recognizers)) {}
  void setRecognizers(std::shared_ptr<RecognizerMap> r) { recognizers_ = std::move(r); }

  void handlePointerEvent(const PointerEvent& event) override {
    // Down and panZoomStart introduce a pointer and scroll is complete in itself; a move or an up
    // stops here.
    if (event.change != PointerChange::down && event.change != PointerChange::panZoomStart &&
        event.change != PointerChange::scroll) {
      return;  // the recognizers follow their pointers through the router
    }
    // Computed once and shared by the whole loop. The result is optional and is passed on
    // unchecked, so a transform without an inverse doesn't keep a press from the recognizers.
    std::optional<Matrix4> globalToLocal = getTransformTo(nullptr).inverted();
    // Copying the vector also copies its shared pointers: the iteration stays valid and each
    // recognizer stays alive even if sync() replaces the contents midway.
    auto recognizers = *recognizers_;  // a callback may rebuild the detector
    for (auto& [type, recognizer] : recognizers) {
      // After the guard above, scroll is the one change that reaches the default branch. Another
      // change let through the guard would land there too unless it gets its own case.
      switch (event.change) {
        case PointerChange::down:
          recognizer->addPointer(event, globalToLocal);
          break;
        case PointerChange::panZoomStart:
          recognizer->addPointerPanZoom(event, globalToLocal);
          break;
        default:
          recognizer->handlePointerEvent(event);
          break;
      }
    }
  }

 protected:
  // Without a child there is nothing to take a size from, so the detector fills the largest size
  // its constraints allow and gives presses an area to hit.
  Size computeSizeForNoChild(const BoxConstraints& c) const override { return c.biggest(); }

 private:
  std::shared_ptr<RecognizerMap> recognizers_;
};

// Carries the behavior and the shared map from the state's build() to the render object.
class GestureListener : public SingleChildRenderObjectWidget {
 public:
  GestureListener(HitTestBehavior behavior, std::shared_ptr<RecognizerMap> recognizers,
                  WidgetRef child)
      : SingleChildRenderObjectWidget(std::move(child)),
        behavior_(behavior),
        recognizers_(std::move(recognizers)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override {
    return std::make_unique<RenderGestureDetector>(behavior_, recognizers_);
  }
  // The state hands out the same map pointer on each build, so for a given state setRecognizers()
  // installs the pointer already there. Changes to the set itself have arrived through the shared
  // contents.
  void updateRenderObject(BuildContext&, RenderObject& ro) const override {
    auto& r = static_cast<RenderGestureDetector&>(ro);
    r.setBehavior(behavior_);
    r.setRecognizers(recognizers_);
  }

 private:
  HitTestBehavior behavior_;
  std::shared_ptr<RecognizerMap> recognizers_;
};

// Owns the recognizers across rebuilds: they are created, reconfigured and disposed here, while
// the render object just uses them.
class RawGestureDetectorState : public State<RawGestureDetector> {
 public:
  void initState() override { sync(); }
  void didUpdateWidget(const RawGestureDetector&) override { sync(); }
  // Clears the shared map as well as disposing its entries, so a render object that still holds
  // the map finds it empty rather than full of disposed recognizers.
  void dispose() override {
    for (auto& [type, r] : *recognizers_) r->dispose();
    recognizers_->clear();
  }
  WidgetRef build(BuildContext&) override {
    const auto& args = widget().args();
    // An explicit behavior wins. The fallback depends on the child because an empty detector has
    // nothing to defer to.
    HitTestBehavior behavior = args.behavior.value_or(args.child ? HitTestBehavior::deferToChild
                                                                 : HitTestBehavior::translucent);
    return make<GestureListener>(behavior, recognizers_, args.child);
  }

 private:
  // Keeps the recognizers that are still wanted (a press in progress goes on), makes the
  // new ones and lets go of the rest.
  void sync() {
    // A linear search, which keeps the map a plain vector and so preserves the factories' order.
    auto find = [](RecognizerMap& in, std::type_index type) {
      return std::find_if(in.begin(), in.end(), [&](const auto& p) { return p.first == type; });
    };
    // The new set is built beside the old one, because the old one is still needed to find
    // recognizers to reuse and then those to drop.
    RecognizerMap next;
    for (const GestureRecognizerFactory& f : widget().args().gestures) {
      if (find(next, f.type) != next.end()) continue;  // one recognizer per type
      auto it = find(*recognizers_, f.type);
      // Reuse goes by type alone. With tap and long press in the old set and tap and pan wanted,
      // tap keeps its object, pan is created, and long press is disposed below.
      std::shared_ptr<GestureRecognizer> r = it != recognizers_->end() ? it->second : f.create();
      // Runs for reused recognizers too; otherwise they would go on calling the callbacks of the
      // previous widget.
      if (f.initialize) f.initialize(*r);
      next.emplace_back(f.type, std::move(r));
    }
    // Has to come before the assignment below, which drops the old entries and with them the means
    // to tell which ones went unused.
    for (auto& [type, r] : *recognizers_) {
      if (find(next, type) == next.end()) r->dispose();
    }
    *recognizers_ = std::move(next);
  }

  // The pointer stays the same for the life of the state and just the vector behind it changes.
  // Assigning a new pointer here would leave the render object with the old set until its next
  // update.
  std::shared_ptr<RecognizerMap> recognizers_ = std::make_shared<RecognizerMap>();
};

}  // namespace

std::unique_ptr<StateBase> RawGestureDetector::createState() const {
  return std::make_unique<RawGestureDetectorState>();
}

// The order of the blocks is the order in which the recognizers join arenas, so moving one changes
// which gesture wins when an arena stays undecided. For example, onTap with onPanUpdate gives two
// factories, tap first.
std::vector<GestureRecognizerFactory> GestureDetector::factories() const {
  const Args& a = args_;
  std::vector<GestureRecognizerFactory> out;
  auto devices = a.supportedDevices;
  if (a.onTapDown || a.onTapUp || a.onTap || a.onTapCancel || a.onSecondaryTap ||
      a.onSecondaryTapDown || a.onSecondaryTapUp || a.onSecondaryTapCancel || a.onTertiaryTapDown ||
      a.onTertiaryTapUp || a.onTertiaryTapCancel) {
    // The closure captures a copy of the whole Args, although `a` is a reference, so it doesn't
    // depend on this widget staying alive. Unset callbacks are assigned as well: if a rebuild
    // drops onTapUp but keeps onTap, the reused recognizer loses its old onTapUp.
    out.push_back(recognizerFactory<TapGestureRecognizer>([a, devices](TapGestureRecognizer& r) {
      r.onTapDown = a.onTapDown;
      r.onTapUp = a.onTapUp;
      r.onTap = a.onTap;
      r.onTapCancel = a.onTapCancel;
      r.onSecondaryTap = a.onSecondaryTap;
      r.onSecondaryTapDown = a.onSecondaryTapDown;
      r.onSecondaryTapUp = a.onSecondaryTapUp;
      r.onSecondaryTapCancel = a.onSecondaryTapCancel;
      r.onTertiaryTapDown = a.onTertiaryTapDown;
      r.onTertiaryTapUp = a.onTertiaryTapUp;
      r.onTertiaryTapCancel = a.onTertiaryTapCancel;
      r.supportedDevices = devices;
    }));
  }
  if (a.onDoubleTapDown || a.onDoubleTap || a.onDoubleTapCancel) {
    out.push_back(
        recognizerFactory<DoubleTapGestureRecognizer>([a, devices](DoubleTapGestureRecognizer& r) {
          r.onDoubleTapDown = a.onDoubleTapDown;
          r.onDoubleTap = a.onDoubleTap;
          r.onDoubleTapCancel = a.onDoubleTapCancel;
          r.supportedDevices = devices;
        }));
  }
  // The three buttons share one recognizer, so a single callback in one of the groups is enough to
  // create it.
  if (a.longPress.any() || a.secondaryLongPress.any() || a.tertiaryLongPress.any()) {
    out.push_back(
        recognizerFactory<LongPressGestureRecognizer>([a, devices](LongPressGestureRecognizer& r) {
          r.primary = a.longPress;
          r.secondary = a.secondaryLongPress;
          r.tertiary = a.tertiaryLongPress;
          r.supportedDevices = devices;
        }));
  }
  // Shared by the three drag kinds. The tag carries the recognizer type as a value, since a
  // generic lambda can deduce its types from arguments.
  auto drag = [&](auto tag, GestureDragDownCallback down, GestureDragStartCallback start,
                  GestureDragUpdateCallback update, GestureDragEndCallback end,
                  GestureDragCancelCallback cancel) {
    using R = typename decltype(tag)::type;
    if (!down && !start && !update && !end && !cancel) return;
    // A local copy lets the [=] closure below capture this one value instead of a copy of all of
    // Args.
    DragStartBehavior behavior = a.dragStartBehavior;
    out.push_back(recognizerFactory<R>([=](R& r) {
      r.onDown = down;
      r.onStart = start;
      r.onUpdate = update;
      r.onEnd = end;
      r.onCancel = cancel;
      r.dragStartBehavior = behavior;
      r.supportedDevices = devices;
    }));
  };
  drag(std::type_identity<VerticalDragGestureRecognizer>{}, a.onVerticalDragDown,
       a.onVerticalDragStart, a.onVerticalDragUpdate, a.onVerticalDragEnd, a.onVerticalDragCancel);
  drag(std::type_identity<HorizontalDragGestureRecognizer>{}, a.onHorizontalDragDown,
       a.onHorizontalDragStart, a.onHorizontalDragUpdate, a.onHorizontalDragEnd,
       a.onHorizontalDragCancel);
  // Independent of the two axis drags: setting callbacks for all three yields three recognizers.
  drag(std::type_identity<PanGestureRecognizer>{}, a.onPanDown, a.onPanStart, a.onPanUpdate,
       a.onPanEnd, a.onPanCancel);
  // Setting trackpadScrollCausesScale alone creates no recognizer; it takes a scale callback.
  if (a.onScaleStart || a.onScaleUpdate || a.onScaleEnd) {
    out.push_back(
        recognizerFactory<ScaleGestureRecognizer>([a, devices](ScaleGestureRecognizer& r) {
          r.onStart = a.onScaleStart;
          r.onUpdate = a.onScaleUpdate;
          r.onEnd = a.onScaleEnd;
          r.trackpadScrollCausesScale = a.trackpadScrollCausesScale;
          r.supportedDevices = devices;
        }));
  }
  return out;
}

// The key isn't forwarded, as it already identifies this widget among its siblings. The behavior
// goes on still optional, leaving the default to RawGestureDetectorState.
WidgetRef GestureDetector::build(BuildContext&) const {
  return make<RawGestureDetector>(RawGestureDetector::Args{
      .gestures = factories(), .behavior = args_.behavior, .child = args_.child});
}

}  // namespace ui
