#include "client/src/controls/view_control.h"

#include "client/src/utils/button_parsers.h"
#include "client/src/utils/debug_print.h"
#include "client/src/widgets/control_builders.h"
#include "client/src/widgets/property_readers.h"
#include "client/src/widgets/scrollable_control.h"
#include "toolkit/material/floating_action_button_location.h"
#include "toolkit/material/theme.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/stack.h"

namespace zorv {

ui::WidgetRef ViewControl::buildControl(ui::BuildContext& context) const {
  const Control& view = *control();
  debugPrint("View.build: " + std::to_string(view.id()));
  const ui::ThemeData& theme = ui::Theme::of(context);

  ui::WidgetList children;
  for (const ControlPtr& child : view.children("controls")) {
    children.push_back(ui::make<ControlWidget>(child, ui::valueKey<std::int64_t>(child->id())));
  }
  ui::WidgetRef content = ui::make<ui::Column>(ui::Column::Args{
      .mainAxisAlignment = parseMainAxisAlignment(view.get("vertical_alignment"))
                               .value_or(ui::MainAxisAlignment::start),
      .crossAxisAlignment = parseCrossAxisAlignment(view.get("horizontal_alignment"))
                                .value_or(ui::CrossAxisAlignment::start),
      .spacing = parseDouble(view.get("spacing")).value_or(10.0),
      .children = std::move(children)});
  content = ui::make<ui::Padding>(
      parseEdgeInsets(view.get("padding")).value_or(ui::EdgeInsets::all(10)), content);
  content = scrollableControl(control(), content, ui::Axis::vertical);

  // The page structure: app bar on top, the body filling the rest, the bottom bar below it
  // and the floating button over all of them at its location.
  ui::WidgetList body{ui::make<ui::Positioned>(
      ui::Positioned::Args{.left = 0, .top = 0, .right = 0, .bottom = 0, .child = content})};
  ui::WidgetList structure;
  // The bars report their heights as they are laid out, so that the floating button can sit
  // on their edges.
  auto topBar = std::make_shared<double>(0.0);
  auto bottomBar = std::make_shared<double>(0.0);
  if (auto appbar = view.child("appbar")) {
    appbar->setNotifyParent(true);
    structure.push_back(ui::make<ui::HeightProbe>(topBar, ui::make<ControlWidget>(appbar)));
  }
  structure.push_back(ui::make<ui::Expanded>(ui::make<ui::Stack>(std::move(body))));
  ui::WidgetRef bottom = buildWidget(view, "navigation_bar");
  if (!bottom) bottom = buildWidget(view, "bottom_appbar");
  if (bottom) structure.push_back(ui::make<ui::HeightProbe>(bottomBar, bottom));
  ui::Color background =
      parseColor(view.get("bgcolor"), &theme).value_or(theme.colorScheme.surface());
  ui::WidgetList layers{ui::make<ui::Column>(ui::Column::Args{
      .crossAxisAlignment = ui::CrossAxisAlignment::stretch, .children = std::move(structure)})};
  if (auto fab = buildWidget(view, "floating_action_button")) {
    std::function<double()> bottomHeight;
    if (bottom) bottomHeight = [bottomBar] { return *bottomBar; };
    layers.push_back(ui::make<ui::Positioned>(ui::Positioned::Args{
        .left = 0,
        .top = 0,
        .right = 0,
        .bottom = 0,
        .child =
            ui::make<ui::FloatingActionButtonPositioner>(ui::FloatingActionButtonPositioner::Args{
                .location = getFloatingActionButtonLocation(view),
                .topBarHeight = [topBar] { return *topBar; },
                .bottomBarHeight = std::move(bottomHeight),
                .child = fab})}));
  }
  ui::WidgetRef page = ui::make<ui::Stack>(std::move(layers));
  return ui::make<ui::Container>(ui::Container::Args{.color = background, .child = page});
}

}  // namespace zorv
