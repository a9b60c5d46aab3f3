/*
 * Builds the full-size surface that shields a page from the pointer while something lies over it.
 * The surface is a colored or empty box, wrapped either in a tap detector that dismisses or in a
 * widget that swallows the pointer, and then in an opaque hover region. The animated variant
 * builds a plain barrier anew whenever its color animation changes.
 */
#include "toolkit/widgets/modal_barrier.h"

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/implicit_animations_transitions.h"
#include "toolkit/widgets/navigator.h"
#include "toolkit/widgets/pointer_listener.h"

namespace ui {

WidgetRef ModalBarrier::build(BuildContext& context) const {
  (void)context;
  WidgetRef surface = args_.color
                          ? WidgetRef(make<Container>(Container::Args{.color = args_.color}))
                          : WidgetRef(SizedBox::expand());
  WidgetRef barrier;
  if (args_.dismissible) {
    auto onDismiss = args_.onDismiss;
    BuildContext* ctx = &context;
    barrier = make<GestureDetector>(GestureDetector::Args{
        .onTap =
            [onDismiss, ctx] {
              // A callback replaces the pop altogether. Without one the nearest navigator is asked
              // through maybePop, so a route whose guard refuses stays open.
              if (onDismiss) {
                onDismiss();
              } else if (NavigatorState* navigator = Navigator::maybeOf(*ctx)) {
                navigator->maybePop();
              }
            },
        .behavior = HitTestBehavior::opaque,
        .child = SizedBox::expand(surface)});
  } else {
    // Taps stop here and do nothing: the page below is not reachable while the route is up.
    barrier = make<AbsorbPointer>(SizedBox::expand(surface));
  }
  // Hovering does not reach the page below either (no tooltips or hover effects under it).
  return make<MouseRegion>(MouseRegion::Args{.opaque = true, .child = barrier});
}

WidgetRef AnimatedModalBarrier::build(BuildContext&) const {
  // The closure runs on later animation ticks, so it holds its own copy of the arguments instead
  // of referring to this widget.
  auto args = args_;
  return make<AnimatedBuilder>(args.color, [args](BuildContext&, const WidgetRef&) -> WidgetRef {
    return make<ModalBarrier>(ModalBarrier::Args{.color = args.color->value(),
                                                 .dismissible = args.dismissible,
                                                 .semanticsLabel = args.semanticsLabel,
                                                 .onDismiss = args.onDismiss});
  });
}

}  // namespace ui
