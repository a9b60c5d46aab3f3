/*
 * Draws a Material text field's container, border, label, hint, affixes, icons and supporting text
 * around an input widget. A build first fills the decoration's gaps from the theme, then reduces
 * the field to focused, hovered, enabled and error flags, which pick the default colors and
 * borders, while a separate geometry step derives the padding and the label's two positions. One
 * controller value, 0 for a resting label and 1 for a floating one, drives the label's place, size
 * and color, the affixes' opacity and the outline's gap. The painter measures the label through a
 * global key shared with the build, so the label must be laid out before the container is painted.
 */
#include "toolkit/material/input_decorator.h"

#include <algorithm>
#include <cmath>

#include "toolkit/animation/animation_controller.h"
#include "toolkit/material/theme.h"
#include "toolkit/painting/canvas.h"
#include "toolkit/painting/path.h"
#include "toolkit/rendering/custom_paint.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/icon_theme.h"
#include "toolkit/widgets/layout_builder.h"
#include "toolkit/widgets/stack.h"
#include "toolkit/widgets/text.h"
#include "toolkit/widgets/ticker_provider.h"

namespace ui {

// -- The border ---------------------------------------------------------------------------

void InputBorder::paint(Canvas& canvas, const Rect& rect, double gapStart, double gapExtent,
                        double gapPercentage) const {
  if (paintsNothing()) return;
  const Paint paint = side.toPaint();
  // With a width of 2 and a bottom of 56, the line is centered on 55 and covers 54 to 56.
  if (kind == InputBorderKind::underline) {
    // Drawn inside the container so that the fill never shows below the line.
    const double y = rect.bottom - side.width / 2;
    canvas.drawLine({rect.left, y}, {rect.right, y}, paint);
    return;
  }
  // A stroke extends half its width to either side of its path, so the path is moved inwards by
  // that half to keep the outer edge on the container's edge.
  const Rect inner = rect.deflate(side.width / 2);
  const RRect shape = borderRadius.toRRect(inner);
  // The gap grows with the label's progress; at 0 the plain closed outline is drawn and no clip is
  // needed.
  const double extent = gapExtent * gapPercentage;
  if (extent <= 0) {
    canvas.drawRRect(shape, paint);
    return;
  }
  // The label's gap: the outline is clipped out over the top edge where the label sits.
  // An even-odd clip of the outline's own neighbourhood and the gap, so that it does not
  // depend on the extent of the clip already in force.
  canvas.save();
  // Centers the partial gap within the full one, so that it opens from its middle to both sides.
  // With gapStart 12, gapExtent 80 and a percentage of 0.5, the extent is 40 and the gap starts 12
  // + 20 = 32 from the left edge.
  const double start = rect.left + gapStart + (gapExtent - extent) / 2;
  Path clip;
  clip.fillType = PathFillType::evenOdd;
  // Under the even-odd rule, points inside this rect alone are kept, while points also inside the
  // gap rect are covered twice and drop out. The inflation leaves room for the whole stroke, and
  // the gap rect reaches one unit past the stroke on both sides of the top edge.
  clip.addRect(rect.inflate(side.width + 1));
  clip.addRect(Rect::fromLTWH(start, rect.top - side.width - 1, extent, side.width * 2 + 2));
  canvas.clipPath(clip);
  canvas.drawRRect(shape, paint);
  canvas.restore();
}

// Borders of different kinds have no shape in between, so the result switches from one to the
// other at the halfway point; borders of the same kind blend side, corners and gap padding.
InputBorder InputBorder::lerp(const InputBorder& a, const InputBorder& b, double t) {
  if (a.kind != b.kind) return t < 0.5 ? a : b;
  InputBorder out = a;
  out.side = BorderSide::lerp(a.side, b.side, t);
  out.borderRadius = BorderRadius::lerp(a.borderRadius, b.borderRadius, t);
  out.gapPadding = a.gapPadding + (b.gapPadding - a.gapPadding) * t;
  return out;
}

// -- Defaults -----------------------------------------------------------------------------

InputDecoration InputDecoration::applyDefaults(const InputDecorationThemeData& t) const {
  // Works on a copy, so the widget's own decoration stays as given. A field the decoration sets
  // wins over the theme's.
  InputDecoration d = *this;
  // A theme style is an optional reference that may itself be null, hence two tests before the
  // double dereference. Styles aren't merged here: a decoration with its own style takes nothing
  // from the theme's style for that field.
  auto style = [](std::optional<TextStyle>& field, const std::optional<TextStyleRef>& theme) {
    if (!field && theme && *theme) field = **theme;
  };
  auto value = [](auto& field, const auto& theme) {
    if (!field && theme) field = *theme;
  };
  style(d.labelStyle, t.labelStyle);
  style(d.floatingLabelStyle, t.floatingLabelStyle);
  style(d.helperStyle, t.helperStyle);
  style(d.hintStyle, t.hintStyle);
  style(d.errorStyle, t.errorStyle);
  style(d.counterStyle, t.counterStyle);
  style(d.prefixStyle, t.prefixStyle);
  style(d.suffixStyle, t.suffixStyle);
  value(d.helperMaxLines, t.helperMaxLines);
  value(d.errorMaxLines, t.errorMaxLines);
  value(d.isDense, t.isDense);
  value(d.contentPadding, t.contentPadding);
  value(d.isCollapsed, t.isCollapsed);
  value(d.filled, t.filled);
  value(d.fillColor, t.fillColor);
  value(d.focusColor, t.focusColor);
  value(d.hoverColor, t.hoverColor);
  value(d.iconColor, t.iconColor);
  value(d.prefixIconColor, t.prefixIconColor);
  value(d.suffixIconColor, t.suffixIconColor);
  value(d.border, t.border);
  value(d.enabledBorder, t.enabledBorder);
  value(d.focusedBorder, t.focusedBorder);
  value(d.errorBorder, t.errorBorder);
  value(d.focusedErrorBorder, t.focusedErrorBorder);
  value(d.disabledBorder, t.disabledBorder);
  value(d.alignLabelWithHint, t.alignLabelWithHint);
  value(d.constraints, t.constraints);
  return d;
}

// The order of the tests is the priority: disabled beats error, error beats focus and focus beats
// hover. Under an error, focus still shows, but only as a width of 2 instead of 1. resolveBorder
// chooses among the decoration's own borders in the same order.
BorderSide InputDecoratorDefaults::borderSide(const ThemeData& theme, InputBorderKind kind,
                                              const InputDecoratorState& s) {
  const ColorScheme& cs = theme.colorScheme;
  if (kind == InputBorderKind::none) return BorderSide::none();
  const bool outline = kind == InputBorderKind::outline;
  if (!s.enabled) {
    return {cs.onSurface().withOpacity(outline ? 0.12 : 0.38), 1.0};
  }
  if (s.error) return {cs.error(), s.focused ? 2.0 : 1.0};
  if (s.focused) return {cs.primary(), 2.0};
  if (s.hovered) return {cs.onSurface(), 1.0};
  return {outline ? cs.outline() : cs.onSurfaceVariant(), 1.0};
}

// Focus colors the label only in its floating form. The build asks for both forms with the same
// state and blends them, so a focused label turns to the primary color on its way up. An error
// gives the same color at both ends.
Color InputDecoratorDefaults::labelColor(const ThemeData& theme, const InputDecoratorState& s,
                                         bool floating) {
  const ColorScheme& cs = theme.colorScheme;
  if (!s.enabled) return cs.onSurface().withOpacity(0.38);
  if (s.error) return cs.error();
  if (floating && s.focused) return cs.primary();
  if (s.hovered) return cs.onSurface();
  return cs.onSurfaceVariant();
}

Color InputDecoratorDefaults::fillColor(const ThemeData& theme, const InputDecoratorState& s) {
  const ColorScheme& cs = theme.colorScheme;
  return s.enabled ? cs.surfaceContainerHighest() : cs.onSurface().withOpacity(0.04);
}

// Disabled comes before error, so a disabled field with an error keeps its supporting text dimmed.
Color InputDecoratorDefaults::supportingColor(const ThemeData& theme,
                                              const InputDecoratorState& s) {
  const ColorScheme& cs = theme.colorScheme;
  if (!s.enabled) return cs.onSurface().withOpacity(0.38);
  return s.error ? cs.error() : cs.onSurfaceVariant();
}

// The build also uses this color for the hint and for prefix and suffix texts, so a change here
// reaches more than the icons.
Color InputDecoratorDefaults::iconColor(const ThemeData& theme, const InputDecoratorState& s) {
  const ColorScheme& cs = theme.colorScheme;
  return s.enabled ? cs.onSurfaceVariant() : cs.onSurface().withOpacity(0.38);
}

Color InputDecoratorDefaults::inputColor(const ThemeData& theme, const InputDecoratorState& s) {
  const ColorScheme& cs = theme.colorScheme;
  return s.enabled ? cs.onSurface() : cs.onSurface().withOpacity(0.38);
}

// -- Geometry -----------------------------------------------------------------------------

namespace {

bool isCollapsed(const InputDecoration& d) {
  return d.isCollapsed.value_or(false);
}
bool isDense(const InputDecoration& d) {
  return d.isDense.value_or(false);
}
bool isFilled(const InputDecoration& d) {
  return d.filled.value_or(false);
}
// Collapsing wins over a border set on the decoration. An unset border means an underline.
InputBorder generalBorder(const InputDecoration& d) {
  if (isCollapsed(d)) return InputBorder::none();
  return d.border.value_or(InputBorder::underline());
}

// A size of 16 with a height of 1.5 gives 24; without a height it gives 16 * 1.2 = 19.2.
double lineHeight(const TextStyle& style) {
  // Without a line height of its own a line is about 1.2 of the size (the fonts we ship).
  return style.effectiveFontSize() * style.height.value_or(1.2);
}

}  // namespace

// Computes the padding and the label's two tops, measured from the container's top edge. A filled
// field with a label and a 24 high line gets a padding of 24 above and 8 below, 56 in all; the
// label rests at (24 + 8) / 2 = 16, which centers it, and floats at 24 - 16 = 8.
InputDecoratorLayout InputDecoratorLayout::resolve(const InputDecoration& d,
                                                   double inputLineHeight) {
  InputDecoratorLayout out;
  // A collapsed field has only the padding it was given, and both label tops coincide, so nothing
  // would move.
  if (isCollapsed(d)) {
    out.contentPadding = d.contentPadding.value_or(EdgeInsets{});
    out.labelRestingTop = out.labelFloatingTop = out.contentPadding.top;
    return out;
  }
  const bool dense = isDense(d);
  const InputBorder border = generalBorder(d);
  const bool outline = border.isOutline();
  // Material 3: 16 around the input of an outlined field (12 when dense); a filled or
  // underlined field with a label keeps a band above the input for the floating label.
  EdgeInsets padding;
  if (outline) {
    const double v = dense ? 12 : 16;
    padding = EdgeInsets::fromLTRB(16, v, 16, v);
  } else {
    // Without a fill there is no visible side edge to keep away from, so the text starts flush
    // with the underline.
    const double h = isFilled(d) ? 16 : 0;
    // With or without a label the vertical padding adds up to the same height, 32 or 24 when
    // dense; the label only shifts the input down to make room for its band.
    if (d.hasLabel()) {
      padding = dense ? EdgeInsets::fromLTRB(h, 20, h, 4) : EdgeInsets::fromLTRB(h, 24, h, 8);
    } else {
      const double v = dense ? 12 : 16;
      padding = EdgeInsets::fromLTRB(h, v, h, v);
    }
  }
  // A padding set by the decoration or the theme replaces the default as a whole, and the label
  // positions below follow from it.
  out.contentPadding = d.contentPadding.value_or(padding);
  // A one-line field's resting label is centered in the container, where the input of a
  // field without a label would be.
  out.labelRestingTop =
      outline ? out.contentPadding.top : (out.contentPadding.top + out.contentPadding.bottom) / 2;
  const double floatingLine = inputLineHeight * kFloatingLabelScale;
  // On an outline the top is negative by half the shrunken line, which centers the label on the
  // container's top edge. Otherwise the label sits 16 above the input's top, but not above the
  // container: a top padding of 12 gives 0, not -4.
  out.labelFloatingTop = outline ? -floatingLine / 2 : std::max(0.0, out.contentPadding.top - 16);
  return out;
}

// -- The decorator ------------------------------------------------------------------------

namespace {

// The fill and the border behind the container, with the outline's gap for the label.
class DecorationPainter : public CustomPainter {
 public:
  // `gapStart` is the left edge of the floated label, without the gap's padding. A null `labelKey`
  // stands for no label and leaves the outline closed.
  DecorationPainter(InputBorder border, std::optional<Color> fill,
                    std::shared_ptr<const GlobalKey> labelKey, double gapStart, double t)
      : border_(border), fill_(fill), labelKey_(std::move(labelKey)), gapStart_(gapStart), t_(t) {}

