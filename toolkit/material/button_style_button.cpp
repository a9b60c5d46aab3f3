/*
 * Runs the feedback loop behind every button: the ink well reports hover, focus and press, the
 * state object stores them and rebuilds, and the build resolves each style property again for the
 * new set. Most results go straight into the widget tree, but elevation passes through an
 * animation whose ticks also cause rebuilds. A build can therefore come from the owner, from the
 * ink or from the animation, and must give the same result whichever it was. The helpers for
 * overlay colors and icon rows stand apart from that loop.
 */
#include "toolkit/material/button_style_button.h"

#include <algorithm>
#include <cmath>

#include "toolkit/animation/animation_controller.h"
#include "toolkit/material/ink_well.h"
#include "toolkit/material/material.h"
#include "toolkit/material/theme.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/icon_theme.h"
#include "toolkit/widgets/layout_builder.h"
#include "toolkit/widgets/text.h"
#include "toolkit/widgets/ticker_provider.h"

namespace ui {

// The order of the tests decides when states overlap: a pressed button under the pointer is also
// hovered, and gets the press opacity. An empty result leaves the choice to the next style in the
// button's chain.
WidgetStateProperty<Color> stateLayerOverlay(Color base) {
  return WidgetStateProperty<Color>::resolveWith(
      [base](const WidgetStates& s) -> std::optional<Color> {
        if (s.contains(WidgetState::pressed)) return base.withOpacity(kPressedOpacity);
        if (s.contains(WidgetState::hovered)) return base.withOpacity(kHoverOpacity);
        if (s.contains(WidgetState::focused)) return base.withOpacity(kFocusOpacity);
        return std::nullopt;
      });
}

WidgetRef ButtonStyleButton::iconAndLabelRow(WidgetRef icon, WidgetRef label) {
  return iconLabelRow(std::move(icon), std::move(label), 8.0);
}

WidgetRef iconLabelRow(WidgetRef icon, WidgetRef label, double gap) {
  // A long label gives way where the width is limited; where it is not, it takes its size.
  return make<LayoutBuilder>([icon, label, gap](BuildContext&, const BoxConstraints& c) {
    WidgetRef end = std::isfinite(c.maxWidth) ? make<Flexible>(label) : label;
    return make<Row>(Row::Args{
        .mainAxisSize = MainAxisSize::min,
        .children = {icon, make<SizedBox>(gap, std::nullopt), end},
    });
  });
}

namespace {

constexpr Duration kDefaultAnimation = std::chrono::milliseconds(200);

class ButtonStyleButtonState : public SingleTickerProviderState<ButtonStyleButton> {
 public:
  void initState() override {
    controller_ = AnimationController::create({.duration = kDefaultAnimation, .vsync = this});
    // Each tick only asks for a rebuild; the build then reads the height for that moment through
    // currentElevation().
    elevationListener_ = ListenerRegistration(controller_.get(), [this] {
      if (mounted()) setState();
    });
  }

  // The listener goes first so nothing calls back into this state during teardown. The base class
  // goes last because the controller was created with this object as its ticker provider.
  void dispose() override {
    elevationListener_.reset();
    controller_->dispose();
    SingleTickerProviderState<ButtonStyleButton>::dispose();
  }

  void didUpdateWidget(const ButtonStyleButton& old) override {
    (void)old;
    // A button disabled under the pointer would otherwise keep its hover or press and show it
    // again once enabled. Focus is left as it was.
    if (!widget().enabled()) {
      tracked_.remove(WidgetState::hovered).remove(WidgetState::pressed);
    }
  }

