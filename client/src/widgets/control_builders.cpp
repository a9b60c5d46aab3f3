#include "client/src/widgets/control_builders.h"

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
  // Icon codes are drawn by the icon renderer; until it is in, say so in place.
  return ui::make<ErrorControl>("Error displaying icon",
                                "Icon " + value.toString() + " cannot be shown yet.");
}

}  // namespace zorv
