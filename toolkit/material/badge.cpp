#include "toolkit/material/badge.h"

#include "toolkit/material/theme.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/effects.h"
#include "toolkit/widgets/implicit_animations_transitions.h"
#include "toolkit/widgets/media_query.h"
#include "toolkit/widgets/stack.h"
#include "toolkit/widgets/text.h"

namespace ui {

WidgetRef Badge::build(BuildContext& context) const {
  const Args& a = args_;
  if (!a.isLabelVisible) return a.child ? a.child : make<SizedBox>(0, 0);
  const ThemeData& theme = Theme::of(context);
  const BadgeThemeData& badgeTheme = theme.badgeTheme;
  const Color background =
      a.backgroundColor.value_or(badgeTheme.backgroundColor.value_or(theme.colorScheme.error()));

  WidgetRef badge;
  if (!a.label) {
    const double size = a.smallSize.value_or(badgeTheme.smallSize.value_or(kSmallSize));
    auto dot = std::make_shared<BoxDecoration>();
    dot->color = background;
    dot->shape = BoxShape::circle;
    badge = make<Container>(Container::Args{.decoration = dot, .width = size, .height = size});
  } else {
    const double height = a.largeSize.value_or(badgeTheme.largeSize.value_or(kLargeSize));
    const Color textColor =
        a.textColor.value_or(badgeTheme.textColor.value_or(theme.colorScheme.onError()));
    TextStyle style = theme.textTheme.labelSmall;
    if (badgeTheme.textStyle && *badgeTheme.textStyle) style = style.merge(**badgeTheme.textStyle);
    if (a.textStyle) style = style.merge(*a.textStyle);
    style.color = textColor;
    auto pill = std::make_shared<BoxDecoration>();
    pill->color = background;
    pill->borderRadius = BorderRadius::circular(height / 2);
    // The pill hugs its label (at least as wide as high): the label is centred without
    // taking the room the badge is offered.
    badge = make<Container>(Container::Args{
        .padding = a.padding.value_or(
            badgeTheme.padding.value_or(EdgeInsetsGeometry(EdgeInsets::symmetric(4, 0)))),
        .decoration = pill,
        .constraints = BoxConstraints(height, kInfinity, height, height),
        .child = make<Align>(Alignment::center(),
                             make<DefaultTextStyle>(DefaultTextStyle::Args{
                                 .style = style, .maxLines = 1, .child = a.label}),
                             1.0, std::nullopt)});
  }
  if (!a.child) return badge;

  // Align puts the badge's own alignment point on the child's; moving it by part of its size
  // puts its top start corner there instead (the top right one right to left), and the
  // offset goes from there, mirrored right to left.
  const TextDirection direction = Directionality::of(context);
  const Alignment align =
      a.alignment.value_or(badgeTheme.alignment.value_or(AlignmentDirectional::topEnd()))
          .resolve(direction);
  Offset offset =
      a.offset.value_or(badgeTheme.offset.value_or(a.label ? kLargeOffset : kSmallOffset));
  double shift = (align.x + 1) / 2;
  if (direction == TextDirection::rtl) {
    offset = Offset(-offset.dx, offset.dy);
    shift = -(1 - align.x) / 2;
  }
  badge = make<FractionalTranslation>(Offset(shift, (align.y + 1) / 2), badge);
  badge =
      make<Transform>(Transform::Args{.transform = Matrix4::translation(offset), .child = badge});
  return make<Stack>(Stack::Args{
      .clipBehavior = Clip::none,
      .children = {
          a.child,
          make<Positioned>(Positioned::Args{
              .left = 0, .top = 0, .right = 0, .bottom = 0, .child = make<Align>(align, badge)})}});
}

}  // namespace ui
