/*
 * Describes the gestures of a subtree as data that can be compared and reapplied on each rebuild.
 * A GestureRecognizerFactory pairs a recognizer type with a way to create it and a way to
 * configure it, and the type decides whether an existing recognizer is kept. GestureDetector is
 * the convenient layer: its build() turns callbacks into such factories and wraps them in a
 * RawGestureDetector, which can also be used directly with other factories. Both widgets take
 * their settings as an Args struct with defaults, so callers name just the fields they need.
 */
#pragma once

// Gesture recognition for a subtree. RawGestureDetector keeps a set of recognizers (made
// once, reconfigured on every rebuild) and hands them each press that hits it;
// GestureDetector makes the recognizers that its callbacks ask for.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <typeindex>
#include <vector>

#include "toolkit/gestures/double_tap.h"
#include "toolkit/gestures/drag.h"
#include "toolkit/gestures/long_press.h"
#include "toolkit/gestures/scale.h"
#include "toolkit/gestures/tap.h"
#include "toolkit/rendering/proxy_effects.h"
#include "toolkit/widgets/framework.h"

namespace ui {

// Makes a recognizer of one type and (re)configures it for the current widget.
struct GestureRecognizerFactory {
  // The identity used for reuse. It must name the class that create() returns, since initialize
  // may cast to it; a second factory of the same type in one list is ignored.
  std::type_index type;
  // Called when the detector has no recognizer of this type yet.
  std::function<std::shared_ptr<GestureRecognizer>()> create;
  // Called after creation and again on each widget update, so it should set every property it
  // manages, including those that became empty. May itself be empty.
  std::function<void(GestureRecognizer&)> initialize;
};

// Builds a factory for R, which must be default-constructible. R can't be deduced from a lambda,
// so callers write it out, as in recognizerFactory<TapGestureRecognizer>(...).
template <class R>
GestureRecognizerFactory recognizerFactory(std::function<void(R&)> initialize) {
  // The downcast is valid because type and create come from the same R, and recognizers are
  // matched to factories by that type.
  return GestureRecognizerFactory{typeid(R), [] { return std::make_shared<R>(); },
                                  [initialize = std::move(initialize)](GestureRecognizer& r) {
                                    initialize(static_cast<R&>(r));
                                  }};
}

// The immutable configuration; the recognizers live in its state and so outlast each single
// widget.
class RawGestureDetector : public StatefulWidget {
 public:
  struct Args {
    // Order matters: recognizers join arenas in this order.
    std::vector<GestureRecognizerFactory> gestures = {};
    // Default: deferToChild with a child, translucent without.
    std::optional<HitTestBehavior> behavior = std::nullopt;
    WidgetRef child = nullptr;
    KeyRef key = nullptr;
  };
  // The base is initialized first, so args.key is copied before args is moved into args_.
  explicit RawGestureDetector(Args args) : StatefulWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

 private:
  Args args_;
};

// Holds no recognizers itself; each build produces fresh factories, and the state of the inner
// RawGestureDetector matches them to the recognizers it has.
class GestureDetector : public StatelessWidget {
 public:
  struct Args {
    GestureTapDownCallback onTapDown = {};
    GestureTapUpCallback onTapUp = {};
    GestureTapCallback onTap = {};
    GestureTapCallback onTapCancel = {};
    GestureTapCallback onSecondaryTap = {};
    GestureTapDownCallback onSecondaryTapDown = {};
    GestureTapUpCallback onSecondaryTapUp = {};
    GestureTapCallback onSecondaryTapCancel = {};
    GestureTapDownCallback onTertiaryTapDown = {};
    GestureTapUpCallback onTertiaryTapUp = {};
    GestureTapCallback onTertiaryTapCancel = {};
    GestureTapDownCallback onDoubleTapDown = {};
    GestureTapCallback onDoubleTap = {};
    GestureTapCallback onDoubleTapCancel = {};
    // Each group belongs to one button, yet all three configure the same recognizer.
    LongPressCallbacks longPress = {};
    LongPressCallbacks secondaryLongPress = {};
    LongPressCallbacks tertiaryLongPress = {};
    GestureDragDownCallback onVerticalDragDown = {};
    GestureDragStartCallback onVerticalDragStart = {};
    GestureDragUpdateCallback onVerticalDragUpdate = {};
    GestureDragEndCallback onVerticalDragEnd = {};
    GestureDragCancelCallback onVerticalDragCancel = {};
    GestureDragDownCallback onHorizontalDragDown = {};
    GestureDragStartCallback onHorizontalDragStart = {};
    GestureDragUpdateCallback onHorizontalDragUpdate = {};
    GestureDragEndCallback onHorizontalDragEnd = {};
    GestureDragCancelCallback onHorizontalDragCancel = {};
    GestureDragDownCallback onPanDown = {};
    GestureDragStartCallback onPanStart = {};
    GestureDragUpdateCallback onPanUpdate = {};
    GestureDragEndCallback onPanEnd = {};
    GestureDragCancelCallback onPanCancel = {};
    GestureScaleStartCallback onScaleStart = {};
    GestureScaleUpdateCallback onScaleUpdate = {};
    GestureScaleEndCallback onScaleEnd = {};
    // Left unset, the choice falls to RawGestureDetector, which looks at whether there is a child.
    std::optional<HitTestBehavior> behavior = std::nullopt;
    // Applies to the vertical, horizontal and pan recognizers, not to scale.
    DragStartBehavior dragStartBehavior = DragStartBehavior::start;
    // Has an effect when at least one of the scale callbacks is set.
    bool trackpadScrollCausesScale = false;
    // Only pointers of these kinds are recognized; empty: all.
    std::set<PointerDeviceKind> supportedDevices = {};
    WidgetRef child = nullptr;
    KeyRef key = nullptr;
  };
  explicit GestureDetector(Args args) : StatelessWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  WidgetRef build(BuildContext& context) const override;
  // The factories for the callbacks that are set.
  std::vector<GestureRecognizerFactory> factories() const;

 private:
  Args args_;
};

}  // namespace ui
