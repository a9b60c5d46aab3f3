#pragma once

#include "client/src/widgets/control_widget.h"

namespace zorv {

// "Text": a run of text, optionally followed by rich-text spans whose clicks, entering and
// leaving go to the span controls themselves.
class TextControl : public ControlRenderer {
 public:
  using ControlRenderer::ControlRenderer;

 protected:
  ui::WidgetRef buildControl(ui::BuildContext& context) const override;
};

}  // namespace zorv
