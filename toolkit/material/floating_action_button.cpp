/*
 * Builds a floating action button by settling every visual value up front and handing the result
 * to the shared button core as its default style. Each value is taken from the widget if set
 * there, then from the theme, then from a default that depends on the Material version and the
 * size. State-dependent values become functions the core can call with the current states. The
 * extended form differs in its constraints, padding and content, and a hero tag wraps the finished
 * button.
 */
#include "toolkit/material/floating_action_button.h"

#include "toolkit/material/buttons.h"
#include "toolkit/material/theme.h"
#include "toolkit/painting/shape_borders.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/hero.h"

namespace ui {

namespace {

// Carries a ready-made style into the button core. Its theme style is empty because the theme's
// values were already merged into the defaults, with the widget's own values ahead of them.
class FloatingActionButtonCore : public ButtonStyleButton {
 public:
  FloatingActionButtonCore(Args args, ButtonStyle defaults)
      : ButtonStyleButton(std::move(args)), defaults_(std::move(defaults)) {}
  ButtonStyle defaultStyleOf(BuildContext&) const override { return defaults_; }
  std::optional<ButtonStyle> themeStyleOf(BuildContext&) const override { return std::nullopt; }

 private:
  ButtonStyle defaults_;
};

template <class T>
std::optional<T> firstOf(const std::optional<T>& a, const std::optional<T>& b) {
  // Keeps the result optional, unlike value_or, so the overlay code can still tell that neither
  // source set a color.
  return a ? a : b;
}

}  // namespace

WidgetRef FloatingActionButton::build(BuildContext& context) const {
  const ThemeData& theme = Theme::of(context);
  const FloatingActionButtonThemeData& ft = theme.floatingActionButtonTheme;
  const ColorScheme& cs = theme.colorScheme;
  const Args& a = args_;
  const bool m3 = theme.useMaterial3;
  const bool extended = a.size == FloatingActionButtonSize::extended;

  const Color background = a.backgroundColor.value_or(
      ft.backgroundColor.value_or(m3 ? cs.primaryContainer() : cs.secondary()));
  const Color foreground = a.foregroundColor.value_or(
      ft.foregroundColor.value_or(m3 ? cs.onPrimaryContainer() : cs.onSecondary()));
  const double rest = a.elevation.value_or(ft.elevation.value_or(6.0));
  // Falls back to the resolved resting elevation, so setting only `elevation` to 2 gives 2 when
  // focused or disabled too. In Material 3, hover and press keep their own defaults of 8 and 6.
  const double focus = a.focusElevation.value_or(ft.focusElevation.value_or(rest));
  const double hover = a.hoverElevation.value_or(ft.hoverElevation.value_or(m3 ? 8.0 : rest));
  const double pressed =
      a.highlightElevation.value_or(ft.highlightElevation.value_or(m3 ? 6.0 : 12.0));
  const double disabled = a.disabledElevation.value_or(ft.disabledElevation.value_or(rest));
  const std::optional<Color> hoverColor = firstOf(a.hoverColor, ft.hoverColor);
  const std::optional<Color> focusColor = firstOf(a.focusColor, ft.focusColor);
  const std::optional<Color> splashColor = firstOf(a.splashColor, ft.splashColor);

  // Regular and extended share these starting values; small keeps the 24 icon.
  double side = 56, radius = 16, iconSize = 24;
  switch (a.size) {
    case FloatingActionButtonSize::small:
      side = 40;
      radius = 12;
      break;
    case FloatingActionButtonSize::large:
      side = 96;
      radius = 28;
      iconSize = 36;
      break;
    default:
      break;
  }
  // A null shape held by the theme counts as unset and leads to the default below.
  ShapeBorderPtr shape = a.shape ? a.shape : ft.shape.value_or(nullptr);
  if (!shape) {
    shape = m3 ? ShapeBorderPtr(std::make_shared<const RoundedRectangleBorder>(
                     BorderSide::none(), BorderRadius::circular(radius)))
               : ShapeBorderPtr(extended ? ShapeBorderPtr(std::make_shared<const StadiumBorder>())
                                         : std::make_shared<const CircleBorder>());
  }

  ButtonStyle s;
  s.backgroundColor = background;
  s.foregroundColor = foreground;
  s.shadowColor = cs.shadow();
  s.elevation = WidgetStateProperty<double>::resolveWith(
      [=](const WidgetStates& st) -> std::optional<double> {
        if (st.contains(WidgetState::disabled)) return disabled;
        if (st.contains(WidgetState::pressed)) return pressed;
        if (st.contains(WidgetState::hovered)) return hover;
        if (st.contains(WidgetState::focused)) return focus;
        return rest;
      });
  s.overlayColor =
      WidgetStateProperty<Color>::resolveWith([=](const WidgetStates& st) -> std::optional<Color> {
        if (st.contains(WidgetState::pressed)) {
          // Without an explicit color, the overlay is the foreground color at the opacity for that
          // state.
          return splashColor.value_or(foreground.withOpacity(kPressedOpacity));
        }
        if (st.contains(WidgetState::hovered)) {
          return hoverColor.value_or(foreground.withOpacity(kHoverOpacity));
        }
        if (st.contains(WidgetState::focused)) {
          return focusColor.value_or(foreground.withOpacity(kFocusOpacity));
        }
        return std::nullopt;
      });
  s.shape = shape;
  // A theme icon size applies to every form, replacing even the 36 of the large one.
  s.iconSize = ft.iconSize.value_or(iconSize);
  s.textStyle =
      ft.textStyle.value_or(std::make_shared<const TextStyle>(theme.textTheme.labelLarge));
  s.visualDensity = VisualDensity::standard();
  s.enableFeedback = a.enableFeedback.value_or(ft.enableFeedback.value_or(true));
  if (a.mouseCursor) {
    s.mouseCursor = *a.mouseCursor;
  } else if (ft.mouseCursor) {
    s.mouseCursor = *ft.mouseCursor;
  } else {
    s.mouseCursor = buttonMouseCursor();
  }

  WidgetRef child = a.child;
  if (extended) {
    // By default the extended form is at least 80 wide, grows without limit with its content, and
    // stays exactly 56 high.
    const BoxConstraints limits =
        ft.extendedSizeConstraints.value_or(BoxConstraints(80, kInfinity, 56, 56));
    s.minimumSize = Size{limits.minWidth, limits.minHeight};
    s.maximumSize = Size{limits.maxWidth, limits.maxHeight};
    const double gap = ft.iconLabelSpacing.value_or(m3 ? 12.0 : 8.0);
    if (a.child && a.label) {
      // The end padding is larger than the start, where the icon sits; being directional, it swaps
      // sides in right-to-left text.
      s.padding = ft.extendedPadding.value_or(EdgeInsetsDirectional::fromSTEB(16, 0, 20, 0));
      child = iconLabelRow(a.child, a.label, gap);
    } else {
      s.padding = ft.extendedPadding.value_or(EdgeInsets::symmetric(20, 0));
      // With only one of label and icon there is no row and no gap.
      child = a.label ? a.label : a.child;
    }
  } else {
    // Tight constraints make minimum and maximum equal, so a large button is exactly 96 by 96
    // whatever its child. The label is not used in these forms.
    const BoxConstraints limits =
        ft.sizeConstraints.value_or(BoxConstraints::tight(Size{side, side}));
    s.minimumSize = Size{limits.minWidth, limits.minHeight};
    s.maximumSize = Size{limits.maxWidth, limits.maxHeight};
    s.padding = EdgeInsetsGeometry(EdgeInsets::zero());
  }

  WidgetRef button = make<FloatingActionButtonCore>(
      ButtonStyleButton::Args{
          .onPressed = a.onPressed,
          .focusNode = a.focusNode,
          .autofocus = a.autofocus,
          .clipBehavior = a.clipBehavior,
          .states = a.states,
          .child = child,
      },
      std::move(s));
  // Wraps the whole button, so its surface takes part in the transition along with its content.
  if (a.heroTag) button = make<Hero>(Hero::Args{.tag = *a.heroTag, .child = button});
  return button;
}

}  // namespace ui
