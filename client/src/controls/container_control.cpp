/*
 * Builds a box from the inside out: the content, an optional ink layer, a plain or animated
 * container, a gesture layer, then blur, color filter and pointer blocking, with the common layout
 * wrapper outermost. The control's events are wired in either the ink layer or the gesture layer,
 * not in both, since the gesture layer is added only when there is no ink. The "on_" flags decide
 * which events are sent. Callbacks hold the control weakly and carry their own copy of the parsed
 * url, so a url still opens after the control is gone.
 */
#include "client/src/controls/container_control.h"

#include "client/src/utils/debug_print.h"
#include "client/src/utils/url_opener.h"
#include "client/src/widgets/animation_parsers.h"
#include "client/src/widgets/control_builders.h"
#include "client/src/widgets/layout_control.h"
#include "client/src/widgets/property_readers.h"
#include "toolkit/material/ink_well.h"
#include "toolkit/material/material.h"
#include "toolkit/material/theme.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/painting/shape_borders.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/implicit_animations.h"
#include "toolkit/widgets/pointer_listener.h"

namespace zorv {

namespace {

const char* pointerKindName(ui::PointerDeviceKind kind) {
  switch (kind) {
    case ui::PointerDeviceKind::mouse:
      return "mouse";
    case ui::PointerDeviceKind::touch:
      return "touch";
    case ui::PointerDeviceKind::stylus:
      return "stylus";
    case ui::PointerDeviceKind::trackpad:
      return "trackpad";
  }
  // Reached only by a value outside the kinds listed above, so the event still carries a name.
  return "unknown";
}

Value point(ui::Offset o) {
  return Value::map({{"x", o.dx}, {"y", o.dy}});
}

// The ink response of an "ink" box: the same events as the plain box's gestures.
ui::WidgetRef inkResponse(const ControlPtr& control, ui::WidgetRef child,
                          std::optional<ui::BorderRadius> radius, std::optional<ui::BoxShape> shape,
                          std::optional<ui::Color> inkColor, bool onClick, bool onTapDown,
                          bool onLongPress, bool onHover, std::optional<UrlRequest> url) {
  std::weak_ptr<Control> weak = control;
  ui::InkResponse::Args args{.child = std::move(child), .splashColor = inkColor};
  // With on_tap_down alone, a tap handler is installed too but has nothing to do: there is no url
  // to open and the click flag is false.
  if (onClick || onTapDown || url) {
    args.onTap = [weak, onClick, url] {
      if (url) openUrl(*url);
      // A url makes the box tappable without on_click, so the flag is checked again here and such
      // a tap opens the url without sending "click".
      if (auto ctl = weak.lock(); ctl && onClick) ctl->triggerEvent("click");
    };
  }
  if (onTapDown) {
    args.onTapDown = [weak](const ui::TapDownDetails& d) {
      if (auto ctl = weak.lock()) {
        ctl->triggerEvent("tap_down", Value::map({{"k", pointerKindName(d.kind)},
                                                  {"l", point(d.localPosition)},
                                                  {"g", point(d.globalPosition)}}));
      }
    };
  }
  if (onLongPress) {
    args.onLongPress = [weak] {
      if (auto ctl = weak.lock()) ctl->triggerEvent("long_press");
    };
  }
  if (onHover) {
    args.onHover = [weak](bool entering) {
      if (auto ctl = weak.lock()) ctl->triggerEvent("hover", Value(entering));
    };
  }
  // A circle wins over a radius; with neither, no custom border is set.
  if (shape == ui::BoxShape::circle) {
    args.customBorder = std::make_shared<const ui::CircleBorder>();
  } else if (radius) {
    args.customBorder =
        std::make_shared<const ui::RoundedRectangleBorder>(ui::BorderSide::none(), *radius);
  }
  return ui::make<ui::InkWell>(std::move(args));
}

}  // namespace

ui::WidgetRef ContainerControl::buildControl(ui::BuildContext& context) const {
  const ControlPtr& control = this->control();
  const Control& c = *control;
  debugPrint("Container build: " + std::to_string(c.id()));
  const ui::ThemeData& theme = ui::Theme::of(context);

  // One radius serves the decoration, the default clip, the ink's border and material, and the
  // blur's clip, which keeps their corners aligned.
  std::optional<ui::BorderRadius> radius = parseBorderRadius(c.get("border_radius"));
  std::shared_ptr<const ui::Decoration> decoration = boxDecorationFromDetails(
      parseBlendMode(c.get("blend_mode")), parseBorder(c.get("border"), &theme), radius,
      parseBoxShadows(c.get("shadow"), &theme).value_or(std::vector<ui::BoxShadow>{}),
      parseColor(c.get("bgcolor"), &theme), parseGradient(c.get("gradient"), &theme),
      parseDecorationImage(c.get("image"), &theme), parseBoxShape(c.get("shape")));
  std::shared_ptr<const ui::Decoration> foreground =
      parseBoxDecoration(c.get("foreground_decoration"), &theme);
  // An explicit clip_behavior wins, even "none". Otherwise a box with a border radius clips with
  // anti-aliasing and one without does not clip.
  ui::Clip clip =
      parseClip(c.get("clip_behavior")).value_or(radius ? ui::Clip::antiAlias : ui::Clip::none);
  std::optional<double> width = parseDouble(c.get("width"));
  std::optional<double> height = parseDouble(c.get("height"));
  std::optional<ui::EdgeInsets> padding = parseEdgeInsets(c.get("padding"));
  std::optional<ui::EdgeInsets> margin = parseEdgeInsets(c.get("margin"));
  std::optional<ui::AlignmentGeometry> alignment;
  if (auto a = parseAlignment(c.get("alignment"))) alignment = *a;
  ui::WidgetRef content = buildWidget(c, "content");

  bool onClick = c.get<bool>("on_click", false);
  bool onTapDown = c.get<bool>("on_tap_down", false);
  bool onLongPress = c.get<bool>("on_long_press", false);
  bool onHover = c.get<bool>("on_hover", false);
  std::optional<UrlRequest> url = parseUrlRequest(c.get("url"));
  bool hasUrl = url.has_value();
  // Any one of the five is enough, so a box that only reports hover gets an event layer as well.
  bool interactive = onClick || onTapDown || onLongPress || onHover || hasUrl;

  // The ink path: the ripple spreads over the background, under the content, clipped to the
  // box's corners.
  const bool ink = c.get<bool>("ink", false) && interactive && !c.disabled();
  ui::WidgetRef inner = content;
  if (ink) {
    // Alignment and padding move inside the ink response, so the ripple and the taps cover the
    // padded area and not just the content.
    inner = ui::make<ui::Container>(ui::Container::Args{
        .alignment = alignment,
        .padding = padding ? std::optional<ui::EdgeInsetsGeometry>(*padding) : std::nullopt,
        .child = content});
    inner = inkResponse(control, inner, radius, parseBoxShape(c.get("shape")),
                        parseColor(c.get("ink_color"), &theme), onClick, onTapDown, onLongPress,
                        onHover, url);
    // The transparent material sits inside the decorated container built below, so it adds no
    // background of its own over the decoration.
    inner = ui::make<ui::Material>(ui::Material::Args{
        .type = ui::MaterialType::transparency, .borderRadius = radius, .child = inner});
  }
  // The outer box must not repeat what the inner container already applied. With ink and a padding
  // of 10, the inner container takes the 10 and the outer one none; passing it to both would inset
  // the content by 20.
  const std::optional<ui::AlignmentGeometry> boxAlignment = ink ? std::nullopt : alignment;
  const std::optional<ui::EdgeInsetsGeometry> boxPadding =
      ink || !padding ? std::nullopt : std::optional<ui::EdgeInsetsGeometry>(*padding);

  ui::WidgetRef box;
  // Both branches pass the same box settings; the animated one adds the duration, the curve and
  // the end callback, which stays empty unless on_animation_end is set.
  if (auto animation = parseAnimation(c.get("animate"))) {
    std::function<void()> onEnd;
    if (c.get<bool>("on_animation_end", false)) {
      std::weak_ptr<Control> weak = control;
      onEnd = [weak] {
        if (auto ctl = weak.lock()) ctl->triggerEvent("animation_end", Value("container"));
      };
    }
    box = ui::make<ui::AnimatedContainer>(ui::AnimatedContainer::Args{
        .alignment = boxAlignment,
        .padding = boxPadding,
        .decoration = decoration,
        .foregroundDecoration = foreground,
        .width = width,
        .height = height,
        .margin = margin ? std::optional<ui::EdgeInsetsGeometry>(*margin) : std::nullopt,
        .clipBehavior = clip,
        .child = inner,
        .animation = {animation->duration, animation->curve, std::move(onEnd)}});
  } else {
    box = ui::make<ui::Container>(ui::Container::Args{
        .alignment = boxAlignment,
        .padding = boxPadding,
        .decoration = decoration,
        .foregroundDecoration = foreground,
        .width = width,
        .height = height,
        .margin = margin ? std::optional<ui::EdgeInsetsGeometry>(*margin) : std::nullopt,
        .clipBehavior = clip,
        .child = inner});
  }

  // A disabled box shows itself but reacts to nothing.
  if (interactive && !c.disabled() && !ink) {
    // This layer goes around the finished box, whereas the ink layer went inside it.
    std::weak_ptr<Control> weak = control;
    // The whole box answers, also where nothing is painted (a box without a background).
    ui::GestureDetector::Args gestures{.behavior = ui::HitTestBehavior::opaque, .child = box};
    if (onClick || hasUrl) {
      // As in the ink response, the url opens first, and "click" follows only if it was asked for.
      gestures.onTap = [weak, onClick, url] {
        if (url) openUrl(*url);
        if (auto ctl = weak.lock(); ctl && onClick) ctl->triggerEvent("click");
      };
    }
    if (onTapDown) {
      gestures.onTapDown = [weak](const ui::TapDownDetails& d) {
        if (auto ctl = weak.lock()) {
          ctl->triggerEvent("tap_down", Value::map({{"k", pointerKindName(d.kind)},
                                                    {"l", point(d.localPosition)},
                                                    {"g", point(d.globalPosition)}}));
        }
      };
    }
    if (onLongPress) {
      gestures.longPress.onLongPress = [weak] {
        if (auto ctl = weak.lock()) ctl->triggerEvent("long_press");
      };
    }
    // The pointer cursor is requested only where a tap does something; hover or long press alone
    // does not ask for it.
    ui::MouseRegion::Args region{.cursor = (onClick || onTapDown || hasUrl) ? "pointer" : "",
                                 .child = ui::make<ui::GestureDetector>(std::move(gestures))};
    if (onHover) {
      // Enter and exit together send the same true and false that the ink response sends from its
      // single hover callback.
      region.onEnter = [weak](const ui::PointerEvent&) {
        if (auto ctl = weak.lock()) ctl->triggerEvent("hover", Value(true));
      };
      region.onExit = [weak](const ui::PointerEvent&) {
        if (auto ctl = weak.lock()) ctl->triggerEvent("hover", Value(false));
      };
    }
    box = ui::make<ui::MouseRegion>(std::move(region));
  }

  // The blur reaches only what lies behind the box's own outline.
  if (auto blur = parseBlur(c.get("blur"))) {
    // The clip has to go around the filter to bound it, so the filter is made first and then
    // wrapped, with rounded corners if the box has a radius and a plain rectangle otherwise.
    box = ui::make<ui::BackdropFilter>(blur, box);
    if (radius) {
      box = ui::make<ui::ClipRRect>(*radius, box);
    } else {
      box = ui::make<ui::ClipRect>(box);
    }
  }
  // Applied after the blur, so the filter wraps the box together with its gesture and blur layers.
  if (auto filter = parseColorFilter(c.get("color_filter"), &theme)) {
    box = ui::make<ui::ColorFiltered>(*filter, box);
  }
  // Outside all layers built so far, this keeps pointers from the content as well. Being disabled,
  // by contrast, only leaves out the box's own handlers here.
  if (c.get<bool>("ignore_interactions", false)) box = ui::make<ui::IgnorePointer>(box);
  return layoutControl(context, control, box);
}

}  // namespace zorv
