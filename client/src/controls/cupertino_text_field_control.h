#pragma once

#include "client/src/models/control.h"
#include "toolkit/widgets/framework.h"

namespace zorv {

// The iOS-style text field: the same editing, events and methods as the Material one, in
// the rounded box with a placeholder, prefix, suffix and clear button.
class CupertinoTextFieldControl : public ui::StatefulWidget {
 public:
  CupertinoTextFieldControl(ControlPtr control, ui::KeyRef key = nullptr)
      : ui::StatefulWidget(std::move(key)), control_(std::move(control)) {}
  const ControlPtr& control() const { return control_; }
  std::unique_ptr<ui::StateBase> createState() const override;

 private:
  ControlPtr control_;
};

}  // namespace zorv
