#pragma once

// The layer between a modal route and what lies below it: it takes every pointer event that
// reaches it, paints a color over the page, and (when dismissible) closes the route on tap.

#include <functional>
#include <optional>
#include <string>

#include "toolkit/animation/animation.h"
#include "toolkit/foundation/color.h"
#include "toolkit/widgets/framework.h"

namespace ui {

class ModalBarrier : public StatelessWidget {
 public:
  struct Args {
    std::optional<Color> color = {};
    bool dismissible = true;
    // What a screen reader announces for the barrier when it can be dismissed.
    std::string semanticsLabel = {};
    // Called instead of popping the route when the barrier is dismissed.
    std::function<void()> onDismiss = {};
    KeyRef key = {};
  };
  explicit ModalBarrier(Args args) : StatelessWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  WidgetRef build(BuildContext& context) const override;

 private:
  Args args_;
};

// A barrier whose color follows an animation (the route's entrance and exit).
class AnimatedModalBarrier : public StatelessWidget {
 public:
  struct Args {
    AnimationPtr<Color> color = {};
    bool dismissible = true;
    std::string semanticsLabel = {};
    std::function<void()> onDismiss = {};
    KeyRef key = {};
  };
  explicit AnimatedModalBarrier(Args args) : StatelessWidget(args.key), args_(std::move(args)) {}
  const Args& args() const { return args_; }
  WidgetRef build(BuildContext& context) const override;

 private:
  Args args_;
};

}  // namespace ui