  WidgetRef build(BuildContext& context) override {
    const ButtonStyleButton& w = widget();
    const ButtonStyleButton::Args& a = w.args();
    const ButtonStyle defaults = w.defaultStyleOf(context);
    const std::optional<ButtonStyle> themed = w.themeStyleOf(context);
    // Strongest first. The entries point at the widget's arguments and at locals of this build, so
    // the chain must not be kept after the build returns.
    const ButtonStyle* chain[3] = {a.style ? &*a.style : nullptr, themed ? &*themed : nullptr,
                                   &defaults};

    // The states used for styling are the union of those the owner forces, those the ink reported
    // and those that follow from the arguments.
    WidgetStates states = a.states;
    for (WidgetState st : {WidgetState::hovered, WidgetState::focused, WidgetState::pressed}) {
      if (tracked_.contains(st)) states.add(st);
    }
    if (!w.enabled()) states.add(WidgetState::disabled);
    if (a.isSelected.value_or(false)) states.add(WidgetState::selected);
    if (a.error) states.add(WidgetState::error);

    // The first style in the chain whose property has a value for these states.
    auto resolve = [&](auto member) {
      using Prop = typename std::remove_reference_t<decltype(defaults.*member)>::value_type;
      using T =
          typename std::invoke_result_t<decltype(&Prop::resolve), Prop, WidgetStates>::value_type;
      for (const ButtonStyle* s : chain) {
        if (!s || !(s->*member)) continue;
        // A property that is set but has no value for these states does not end the search. A
        // style that gives an elevation only for hovered, say, leaves the resting elevation to the
        // theme or the defaults.
        if (auto v = (s->*member)->resolve(states)) return std::optional<T>(*v);
      }
      return std::optional<T>();
    };
    auto plain = [&](auto member) {
      using Opt = std::remove_cvref_t<decltype(defaults.*member)>;
      for (const ButtonStyle* s : chain) {
        if (s && (s->*member)) return Opt(s->*member);
      }
      return Opt();
    };
    // The same chain as a state property, for what the ink resolves itself.
    auto property = [&](auto member) {
      using Prop = typename std::remove_reference_t<decltype(defaults.*member)>::value_type;
      // The properties are copied because the ink resolves them after this build has returned,
      // when the chain's pointers are no longer valid.
      std::vector<Prop> props;
      for (const ButtonStyle* s : chain) {
        if (s && (s->*member)) props.push_back(*(s->*member));
      }
      return Prop::resolveWith([props](const WidgetStates& st) {
        for (const Prop& p : props) {
          if (auto v = p.resolve(st)) return v;
        }
        // The expression inside decltype is never evaluated, so this is an empty optional of the
        // right type even when no style set the property and the list is empty.
        return decltype(props.front().resolve(st))();
      });
    };

    const double elevation = resolve(&ButtonStyle::elevation).value_or(0.0);
    const Color background = resolve(&ButtonStyle::backgroundColor).value_or(Color::transparent());
    const Color foreground = resolve(&ButtonStyle::foregroundColor).value_or(Color::black());
    const Color shadow = resolve(&ButtonStyle::shadowColor).value_or(Color::black());
    const Color iconColor = resolve(&ButtonStyle::iconColor).value_or(foreground);
    const std::optional<double> iconSize = resolve(&ButtonStyle::iconSize);
    const EdgeInsetsGeometry padding =
        resolve(&ButtonStyle::padding).value_or(EdgeInsetsGeometry());
    const Size minimum = resolve(&ButtonStyle::minimumSize).value_or(Size{0, 0});
    const Size maximum = resolve(&ButtonStyle::maximumSize).value_or(Size{kInfinity, kInfinity});
    const std::optional<Size> fixed = resolve(&ButtonStyle::fixedSize);
    const std::optional<BorderSide> side = resolve(&ButtonStyle::side);
    ShapeBorderPtr shape = resolve(&ButtonStyle::shape).value_or(nullptr);
    const std::optional<TextStyleRef> textStyle = resolve(&ButtonStyle::textStyle);
    const VisualDensity density = plain(&ButtonStyle::visualDensity).value_or(VisualDensity{});
    const AlignmentGeometry alignment =
        plain(&ButtonStyle::alignment).value_or(Alignment::center());
    const Duration duration = plain(&ButtonStyle::animationDuration).value_or(kDefaultAnimation);
    const bool feedback = plain(&ButtonStyle::enableFeedback).value_or(true);

    if (!shape) shape = std::make_shared<const StadiumBorder>();
    if (side) {
      // Only outlined borders can carry a side; another kind of shape keeps its own look and the
      // resolved side has no effect.
      if (auto* outlined = dynamic_cast<const OutlinedBorder*>(shape.get())) {
        shape = outlined->copyWithSide(*side);
      }
    }
    // Must come before the surface is made below, since currentElevation() reads the target and
    // start that this call sets.
    animateElevation(elevation, duration);

    // Density moves the minimum size and the padding by 4 pixels a step.
    const Offset adjust = density.baseSizeAdjustment();
    BoxConstraints constraints(minimum.width, maximum.width, minimum.height, maximum.height);
    // A 64 by 40 minimum with an adjustment of -8 both ways becomes 56 by 32. The clamp keeps the
    // minimum from going below zero or above the maximum.
    constraints.minWidth = std::clamp(constraints.minWidth + adjust.dx, 0.0, constraints.maxWidth);
    constraints.minHeight =
        std::clamp(constraints.minHeight + adjust.dy, 0.0, constraints.maxHeight);
    // A finite fixed dimension makes that axis tight, but still within the limits: a fixed width
    // of 50 under a minimum of 64 gives 64. An infinite one leaves its axis flexible, so a style
    // can fix the height alone.
    if (fixed) {
      if (std::isfinite(fixed->width)) {
        constraints.minWidth = constraints.maxWidth =
            std::clamp(fixed->width, constraints.minWidth, constraints.maxWidth);
      }
      if (std::isfinite(fixed->height)) {
        constraints.minHeight = constraints.maxHeight =
            std::clamp(fixed->height, constraints.minHeight, constraints.maxHeight);
      }
    }
    EdgeInsetsGeometry effectivePadding = padding;
    // Compact density never narrows the side padding, as a negative horizontal adjustment counts
    // as zero. The vertical padding does shrink, down to zero: with -8, a top of 10 becomes 2 and
    // a top of 4 becomes 0.
    const double dx = std::max(0.0, adjust.dx);
    effectivePadding.left = std::max(0.0, effectivePadding.left + dx);
    effectivePadding.right = std::max(0.0, effectivePadding.right + dx);
    effectivePadding.top = std::max(0.0, effectivePadding.top + adjust.dy);
    effectivePadding.bottom = std::max(0.0, effectivePadding.bottom + adjust.dy);

    TextStyle labelStyle = textStyle && *textStyle ? **textStyle : TextStyle{};
    // The resolved foreground replaces whatever color the text style carries, so a label is
    // recolored through foregroundColor.
    labelStyle.color = foreground;

    WidgetRef content = a.child ? a.child : SizedBox::shrink();
    // The factors of 1 make the button wrap its content; the alignment shows only when the
    // constraints make it larger than that.
    content = make<Align>(alignment, content, 1.0, 1.0);
    content = make<Padding>(effectivePadding, content);
    content = make<DefaultTextStyle>(DefaultTextStyle::Args{
        .style = labelStyle, .overflow = TextOverflow::ellipsis, .maxLines = 1, .child = content});
    IconThemeData icons;
    icons.color = iconColor;
    icons.size = iconSize;
    content = IconTheme::merge(icons, content);

    std::function<void()> onPressed = a.onPressed;
    std::function<void()> onLongPress = a.onLongPress;
    // Hover, focus and press from tracked_ are left out because the ink is their source. It gets
    // only what it cannot find out itself.
    WidgetStates inkStates = a.states;
    if (a.isSelected.value_or(false)) inkStates.add(WidgetState::selected);
    if (a.error) inkStates.add(WidgetState::error);
    WidgetRef ink = make<InkWell>(InkResponse::Args{
        .child = content,
        .onTap = onPressed,
        .onLongPress = onLongPress,
        .onHover = a.onHover,
        .onFocusChange = a.onFocusChange,
        .onStatesChanged = [this](const WidgetStates& s) { updateTracked(s); },
        .states = inkStates,
        .overlayColor = property(&ButtonStyle::overlayColor),
        .customBorder = shape,
        .mouseCursor = property(&ButtonStyle::mouseCursor),
        .focusNode = a.focusNode,
        .autofocus = a.autofocus,
        .canRequestFocus = w.enabled(),
        .enableFeedback = feedback,
    });
    WidgetRef surface = make<Material>(Material::Args{
        .type = MaterialType::button,
        .elevation = currentElevation(),
        .color = background,
        .shadowColor = shadow,
        .shape = shape,
        .clipBehavior = a.clipBehavior,
        .child = ink,
    });
    return make<ConstrainedBox>(constraints, surface);
  }

