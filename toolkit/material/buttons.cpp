/*
 * Supplies the default styles that set the button kinds apart; the resolving and drawing happen in
 * the shared core. When the core builds, it asks the widget for its defaults and its component
 * theme, and both are read from the theme around the given context. The defaults start from a
 * small palette of colors and elevations per kind, which one function expands into a full style
 * for Material 3 or 2. The icon factories replace the child with a row and set the flag that later
 * selects the icon paddings.
 */
#include "toolkit/material/buttons.h"

#include "toolkit/material/theme.h"
#include "toolkit/painting/shape_borders.h"

namespace ui {

namespace {

enum class Kind { elevated, filled, tonal, outlined, text };

struct Palette {
  Color background;
  Color foreground;
  // Elevation enabled / hovered (pressed and focused rest at the enabled value).
  double elevation;
  double hoverElevation;
};

Palette paletteFor(Kind kind, const ThemeData& theme) {
  const ColorScheme& cs = theme.colorScheme;
  if (!theme.useMaterial3) {
    switch (kind) {
      case Kind::elevated:
        return {cs.primary(), cs.onPrimary(), 2, 4};
      case Kind::filled:
        return {cs.primary(), cs.onPrimary(), 0, 1};
      case Kind::tonal:
        return {cs.secondaryContainer(), cs.onSecondaryContainer(), 0, 1};
      // Outlined and text buttons, which have no fill and no elevation.
      default:
        return {Color::transparent(), cs.primary(), 0, 0};
    }
  }
  switch (kind) {
    case Kind::elevated:
      return {cs.surfaceContainerLow(), cs.primary(), 1, 3};
    case Kind::filled:
      return {cs.primary(), cs.onPrimary(), 0, 1};
    case Kind::tonal:
      return {cs.secondaryContainer(), cs.onSecondaryContainer(), 0, 1};
    case Kind::outlined:
    case Kind::text:
      return {Color::transparent(), cs.primary(), 0, 0};
  }
  return {};
}

ButtonStyle defaultsFor(Kind kind, const ThemeData& theme, bool iconAndLabel) {
  const ColorScheme& cs = theme.colorScheme;
  const bool m3 = theme.useMaterial3;
  const Palette p = paletteFor(kind, theme);
  // Only kinds with a fill get a grey one when disabled; outlined and text buttons stay
  // transparent.
  const bool container = kind == Kind::elevated || kind == Kind::filled || kind == Kind::tonal;
  const Color disabledContent = cs.onSurface().withOpacity(kDisabledContentOpacity);
  const Color disabledContainer =
      container ? cs.onSurface().withOpacity(kDisabledContainerOpacity) : Color::transparent();

  ButtonStyle s;
  s.textStyle = std::make_shared<const TextStyle>(theme.textTheme.labelLarge);
  s.backgroundColor = enabledOrDisabled(p.background, disabledContainer);
  s.foregroundColor = enabledOrDisabled(p.foreground, disabledContent);
  s.overlayColor = stateLayerOverlay(p.foreground);
  s.shadowColor = cs.shadow();
  const double rest = p.elevation;
  const double hover = p.hoverElevation;
  // Only the Material 2 elevated button rises when pressed, to 8; the others go back to their
  // resting height.
  const double pressed = m3 ? rest : (kind == Kind::elevated ? 8.0 : rest);
  // The first match wins, so disabled beats everything and pressed beats hovered. A Material 3
  // elevated button rests at 1, hovers at 3 and drops to 1 while pressed, even with the pointer on
  // it. In Material 2 it goes 2, 4 and 8, and focus lifts it to 4 like hover.
  s.elevation = WidgetStateProperty<double>::resolveWith(
      [rest, hover, pressed, m3](const WidgetStates& st) -> std::optional<double> {
        if (st.contains(WidgetState::disabled)) return 0.0;
        if (st.contains(WidgetState::pressed)) return pressed;
        if (st.contains(WidgetState::hovered)) return hover;
        if (st.contains(WidgetState::focused)) return m3 ? rest : hover;
        return rest;
      });
  const bool text = kind == Kind::text;
  EdgeInsetsGeometry padding;
  if (m3) {
    // The icon forms take less room on the icon's side, for example 16 before and 24 after. Those
    // insets are directional so that the smaller one follows the icon in right-to-left text.
    padding =
        text ? (iconAndLabel ? EdgeInsetsGeometry(EdgeInsetsDirectional::fromSTEB(12, 0, 16, 0))
                             : EdgeInsetsGeometry(EdgeInsets::symmetric(12, 0)))
             : (iconAndLabel ? EdgeInsetsGeometry(EdgeInsetsDirectional::fromSTEB(16, 0, 24, 0))
                             : EdgeInsetsGeometry(EdgeInsets::symmetric(24, 0)));
  } else {
    padding =
        text ? EdgeInsetsGeometry(EdgeInsets::symmetric(8, 0))
             : (iconAndLabel ? EdgeInsetsGeometry(EdgeInsetsDirectional::fromSTEB(12, 0, 16, 0))
                             : EdgeInsetsGeometry(EdgeInsets::symmetric(16, 0)));
  }
  s.padding = padding;
  // The size before density is applied; the core adjusts the minimum and then holds it within the
  // maximum.
  s.minimumSize = Size{64, m3 ? 40.0 : 36.0};
  s.maximumSize = Size{kInfinity, kInfinity};
  s.iconSize = 18.0;
  // The other kinds leave the side unset, so the core keeps their shape's own border.
  if (kind == Kind::outlined) {
    const Color outline = m3 ? cs.outline() : cs.onSurface().withOpacity(0.12);
    const Color focusedOutline = m3 ? cs.primary() : outline;
    const Color disabledOutline = cs.onSurface().withOpacity(kDisabledContainerOpacity);
    // Colors are captured by value because the property is resolved after this function has
    // returned. Disabled is tested before focused, so a disabled button that still has focus shows
    // the disabled outline. In Material 2 focus does not change the outline.
    s.side = WidgetStateProperty<BorderSide>::resolveWith(
        [=](const WidgetStates& st) -> std::optional<BorderSide> {
          Color c = outline;
          if (st.contains(WidgetState::disabled)) {
            c = disabledOutline;
          } else if (st.contains(WidgetState::focused)) {
            c = focusedOutline;
          }
          return BorderSide{.color = c, .width = 1.0};
        });
  }
  if (m3) {
    s.shape = ShapeBorderPtr(std::make_shared<const StadiumBorder>());
  } else {
    s.shape = ShapeBorderPtr(std::make_shared<const RoundedRectangleBorder>(
        BorderSide::none(), BorderRadius::circular(4)));
  }
  s.mouseCursor = buttonMouseCursor();
  s.visualDensity = VisualDensity::standard();
  s.alignment = AlignmentGeometry(Alignment::center());
  s.animationDuration = Duration(std::chrono::milliseconds(200));
  s.enableFeedback = true;
  return s;
}

// Any child already in the arguments is replaced by the row. The flag has to be set along with it,
// since the defaults choose their padding by the flag and do not look at the child.
template <class B>
std::shared_ptr<const B> withIcon(ButtonStyleButton::Args args, WidgetRef icon, WidgetRef label) {
  args.iconAndLabel = true;
  args.child = ButtonStyleButton::iconAndLabelRow(std::move(icon), std::move(label));
  return make<B>(std::move(args));
}

}  // namespace

WidgetStateProperty<MouseCursorName> buttonMouseCursor() {
  // The type is spelled out because the two literals would otherwise make it a property of const
  // char*.
  return enabledOrDisabled<MouseCursorName>("click", "basic");
}

std::shared_ptr<const ElevatedButton> ElevatedButton::icon(Args args, WidgetRef icon,
                                                           WidgetRef label) {
  return withIcon<ElevatedButton>(std::move(args), std::move(icon), std::move(label));
}
ButtonStyle ElevatedButton::defaultStyleOf(BuildContext& context) const {
  return defaultsFor(Kind::elevated, Theme::of(context), args().iconAndLabel);
}
std::optional<ButtonStyle> ElevatedButton::themeStyleOf(BuildContext& context) const {
  return Theme::of(context).elevatedButtonTheme.style;
}

// Does the work of withIcon itself, as that helper has no way to pass the tonal choice to the
// constructor.
std::shared_ptr<const FilledButton> FilledButton::icon(Args args, WidgetRef icon, WidgetRef label,
                                                       bool tonal) {
  args.iconAndLabel = true;
  args.child = iconAndLabelRow(std::move(icon), std::move(label));
  return make<FilledButton>(std::move(args), tonal);
}
ButtonStyle FilledButton::defaultStyleOf(BuildContext& context) const {
  return defaultsFor(tonal_ ? Kind::tonal : Kind::filled, Theme::of(context), args().iconAndLabel);
}
// Filled and tonal buttons share this one component theme, so a background set there applies to
// both.
std::optional<ButtonStyle> FilledButton::themeStyleOf(BuildContext& context) const {
  return Theme::of(context).filledButtonTheme.style;
}

std::shared_ptr<const OutlinedButton> OutlinedButton::icon(Args args, WidgetRef icon,
                                                           WidgetRef label) {
  return withIcon<OutlinedButton>(std::move(args), std::move(icon), std::move(label));
}
ButtonStyle OutlinedButton::defaultStyleOf(BuildContext& context) const {
  return defaultsFor(Kind::outlined, Theme::of(context), args().iconAndLabel);
}
std::optional<ButtonStyle> OutlinedButton::themeStyleOf(BuildContext& context) const {
  return Theme::of(context).outlinedButtonTheme.style;
}

std::shared_ptr<const TextButton> TextButton::icon(Args args, WidgetRef icon, WidgetRef label) {
  return withIcon<TextButton>(std::move(args), std::move(icon), std::move(label));
}
// The flag matters here too: a Material 3 text button has 12 on both sides, but 12 and 16 with an
// icon.
ButtonStyle TextButton::defaultStyleOf(BuildContext& context) const {
  return defaultsFor(Kind::text, Theme::of(context), args().iconAndLabel);
}
std::optional<ButtonStyle> TextButton::themeStyleOf(BuildContext& context) const {
  return Theme::of(context).textButtonTheme.style;
}

}  // namespace ui
