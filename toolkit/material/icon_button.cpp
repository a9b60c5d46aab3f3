/*
 * Configures ButtonStyleButton as an icon button. IconButton::build gathers the loose arguments
 * into one style, combines it with an explicit `style` and picks the icon to show. IconButtonCore
 * then supplies the two other style sources on request: the theme's style and the variant's
 * defaults. State-dependent fields are resolvers that choose among colors fixed when the style was
 * built, using the button's current states.
 */
#include "toolkit/material/icon_button.h"

#include "toolkit/material/buttons.h"
#include "toolkit/material/theme.h"
#include "toolkit/painting/shape_borders.h"

namespace ui {

namespace {

// The core with the icon button's defaults; the variant picks them.
class IconButtonCore : public ButtonStyleButton {
 public:
  IconButtonCore(Args args, IconButtonVariant variant)
      : ButtonStyleButton(std::move(args)), variant_(variant) {}
  ButtonStyle defaultStyleOf(BuildContext& context) const override {
    // Passes whether isSelected is set, not its value: an unselected toggle is still a toggle, and
    // a filled one then starts from the muted look.
    return IconButton::defaultStyle(Theme::of(context), variant_, args().isSelected.has_value());
  }
  std::optional<ButtonStyle> themeStyleOf(BuildContext& context) const override {
    return Theme::of(context).iconButtonTheme.style;
  }

