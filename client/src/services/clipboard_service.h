#pragma once

// "Clipboard": text, PNG images and file lists on the desktop clipboard, through the host's
// clipboard plugin.

#include "client/src/zorv_service.h"

namespace zorv {

class ClipboardService : public MethodService {
 public:
  explicit ClipboardService(ControlPtr control)
      : MethodService(std::move(control), "ClipboardService", "Clipboard") {}

 protected:
  ui::Future<Value> call(const std::string& method, const ValueMap& args) override;
  std::string printedArgs(const std::string& method, const ValueMap& args) const override;
};

}  // namespace zorv
