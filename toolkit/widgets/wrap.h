/*
 * Describes a run-based layout as plain settings plus a child list. The constructor gives children
 * and key to the base class, and the two overrides pass the remaining settings to the render
 * object.
 */
#pragma once

#include <optional>

#include "toolkit/rendering/wrap.h"
#include "toolkit/widgets/basic.h"

namespace ui {

// Children in runs: as many as fit along `direction`, then a new run.
class Wrap : public MultiChildRenderObjectWidget {
 public:
  // Each field has a default, so Args{.spacing = 8} still leaves runSpacing at 0.
  struct Args {
    Axis direction = Axis::horizontal;
    WrapAlignment alignment = WrapAlignment::start;
    double spacing = 0;
    WrapAlignment runAlignment = WrapAlignment::start;
    double runSpacing = 0;
    WrapCrossAlignment crossAxisAlignment = WrapCrossAlignment::start;
    std::optional<TextDirection> textDirection = {};  // absent: the ambient direction
    VerticalDirection verticalDirection = VerticalDirection::down;
    Clip clipBehavior = Clip::none;
    WidgetList children = {};
    KeyRef key = {};
  };
  // Bases are initialised before members, so children and key are read before args is moved from.
  explicit Wrap(Args args)
      : MultiChildRenderObjectWidget(args.children, args.key), args_(std::move(args)) {}
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& ro) const override;

 private:
  Args args_;
};

}  // namespace ui
