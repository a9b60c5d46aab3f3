/*
 * Ties the platform window to the widget tree: it owns the render view, the root element and the
 * focus manager, and turns platform callbacks into frames, key handling and pointer dispatch.
 * Changes are not applied when they arrive; they set flags and ask the scheduler for a frame, and
 * drawFrame then builds, lays out, paints and presents. Pointer events are hit-tested against the
 * current layout, sent to the targets found, used to track mouse enter and exit, and finally
 * handed to the registered routes. Exceptions derived from std::exception that escape app handlers
 * are reported, so one failing handler does not stop the rest.
 */
#include "toolkit/widgets/binding.h"

#include <cairo.h>

#include <algorithm>
#include <exception>

#include "toolkit/foundation/frame_scheduler.h"
#include "toolkit/widgets/focus_manager.h"
#include "toolkit/widgets/render_object_widget.h"

namespace ui {

namespace {
// The binding created last. Each binding remembers the one before it and puts it back when
// destroyed, so bindings may nest.
WidgetsBinding* g_instance = nullptr;
}  // namespace

// ---- The root of the element tree ----------------------------------------------------------

class RootWidget : public RenderObjectWidget {
 public:
  // Keeps a reference to the view, so the view must outlive the element tree; the destructor tears
  // the tree down first for this reason.
  RootWidget(RenderView& view, WidgetRef child) : view_(view), child_(std::move(child)) {}
  RenderView& view() const { return view_; }
  const WidgetRef& child() const { return child_; }
  std::unique_ptr<Element> createElement() const override;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext&) const override {
    return nullptr;  // the root adopts the binding's view instead
  }

 private:
  RenderView& view_;
  WidgetRef child_;
};

class RootElement : public RenderObjectElement {
 public:
  void mount(Element* parent, Slot slot) override {
    // The base mount comes first so that the view is attached as this element's render object
    // before a child tries to insert its box into it.
    RenderObjectElement::mount(parent, slot);
    child_ = updateChild(nullptr, rootWidget().child(), Slot{});
  }
  void update(const WidgetRef& newWidget) override {
    // After the base call rootWidget() gives the new widget, so the line below updates towards the
    // new child and not the old one.
    RenderObjectElement::update(newWidget);
    child_ = updateChild(std::move(child_), rootWidget().child(), Slot{});
  }
  void visitChildren(const std::function<void(Element&)>& visitor) const override {
    if (child_) visitor(*child_);
  }
  void insertRenderObjectChild(RenderObject& child, Slot) override {
    if (auto* box = dynamic_cast<RenderBox*>(&child)) rootWidget().view().setChild(box);
  }
  // With one child there is no order to keep, so a move needs no work.
  void moveRenderObjectChild(RenderObject&, Slot, Slot) override {}
  void removeRenderObjectChild(RenderObject& child, Slot) override {
    RenderView& view = rootWidget().view();
    // Clears the view just when it still shows this child; if a replacement box was set first,
    // removing the old one must not take it out.
    if (view.child() == &child) view.setChild(nullptr);
  }

 protected:
  // Gives the element the binding's own view, which is why the widget's createRenderObject can
  // return null.
  RenderObject* obtainRenderObject() override { return &rootWidget().view(); }
  // Hands ownership to the caller and leaves child_ empty; an element that is not the child yields
  // null and changes nothing.
  std::unique_ptr<Element> forgetChild(Element& child) override {
    if (child_.get() != &child) return nullptr;
    return std::move(child_);
  }

 private:
  const RootWidget& rootWidget() const { return static_cast<const RootWidget&>(widget()); }
  std::unique_ptr<Element> child_;
};

std::unique_ptr<Element> RootWidget::createElement() const {
  return std::make_unique<RootElement>();
}

// ---- Binding -------------------------------------------------------------------------------

