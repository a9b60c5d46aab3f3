/*
 * Turns the control's properties and its "controls" children into a toolkit stack, then hands that
 * to the common layout wrapper.
 */
#include "client/src/controls/stack_control.h"

#include "client/src/utils/debug_print.h"
#include "client/src/widgets/control_builders.h"
#include "client/src/widgets/layout_control.h"
#include "client/src/widgets/property_readers.h"
#include "toolkit/widgets/stack.h"

namespace zorv {

ui::WidgetRef StackControl::buildControl(ui::BuildContext& context) const {
  const Control& c = *control();
  debugPrint("Stack build: " + std::to_string(c.id()));
  ui::AlignmentGeometry alignment = ui::AlignmentDirectional::topStart();
  // An alignment that is absent or doesn't parse keeps the top-start default, which follows the
  // reading direction; clipping likewise falls back to a hard edge.
  if (auto a = parseAlignment(c.get("alignment"))) alignment = *a;
  return layoutControl(
      context, control(),
      ui::make<ui::Stack>(ui::Stack::Args{
          .alignment = alignment,
          .fit = parseStackFit(c.get("fit")),
          .clipBehavior = parseClip(c.get("clip_behavior")).value_or(ui::Clip::hardEdge),
          .children = buildWidgets(c, "controls")}));
}

}  // namespace zorv
