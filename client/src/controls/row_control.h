#pragma once

#include "client/src/widgets/control_widget.h"

namespace zorv {

// "Row": the children in a horizontal line (or in runs with "wrap"), sharing the free space
// through their "expand".
class RowControl : public ControlRenderer {
 public:
  using ControlRenderer::ControlRenderer;

 protected:
  ui::WidgetRef buildControl(ui::BuildContext& context) const override;
};

}  // namespace zorv