WidgetsBinding::WidgetsBinding(Platform& platform)
    : platform_(platform), previousInstance_(g_instance) {
  // Set before the rest of the setup, so code run from here on can already reach this binding
  // through instance().
  g_instance = this;
  const ViewMetrics& m = platform_.metrics();
  renderView_ = std::make_unique<RenderView>(ViewConfiguration{m.size, m.pixelRatio});
  renderView_->setPresentCallback([this](const PresentedFrame& f) { presentFrame(f); });
  // A dirty element and a dirty render object both lead to scheduleFrame, so either kind of change
  // is enough to get a frame.
  buildOwner_.onBuildScheduled = [this] { scheduleFrame(); };
  pipelineOwner_.setOnNeedVisualUpdate([this] { scheduleFrame(); });
  renderView_->prepareInitialFrame(pipelineOwner_);
  frameCallbackId_ =
      FrameScheduler::instance().addPersistentFrameCallback([this](Duration) { drawFrame(); });
  focusManager_ = std::make_unique<FocusManager>();
  // Keys go to the focus manager unless this handler is replaced. An empty handler makes
  // onKeyEvent return false.
  keyHandler = [this](const KeyEvent& e) { return focusManager_->handleKeyEvent(e); };
  focusPointerRoute_ =
      addPointerRoute([this](const PointerEvent& e) { focusManager_->handlePointerEvent(e); });
  gestures_.onError = [](const std::string& m) { reportFrameworkError(m); };
  addPointerRoute([this](const PointerEvent& e) { gestures_.handleEvent(e); });
  // Comes last because the platform may call back from here on, and those callbacks use the view
  // and the focus manager without null checks.
  platform_.setClient(this);
}

WidgetsBinding::~WidgetsBinding() {
  // Teardown starts by cutting off platform events and frames, so neither can reach a
  // half-destroyed binding.
  platform_.setClient(nullptr);
  FrameScheduler::instance().removePersistentFrameCallback(frameCallbackId_);
  focusManager_->shutDown();
  if (root_) {
    // The tree goes while the view and the focus manager still exist: elements detach their boxes
    // from the view, and focus widgets release their nodes.
    root_->deactivateRecursively();
    root_->unmountRecursively();
    root_.reset();
  }
  buildOwner_.finalizeTree();
  // After the tree: the focus widgets take their nodes out of it as they go.
  removePointerRoute(focusPointerRoute_);
  keyHandler = nullptr;
  focusManager_.reset();
  // The pipeline owner lets go of the view before the view is freed, so it is not left with a
  // dangling root.
  pipelineOwner_.setRootNode(nullptr);
  renderView_.reset();
  // If a newer binding has taken over, it stays in place; otherwise the earlier one, possibly
  // null, becomes current again.
  if (g_instance == this) g_instance = previousInstance_;
}

WidgetsBinding* WidgetsBinding::instance() {
  return g_instance;
}

// Null until the first frame after runApp, since the tree is built in drawFrame.
Element* WidgetsBinding::rootElement() const {
  return root_.get();
}

// Takes a fresh copy of the window metrics and user settings. The tree sees a change to them when
// wrapApp runs again, so the handlers for both set rootNeedsUpdate_.
MediaQueryData WidgetsBinding::mediaQueryData() const {
  const ViewMetrics& m = platform_.metrics();
  const PlatformSettings& s = platform_.settings();
  MediaQueryData d;
  d.size = m.size;
  d.devicePixelRatio = m.pixelRatio;
  d.textScaleFactor = s.textScale;
  d.platformBrightness = s.preferDark ? Brightness::dark : Brightness::light;
  d.alwaysUse24HourFormat = s.use24HourFormat;
  return d;
}

WidgetRef WidgetsBinding::wrapApp() const {
  return make<RootWidget>(*renderView_, make<MediaQuery>(mediaQueryData(), app_));
}

// Just records the app and asks for a frame. A second call updates the existing root with the new
// app, so parts of the tree that still match can be kept.
void WidgetsBinding::runApp(WidgetRef app) {
  app_ = std::move(app);
  rootNeedsUpdate_ = true;
  scheduleFrame();
}

void WidgetsBinding::scheduleFrame() {
  // Work marked dirty by this frame's own build, layout and paint is done by this frame;
  // what is still dirty at its end asks for the next one.
  if (drawing_) return;
  FrameScheduler::instance().scheduleFrame();
}

void WidgetsBinding::addPostFrameCallback(std::function<void(Duration)> callback) {
  FrameScheduler::instance().addPostFrameCallback(std::move(callback));
}

