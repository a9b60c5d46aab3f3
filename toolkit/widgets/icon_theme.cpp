/*
 * Combines icon themes, by laying one over another or blending two, and finds the one in effect
 * for a context. Unset fields matter throughout: they let the theme beneath show through.
 */
#include "toolkit/widgets/icon_theme.h"

namespace ui {

namespace {

template <class T>
void take(std::optional<T>& into, const std::optional<T>& from) {
  if (from) into = from;
}

std::optional<double> lerpNumber(const std::optional<double>& a, const std::optional<double>& b,
                                 double t) {
  // From 24 to 48 at t = 0.25 this gives 30. With one side unset there is nothing to blend, so the
  // value switches at the midpoint.
  if (a && b) return *a + (*b - *a) * t;
  return t < 0.5 ? a : b;
}

}  // namespace

IconThemeData IconThemeData::merge(const IconThemeData& over) const {
  // Fields are copied one by one, so a new field of the record has to be added here, or `over`
  // would not affect it.
  IconThemeData out = *this;
  take(out.color, over.color);
  take(out.applyTextScaling, over.applyTextScaling);
  take(out.fill, over.fill);
  take(out.opacity, over.opacity);
  take(out.size, over.size);
  take(out.opticalSize, over.opticalSize);
  take(out.grade, over.grade);
  take(out.weight, over.weight);
  take(out.shadows, over.shadows);
  return out;
}

IconThemeData IconThemeData::lerp(const IconThemeData& a, const IconThemeData& b, double t) {
  // Starting from the nearer side settles the fields not blended below, applyTextScaling and
  // shadows; at exactly 0.5 that is `b`.
  IconThemeData out = t < 0.5 ? a : b;
  out.color = lerpOptionalColor(a.color, b.color, t);
  out.fill = lerpNumber(a.fill, b.fill, t);
  out.opacity = lerpNumber(a.opacity, b.opacity, t);
  out.size = lerpNumber(a.size, b.size, t);
  out.opticalSize = lerpNumber(a.opticalSize, b.opticalSize, t);
  out.grade = lerpNumber(a.grade, b.grade, t);
  out.weight = lerpNumber(a.weight, b.weight, t);
  return out;
}

WidgetRef IconTheme::merge(IconThemeData data, WidgetRef child) {
  // The ambient theme is known only at build time, hence the Builder; reading it there also
  // subscribes to later changes.
  return make<Builder>([data = std::move(data), child = std::move(child)](BuildContext& context) {
    return WidgetRef(make<IconTheme>(IconTheme::of(context).merge(data), child));
  });
}

IconThemeData IconTheme::of(BuildContext& context) {
  auto* theme = context.dependOnInheritedWidgetOfExactType<IconTheme>();
  return theme ? theme->data() : IconThemeData{};
}

}  // namespace ui