  void paint(Canvas& canvas, Size size) override {
    const Rect rect = Rect::fromLTWH(0, 0, size.width, size.height);
    // The fill goes first so that the border's stroke lies on top of it.
    if (fill_ && fill_->alpha8() > 0) {
      BorderRadius radius = border_.borderRadius;
      if (border_.kind == InputBorderKind::none) radius = BorderRadius::zero();
      if (border_.kind == InputBorderKind::underline) {
        // The underline runs the full width, so the fill's lower corners are square to meet its
        // ends.
        radius.bottomLeft = radius.bottomRight = Radius{};
      }
      canvas.drawRRect(radius.toRRect(rect), Paint(*fill_));
    }
    double gapExtent = 0;
    if (border_.isOutline() && labelKey_) {
      // The label is laid out by now: the gap is as wide as it is once floated.
      if (BuildContext* label = labelKey_->currentContext()) {
        // The key sits below the label's scale transform, so this size is the unscaled one and has
        // to be scaled here. The width doesn't depend on the label's progress; `t_` opens the gap
        // when the border is painted.
        auto* box = dynamic_cast<RenderBox*>(label->findRenderObject());
        if (box && box->hasSize() && box->size().width > 0) {
          gapExtent = box->size().width * InputDecoratorLayout::kFloatingLabelScale +
                      2 * border_.gapPadding;
        }
      }
    }
    // Moves the gap left by its padding to leave equal room on both sides of the label: for a
    // label at 16 and a padding of 4, the gap begins at 12.
    border_.paint(canvas, rect, gapStart_ - border_.gapPadding, gapExtent, t_);
  }
  // The cast relies on the old painter being of this class, which holds as the build creates no
  // other for the container.
  bool shouldRepaint(const CustomPainter& old) const override {
    const auto& o = static_cast<const DecorationPainter&>(old);
    // The label's width is read when painting; a label that changed comes with a rebuild.
    return !(o.border_ == border_ && o.fill_ == fill_ && o.gapStart_ == gapStart_ && o.t_ == t_ &&
             o.labelKey_ == labelKey_);
  }