void WidgetsBinding::drawFrame() {
  // Guards against a nested frame, for example when a callback run during build pumps the
  // scheduler.
  if (drawing_) return;
  drawing_ = true;
  buildOwner_.beginFrame();
  // These counters keep growing over the binding's life, so the frame's own work is the difference
  // between the readings before and after.
  std::uint64_t repaintsBefore = pipelineOwner_.stats().layersRepainted;
  std::uint64_t workBefore =
      pipelineOwner_.stats().layouts + pipelineOwner_.stats().paints + buildOwner_.rebuildCount();
  try {
    if (rootNeedsUpdate_) {
      // Cleared before the build, so a runApp or settings change that arrives during it sets the
      // flag again and is picked up at the end of the frame.
      rootNeedsUpdate_ = false;
      buildOwner_.buildScope([&] {
        WidgetRef rootWidget = wrapApp();
        if (!root_) {
          root_ = rootWidget->createElement();
          // The widget and the owner must be set before mount, because mounting reads the widget
          // and builds the whole subtree.
          root_->setWidget(rootWidget);
          root_->setOwnerForRoot(&buildOwner_);
          root_->mount(nullptr, Slot{});
        } else {
          root_->update(rootWidget);
        }
      });
    } else if (buildOwner_.hasDirtyElements()) {
      buildOwner_.buildScope();
    }
    // The order matters: paint needs final sizes and up-to-date compositing flags, and layout can
    // still change both.
    pipelineOwner_.flushLayout();
    pipelineOwner_.flushCompositingBits();
    pipelineOwner_.flushPaint();
    // If no layer was repainted and nothing else asked for it, the frame ends without presenting
    // and the window keeps its pixels.
    if (pipelineOwner_.stats().layersRepainted != repaintsBefore) needsPresent_ = true;
    if (needsPresent_) {
      needsPresent_ = false;
      const bool whole = presentWhole_;
      presentWhole_ = false;
      renderView_->compositeFrame(whole);
    }
    // Runs after building and painting, when elements deactivated in this frame have had their
    // chance to be taken up elsewhere in the tree.
    buildOwner_.finalizeTree();
  } catch (const std::exception& e) {
    reportFrameworkError(std::string("A frame failed: ") + e.what());
  }
  ++framesDrawn_;
  // Must be cleared before the check below, because scheduleFrame returns at once while it is set.
  drawing_ = false;
  if (rootNeedsUpdate_ || buildOwner_.hasDirtyElements() || pipelineOwner_.hasDirtyNodes()) {
    scheduleFrame();
  }
  std::uint64_t workAfter =
      pipelineOwner_.stats().layouts + pipelineOwner_.stats().paints + buildOwner_.rebuildCount();
  // Any layout, paint or rebuild may have moved content under a resting mouse; with 40 units of
  // work before and 43 after, the mice are checked again. Handlers that dirty the tree here get a
  // new frame, as drawing_ is already false.
  if (workAfter != workBefore) recheckMice();
}

void WidgetsBinding::presentFrame(const PresentedFrame& frame) {
  // Without a surface there is nothing to show, and the frame is not counted as presented.
  if (!frame.surface) return;
  // Cairo requires a flush before its image memory is read directly, as pending drawing may not
  // have reached it yet.
  cairo_surface_flush(frame.surface);
  ++framesPresented_;
  const std::uint8_t* pixels = cairo_image_surface_get_data(frame.surface);
  // Rows may be padded, so the stride travels with the pixels and must be used in place of the
  // width to step between rows.
  const int stride = cairo_image_surface_get_stride(frame.surface);
  if (frame.whole()) {
    platform_.present(pixels, frame.pixelWidth, frame.pixelHeight, stride);
  } else {
    platform_.presentRegion(pixels, frame.pixelWidth, frame.pixelHeight, stride, frame.damage);
  }
}

void WidgetsBinding::onMetricsChanged() {
  const ViewMetrics& m = platform_.metrics();
  renderView_->setConfiguration(ViewConfiguration{m.size, m.pixelRatio});
  needsPresent_ = true;
  // A damage region describes changes to a picture of the old size, so the next frame is presented
  // whole.
  presentWhole_ = true;
  // Before runApp there is no app to wrap, so just the view is resized.
  if (app_) rootNeedsUpdate_ = true;
  scheduleFrame();
}

