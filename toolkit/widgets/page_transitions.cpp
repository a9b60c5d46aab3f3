/*
 * Builds page transitions by nesting transition widgets around the child and driving them from the
 * route's two animations. Helpers give an animation a curve and map its 0 to 1 onto offsets,
 * scales or opacities. Where both animations are used, the widgets driven by `secondaryAnimation`
 * wrap those driven by `animation`, so one page carries both its own entrance and its retreat
 * under a later page. PageTransitionsScope::of chooses the builder for a context.
 */
#include "toolkit/widgets/page_transitions.h"

#include "toolkit/animation/animations.h"
#include "toolkit/animation/tween.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/implicit_animations_transitions.h"

namespace ui {

namespace {

AnimationPtr<double> curve(const AnimationPtr<double>& parent, const CurvePtr& forward,
                           const CurvePtr& reverse = nullptr) {
  return curved(parent, forward, reverse);
}

AnimationPtr<Offset> slide(const AnimationPtr<double>& parent, Offset from, Offset to) {
  return Tween<Offset>(from, to).animate(parent);
}

AnimationPtr<double> range(const AnimationPtr<double>& parent, double from, double to) {
  return Tween<double>(from, to).animate(parent);
}

// A null secondary animation is replaced by one fixed at 0, so the transitions need no second code
// path: at 0 their outer layers have no offset, a scale of 1 and an opacity of 1.
AnimationPtr<double> secondaryOf(const RouteAnimations& a) {
  return a.secondaryAnimation ? a.secondaryAnimation : alwaysStopped(0.0);
}

}  // namespace

namespace PageTransitions {

WidgetRef none(BuildContext&, const RouteAnimations&, WidgetRef child) {
  return child;
}

WidgetRef fade(BuildContext&, const RouteAnimations& a, WidgetRef child) {
  return make<FadeTransition>(curve(a.animation, Curves::easeIn()), std::move(child));
}

WidgetRef fadeUpwards(BuildContext&, const RouteAnimations& a, WidgetRef child) {
  auto position = slide(curve(a.animation, Curves::fastOutSlowIn(), Curves::easeIn()),
                        Offset(0, 0.25), Offset(0, 0));
  return make<SlideTransition>(
      position, make<FadeTransition>(curve(a.animation, Curves::easeIn()), std::move(child)));
}

WidgetRef openUpwards(BuildContext&, const RouteAnimations& a, WidgetRef child) {
  auto eased =
      curve(a.animation, Curves::fastOutSlowIn(), makeCurve<FlippedCurve>(Curves::fastOutSlowIn()));
  auto rise = slide(eased, Offset(0, 0.05), Offset(0, 0));
  auto drift =
      slide(curve(secondaryOf(a), Curves::fastOutSlowIn()), Offset(0, 0), Offset(0, -0.025));
  // The reveal grows from the bottom edge: a clip that follows the same curve.
  auto reveal = make<AnimatedBuilder>(
      eased,
      [eased](BuildContext&, const WidgetRef& c) -> WidgetRef {
        // With `shown` at 0.25, a page 400 high gets top = 400 * 0.75 = 300, so only its lowest
        // 100 are visible; at 1 the top is 0 and the clip spans the whole page.
        const double shown = eased->value();
        return make<ClipRect>(c, Clip::hardEdge, [shown](Size size) {
          const double top = size.height * (1.0 - shown);
          return Rect::fromLTRB(0, top, size.width, size.height);
        });
      },
      make<SlideTransition>(rise, std::move(child)));
  return make<SlideTransition>(drift, reveal);
}

WidgetRef zoom(BuildContext&, const RouteAnimations& a, WidgetRef child) {
  auto in = curve(a.animation, Curves::fastOutSlowIn());
  auto out = curve(secondaryOf(a), Curves::fastOutSlowIn());
  WidgetRef entering = make<ScaleTransition>(
      range(in, 0.85, 1.0), make<FadeTransition>(range(in, 0.0, 1.0), std::move(child)));
  // The outer pair acts on top of the entrance: with `out` at 0.5 it adds a scale of 1.025 and an
  // opacity of 0.5.
  return make<ScaleTransition>(range(out, 1.0, 1.05),
                               make<FadeTransition>(range(out, 1.0, 0.0), entering));
}

WidgetRef fadeForwards(BuildContext&, const RouteAnimations& a, WidgetRef child) {
  auto in = curve(a.animation, Curves::easeInOutCubicEmphasized());
  auto out = curve(secondaryOf(a), Curves::easeInOutCubicEmphasized());
  WidgetRef entering = make<SlideTransition>(
      slide(in, Offset(0.25, 0), Offset(0, 0)),
      make<FadeTransition>(curve(a.animation, Curves::easeIn()), std::move(child)));
  return make<SlideTransition>(slide(out, Offset(0, 0), Offset(-0.25, 0)),
                               make<FadeTransition>(range(out, 1.0, 0.0), entering));
}

WidgetRef predictiveBack(BuildContext&, const RouteAnimations& a, WidgetRef child) {
  auto in = curve(a.animation, Curves::fastOutSlowIn());
  return make<ScaleTransition>(range(in, 0.9, 1.0), make<FadeTransition>(in, std::move(child)));
}

WidgetRef cupertino(BuildContext&, const RouteAnimations& a, WidgetRef child) {
  auto in = curve(a.animation, Curves::linearToEaseOut(), Curves::easeInToLinear());
  // A dialog returns before the parallax is built, so it ignores `secondaryAnimation` and does not
  // shift when another page covers it.
  if (a.fullscreenDialog) {
    return make<SlideTransition>(slide(in, Offset(0, 1), Offset(0, 0)), std::move(child));
  }
  // Offsets are fractions of the page's size: with the curved value at 0.5, a page 300 wide sits a
  // sixth of its width, 50, to the left.
  auto parallax = slide(curve(secondaryOf(a), Curves::linearToEaseOut(), Curves::easeInToLinear()),
                        Offset(0, 0), Offset(-1.0 / 3.0, 0));
  return make<SlideTransition>(
      parallax, make<SlideTransition>(slide(in, Offset(1, 0), Offset(0, 0)), std::move(child)));
}

}  // namespace PageTransitions

bool PageTransitionsScope::updateShouldNotify(const InheritedWidget&) const {
  // Builders cannot be compared; scopes are few and rebuilt rarely.
  return true;
}

PageTransitionsBuilder PageTransitionsScope::of(BuildContext& context) {
  if (auto* scope = context.dependOnInheritedWidgetOfExactType<PageTransitionsScope>()) {
    // A scope with an empty builder leads to the default below; the search does not go on to a
    // scope further out.
    if (scope->builder()) return scope->builder();
  }
  return &PageTransitions::zoom;
}

}  // namespace ui
