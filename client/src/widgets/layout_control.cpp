/*
 * Wraps a renderer's finished view in one wrapper after another, each driven by properties read
 * from the control at build time. Each `with...` helper takes the view so far, and many hand it
 * back unchanged when their property is absent; `layoutControl` runs the full chain and
 * `baseControl` a short one. The order of the calls decides what encloses what, since a later
 * helper wraps the result of an earlier one. A companion "animate_*" property swaps a plain
 * wrapper for an implicitly animated one. Hints on the parent, read by `parentHosts`, decide
 * whether position and flex share apply.
 */
#include "client/src/widgets/layout_control.h"

#include <cmath>

#include "client/src/utils/transform_parsers.h"
#include "client/src/widgets/animation_parsers.h"
#include "client/src/widgets/error_control.h"
#include "client/src/widgets/property_readers.h"
#include "client/src/widgets/size_change_observer.h"
#include "client/src/widgets/tooltip_badge.h"
#include "toolkit/material/theme.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/implicit_animations.h"
#include "toolkit/widgets/implicit_animations_transitions.h"
#include "toolkit/widgets/media_query.h"
#include "toolkit/widgets/stack.h"

namespace zorv {

namespace {

constexpr const char* kPositionDetails =
    "Control can be positioned absolutely with \"left\", \"top\", \"right\" and \"bottom\" "
    "properties inside Stack control only and page.overlay.";

// Looks `name` up in the "skip_properties" list of the control's internals; a missing map or list,
// or an entry that is not text, skips nothing. It has effect only in the helpers that ask:
// tooltip, badge, size and margin.
bool skipsProperty(const Control& control, const char* name) {
  Value internals = control.internals();
  if (!internals.isMap()) return false;
  Value skip = internals.asMap()->get("skip_properties");
  if (!skip.isList()) return false;
  for (const Value& v : *skip.asList()) {
    if (v.isString() && v.asString() == name) return true;
  }
  return false;
}

// Absent and wrong are kept apart: null gives nothing, while another kind of value throws and
// stops the whole chain. Under `ControlRenderer::build` that throw becomes the error box.
std::optional<double> number(const Control& control, const char* name) {
  Value v = control.get(name);
  if (v.isNull()) return std::nullopt;
  if (!v.isNumber()) throw std::runtime_error(std::string("\"") + name + "\" must be a number");
  return v.asDouble();
}

// The end callback of an animated wrapper: "animation_end" with `data`, attached only when
// the Python program listens (unless `always`).
std::function<void()> animationEnd(const ControlPtr& control, const char* data,
                                   bool always = false) {
  // The listener flag is read when the wrapper is built, not when the animation ends.
  if (!always && !control->get<bool>("on_animation_end", false)) return {};
  // The weak reference lets the control go while an animation is still running, and the event is
  // then dropped. `data` is captured as a bare pointer, so it must outlive the callback, as the
  // string literals passed in by the helpers below do.
  std::weak_ptr<Control> weak = control;
  return [weak, data] {
    if (auto c = weak.lock()) c->triggerEvent("animation_end", Value(data));
  };
}

ui::ImplicitAnimation implicit(const ImplicitAnimationDetails& details,
                               std::function<void()> onEnd) {
  return ui::ImplicitAnimation{details.duration, details.curve, std::move(onEnd)};
}

ui::WidgetRef withOpacity(const ControlPtr& control, ui::WidgetRef child) {
  auto animation = parseAnimation(control->get("animate_opacity"));
  std::optional<double> opacity = number(*control, "opacity");
  if (!animation) {
    if (!opacity) return child;
    return ui::make<ui::Opacity>(std::clamp(*opacity, 0.0, 1.0), child);
  }
  // With an animation set, the wrapper is made even without an opacity, at 1.0, so that a value
  // set later has a starting point. The clamp turns 1.5 into 1.0.
  return ui::make<ui::AnimatedOpacity>(std::clamp(opacity.value_or(1.0), 0.0, 1.0), child,
                                       implicit(*animation, animationEnd(control, "opacity")));
}

ui::WidgetRef withTooltip(ui::BuildContext& context, const ControlPtr& control,
                          ui::WidgetRef child) {
  if (skipsProperty(*control, "tooltip")) return child;
  return parseTooltip(control->get("tooltip"), context, std::move(child));
}

ui::WidgetRef withBadge(ui::BuildContext& context, const ControlPtr& control, ui::WidgetRef child) {
  if (skipsProperty(*control, "badge") || control->get("badge").isNull()) return child;
  return wrapWithBadge(control, std::move(child), ui::Theme::of(context));
}

ui::WidgetRef withDirection(const ControlPtr& control, ui::WidgetRef child) {
  // Only right-to-left adds a wrapper; otherwise the child takes the direction around it.
  if (!control->get<bool>("rtl", false)) return child;
  return ui::make<ui::Directionality>(ui::TextDirection::rtl, child);
}

ui::WidgetRef withSize(const ControlPtr& control, ui::WidgetRef child) {
  // Skipping either dimension turns off both, and "animate_size" with them.
  if (skipsProperty(*control, "width") || skipsProperty(*control, "height")) return child;
  std::optional<double> width = number(*control, "width");
  std::optional<double> height = number(*control, "height");
  auto animation = parseAnimation(control->get("animate_size"));
  if (!animation) {
    if (!width && !height) return child;
    return ui::make<ui::SizedBox>(width, height, child);
  }
  // With no fixed size there are no numbers to animate between, so `AnimatedSize` follows the
  // child's own size; otherwise the container animates the given width and height. Neither form
  // sends "animation_end".
  if (!width && !height) {
    return ui::make<ui::AnimatedSize>(ui::AnimatedSize::Args{
        .child = child, .duration = animation->duration, .curve = animation->curve});
  }
  return ui::make<ui::AnimatedContainer>(ui::AnimatedContainer::Args{
      .width = width, .height = height, .child = child, .animation = implicit(*animation, {})});
}

ui::WidgetRef transformed(const ui::Matrix4& matrix, std::optional<ui::Offset> origin,
                          std::optional<ui::Alignment> alignment, bool transformHitTests,
                          ui::WidgetRef child) {
  ui::Transform::Args args{.transform = matrix, .transformHitTests = transformHitTests};
  args.origin = origin;
  // Assigned only when given, so an absent alignment leaves the default of `Transform::Args` in
  // place.
  if (alignment) args.alignment = *alignment;
  args.child = std::move(child);
  return ui::make<ui::Transform>(std::move(args));
}

ui::WidgetRef withRotation(const ControlPtr& control, ui::WidgetRef child) {
  std::optional<RotationDetails> rotation = parseRotationDetails(control->get("rotate"));
  auto animation = parseAnimation(control->get("animate_rotation"));
  if (!animation) {
    if (!rotation) return child;
    return transformed(ui::Matrix4::rotationZ(rotation->angle), rotation->origin,
                       rotation->alignment, rotation->transformHitTests, child);
  }
  // `AnimatedRotation` takes turns, not radians: an angle of pi / 2 becomes 0.25. Without "rotate"
  // it rests at 0.
  return ui::make<ui::AnimatedRotation>((rotation ? rotation->angle : 0) / (2 * M_PI), child,
                                        implicit(*animation, animationEnd(control, "rotation")));
}

ui::WidgetRef withScale(const ControlPtr& control, ui::WidgetRef child) {
  std::optional<ScaleDetails> scale = parseScale(control->get("scale"));
  auto animation = parseAnimation(control->get("animate_scale"));
  if (!animation) {
    if (!scale) return child;
    // Each axis factor overrides the uniform one: a scale of 2 with `scaleX` 3 gives 3 across and
    // 2 down.
    double uniform = scale->scale.value_or(1.0);
    return transformed(
        ui::Matrix4::scaling(scale->scaleX.value_or(uniform), scale->scaleY.value_or(uniform)),
        scale->origin, scale->alignment, scale->transformHitTests, child);
  }
  // `AnimatedScale` takes a single factor, so factors per axis go into a plain transform inside
  // it.
  if (scale && (scale->scaleX || scale->scaleY)) {
    child = transformed(ui::Matrix4::scaling(scale->scaleX.value_or(1), scale->scaleY.value_or(1)),
                        scale->origin, scale->alignment, scale->transformHitTests, child);
  }
  return ui::make<ui::AnimatedScale>(scale ? scale->scale.value_or(1.0) : 1.0, child,
                                     implicit(*animation, animationEnd(control, "scale")));
}

ui::WidgetRef withOffset(const ControlPtr& control, ui::WidgetRef child) {
  std::optional<OffsetDetails> offset = parseOffsetDetails(control->get("offset"));
  auto animation = parseAnimation(control->get("animate_offset"));
  if (!animation) {
    if (!offset) return child;
    // The offset is a fraction of the child's own size, not a pixel distance: x 0.5 moves it by
    // half its width.
    return ui::make<ui::FractionalTranslation>(ui::Offset(offset->x, offset->y), child,
                                               offset->transformHitTests);
  }
  return ui::make<ui::AnimatedSlide>(offset ? ui::Offset(offset->x, offset->y) : ui::Offset(),
                                     child, implicit(*animation, animationEnd(control, "offset")));
}

ui::WidgetRef withFlip(const ControlPtr& control, ui::WidgetRef child) {
  std::optional<FlipDetails> flip = parseFlipDetails(control->get("flip"));
  // A flip is a scale by -1 on that axis: `flipX` alone gives the factors -1 and 1, which mirrors
  // left and right.
  if (!flip || (!flip->flipX && !flip->flipY)) return child;
  return transformed(ui::Matrix4::scaling(flip->flipX ? -1 : 1, flip->flipY ? -1 : 1), flip->origin,
                     ui::Alignment::center(), flip->transformHitTests, child);
}

ui::WidgetRef withMatrix(const ControlPtr& control, ui::WidgetRef child) {
  std::optional<TransformDetails> t = parseTransformDetails(control->get("transform"));
  if (!t) return child;
  return transformed(t->matrix, t->origin, t->alignment, t->transformHitTests, child);
}

ui::WidgetRef withAspectRatio(const ControlPtr& control, ui::WidgetRef child) {
  std::optional<double> ratio = number(*control, "aspect_ratio");
  if (!ratio) return child;
  return ui::make<ui::AspectRatio>(*ratio, child);
}

ui::WidgetRef withAlignment(const ControlPtr& control, ui::WidgetRef child) {
  std::optional<ui::Alignment> align = parseAlignment(control->get("align"));
  auto animation = parseAnimation(control->get("animate_align"));
  if (!animation) {
    if (!align) return child;
    return ui::make<ui::Align>(*align, child);
  }
  // Without "align" the animated form centres the child, where the plain form adds no wrapper.
  return ui::make<ui::AnimatedAlign>(align.value_or(ui::Alignment::center()), child,
                                     implicit(*animation, animationEnd(control, "align")));
}

ui::WidgetRef withMargin(const ControlPtr& control, ui::WidgetRef child) {
  if (skipsProperty(*control, "margin")) return child;
  std::optional<ui::EdgeInsets> margin = parseEdgeInsets(control->get("margin"));
  auto animation = parseAnimation(control->get("animate_margin"));
  if (!animation) {
    if (!margin) return child;
    return ui::make<ui::Padding>(*margin, child);
  }
  // An absent margin stands as zero insets, which keeps the same kind of wrapper in place when a
  // margin is set or removed later.
  return ui::make<ui::AnimatedPadding>(margin.value_or(ui::EdgeInsets::zero()), child,
                                       implicit(*animation, animationEnd(control, "margin")));
}

ui::WidgetRef withPosition(const ControlPtr& control, ui::WidgetRef child) {
  std::optional<double> left = number(*control, "left");
  std::optional<double> top = number(*control, "top");
  std::optional<double> right = number(*control, "right");
  std::optional<double> bottom = number(*control, "bottom");
  // Presence counts, not the value: "left" set to 0 makes `any` true.
  bool any = left || top || right || bottom;
  auto animation = parseAnimation(control->get("animate_position"));
  bool hosted = parentHosts(*control, "host_positioned");
  if (!animation) {
    if (!any) return child;
    if (hosted) {
      return ui::make<ui::Positioned>(ui::Positioned::Args{
          .left = left, .top = top, .right = right, .bottom = bottom, .child = child});
    }
  } else if (hosted) {
    // An animated control with no edges is pinned to the top left corner of its host, so that it
    // has a placement to animate from.
    if (!any) {
      left = 0;
      top = 0;
    }
    // This event is sent whether or not "on_animation_end" is set, unlike in the other helpers
    // that call `animationEnd`.
    return ui::make<ui::AnimatedPositioned>(
        ui::AnimatedPositioned::Placement{
            .left = left, .top = top, .right = right, .bottom = bottom},
        child, implicit(*animation, animationEnd(control, "position", /*always=*/true)));
  }
  // Reached when the parent does not host positioned children and either an edge or
  // "animate_position" is set; the box then replaces the child.
  return ui::make<ErrorControl>("Error displaying " + control->type(),
                                std::string(kPositionDetails));
}

ui::WidgetRef withSizeReports(const ControlPtr& control, ui::WidgetRef child) {
  if (!control->get<bool>("on_size_change", false)) return child;
  auto interval = control->get<std::int64_t>("size_change_interval", 10);
  return ui::make<SizeChangeObserver>(control, interval, child);
}

ui::WidgetRef withExpansion(const ControlPtr& control, ui::WidgetRef child) {
  std::optional<int> expand = parseExpand(control->get("expand"));
  // `Flexible` works only inside a flex parent, so the share is ignored unless the parent carries
  // the hint.
  if (!expand || !parentHosts(*control, "host_expanded")) return child;
  bool loose = control->get<bool>("expand_loose", false);
  // A share of 0 is no share: the child keeps its own size like any other child.
  if (*expand <= 0) return child;
  return ui::make<ui::Flexible>(child, *expand, loose ? ui::FlexFit::loose : ui::FlexFit::tight);
}

}  // namespace

// A missing parent, map or flag, or a flag that is not a boolean, counts as no.
bool parentHosts(const Control& control, const char* name) {
  ControlPtr parent = control.parent();
  if (!parent) return false;
  Value internals = parent->internals();
  if (!internals.isMap()) return false;
  Value flag = internals.asMap()->get(name);
  return flag.isBool() && flag.asBool();
}

ui::WidgetRef layoutControl(ui::BuildContext& context, const ControlPtr& control,
                            ui::WidgetRef child) {
  // Each control paints into its own layer: a patch, a keystroke or an ink ripple repaints
  // that control, not the page of controls around it, and opacity or transform animations
  // move the layer without repainting what is in it.
  child = ui::make<ui::RepaintBoundary>(child);
  // The order matters from here on. Size comes before the transforms, so they act on the sized
  // box; margin follows alignment, so the space lies outside the aligned area; position follows
  // margin, so the edges place the box together with its margin.
  child = withOpacity(control, child);
  child = withTooltip(context, control, child);
  child = withDirection(control, child);
  child = withSize(control, child);
  child = withRotation(control, child);
  child = withScale(control, child);
  child = withOffset(control, child);
  child = withFlip(control, child);
  child = withMatrix(control, child);
  child = withAspectRatio(control, child);
  child = withAlignment(control, child);
  child = withMargin(control, child);
  child = withPosition(control, child);
  child = withBadge(context, control, child);
  child = withSizeReports(control, child);
  // Kept last so that the `Flexible` is what the parent receives, with no other wrapper of this
  // chain around it.
  return withExpansion(control, child);
}

ui::WidgetRef baseControl(ui::BuildContext& context, const ControlPtr& control,
                          ui::WidgetRef child) {
  // Size, transform, alignment, margin, position, badge and size-report properties are not read in
  // this chain, so setting them has no effect through it.
  child = ui::make<ui::RepaintBoundary>(child);
  child = withOpacity(control, child);
  child = withTooltip(context, control, child);
  child = withDirection(control, child);
  return withExpansion(control, child);
}

}  // namespace zorv