 private:
  InputBorder border_;
  std::optional<Color> fill_;
  std::shared_ptr<const GlobalKey> labelKey_;
  double gapStart_;
  double t_;
};

// A given widget takes precedence over the text and gets the style as its default. Null means that
// neither was given, and callers test for it to leave the slot out.
WidgetRef textOr(const WidgetRef& widget, const std::optional<std::string>& text,
                 const TextStyle& style, std::optional<int> maxLines) {
  if (widget)
    return make<DefaultTextStyle>(
        DefaultTextStyle::Args{.style = style, .maxLines = maxLines, .child = widget});
  if (!text) return nullptr;
  return make<Text>(
      *text, Text::Args{.style = style, .overflow = TextOverflow::ellipsis, .maxLines = maxLines});
}

// Keeps what must outlive a rebuild: the label's animation and the key by which the painter finds
// the label.
class InputDecoratorStateImpl : public SingleTickerProviderState<InputDecorator> {
 public:
  void initState() override {
    controller_ = AnimationController::create(
        {.duration = InputDecorator::kTransitionDuration, .vsync = this});
    // A field that starts with focus or content shows its label floating at once, without a
    // transition. The value is set before the listener is added, so it doesn't trigger a setState
    // during initialization.
    if (floats()) controller_->setValue(1.0);
    controller_->addListener([this] { setState(); });
  }

