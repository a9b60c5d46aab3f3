#pragma once

#include "client/src/models/control.h"
#include "toolkit/widgets/framework.h"

namespace zorv {

// The Material text field: its text kept in step with "value", decorated by
// buildInputDecoration.
class TextFieldControl : public ui::StatefulWidget {
 public:
  TextFieldControl(ControlPtr control, ui::KeyRef key = nullptr)
      : ui::StatefulWidget(std::move(key)), control_(std::move(control)) {}
  const ControlPtr& control() const { return control_; }
  std::unique_ptr<ui::StateBase> createState() const override;

 private:
  ControlPtr control_;
};

}  // namespace zorv
