#pragma once

// The entry renderer of the Material button names: Material buttons, or iOS-style ones when
// the control is adaptive and the page presents itself as iOS or macOS.

#include "client/src/widgets/control_widget.h"

namespace zorv {

class AdaptiveButtonControl : public ControlRenderer {
 public:
  using ControlRenderer::ControlRenderer;

 protected:
  ui::WidgetRef buildControl(ui::BuildContext& context) const override;
};

// Whether `control` is adaptive (itself or through an ancestor) on an Apple platform.
bool usesCupertinoLook(ui::BuildContext& context, const Control& control);

}  // namespace zorv
