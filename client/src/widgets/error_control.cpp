/*
 * Draws a failed control as a small column of text in a rounded box and logs it; `errorDisplaying`
 * only logs and creates the widget, and `ErrorControl::build` lays it out later.
 */
#include "client/src/widgets/error_control.h"

#include "client/src/utils/debug_print.h"
#include "toolkit/painting/box_decoration.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/container.h"
#include "toolkit/widgets/flex.h"
#include "toolkit/widgets/text.h"

namespace zorv {

ui::WidgetRef errorDisplaying(const std::string& type, const std::exception& error) {
  // The reason is logged here because `ErrorControl::build` logs only the title, and does so again
  // on each build.
  debugPrint("Error displaying " + type + ": " + error.what());
  return ui::make<ErrorControl>("Error displaying " + type, std::string(error.what()));
}

ui::WidgetRef ErrorControl::build(ui::BuildContext&) const {
  debugPrint("ErrorControl build: " + message_);
  ui::WidgetList lines{ui::make<ui::Text>(
      message_,
      ui::Text::Args{.style = ui::TextStyle{.color = ui::Color::white(), .fontSize = 12}})};
  // Without details the column holds the title alone, with no gap beneath it; with them a spacer
  // of height 5 comes first.
  if (details_) {
    lines.push_back(ui::make<ui::SizedBox>(std::nullopt, 5.0));
    lines.push_back(ui::make<ui::Text>(
        *details_,
        ui::Text::Args{
            .style = ui::TextStyle{.color = ui::Color::white().withOpacity(0.7), .fontSize = 11}}));
  }
  auto decoration = std::make_shared<ui::BoxDecoration>();
  decoration->color = ui::Color(0xFFF44336u);
  decoration->borderRadius = ui::BorderRadius::circular(3);
  return ui::make<ui::Container>(ui::Container::Args{
      .padding = ui::EdgeInsets::all(5),
      .decoration = decoration,
      .child =
          ui::make<ui::Column>(ui::Column::Args{.mainAxisSize = ui::MainAxisSize::min,
                                                .crossAxisAlignment = ui::CrossAxisAlignment::start,
                                                .children = std::move(lines)}),
  });
}

}  // namespace zorv
