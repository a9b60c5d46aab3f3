#pragma once

// The iOS-style button ("CupertinoButton", "CupertinoFilledButton", "CupertinoTintedButton",
// and the adaptive Material names on Apple platforms). Presses open the "url" and send
// "click"; long presses and focus changes send their events; "focus" focuses it.

#include "client/src/controls/button_control_support.h"

namespace zorv {

class CupertinoButtonControl : public ButtonRendererWidget {
 public:
  using ButtonRendererWidget::ButtonRendererWidget;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace zorv
