#pragma once

// Glue between a Platform and the three trees: the root element, the render view, the frame
// pipeline (build, layout, compositing bits, paint, composite, present) and pointer
// dispatch. Frames run only when something is dirty.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "toolkit/gestures/gesture_binding.h"
#include "toolkit/platform/platform.h"
#include "toolkit/platform/pointer_targets.h"
#include "toolkit/rendering/pipeline_owner.h"
#include "toolkit/rendering/render_view.h"
#include "toolkit/widgets/framework.h"
#include "toolkit/widgets/media_query.h"

namespace ui {

class FocusManager;
class RootElement;

// Hears what the platform reports about the window as a whole.
class BindingObserver {
 public:
  virtual ~BindingObserver() = default;
  virtual void didChangeWindowFocus(bool focused) { (void)focused; }
  virtual void didChangeAppLifecycle(AppLifecycle state) { (void)state; }
  // The platform's settings (dark preference, clock format, locales, text scale) changed.
  virtual void didChangePlatformSettings() {}
  // True when handled; observers are asked newest first until one handles it.
  virtual bool didRequestSystemBack() { return false; }
  virtual bool didRequestSystemForward() { return false; }
  // The platform sends the application to a route. True when handled; observers are asked
  // newest first until one handles it.
  virtual bool didPushRouteInformation(const RouteInformation& info) {
    (void)info;
    return false;
  }
};

// The editable that holds the input method's connection: preedits, commits and deletions
// around the caret go to it.
class TextInputClient {
 public:
  virtual ~TextInputClient() = default;
  virtual void onImePreedit(const ImePreedit& preedit) = 0;
  virtual void onImeCommit(const std::string& text) = 0;
  virtual void onImeDeleteSurrounding(int offsetChars, int count) {
    (void)offsetChars;
    (void)count;
  }
};

class WidgetsBinding : public PlatformClient {
 public:
  explicit WidgetsBinding(Platform& platform);
  ~WidgetsBinding() override;
  WidgetsBinding(const WidgetsBinding&) = delete;
  WidgetsBinding& operator=(const WidgetsBinding&) = delete;

  // The binding of this process (the most recent one alive), or null.
  static WidgetsBinding* instance();

  // Shows `app` (replacing what was shown) from the next frame on.
  void runApp(WidgetRef app);

  Platform& platform() const { return platform_; }
  BuildOwner& buildOwner() { return buildOwner_; }
  PipelineOwner& pipelineOwner() { return pipelineOwner_; }
  RenderView& renderView() { return *renderView_; }
  Element* rootElement() const;
  MediaQueryData mediaQueryData() const;
  FocusManager& focusManager() { return *focusManager_; }

  void scheduleFrame();
  // Runs one frame of the pipeline now. The frame scheduler calls it every frame.
  void drawFrame();
  std::uint64_t framesDrawn() const { return framesDrawn_; }
  std::uint64_t framesPresented() const { return framesPresented_; }
  // Runs once, at the end of the next frame ("after this frame").
  void addPostFrameCallback(std::function<void(Duration)> callback);

  // -- Pointer dispatch -------------------------------------------------------------------
  HitTestResult hitTest(Offset position);
  // The gesture arena and pointer router that recognizers in this tree join.
  GestureBinding& gestures() { return gestures_; }
  // Routes see every pointer event after the hit path did (gesture arenas sweep here).
  int addPointerRoute(std::function<void(const PointerEvent&)> route);
  void removePointerRoute(int id);
  // Keys go here first; the binding's focus manager is installed. False lets the host
  // handle them.
  std::function<bool(const KeyEvent&)> keyHandler;

  // -- Window, lifecycle and text input ---------------------------------------------------
  // Observers unregister themselves before they die.
  void addObserver(BindingObserver* observer);
  void removeObserver(BindingObserver* observer);
  // One client at a time; null detaches. The platform's input method is not switched here:
  // the client enables it (platform().setImeEnabled) when it wants typing.
  void setTextInputClient(TextInputClient* client) { textInputClient_ = client; }
  TextInputClient* textInputClient() const { return textInputClient_; }

  // -- PlatformClient ---------------------------------------------------------------------
  void onMetricsChanged() override;
  void onSettingsChanged() override;
  void onPointerEvent(const PointerEvent& event) override;
  bool onKeyEvent(const KeyEvent& event) override;
  void onFocusChanged(bool focused) override;
  void onLifecycleChanged(AppLifecycle state) override;
  void onSystemBack() override;
  void onSystemForward() override;
  void onPushRouteInformation(const RouteInformation& info) override;
  void onImePreedit(const ImePreedit& preedit) override;
  void onImeCommit(const std::string& text) override;
  void onImeDeleteSurrounding(int offsetChars, int count) override;

 private:
  struct TargetRef {
    PointerEventTarget* target;
    std::uint64_t serial;
    Matrix4 transform;  // global -> target
  };
  struct RegionRef {
    MouseTrackerAnnotation* region;
    std::uint64_t serial;
    Matrix4 transform;  // global -> region, as of the hit test that found it
    bool operator==(const RegionRef& o) const { return region == o.region && serial == o.serial; }
  };
  struct MouseState {
    PointerEvent last;
    std::vector<RegionRef> regions;  // deepest first
  };

  std::vector<TargetRef> targetsOf(const HitTestResult& result) const;
  void dispatch(const PointerEvent& event, const std::vector<TargetRef>& targets);
  void updateMouseRegions(const PointerEvent& event, const HitTestResult& result);
  void recheckMice();
  void presentFrame(const PresentedFrame& frame);
  WidgetRef wrapApp() const;

  Platform& platform_;
  // Declared early so that it outlives the trees: recognizers leave it when they go.
  GestureBinding gestures_;
  BuildOwner buildOwner_;
  PipelineOwner pipelineOwner_;
  std::unique_ptr<RenderView> renderView_;
  std::unique_ptr<Element> root_;
  WidgetRef app_;
  bool rootNeedsUpdate_ = false;
  int frameCallbackId_ = 0;
  bool drawing_ = false;
  bool needsPresent_ = true;
  // The platform's view changed: the next frame is shown whole, not just its damage.
  bool presentWhole_ = true;
  std::uint64_t framesDrawn_ = 0;
  std::uint64_t framesPresented_ = 0;
  std::map<std::int64_t, std::vector<TargetRef>> downPaths_;
  std::map<std::int64_t, MouseState> mice_;
  std::map<std::int64_t, Offset> lastPositions_;
  std::map<int, std::function<void(const PointerEvent&)>> routes_;
  int nextRouteId_ = 1;
  WidgetsBinding* previousInstance_ = nullptr;
  std::unique_ptr<FocusManager> focusManager_;
  int focusPointerRoute_ = 0;
  std::vector<BindingObserver*> observers_;
  TextInputClient* textInputClient_ = nullptr;
};

}  // namespace ui
