#pragma once

#include "client/src/widgets/control_widget.h"

namespace zorv {

// "Stack": the children painted in order, later on top; children place themselves with
// "left", "top", "right" and "bottom".
class StackControl : public ControlRenderer {
 public:
  using ControlRenderer::ControlRenderer;

 protected:
  ui::WidgetRef buildControl(ui::BuildContext& context) const override;
};

}  // namespace zorv
