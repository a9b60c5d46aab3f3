#pragma once

#include <string>
#include <vector>

#include "client/src/widgets/control_widget.h"

namespace zorv {

// A value per screen-width breakpoint; the empty name holds the base value.
using ResponsiveNumber = std::vector<std::pair<std::string, double>>;

ResponsiveNumber parseResponsiveNumber(const Value& value, double fallback);
// The value for `width`: the base, replaced by each named entry whose breakpoint `width`
// reaches and whose minimum is at least the one chosen so far (the later entry on a tie).
double getBreakpointNumber(const ResponsiveNumber& values, const ValueMap& breakpoints,
                           double width);

// "ResponsiveRow": cells spanning a number of virtual columns that depends on the page width.
class ResponsiveRowControl : public ControlRenderer {
 public:
  using ControlRenderer::ControlRenderer;

 protected:
  ui::WidgetRef buildControl(ui::BuildContext& context) const override;
};

}  // namespace zorv
