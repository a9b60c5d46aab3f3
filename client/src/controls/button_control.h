#pragma once

// The Material text-and-icon buttons ("Button", "FilledButton", "FilledTonalButton",
// "OutlinedButton", "TextButton"; the type name picks the look). Presses open the "url" and
// send "click"; long presses, hover and focus changes send their events; "focus" focuses it.

#include "client/src/controls/button_control_support.h"

namespace zorv {

class ButtonControl : public ButtonRendererWidget {
 public:
  using ButtonRendererWidget::ButtonRendererWidget;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace zorv
