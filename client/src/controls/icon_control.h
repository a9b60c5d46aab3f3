#pragma once

#include "client/src/widgets/control_widget.h"

namespace zorv {

// "Icon": a glyph of the built-in icon sets, by its code.
class IconControl : public ControlRenderer {
 public:
  using ControlRenderer::ControlRenderer;

 protected:
  ui::WidgetRef buildControl(ui::BuildContext& context) const override;
};

}  // namespace zorv
