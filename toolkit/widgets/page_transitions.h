#pragma once

// How a page enters over the one below it. A transition wraps the page in widgets driven by
// two animations: `animation` runs 0 -> 1 while the page comes in (1 -> 0 while it leaves),
// `secondaryAnimation` runs 0 -> 1 while another page comes in over it.

#include <functional>

#include "toolkit/animation/animation.h"
#include "toolkit/widgets/framework.h"

namespace ui {

struct RouteAnimations {
  AnimationPtr<double> animation;
  AnimationPtr<double> secondaryAnimation;
  // The page enters as a full-screen dialog (transitions that slide sideways rise instead).
  bool fullscreenDialog = false;
};

using PageTransitionsBuilder = std::function<WidgetRef(
    BuildContext& context, const RouteAnimations& animations, WidgetRef child)>;

namespace PageTransitions {
// The page is simply there.
WidgetRef none(BuildContext& context, const RouteAnimations& animations, WidgetRef child);
// The page fades in with an ease-in curve.
WidgetRef fade(BuildContext& context, const RouteAnimations& animations, WidgetRef child);
// Slides up a quarter of its height while fading in.
WidgetRef fadeUpwards(BuildContext& context, const RouteAnimations& animations, WidgetRef child);
// Rises a little while it is revealed from the bottom; the page below drifts up.
WidgetRef openUpwards(BuildContext& context, const RouteAnimations& animations, WidgetRef child);
// Grows from 85 % while fading in; the page below grows past full size and fades out.
WidgetRef zoom(BuildContext& context, const RouteAnimations& animations, WidgetRef child);
// Comes in from the right while fading in; the page below leaves to the left, fading out.
WidgetRef fadeForwards(BuildContext& context, const RouteAnimations& animations, WidgetRef child);
// Shrinks the page towards its centre while it goes back, as the back gesture does.
WidgetRef predictiveBack(BuildContext& context, const RouteAnimations& animations, WidgetRef child);
// Slides in from the right edge; the page below moves a third of the way left (parallax).
// Full-screen dialogs rise from the bottom instead.
WidgetRef cupertino(BuildContext& context, const RouteAnimations& animations, WidgetRef child);
}  // namespace PageTransitions

// The transition that pages below use when they do not bring their own. Without a scope,
// pages zoom (the desktop look).
class PageTransitionsScope : public InheritedWidget {
 public:
  PageTransitionsScope(PageTransitionsBuilder builder, WidgetRef child, KeyRef key = nullptr)
      : InheritedWidget(std::move(child), std::move(key)), builder_(std::move(builder)) {}
  const PageTransitionsBuilder& builder() const { return builder_; }
  bool updateShouldNotify(const InheritedWidget& oldWidget) const override;

  static PageTransitionsBuilder of(BuildContext& context);

 private:
  PageTransitionsBuilder builder_;
};

}  // namespace ui
