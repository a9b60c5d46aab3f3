#pragma once

// AnimatedSwitcher: when its child is replaced by a different one (another type or key),
// the new child transitions in while the old one transitions out, both shown at once.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/animation/animation_controller.h"
#include "toolkit/animation/animations.h"
#include "toolkit/widgets/ticker_provider.h"

namespace ui {

class AnimatedSwitcher : public StatefulWidget {
 public:
  // Wraps a child in its transition; `animation` runs 0 → 1 as the child comes in and
  // 1 → 0 as it goes out.
  using TransitionBuilder = std::function<WidgetRef(WidgetRef child, AnimationPtr<double> animation)>;
  // Arranges the current child (null while there is none) and the children on their way out.
  using LayoutBuilder =
      std::function<WidgetRef(WidgetRef currentChild, const WidgetList& previousChildren)>;

  struct Args {
    WidgetRef child = nullptr;
    Duration duration{0};
    // How long a child takes to leave; `duration` when absent.
    std::optional<Duration> reverseDuration = std::nullopt;
    CurvePtr switchInCurve = nullptr;   // linear when absent
    CurvePtr switchOutCurve = nullptr;  // linear when absent
    TransitionBuilder transitionBuilder = nullptr;  // fade when absent
    LayoutBuilder layoutBuilder = nullptr;          // a centered stack when absent
    KeyRef key = nullptr;
  };

  explicit AnimatedSwitcher(Args args);
  const Args& args() const { return args_; }
  std::unique_ptr<StateBase> createState() const override;

  // The standard transitions.
  static WidgetRef fadeTransition(WidgetRef child, AnimationPtr<double> animation);
  // A full turn while coming in.
  static WidgetRef rotationTransition(WidgetRef child, AnimationPtr<double> animation);
  // From nothing to full size while coming in.
  static WidgetRef scaleTransition(WidgetRef child, AnimationPtr<double> animation);
  // Outgoing children below the current one, all centered on each other.
  static WidgetRef defaultLayout(WidgetRef currentChild, const WidgetList& previousChildren);

 private:
  Args args_;
};

}  // namespace ui