 private:
  IconButtonVariant variant_;
};

// The colors of one selection state; the foreground also tints the state layer.
struct Look {
  Color background;
  Color foreground;
};

}  // namespace

ButtonStyle IconButton::defaultStyle(const ThemeData& theme, IconButtonVariant variant,
                                     bool toggle) {
  const ColorScheme& cs = theme.colorScheme;
  const Color disabledContent = cs.onSurface().withOpacity(kDisabledContentOpacity);
  const Color disabledContainer = cs.onSurface().withOpacity(kDisabledContainerOpacity);
  // The starting values are those of the standard variant. The outlined one keeps `plain` and
  // replaces only `selected`.
  Look plain{Color::transparent(), cs.onSurfaceVariant()};
  Look selected{Color::transparent(), cs.primary()};
  // Marks the variants that have a fill even when unselected; it decides whether they keep one
  // when disabled.
  bool container = false;
  switch (variant) {
    case IconButtonVariant::standard:
      if (!theme.useMaterial3) plain.foreground = cs.onSurface();
      break;
    case IconButtonVariant::filled:
      container = true;
      // A toggle needs its two states to differ, so the unselected one gets a neutral surface. A
      // button that is no toggle has only this look and takes the full color.
      plain = toggle ? Look{cs.surfaceContainerHighest(), cs.primary()}
                     : Look{cs.primary(), cs.onPrimary()};
      selected = {cs.primary(), cs.onPrimary()};
      break;
    case IconButtonVariant::filledTonal:
      container = true;
      plain = toggle ? Look{cs.surfaceContainerHighest(), cs.onSurfaceVariant()}
                     : Look{cs.secondaryContainer(), cs.onSecondaryContainer()};
      selected = {cs.secondaryContainer(), cs.onSecondaryContainer()};
      break;
    case IconButtonVariant::outlined:
      selected = {cs.inverseSurface(), cs.onInverseSurface()};
      break;
  }
  const bool outlined = variant == IconButtonVariant::outlined;

  ButtonStyle s;
  // The resolvers capture plain color values, so the returned style does not depend on the theme
  // reference staying alive.
  s.backgroundColor =
      WidgetStateProperty<Color>::resolveWith([=](const WidgetStates& st) -> std::optional<Color> {
        const bool on = st.contains(WidgetState::selected);
        if (st.contains(WidgetState::disabled)) {
          // An outlined button has a fill only while selected, so only then does it get the
          // disabled fill.
          return container || (outlined && on) ? disabledContainer : Color::transparent();
        }
        return on ? selected.background : plain.background;
      });
  s.foregroundColor =
      WidgetStateProperty<Color>::resolveWith([=](const WidgetStates& st) -> std::optional<Color> {
        // Disabled is tested before selected, so a disabled toggle has the same icon color in both
        // positions.
        if (st.contains(WidgetState::disabled)) return disabledContent;
        return st.contains(WidgetState::selected) ? selected.foreground : plain.foreground;
      });
  // The state layer takes the icon's color of the state.
  s.overlayColor =
      WidgetStateProperty<Color>::resolveWith([=](const WidgetStates& st) -> std::optional<Color> {
        const Color base =
            st.contains(WidgetState::selected) ? selected.foreground : plain.foreground;
        // Several states usually hold at once, as a pressed button is often hovered too, so the
        // order sets the priority: press, hover, focus.
        if (st.contains(WidgetState::pressed)) return base.withOpacity(kPressedOpacity);
        if (st.contains(WidgetState::hovered)) return base.withOpacity(kHoverOpacity);
        if (st.contains(WidgetState::focused)) return base.withOpacity(kFocusOpacity);
        return std::nullopt;
      });
  if (outlined) {
    const Color outline = cs.outline();
    s.side = WidgetStateProperty<BorderSide>::resolveWith(
        [=](const WidgetStates& st) -> std::optional<BorderSide> {
          // Selection replaces the border with a fill. It is tested before disabled, so a selected
          // button stays borderless when disabled.
          if (st.contains(WidgetState::selected)) return BorderSide::none();
          return BorderSide{
              .color = st.contains(WidgetState::disabled) ? disabledContainer : outline,
              .width = 1.0};
        });
  }
  s.shadowColor = Color::transparent();
  s.elevation = 0.0;
  // Padding of 8 on both sides of a 24 icon gives 40, which matches the minimum size below.
  s.padding = EdgeInsetsGeometry(EdgeInsets::all(8));
  s.minimumSize = Size{40, 40};
  s.maximumSize = Size{kInfinity, kInfinity};
  s.iconSize = 24.0;
  // On a square box, such as the minimum of 40 by 40, a stadium is a circle.
  s.shape = ShapeBorderPtr(std::make_shared<const StadiumBorder>());
  s.mouseCursor = buttonMouseCursor();
  s.visualDensity = VisualDensity::standard();
  s.alignment = AlignmentGeometry(Alignment::center());
  s.animationDuration = Duration(std::chrono::milliseconds(200));
  s.enableFeedback = true;
  return s;
}

WidgetRef IconButton::build(BuildContext&) const {
  const Args& a = args_;
  // The loose arguments as a style.
  ButtonStyle loose;
  // The resolver is set only if one of its colors was given; otherwise the field stays unset and
  // leaves the choice to the other styles.
  if (a.color || a.selectedColor || a.disabledColor) {
    auto color = a.color, selected = a.selectedColor, disabled = a.disabledColor;
    loose.foregroundColor = WidgetStateProperty<Color>::resolveWith(
        [=](const WidgetStates& st) -> std::optional<Color> {
          // An absent disabledColor yields no color here instead of falling back to `color`. An
          // absent selectedColor does fall back to it.
          if (st.contains(WidgetState::disabled)) return disabled;
          if (st.contains(WidgetState::selected) && selected) return selected;
          return color;
        });
  }
  if (a.hoverColor || a.focusColor || a.highlightColor || a.splashColor || a.color) {
    auto hover = a.hoverColor, focus = a.focusColor, color = a.color;
    // splashColor wins over highlightColor; both describe the pressed state.
    auto press = a.splashColor ? a.splashColor : a.highlightColor;
    loose.overlayColor = WidgetStateProperty<Color>::resolveWith(
        [=](const WidgetStates& st) -> std::optional<Color> {
          // The strongest state decides alone. With only hoverColor set, a button both pressed and
          // hovered gets no overlay from here, because the hover branch is not reached.
          if (st.contains(WidgetState::pressed)) {
            if (press) return press;
            if (color) return color->withOpacity(kPressedOpacity);
          } else if (st.contains(WidgetState::hovered)) {
            if (hover) return hover;
            if (color) return color->withOpacity(kHoverOpacity);
          } else if (st.contains(WidgetState::focused)) {
            if (focus) return focus;
            if (color) return color->withOpacity(kFocusOpacity);
          }
          return std::nullopt;
        });
  }
  if (a.iconSize) loose.iconSize = *a.iconSize;
  if (a.padding) loose.padding = *a.padding;
  if (a.alignment) loose.alignment = *a.alignment;
  if (a.constraints) {
    // Both limits are taken from the constraints, so giving only a minimum also sets the maximum
    // to whatever the constraints hold.
    loose.minimumSize = Size{a.constraints->minWidth, a.constraints->minHeight};
    loose.maximumSize = Size{a.constraints->maxWidth, a.constraints->maxHeight};
  }
  if (a.enableFeedback) loose.enableFeedback = *a.enableFeedback;
  if (a.mouseCursor) loose.mouseCursor = *a.mouseCursor;
  const ButtonStyle style = a.style ? loose.merge(*a.style) : loose;

  // An unset isSelected counts as unselected for the icon. The optional itself is passed on below,
  // so the core can still tell a toggle from a plain button.
  const bool selected = a.isSelected.value_or(false);
  WidgetRef child = selected && a.selectedIcon ? a.selectedIcon : a.icon;
  return make<IconButtonCore>(
      ButtonStyleButton::Args{
          .onPressed = a.onPressed,
          .onLongPress = a.onLongPress,
          .onHover = a.onHover,
          .onFocusChange = a.onFocusChange,
          .style = style,
          .focusNode = a.focusNode,
          .autofocus = a.autofocus,
          .isSelected = a.isSelected,
          .states = a.states,
          .child = child,
      },
      a.variant);
}

}  // namespace ui