bool WidgetsBinding::onKeyEvent(const KeyEvent& event) {
  if (!keyHandler) return false;
  try {
    return keyHandler(event);
  } catch (const std::exception& e) {
    reportFrameworkError(std::string("A key handler failed: ") + e.what());
    // A handler that threw counts as having handled the key.
    return true;
  }
}

// ---- Window, lifecycle and text input ------------------------------------------------------

void WidgetsBinding::addObserver(BindingObserver* observer) {
  if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
    observers_.push_back(observer);
  }
}

void WidgetsBinding::removeObserver(BindingObserver* observer) {
  std::erase(observers_, observer);
}

namespace {

// Runs `fn` on each observer still registered, newest first, until it returns true; an
// observer may remove itself or others on the way.
template <typename Fn>
bool askObservers(const std::vector<BindingObserver*>& live, const char* what, Fn fn) {
  // The copy keeps the iteration valid, while live still refers to the real list and shows
  // removals. With three observers, the third is asked first; if it removes the second, the first
  // is asked next. Observers added meanwhile wait for the next event.
  auto snapshot = live;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    if (std::find(live.begin(), live.end(), *it) == live.end()) continue;
    try {
      if (fn(**it)) return true;
    } catch (const std::exception& e) {
      // A failed observer counts as not having answered, so the older ones are still asked.
      reportFrameworkError(std::string("A binding observer failed on ") + what + ": " + e.what());
    }
  }
  return false;
}

}  // namespace

void WidgetsBinding::onSettingsChanged() {
  if (app_) rootNeedsUpdate_ = true;
  scheduleFrame();
  askObservers(observers_, "settings", [](BindingObserver& o) {
    o.didChangePlatformSettings();
    // Returning false keeps the loop going, so this reaches each observer; the back, forward and
    // route events stop at the first one that returns true.
    return false;
  });
}

void WidgetsBinding::onFocusChanged(bool focused) {
  // The focus manager goes first, so observers that look at focus see it already adjusted to the
  // window's state.
  focusManager_->handleViewFocusChanged(focused, Clock::current().now());
  askObservers(observers_, "focus", [&](BindingObserver& o) {
    o.didChangeWindowFocus(focused);
    return false;
  });
}

void WidgetsBinding::onLifecycleChanged(AppLifecycle state) {
  askObservers(observers_, "lifecycle", [&](BindingObserver& o) {
    o.didChangeAppLifecycle(state);
    return false;
  });
}

void WidgetsBinding::onSystemBack() {
  askObservers(observers_, "back", [](BindingObserver& o) { return o.didRequestSystemBack(); });
}

void WidgetsBinding::onSystemForward() {
  askObservers(observers_, "forward",
               [](BindingObserver& o) { return o.didRequestSystemForward(); });
}

void WidgetsBinding::onPushRouteInformation(const RouteInformation& info) {
  askObservers(observers_, "route",
               [&](BindingObserver& o) { return o.didPushRouteInformation(info); });
}

void WidgetsBinding::onImePreedit(const ImePreedit& preedit) {
  // Input that arrives with no text client attached is dropped, not kept for a later one.
  if (!textInputClient_) return;
  try {
    textInputClient_->onImePreedit(preedit);
  } catch (const std::exception& e) {
    reportFrameworkError(std::string("A text input client failed: ") + e.what());
  }
}

void WidgetsBinding::onImeCommit(const std::string& text) {
  if (!textInputClient_) return;
  try {
    textInputClient_->onImeCommit(text);
  } catch (const std::exception& e) {
    reportFrameworkError(std::string("A text input client failed: ") + e.what());
  }
}

void WidgetsBinding::onImeDeleteSurrounding(int offsetChars, int count) {
  if (!textInputClient_) return;
  try {
    textInputClient_->onImeDeleteSurrounding(offsetChars, count);
  } catch (const std::exception& e) {
    reportFrameworkError(std::string("A text input client failed: ") + e.what());
  }
}

// ---- Pointer dispatch ----------------------------------------------------------------------

HitTestResult WidgetsBinding::hitTest(Offset position) {
  HitTestResult result;
  // Layout must be current, or the hit test would see stale geometry.
  if (!drawing_) pipelineOwner_.flushLayout();
  renderView_->hitTest(result, position);
  return result;
}

