#pragma once

#include "client/src/widgets/control_widget.h"

namespace zorv {

// "View": one route of the page: its controls in a padded column, with slots for the app
// bar, the drawers, the floating button and the bottom bar; the page's overlay and dialogs
// when it is the top view; and the guard that asks the Python program before a blocked pop.
class ViewControl : public ControlRenderer {
 public:
  using ControlRenderer::ControlRenderer;

 protected:
  ui::WidgetRef buildControl(ui::BuildContext& context) const override;
};

}  // namespace zorv
