#pragma once

#include "client/src/widgets/control_widget.h"

namespace zorv {

// "TextField" and "AdaptiveTextField": the iOS-style field when the control is adaptive and
// the page's platform is iOS or macOS, the Material one otherwise.
class AdaptiveTextFieldControl : public ControlRenderer {
 public:
  using ControlRenderer::ControlRenderer;

 protected:
  ui::WidgetRef buildControl(ui::BuildContext& context) const override;
};

}  // namespace zorv
