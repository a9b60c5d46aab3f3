#pragma once

#include "client/src/widgets/control_widget.h"

namespace zorv {

// "Container": one optional child in a box with size, margin, padding, alignment and a
// decoration, reporting clicks, taps, long presses and hovering.
class ContainerControl : public ControlRenderer {
 public:
  using ControlRenderer::ControlRenderer;

 protected:
  ui::WidgetRef buildControl(ui::BuildContext& context) const override;
};

}  // namespace zorv