  // The controller's value already tells where the label is, so the old widget isn't needed. A
  // change in mid-transition heads for the new target, and a label already there is left alone.
  void didUpdateWidget(const InputDecorator&) override {
    const double target = floats() ? 1.0 : 0.0;
    if (controller_->value() != target) controller_->animateTo(target);
  }

  // The controller ticks through this state, so it goes before the base class cleans up.
  void dispose() override {
    controller_->dispose();
    SingleTickerProviderState<InputDecorator>::dispose();
  }

  WidgetRef build(BuildContext& context) override {
    const ThemeData& theme = Theme::of(context);
    const auto& args = widget().args();
    const InputDecoration d = args.decoration.applyDefaults(theme.inputDecorationTheme);
    // A disabled field counts as neither focused nor hovered, whatever the owner reports.
    const InputDecoratorState state{.focused = args.isFocused && d.enabled,
                                    .hovered = args.isHovering && d.enabled,
                                    .enabled = d.enabled,
                                    .error = d.hasError()};
    const bool collapsed = isCollapsed(d);
    const bool hasLabel = d.hasLabel() && !collapsed;
    // Without a label the controller still follows focus and content, but its value is ignored
    // here.
    const double t = hasLabel ? controller_->value() : 0.0;

    const TextStyle bodyLarge = theme.textTheme.bodyLarge;
    const TextStyle bodySmall = theme.textTheme.bodySmall;
    const TextStyle baseStyle = bodyLarge.merge(args.baseStyle);
    const InputDecoratorLayout layout = InputDecoratorLayout::resolve(d, lineHeight(baseStyle));
    const InputBorder border = resolveBorder(d, theme, state);
    const bool outline = border.isOutline();

    // The input with its hint, prefix and suffix.
    WidgetList inputStack;
    // A resting label occupies the hint's place, so the hint waits until the field is focused or
    // the label has fully floated. On losing focus while empty, the hint goes as soon as the label
    // starts back down.
    const bool hintVisible = args.isEmpty && (!hasLabel || t >= 1.0 || args.isFocused);
    if (d.hintText && hintVisible) {
      TextStyle hint = baseStyle;
      hint.color = InputDecoratorDefaults::iconColor(theme, state);
      if (d.hintStyle) hint = hint.merge(*d.hintStyle);
      inputStack.push_back(make<Text>(*d.hintText, Text::Args{.style = hint,
                                                              .textAlign = args.textAlign,
                                                              .overflow = TextOverflow::ellipsis,
                                                              .maxLines = d.hintMaxLines}));
    }
    // Added after the hint, so the input is painted over it. The empty box stands in when there is
    // no child.
    inputStack.push_back(args.child ? args.child : make<SizedBox>(0.0, 0.0));
    WidgetRef input = make<Stack>(Stack::Args{.fit = StackFit::passthrough,
                                              .clipBehavior = Clip::none,
                                              .children = std::move(inputStack)});

    // Prefix and suffix texts show once the label is out of their way.
    const double affixOpacity = hasLabel ? t : 1.0;
    TextStyle affixStyle = baseStyle;
    affixStyle.color = InputDecoratorDefaults::iconColor(theme, state);
    WidgetList inputRow;
    if (WidgetRef prefix = textOr(d.prefix, d.prefixText,
                                  affixStyle.merge(d.prefixStyle.value_or(TextStyle{})), 1)) {
      inputRow.push_back(make<Opacity>(
          affixOpacity, make<Padding>(EdgeInsets::fromLTRB(0, 0, 2, 0), std::move(prefix))));
    }
    inputRow.push_back(make<Expanded>(std::move(input)));
    if (WidgetRef suffix = textOr(d.suffix, d.suffixText,
                                  affixStyle.merge(d.suffixStyle.value_or(TextStyle{})), 1)) {
      inputRow.push_back(make<Opacity>(
          affixOpacity, make<Padding>(EdgeInsets::fromLTRB(2, 0, 0, 0), std::move(suffix))));
    }
    // -1 is the top and 0 the middle: an expanding field starts its text at the top unless told
    // otherwise.
    const double alignY = args.textAlignVertical.value_or(args.expands ? -1.0 : 0.0);
    WidgetRef inputLine = make<Row>(Row::Args{.crossAxisAlignment = CrossAxisAlignment::center,
                                              .children = std::move(inputRow)});

    // The resting label sits where the input's first line is; floating, it moves (in paint
    // only, the layout stays put) to its place above the input or on the outline.
    const bool hasPrefixIcon = d.prefixIcon && !collapsed;
    const bool hasSuffixIcon = d.suffixIcon && !collapsed;
    EdgeInsets padding = layout.contentPadding;
    // Both lefts are measured from the container's left edge. Behind a prefix icon the label rests
    // at 48 + 4 = 52; on an outline it floats back to 16, above the icon, while in other fields it
    // rises straight up.
    const double restingLeft = hasPrefixIcon ? kIconBox + kIconGap : padding.left;
    const double floatingLeft = outline ? (hasPrefixIcon ? 16.0 : padding.left) : restingLeft;
    WidgetList labelled{make<Align>(Alignment(-1, alignY), inputLine)};
    if (hasLabel) {
      const InputDecoratorState resting = state;
      TextStyle restStyle = baseStyle;
      restStyle.color = InputDecoratorDefaults::labelColor(theme, resting, false);
      if (d.labelStyle) restStyle = restStyle.merge(*d.labelStyle);
      // The floating style builds on the resting one, but its color is set anew, so a color in
      // `labelStyle` applies only at rest unless `floatingLabelStyle` repeats it.
      TextStyle floatStyle = restStyle;
      floatStyle.color = InputDecoratorDefaults::labelColor(theme, resting, true);
      if (d.floatingLabelStyle) floatStyle = floatStyle.merge(*d.floatingLabelStyle);
      // Only the color is blended. The label shrinks through the transform below, so its laid-out
      // width stays the same throughout, and the painter's gap is computed from that width.
      TextStyle labelStyle = restStyle;
      labelStyle.color = Color::lerp(restStyle.color.value_or(Color::black()),
                                     floatStyle.color.value_or(Color::black()), t);
      WidgetRef label = textOr(d.label, d.labelText, labelStyle, 1);
      const double scale = 1.0 + (InputDecoratorLayout::kFloatingLabelScale - 1.0) * t;
      // The label's box sits on the input's first line; the shift moves it from there. In a
      // field of several lines the resting label moves down to their middle, unless it is
      // aligned with the hint, which stays on the first line.
      const bool withHint = d.alignLabelWithHint.value_or(false);
      const double restingTop = withHint ? layout.contentPadding.top : layout.labelRestingTop;
      const double top = restingTop + (layout.labelFloatingTop - restingTop) * t;
      // The label's box starts inside the content padding, so its top is subtracted. With a top
      // padding of 24, a resting top of 16 and a floating top of 8, the vertical shift goes from
      // -8 to -16.
      const Offset shift{(floatingLeft - restingLeft) * t, top - layout.contentPadding.top};
      // The share of the move to the middle still in force: all of it at rest, none once floated.
      const double rise = withHint ? 0.0 : 1.0 - t;
      const double labelLine = lineHeight(restStyle);
      // Scaling about the top left corner keeps that corner where the shift puts it. The key stays
      // inside the transform so that the painter reads the unscaled size.
      WidgetRef scaled = Transform::scale(scale, scale, make<KeyedSubtree>(label, labelKey_),
                                          Alignment::topLeft());
      // The label is laid out at its own size, free of the input's box, as it overflows it
      // while it floats.
      labelled.push_back(Positioned::fill(make<LayoutBuilder>(
          [scaled, shift, labelLine, rise](BuildContext&, const BoxConstraints& c) {
            // For an input 72 high and a label line of 24 this is 24, while a one-line input of
            // the label's height gives 0. An unbounded height has no middle, so the label stays on
            // the first line.
            const double middle =
                std::isfinite(c.maxHeight) ? std::max(0.0, (c.maxHeight - labelLine) / 2) : 0.0;
            return WidgetRef(make<OverflowBox>(OverflowBox::Args{
                .minWidth = 0.0,
                .maxWidth = kInfinity,
                .minHeight = 0.0,
                .maxHeight = kInfinity,
                .alignment = Alignment::topLeft(),
                .child = Transform::translate(shift + Offset(0, middle * rise), scaled)}));
          })));
    }
    // Not clipped, because the floating label is painted above the content's box.
    WidgetRef content = make<Stack>(Stack::Args{
        .fit = StackFit::passthrough, .clipBehavior = Clip::none, .children = std::move(labelled)});

    // Icons sit in 48-wide boxes at the container's edges, in place of the padding there.
    if (hasPrefixIcon) padding.left = kIconGap;
    if (hasSuffixIcon) padding.right = kIconGap;
    WidgetList containerRow;
    // The 48 is a minimum, and constraints from the decoration replace it entirely.
    auto iconBox = [&](WidgetRef icon, const std::optional<BoxConstraints>& constraints,
                       std::optional<Color> color) {
      IconThemeData iconTheme;
      iconTheme.color = color.value_or(InputDecoratorDefaults::iconColor(theme, state));
      iconTheme.size = 24.0;
      return make<ConstrainedBox>(
          constraints.value_or(BoxConstraints(kIconBox, kInfinity, kIconBox, kInfinity)),
          IconTheme::merge(iconTheme, make<Center>(std::move(icon))));
    };
    if (hasPrefixIcon) {
      containerRow.push_back(iconBox(d.prefixIcon, d.prefixIconConstraints, d.prefixIconColor));
    }
    containerRow.push_back(make<Expanded>(make<Padding>(padding, std::move(content))));
    if (hasSuffixIcon) {
      std::optional<Color> color = d.suffixIconColor;
      // Only the suffix icon takes on the error color, and only if no color was set for it and the
      // field is enabled.
      if (!color && state.error && state.enabled) color = theme.colorScheme.error();
      containerRow.push_back(iconBox(d.suffixIcon, d.suffixIconConstraints, color));
    }
    std::optional<Color> fill;
    if (isFilled(d) && !collapsed) {
      fill = d.fillColor.value_or(InputDecoratorDefaults::fillColor(theme, state));
    }
    // The painter covers the whole container, icons included, which is why it takes `floatingLeft`
    // as measured from the container's edge.
    WidgetRef container = make<CustomPaint>(CustomPaint::Args{
        .painter = std::make_shared<DecorationPainter>(border, fill, hasLabel ? labelKey_ : nullptr,
                                                       floatingLeft, t),
        .child =
            make<Row>(Row::Args{.crossAxisAlignment = args.expands ? CrossAxisAlignment::stretch
                                                                   : CrossAxisAlignment::center,
                                .children = std::move(containerRow)}),
    });
    // The constraints bind the container alone; the message and counter below add to the height.
    if (d.constraints) container = make<ConstrainedBox>(*d.constraints, std::move(container));

    // Below the container: the error (or else the helper) and the counter.
    const Color supporting = InputDecoratorDefaults::supportingColor(theme, state);
    TextStyle helperStyle = bodySmall;
    helperStyle.color = supporting;
    WidgetRef message;
    // An error takes the helper's place, so the two don't show together.
    if (state.error) {
      TextStyle s = helperStyle;
      s.color = state.enabled ? theme.colorScheme.error() : supporting;
      if (d.errorStyle) s = s.merge(*d.errorStyle);
      message = textOr(d.error, d.errorText, s, d.errorMaxLines);
    } else {
      message = textOr(d.helper, d.helperText,
                       helperStyle.merge(d.helperStyle.value_or(TextStyle{})), d.helperMaxLines);
    }
    // The counter shares the helper's color, so it also turns to the error color in an enabled
    // field with an error.
    WidgetRef counter = textOr(d.counter, d.counterText,
                               helperStyle.merge(d.counterStyle.value_or(TextStyle{})), 1);
    WidgetList column;
    column.push_back(args.expands ? make<Expanded>(container) : container);
    if ((message || counter) && !collapsed) {
      WidgetList row;
      // The empty box holds the space when there is no message and keeps the counter at the right
      // edge.
      row.push_back(make<Expanded>(message ? message : make<SizedBox>(0.0, 0.0)));
      if (counter) row.push_back(make<Padding>(EdgeInsets::fromLTRB(16, 0, 0, 0), counter));
      // Lines the message up with the default side padding of the input's text.
      const double side = (outline || isFilled(d)) ? 16 : 0;
      column.push_back(
          make<Padding>(EdgeInsets::fromLTRB(side, 4, side, 0),
                        make<Row>(Row::Args{.crossAxisAlignment = CrossAxisAlignment::start,
                                            .children = std::move(row)})));
    }
    WidgetRef decorated = make<Column>(
        Column::Args{.mainAxisSize = args.expands ? MainAxisSize::max : MainAxisSize::min,
                     .crossAxisAlignment = CrossAxisAlignment::stretch,
                     .children = std::move(column)});
    if (d.icon && !collapsed) {
      IconThemeData iconTheme;
      iconTheme.color = d.iconColor.value_or(InputDecoratorDefaults::iconColor(theme, state));
      iconTheme.size = 24.0;
      // The height of a one-line container, so that in a taller field the icon stays level with
      // the first line: 24 + 8 + 24 = 56. It doesn't go below the 48 of an icon box.
      const double lineBox =
          layout.contentPadding.top + layout.contentPadding.bottom + lineHeight(baseStyle);
      decorated = make<Row>(Row::Args{
          .crossAxisAlignment = CrossAxisAlignment::start,
          .children = {
              make<Padding>(EdgeInsets::fromLTRB(0, 0, 16, 0),
                            make<SizedBox>(std::nullopt, std::max(lineBox, kIconBox),
                                           IconTheme::merge(iconTheme, make<Center>(d.icon)))),
              make<Expanded>(std::move(decorated))}});
    }
    return decorated;
  }

