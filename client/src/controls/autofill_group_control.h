#pragma once

#include "client/src/widgets/control_widget.h"

namespace zorv {

// "AutofillGroup": makes the fields below it one autofill context. The desktop has no
// autofill service, so the group only carries its settings; its content shows as it is.
class AutofillGroupControl : public ControlRenderer {
 public:
  using ControlRenderer::ControlRenderer;

 protected:
  ui::WidgetRef buildControl(ui::BuildContext& context) const override;
};

}  // namespace zorv
