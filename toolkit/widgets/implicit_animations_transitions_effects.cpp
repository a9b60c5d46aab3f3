/*
 * Builds the fade, scale and rotation transitions as AnimatedBuilders. Each passes its animation
 * to the base as the listenable and also captures it in the builder, which reads the value anew on
 * every rebuild. The child is handed through as it is, so a tick replaces only the Opacity or
 * Transform around it.
 */
#include <numbers>

#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/implicit_animations_transitions.h"

namespace ui {

FadeTransition::FadeTransition(AnimationPtr<double> opacity, WidgetRef child, KeyRef key)
    : AnimatedBuilder(
          opacity,
          [opacity](BuildContext&, const WidgetRef& child) -> WidgetRef {
            return make<Opacity>(opacity->value(), child);
          },
          std::move(child), std::move(key)) {}

ScaleTransition::ScaleTransition(AnimationPtr<double> scale, WidgetRef child, Alignment alignment,
                                 KeyRef key)
    : AnimatedBuilder(
          scale,
          [scale, alignment](BuildContext&, const WidgetRef& child) -> WidgetRef {
            // One value scales both axes, so the child keeps its proportions.
            double s = scale->value();
            return make<Transform>(Transform::Args{.transform = Matrix4::scaling(s, s),
                                                   .alignment = alignment,
                                                   .child = child});
          },
          std::move(child), std::move(key)) {}

RotationTransition::RotationTransition(AnimationPtr<double> turns, WidgetRef child,
                                       Alignment alignment, KeyRef key)
    : AnimatedBuilder(
          turns,
          [turns, alignment](BuildContext&, const WidgetRef& child) -> WidgetRef {
            // Turns become radians: 0.25 turns gives pi / 2, a quarter turn.
            double angle = turns->value() * 2.0 * std::numbers::pi;
            return make<Transform>(Transform::Args{.transform = Matrix4::rotationZ(angle),
                                                   .alignment = alignment,
                                                   .child = child});
          },
          std::move(child), std::move(key)) {}

}  // namespace ui
