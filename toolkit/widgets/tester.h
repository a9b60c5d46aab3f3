#pragma once

// Drives a widget tree the way a user does, on a clock that only moves when told to: pump
// frames and time, find elements, tap, drag and hover through real pointer events delivered
// by a headless platform, and capture what was drawn.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/foundation/clock.h"
#include "toolkit/foundation/color.h"
#include "toolkit/platform/headless_platform.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/finders.h"

namespace ui {

class FocusNode;
class Image;
class RenderBox;

// A failure of the tester's own expectations (no element found, not settled in time).
class TesterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class WidgetTester;

// One pointer held down: a touch or a mouse button, moved and released step by step.
class TestGesture {
 public:
  void moveTo(Offset position);
  void moveBy(Offset delta) { moveTo(position_ + delta); }
  void up();
  void cancel();
  Offset position() const { return position_; }

 private:
  friend class WidgetTester;
  TestGesture(WidgetTester& tester, std::int64_t device, PointerDeviceKind kind,
              std::uint32_t buttons, Offset position)
      : tester_(&tester), device_(device), kind_(kind), buttons_(buttons), position_(position) {}
  void send(PointerChange change, std::uint32_t buttons);
  WidgetTester* tester_;
  std::int64_t device_;
  PointerDeviceKind kind_;
  std::uint32_t buttons_;
  Offset position_;
  bool down_ = true;
};

class WidgetTester {
 public:
  explicit WidgetTester(Size viewSize = {800, 600}, double pixelRatio = 1.0);
  ~WidgetTester();
  WidgetTester(const WidgetTester&) = delete;
  WidgetTester& operator=(const WidgetTester&) = delete;

  ManualClock& clock() { return clock_; }
  HeadlessPlatform& platform() { return *platform_; }
  WidgetsBinding& binding() { return *binding_; }
  Duration now() const { return clock_.now(); }

  // -- Frames and time --------------------------------------------------------------------
  // Shows `widget` and runs a frame.
  void pumpWidget(WidgetRef widget, Duration duration = Duration::zero());
  // Advances the clock by `duration` (running the timers and frames due on the way), then
  // runs the frame that is still pending, if any.
  void pump(Duration duration = Duration::zero());
  // Pumps in `step`s until no frame is scheduled; returns the number of pumps. Throws
  // TesterError when still busy after `timeout`.
  int pumpAndSettle(Duration step = milliseconds(100), Duration timeout = seconds(600));
  bool hasScheduledFrame() const;
  // Runs the process's GLib main context (results of worker threads, sockets) and pumps,
  // until `done` holds; false when it still does not after `limit` of real time.
  bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit = seconds(20));

  // -- Finding ----------------------------------------------------------------------------
  std::vector<Element*> elements(const Finder& finder) const;
  // Exactly one match, or TesterError.
  Element& element(const Finder& finder) const;
  std::size_t count(const Finder& finder) const { return elements(finder).size(); }
  bool any(const Finder& finder) const { return !elements(finder).empty(); }
  template <class W>
  const W& widget(const Finder& finder) const {
    return dynamic_cast<const W&>(element(finder).widget());
  }
  template <class S>
  S& state(const Finder& finder) const {
    auto* s = dynamic_cast<S*>(element(finder).state());
    if (!s) throw TesterError("No state of the requested type for " + finder.description());
    return *s;
  }
  RenderObject& renderObject(const Finder& finder) const;
  RenderBox& renderBox(const Finder& finder) const;

  // Geometry in view coordinates (logical pixels), through every transform on the way.
  Rect getRect(const Finder& finder) const;
  Offset getCenter(const Finder& finder) const { return getRect(finder).center(); }
  Offset getTopLeft(const Finder& finder) const { return getRect(finder).topLeft(); }
  Size getSize(const Finder& finder) const;