// Keeps the order of the hit path and skips entries that do not take pointer events. The serial is
// stored with the pointer so that a later dispatch can tell whether the target still exists.
std::vector<WidgetsBinding::TargetRef> WidgetsBinding::targetsOf(
    const HitTestResult& result) const {
  std::vector<TargetRef> targets;
  for (const HitTestEntry& entry : result.path()) {
    if (auto* t = dynamic_cast<PointerEventTarget*>(entry.target)) {
      targets.push_back(TargetRef{t, t->serial(), entry.transform});
    }
  }
  return targets;
}

void WidgetsBinding::dispatch(const PointerEvent& event, const std::vector<TargetRef>& targets) {
  for (const TargetRef& ref : targets) {
    // A handler earlier on the path may have removed this target from the tree.
    if (!TrackedTarget::isAlive(ref.target, ref.serial)) continue;
    // Each target gets its own copy, with the position mapped into its coordinates; the global
    // position stays as it was.
    PointerEvent local = event;
    local.localPosition = ref.transform.transformPoint(event.position);
    try {
      ref.target->handlePointerEvent(local);
    } catch (const std::exception& e) {
      reportFrameworkError(std::string("A pointer handler failed: ") + e.what());
    }
  }
}

void WidgetsBinding::onPointerEvent(const PointerEvent& raw) {
  PointerEvent event = raw;
  // A mouse reports each button it presses and releases; a second button joining a press,
  // or one of two leaving it, changes the press rather than starting or ending one.
  if (downPaths_.count(event.device) &&
      (event.change == PointerChange::down ||
       (event.change == PointerChange::up && event.buttons != 0))) {
    // Pressing left and then right gives one down and one move; releasing right while left is held
    // gives a move, and releasing left, with no buttons remaining, gives the up.
    event.change = PointerChange::move;
  }
  auto last = lastPositions_.find(event.device);
  // Going from (10, 10) to (14, 9) gives a delta of (4, -1). The first event of a device has no
  // earlier position, so it keeps the delta it came with.
  if (last != lastPositions_.end()) event.delta = event.position - last->second;
  lastPositions_[event.device] = event.position;

  switch (event.change) {
    case PointerChange::down: {
      HitTestResult result = hitTest(event.position);
      auto targets = targetsOf(result);
      // The targets hit at the press are remembered and get the later moves and the release, even
      // when the pointer has left them.
      downPaths_[event.device] = targets;
      dispatch(event, targets);
      if (event.kind == PointerDeviceKind::mouse) updateMouseRegions(event, result);
      break;
    }
    case PointerChange::move:
    case PointerChange::up:
    case PointerChange::cancel: {
      auto it = downPaths_.find(event.device);
      if (it != downPaths_.end()) {
        auto targets = it->second;
        // The press is forgotten before its handlers run, so they already see the device as
        // released; dispatch works on the copy taken above.
        if (event.isUpLike()) downPaths_.erase(it);
        dispatch(event, targets);
      }
      // The mouse regions follow the real position during a press, separately from the remembered
      // targets. A move without a press on record reaches no target but still updates them.
      if (event.kind == PointerDeviceKind::mouse && event.change != PointerChange::cancel) {
        updateMouseRegions(event, hitTest(event.position));
      }
      break;
    }
    case PointerChange::add:
    case PointerChange::hover: {
      HitTestResult result = hitTest(event.position);
      // Enter first, so that a region hears of the mouse before it hovers there.
      auto targets = targetsOf(result);
      updateMouseRegions(event, result);
      if (event.change == PointerChange::hover) dispatch(event, targets);
      break;
    }
    case PointerChange::remove:
      // An empty result means the pointer is over nothing, so the regions it was in get their exit
      // before its state is erased.
      updateMouseRegions(event, HitTestResult());
      mice_.erase(event.device);
      // Forgetting the position prevents a large false delta if the device comes back elsewhere.
      lastPositions_.erase(event.device);
      break;
    case PointerChange::scroll:
    case PointerChange::panZoomStart:
    case PointerChange::panZoomUpdate:
    case PointerChange::panZoomEnd:
      dispatch(event, targetsOf(hitTest(event.position)));
      break;
  }

  // Iterates over a copy so that a route may add or remove routes while running; one removed on
  // the way still gets this event. Routes see the adjusted change and delta, after the targets
  // have been served.
  auto routes = routes_;
  for (auto& [id, route] : routes) {
    try {
      route(event);
    } catch (const std::exception& e) {
      reportFrameworkError(std::string("A pointer route failed: ") + e.what());
    }
  }
}

