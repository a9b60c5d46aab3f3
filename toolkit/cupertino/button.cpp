/*
 * Builds a push button whose look, size and enabled state are worked out anew on each build from
 * the widget's arguments and the theme. The state object keeps just two things between builds: the
 * press animation and whether the button has focus. Gestures run the animation through press, its
 * listener asks for a rebuild, and build turns the current value into an opacity. Taps and the
 * activate action both end in the widget's onPressed, but the action skips the fade.
 */
#include "toolkit/cupertino/button.h"

#include "toolkit/animation/animation_controller.h"
#include "toolkit/cupertino/colors.h"
#include "toolkit/cupertino/theme.h"
#include "toolkit/painting/box_border.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/widgets/actions.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/focus_scope.h"
#include "toolkit/widgets/gesture_detector.h"
#include "toolkit/widgets/icon_theme.h"
#include "toolkit/widgets/pointer_listener.h"
#include "toolkit/widgets/text.h"
#include "toolkit/widgets/ticker_provider.h"

namespace ui {

namespace {

// Defaults for one button size. The caller's arguments can replace the padding and minimum size,
// while fontSize also sets the icon size: 17 gives icons of 20.4.
struct SizeMetrics {
  EdgeInsets padding;
  double minSize;
  double fontSize;
};

SizeMetrics metricsFor(CupertinoButtonSize size) {
  switch (size) {
    case CupertinoButtonSize::small:
      return {EdgeInsets::symmetric(10, 4), 28, 15};
    case CupertinoButtonSize::medium:
      return {EdgeInsets::symmetric(12, 8), 32, 15};
    case CupertinoButtonSize::large:
      break;
  }
  return {EdgeInsets::symmetric(20, 14), 44, 17};
}

// The CSS name of the few system cursors a button uses.
std::string cursorFor(const std::optional<std::string>& name, bool enabled) {
  if (!name) return enabled ? "pointer" : "default";
  if (*name == "click") return "pointer";
  if (*name == "basic") return "default";
  if (*name == "forbidden") return "not-allowed";
  // Other names pass through unchanged, so a caller can give a CSS cursor name directly.
  return *name;
}

class CupertinoButtonState : public SingleTickerProviderState<CupertinoButton> {
 public:
  void initState() override {
    // The value is 0 at rest and 1 when fully pressed. Running forward therefore dims the button,
    // which is why the forward duration is kFadeOut and the reverse one kFadeIn.
    fade_ = AnimationController::create({.value = 0.0,
                                         .duration = CupertinoButton::kFadeOut,
                                         .reverseDuration = CupertinoButton::kFadeIn,
                                         .vsync = this});
    listener_ = ListenerRegistration(fade_.get(), [this] {
      if (mounted()) setState();
    });
  }
  void dispose() override {
    // The listener goes first so that nothing calls back into this state during teardown, and the
    // base class goes last because the controller was created with this state as its ticker
    // provider.
    listener_.reset();
    fade_->dispose();
    SingleTickerProviderState<CupertinoButton>::dispose();
  }

