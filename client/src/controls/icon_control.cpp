/*
 * Builds an icon from a control's properties and passes it through layoutControl. It keeps no
 * state, so each build reads the properties again, and most unset ones reach the icon as empty
 * optionals.
 */
#include "client/src/controls/icon_control.h"

#include "client/src/utils/debug_print.h"
#include "client/src/utils/icons.h"
#include "client/src/widgets/layout_control.h"
#include "client/src/widgets/property_readers.h"
#include "toolkit/material/theme.h"
#include "toolkit/widgets/icon.h"

namespace zorv {

ui::WidgetRef IconControl::buildControl(ui::BuildContext& context) const {
  const Control& c = *control();
  debugPrint("Icon build: " + std::to_string(c.id()));
  const ui::ThemeData& theme = ui::Theme::of(context);
  // Stays empty when "icon" is unset, and the icon widget is then still made, just without a
  // glyph.
  std::optional<ui::IconData> icon;
  // A code that is not an integer is the program's mistake: shown in place.
  if (Value code = c.get("icon"); !code.isNull()) icon = builtInIconData(code.asInt());
  std::optional<std::string> label;
  if (Value v = c.get("semantics_label"); !v.isNull()) label = v.toString();
  // Three outcomes: unset stays empty, a readable value is used, and one that cannot be read gives
  // the parser's default of false.
  std::optional<bool> scaling;
  if (Value v = c.get("apply_text_scaling"); !v.isNull()) scaling = parseBool(v, false);
  return layoutControl(
      context, control(),
      ui::make<ui::Icon>(ui::Icon::Args{
          .icon = icon,
          .size = parseDouble(c.get("size")),
          .fill = parseDouble(c.get("fill")),
          .weight = parseDouble(c.get("weight")),
          .grade = parseDouble(c.get("grade")),
          .opticalSize = parseDouble(c.get("optical_size")),
          .color = parseColor(c.get("color"), &theme),
          .shadows = parseBoxShadows(c.get("shadows"), &theme),
          .semanticLabel = label,
          .applyTextScaling = scaling,
          .blendMode = parseBlendMode(c.get("blend_mode")).value_or(ui::BlendMode::srcOver),
      }));
}

}  // namespace zorv
