/*
 * Turns a control's named property into views, wrapping child controls in `ControlWidget`, with
 * the two mixed readers inspecting the raw value first and handing over to `buildWidget` when it
 * is not plain data.
 */
#include "client/src/widgets/control_builders.h"

#include "client/src/utils/icons.h"
#include "client/src/widgets/control_widget.h"
#include "client/src/widgets/error_control.h"
#include "toolkit/widgets/text.h"

namespace zorv {

ui::WidgetRef buildWidget(const Control& control, std::string_view name) {
  ControlPtr child = control.child(name);
  return child ? ui::make<ControlWidget>(child) : nullptr;
}

ui::WidgetList buildWidgets(const Control& control, std::string_view name) {
  ui::WidgetList views;
  for (const ControlPtr& child : control.children(name)) {
    views.push_back(ui::make<ControlWidget>(child));
  }
  return views;
}

ui::WidgetRef buildTextOrWidget(const Control& control, std::string_view name) {
  Value value = control.get(name);
  if (value.isNull()) return nullptr;
  if (value.isString()) return ui::make<ui::Text>(value.asString());
  return buildWidget(control, name);
}

ui::WidgetRef buildIconOrWidget(const Control& control, std::string_view name) {
  Value value = control.get(name);
  if (value.isNull()) return nullptr;
  if (value.isControl()) return buildWidget(control, name);
  // An integer that matches no built-in icon falls through to the error box below, as do strings
  // and other kinds of value; only an absent value gives null.
  if (value.isInt()) {
    if (auto icon = builtInIconData(value.asInt())) return ui::make<ui::Icon>(*icon);
  }
  return ui::make<ErrorControl>("Error displaying icon", "Unknown icon: " + value.toString());
}

}  // namespace zorv