  WidgetRef build(BuildContext& context) override {
    const CupertinoButton::Args& a = widget().args();
    const bool enabled = widget().enabled();
    const CupertinoThemeData::Resolved theme = CupertinoTheme::resolvedOf(context);
    const Brightness brightness = theme.brightness;
    const SizeMetrics metrics = metricsFor(a.size);
    const Color primary = a.color.value_or(theme.primaryColor);

    std::optional<Color> fill;
    Color foreground = theme.primaryColor;
    switch (a.look) {
      case CupertinoButtonLook::plain:
        // Without a color there is no fill at all. A given color changes only the background here,
        // as the foreground stays the theme's primary color.
        fill = a.color;
        break;
      case CupertinoButtonLook::filled:
        fill = primary;
        foreground = theme.primaryContrastingColor;
        break;
      case CupertinoButtonLook::tinted:
        fill = primary.withOpacity(brightness == Brightness::dark ? 0.26 : 0.12);
        foreground = primary;
        break;
    }
    if (!enabled) {
      // Only an existing fill is swapped, so a plain button without a background does not gain one
      // when disabled.
      if (fill)
        fill = a.disabledColor.value_or(cupertino_colors::tertiarySystemFill.resolve(brightness));
      foreground = cupertino_colors::tertiaryLabel.resolve(brightness);
    }
    if (a.foregroundColor && enabled) foreground = *a.foregroundColor;

    TextStyle label;
    label.fontSize = metrics.fontSize;
    label.letterSpacing = -0.41;
    label.color = foreground;
    IconThemeData icons;
    icons.color = foreground;
    icons.size = metrics.fontSize * 1.2;

    WidgetRef content = make<Align>(a.alignment, a.child, 1.0, 1.0);
    content = make<Padding>(a.padding.value_or(EdgeInsetsGeometry(metrics.padding)), content);
    content = make<DefaultTextStyle>(DefaultTextStyle::Args{.style = label, .child = content});
    content = IconTheme::merge(icons, content);
    auto decoration = std::make_shared<BoxDecoration>();
    decoration->color = fill;
    decoration->borderRadius = a.borderRadius;
    // The ring does not depend on the look, so a plain button without a fill shows it too.
    if (focused_) {
      const Color ring = a.focusColor.value_or(primary.withOpacity(0.80));
      decoration->border = std::make_shared<const Border>(Border::all(ring, 3.5));
    }
    content = make<DecoratedBox>(decoration, content);
    const Size min = a.minSize.value_or(Size{metrics.minSize, metrics.minSize});
    content =
        make<ConstrainedBox>(BoxConstraints(min.width, kInfinity, min.height, kInfinity), content);
    // Linear from 1 at rest to pressedOpacity when fully pressed: with a pressedOpacity of 0.4, a
    // half-run fade gives 1 - 0.6 * 0.5 = 0.7.
    const double opacity = 1.0 - (1.0 - a.pressedOpacity) * fade_->value();
    content = make<Opacity>(opacity, content);

    GestureDetector::Args gestures{.behavior = HitTestBehavior::opaque, .child = content};
    // A disabled button keeps its detector but gets no handlers, so it neither fades nor calls
    // back.
    if (enabled) {
      gestures.onTapDown = [this](const TapDownDetails&) { press(true); };
      gestures.onTapCancel = [this] { press(false); };
      gestures.onTap = [this] {
        // The fade is released before the callback, which may remove this button. The callback is
        // read from the current widget at tap time, since a rebuild may have replaced the one seen
        // by build, and it is copied so that it outlives such a change while it runs.
        press(false);
        if (auto cb = widget().args().onPressed) cb();
      };
      if (a.onLongPress) {
        gestures.longPress.onLongPress = [this] {
          press(false);
          if (auto cb = widget().args().onLongPress) cb();
        };
      }
    }
    WidgetRef child = make<GestureDetector>(std::move(gestures));
    child = make<MouseRegion>(
        MouseRegion::Args{.cursor = cursorFor(a.mouseCursor, enabled), .child = child});
    child = make<Focus>(Focus::Args{
        .child = child,
        .focusNode = a.focusNode,
        .autofocus = a.autofocus,
        .onFocusChange =
            [this](bool has) {
              // A focus change can arrive after the state has left the tree, when setState must
              // not be called.
              if (!mounted()) return;
              setState([&] { focused_ = has; });
              if (auto& cb = widget().args().onFocusChange) cb(has);
            },
        .canRequestFocus = enabled,
        .debugLabel = "CupertinoButton",
    });
    ActionMap actions;
    // Being enabled is not enough here: without an onPressed no action is registered, so the
    // intent is not swallowed by an empty handler.
    if (enabled && a.onPressed) {
      actions.insert(actionFor<ActivateIntent>([this](const ActivateIntent&) {
        if (auto cb = widget().args().onPressed) cb();
      }));
    }
    return make<Actions>(std::move(actions), child);
  }

 private:
  void press(bool down) {
    if (down) {
      fade_->forward();
    } else {
      fade_->reverse();
    }
  }

  AnimationControllerPtr fade_;
  ListenerRegistration listener_;
  bool focused_ = false;
};

}  // namespace

std::unique_ptr<StateBase> CupertinoButton::createState() const {
  return std::make_unique<CupertinoButtonState>();
}

}  // namespace ui