  // -- Input ------------------------------------------------------------------------------
  void tap(const Finder& finder, std::uint32_t buttons = PointerButtons::primary);
  void tapAt(Offset position, std::uint32_t buttons = PointerButtons::primary);
  TestGesture startGesture(Offset position, PointerDeviceKind kind = PointerDeviceKind::touch,
                           std::uint32_t buttons = PointerButtons::primary);
  // Presses at the finder's center, moves by `delta` in `steps` moves, releases.
  void drag(const Finder& finder, Offset delta, int steps = 5);
  void dragFrom(Offset start, Offset delta, int steps = 5);
  // Like dragFrom, with time passing evenly over `duration` (so the release has a velocity).
  void timedDragFrom(Offset start, Offset delta, Duration duration, int steps = 10);
  // A drag of `delta` at `speed` pixels per second, released while still moving.
  void fling(const Finder& finder, Offset delta, double speed);
  void flingFrom(Offset start, Offset delta, double speed);
  // A mouse press held until a long press is recognized, then released.
  void longPress(const Finder& finder, std::uint32_t buttons = PointerButtons::primary);
  void longPressAt(Offset position, std::uint32_t buttons = PointerButtons::primary);
  // Two quick clicks in the same place (the double-tap window is left to run out after).
  void doubleTap(const Finder& finder);
  void doubleTapAt(Offset position);
  void rightClick(const Finder& finder) { tap(finder, PointerButtons::secondary); }
  void rightClickAt(Offset position) { tapAt(position, PointerButtons::secondary); }
  // Turns the wheel with Ctrl held by as much as scales by `factor`.
  void scaleByWheelAt(Offset position, double factor);
  // The mouse (without buttons) moves to `position` / leaves the view.
  void hoverAt(Offset position);
  void moveMouseOut();
  void scrollAt(Offset position, Offset scrollDelta, std::uint32_t modifiers = 0);
  // Fingers on a trackpad: a start, updates, and an end (no delta) when they lift.
  void trackpadScrollAt(Offset position, Offset scrollDelta, ScrollPhase phase);
  bool sendKeyDown(const std::string& label, std::uint32_t modifiers = 0,
                   const std::string& character = {});
  bool sendKeyUp(const std::string& label, std::uint32_t modifiers = 0);
  // Any key event, as the platform would deliver it (stamped with the clock's time).
  bool sendKeyEvent(KeyEvent event);
  // Presses and releases `label` with the modifier keys of `modifiers` held around it
  // (each modifier key goes down before and up after, like fingers on a keyboard).
  // Returns whether the press was used.
  bool pressKey(const std::string& label, std::uint32_t modifiers = 0,
                const std::string& character = {});
  bool pressTab(bool shift = false);
  // The node with the primary focus, and the element of its Focus widget (null while only
  // a scope without a widget has the focus).
  FocusNode* primaryFocus() const;
  Element* focusedElement() const;
  void sendPointer(PointerEvent event);

  // -- Capture ----------------------------------------------------------------------------
  // The last presented frame, physical pixels.
  std::shared_ptr<Image> frameImage() const;
  std::vector<std::uint8_t> captureFramePng() const;
  bool writeFramePng(const std::string& path) const;
  // The color at a logical position of the last presented frame.
  Color pixelAt(Offset position) const;
  // The nearest repaint boundary at or above the finder's render object, at `pixelRatio`.
  std::shared_ptr<Image> captureElement(const Finder& finder, double pixelRatio = 1.0) const;
  std::vector<std::uint8_t> captureElementPng(const Finder& finder, double pixelRatio = 1.0) const;

  // Problems the framework reported while this tester ran (build errors and the like).
  const std::vector<std::string>& errors() const { return errors_; }
  std::vector<std::string> takeErrors();

 private:
  friend class TestGesture;
  std::int64_t nextTouchDevice_ = 100;
  static constexpr std::int64_t kMouseDevice = 1;
  static constexpr std::int64_t kTrackpadDevice = 2;

  ManualClock clock_;
  ScopedClock scopedClock_;
  std::vector<std::string> errors_;
  std::unique_ptr<HeadlessPlatform> platform_;
  std::unique_ptr<WidgetsBinding> binding_;
  bool mouseInside_ = false;
  Offset mousePosition_;
};

}  // namespace ui