 private:
  void updateTracked(const WidgetStates& s) {
    WidgetStates next;
    // Other states in the ink's report, such as the selected state handed to it, are dropped here,
    // because the build derives them afresh from the arguments.
    for (WidgetState st : {WidgetState::hovered, WidgetState::focused, WidgetState::pressed}) {
      if (s.contains(st)) next.add(st);
    }
    // An unchanged set must not cause a rebuild.
    if (next == tracked_) return;
    tracked_ = next;
    if (mounted()) setState();
  }

  // While a run is on, the height lies between its two ends by the curved progress: from 1 to 3
  // with a curve value of 0.5 gives 2.
  double currentElevation() const {
    if (!animating_) return elevationTo_;
    const double t = Curves::fastOutSlowIn()->transform(controller_->value());
    return elevationFrom_ + (elevationTo_ - elevationFrom_) * t;
  }

  // A new resolved elevation starts a run from where the surface is now.
  void animateElevation(double target, Duration duration) {
    // The first build takes its elevation at once, so a new button does not rise into place.
    if (!started_) {
      started_ = true;
      elevationTo_ = target;
      return;
    }
    // Every tick rebuilds and arrives here with the same target, so this must not restart the run.
    // It also notices that the controller has stopped and settles on the exact target.
    if (target == elevationTo_) {
      if (animating_ && !controller_->isRunning()) animating_ = false;
      return;
    }
    // Read before the target and the controller change, as the current height depends on both. A
    // run from 1 to 3 interrupted at 2 goes back from 2, without a jump.
    elevationFrom_ = currentElevation();
    elevationTo_ = target;
    if (duration <= Duration::zero()) {
      animating_ = false;
      return;
    }
    animating_ = true;
    controller_->setDuration(duration);
    controller_->forward(0.0);
  }

  AnimationControllerPtr controller_;
  ListenerRegistration elevationListener_;
  // Hover, focus and press as the ink last reported them, less what disabling removed.
  WidgetStates tracked_;
  bool started_ = false;
  bool animating_ = false;
  double elevationFrom_ = 0;
  // The end of the current run, and the height shown when none is on.
  double elevationTo_ = 0;
};

}  // namespace

std::unique_ptr<StateBase> ButtonStyleButton::createState() const {
  return std::make_unique<ButtonStyleButtonState>();
}

}  // namespace ui