// Compares the regions now under the pointer with those of its previous event and reports the
// difference. From {button, panel} to {icon, panel}, button gets an exit, icon an enter, and panel
// hears nothing.
void WidgetsBinding::updateMouseRegions(const PointerEvent& event, const HitTestResult& result) {
  std::vector<RegionRef> now;
  for (const HitTestEntry& entry : result.path()) {
    if (auto* r = dynamic_cast<MouseTrackerAnnotation*>(entry.target)) {
      if (r->validForMouseTracker()) now.push_back(RegionRef{r, r->serial(), entry.transform});
    }
  }
  MouseState& state = mice_[event.device];
  std::vector<RegionRef> before = std::move(state.regions);
  state.regions = now;
  // Kept so that recheckMice can repeat the test at this position when the content moves.
  state.last = event;
  if (event.change == PointerChange::remove) state.regions.clear();

  auto contains = [](const std::vector<RegionRef>& v, const RegionRef& r) {
    return std::find(v.begin(), v.end(), r) != v.end();
  };
  const std::vector<RegionRef>& inside = state.regions;
  auto localFor = [&event](const RegionRef& r) {
    PointerEvent local = event;
    local.localPosition = r.transform.transformPoint(event.position);
    return local;
  };
  // Exits deepest first, enters outermost first: the order a pointer crosses the borders.
  // A region left behind hears of it in the coordinates it had when last found.
  for (const RegionRef& r : before) {
    // A region destroyed since the last event gets no exit; calling it would use a dangling
    // pointer.
    if (contains(inside, r) || !TrackedTarget::isAlive(r.region, r.serial)) continue;
    try {
      r.region->onMouseExit(localFor(r));
    } catch (const std::exception& e) {
      reportFrameworkError(std::string("A mouse exit handler failed: ") + e.what());
    }
  }
  for (auto it = inside.rbegin(); it != inside.rend(); ++it) {
    if (contains(before, *it) || !TrackedTarget::isAlive(it->region, it->serial)) continue;
    try {
      it->region->onMouseEnter(localFor(*it));
    } catch (const std::exception& e) {
      reportFrameworkError(std::string("A mouse enter handler failed: ") + e.what());
    }
  }

  if (event.kind != PointerDeviceKind::mouse) return;
  std::string cursor = "default";
  // Goes from the deepest region outwards and stops at the first that names a cursor, so a
  // button's cursor wins over that of the panel around it; if none does, the default is used.
  for (const RegionRef& r : inside) {
    if (!TrackedTarget::isAlive(r.region, r.serial)) continue;
    std::string c = r.region->mouseCursor();
    if (!c.empty()) {
      cursor = c;
      break;
    }
  }
  platform_.setCursor(cursor);
}

void WidgetsBinding::recheckMice() {
  // Content may have moved under a pointer that did not: enter and exit follow the content.
  std::vector<PointerEvent> pointers;
  for (auto& [device, state] : mice_) {
    // Events are copied out first because updateMouseRegions writes to mice_. Devices with a press
    // in progress are skipped and catch up on their next event.
    if (downPaths_.count(device) == 0) pointers.push_back(state.last);
  }
  for (PointerEvent e : pointers) {
    e.change = PointerChange::hover;
    // The pointer itself did not move, so the repeated event must not carry its old delta.
    e.delta = Offset();
    updateMouseRegions(e, hitTest(e.position));
  }
}

int WidgetsBinding::addPointerRoute(std::function<void(const PointerEvent&)> route) {
  // Ids count upwards and are not reused, so an old id cannot remove a newer route by mistake.
  int id = nextRouteId_++;
  routes_.emplace(id, std::move(route));
  return id;
}

void WidgetsBinding::removePointerRoute(int id) {
  routes_.erase(id);
}

}  // namespace ui
