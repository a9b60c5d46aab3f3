#include "client/src/controls/stack_control.h"

#include "client/src/utils/debug_print.h"
#include "client/src/widgets/control_builders.h"
#include "client/src/widgets/layout_control.h"
#include "client/src/widgets/property_readers.h"
#include "toolkit/widgets/stack.h"

namespace zorv {

namespace {

ui::StackFit parseStackFit(const Value& value) {
  const std::string* text = value.ifString();
  std::string name = text ? lowerCase(*text) : "";
  if (name == "expand") return ui::StackFit::expand;
  if (name == "passthrough") return ui::StackFit::passthrough;
  return ui::StackFit::loose;
}

ui::Clip parseClip(const Value& value, ui::Clip fallback) {
  const std::string* text = value.ifString();
  if (!text) return fallback;
  std::string name = lowerCase(*text);
  if (name == "none") return ui::Clip::none;
  if (name == "hardedge") return ui::Clip::hardEdge;
  if (name == "antialias") return ui::Clip::antiAlias;
  if (name == "antialiaswithsavelayer") return ui::Clip::antiAliasWithSaveLayer;
  return fallback;
}

}  // namespace

ui::WidgetRef StackControl::buildControl(ui::BuildContext& context) const {
  const Control& c = *control();
  debugPrint("Stack build: " + std::to_string(c.id()));
  ui::AlignmentGeometry alignment = ui::AlignmentDirectional::topStart();
  if (auto a = parseAlignment(c.get("alignment"))) alignment = *a;
  return layoutControl(context, control(),
                       ui::make<ui::Stack>(ui::Stack::Args{
                           .alignment = alignment,
                           .fit = parseStackFit(c.get("fit")),
                           .clipBehavior = parseClip(c.get("clip_behavior"), ui::Clip::hardEdge),
                           .children = buildWidgets(c, "controls")}));
}

}  // namespace zorv
