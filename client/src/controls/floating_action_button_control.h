#pragma once

// "FloatingActionButton": regular, small ("mini") or extended (icon and content). Its hero tag
// is the control's id. Presses open the "url" and send "click".

#include "client/src/widgets/control_widget.h"

namespace zorv {

class FloatingActionButtonControl : public ControlRenderer {
 public:
  using ControlRenderer::ControlRenderer;

 protected:
  ui::WidgetRef buildControl(ui::BuildContext& context) const override;
};

}  // namespace zorv