 private:
  static constexpr double kIconBox = 48.0;
  static constexpr double kIconGap = 4.0;

  // The single rule for the label's target, used both for its first position and for later
  // changes.
  bool floats() const {
    const auto& args = widget().args();
    return args.isFocused || !args.isEmpty;
  }

  static InputBorder resolveBorder(const InputDecoration& d, const ThemeData& theme,
                                   const InputDecoratorState& s) {
    const std::optional<InputBorder>* given = nullptr;
    if (!s.enabled) {
      given = &d.disabledBorder;
    } else if (s.error) {
      given = s.focused ? &d.focusedErrorBorder : &d.errorBorder;
    } else {
      given = s.focused ? &d.focusedBorder : &d.enabledBorder;
    }
    // A border given for the current state is used as it is, side included. Otherwise the general
    // border gives its kind and corners, but its side is replaced by the default one for the
    // state.
    if (*given) return **given;
    const InputBorder general = generalBorder(d);
    return general.withSide(InputDecoratorDefaults::borderSide(theme, general.kind, s));
  }

  std::shared_ptr<AnimationController> controller_;
  // Created once per state, so the label keeps its identity across rebuilds and the painter's
  // comparison of keys changes only when a label appears or goes.
  std::shared_ptr<const GlobalKey> labelKey_ = GlobalKey::create();
};

}  // namespace

std::unique_ptr<StateBase> InputDecorator::createState() const {
  return std::make_unique<InputDecoratorStateImpl>();
}

}  // namespace ui
