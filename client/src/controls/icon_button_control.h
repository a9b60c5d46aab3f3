#pragma once

// The Material icon buttons ("IconButton", "FilledIconButton", "FilledTonalIconButton",
// "OutlinedIconButton"), toggles when "selected" is set; adaptive ones on Apple platforms are
// iOS-style buttons.

#include "client/src/controls/button_control_support.h"

namespace zorv {

class IconButtonControl : public ControlRenderer {
 public:
  using ControlRenderer::ControlRenderer;

 protected:
  ui::WidgetRef buildControl(ui::BuildContext& context) const override;
};

}  // namespace zorv
