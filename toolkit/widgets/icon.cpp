/*
 * Builds an icon as a single piece of text in an icon font, centred in a square. Values set on the
 * icon win over those of the ambient IconTheme, and fixed defaults come last.
 */
#include "toolkit/widgets/icon.h"

#include "toolkit/foundation/matrix4.h"
#include "toolkit/painting/text_style.h"
#include "toolkit/rendering/text_span.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/icon_theme.h"
#include "toolkit/widgets/media_query.h"
#include "toolkit/widgets/text.h"

namespace ui {

WidgetRef Icon::build(BuildContext& context) const {
  const IconThemeData theme = IconTheme::of(context);
  double size = args_.size.value_or(theme.size.value_or(kDefaultSize));
  // Scaling applies wherever the size came from: 24 at a text scale of 1.5 gives 36. It comes
  // before the check for a missing icon, so the empty square takes the same room.
  if (args_.applyTextScaling.value_or(theme.applyTextScaling.value_or(false))) {
    size *= MediaQuery::of(context).textScaleFactor;
  }
  if (!args_.icon) return SizedBox::square(size);

  Color color = args_.color.value_or(theme.color.value_or(Color(0xFF000000u)));
  // The theme's opacity multiplies the color's own, even for a color set on the icon: 0.8 under a
  // theme at 0.5 gives 0.4.
  const double opacity = theme.opacity.value_or(1.0);
  if (opacity != 1.0) color = color.withOpacity(color.opacity() * opacity);

  // Each axis goes to the font as it is; fonts without it ignore it.
  std::vector<FontVariation> axes;
  auto axis = [&](const char* tag, std::optional<double> own, std::optional<double> themed) {
    // An axis unset in both places is left out, so the font's own default applies.
    if (auto v = own ? own : themed) axes.push_back({tag, *v});
  };
  axis("FILL", args_.fill, theme.fill);
  axis("wght", args_.weight, theme.weight);
  axis("GRAD", args_.grade, theme.grade);
  axis("opsz", args_.opticalSize, theme.opticalSize);

  TextStyle style;
  // Keeps the surrounding text style from leaking into the glyph.
  style.inherit = false;
  style.fontFamily = args_.icon->fontFamily;
  style.fontSize = size;
  // The glyph's square is the em box: no line gap above or below it.
  style.height = 1.0;
  style.fontVariations = axes;
  style.shadows = args_.shadows ? args_.shadows : theme.shadows;
  // A plain color cannot carry a blend mode, so any mode but srcOver goes through a foreground
  // paint instead of the color.
  if (args_.blendMode != BlendMode::srcOver) {
    Paint paint(color);
    paint.blendMode = args_.blendMode;
    style.foreground = paint;
  } else {
    style.color = color;
  }
  const TextDirection direction = args_.textDirection.value_or(Directionality::of(context));
  WidgetRef glyph = make<RichText>(RichText::Args{
      .text = std::make_shared<TextSpan>(args_.icon->glyph, style),
      .textDirection = direction,
      .softWrap = false,
      .overflow = TextOverflow::visible,
      .semanticsLabel = args_.semanticLabel,
  });
  if (args_.icon->matchTextDirection && direction == TextDirection::rtl) {
    glyph = Transform::scale(-1, 1, glyph);
  }
  return SizedBox::square(size, make<Center>(glyph));
}

}  // namespace ui
