#pragma once

// "StoragePaths": the well-known per-user directories (UserDirectories) and the console log.

#include "client/src/zorv_service.h"

namespace zorv {

class StoragePaths : public MethodService {
 public:
  explicit StoragePaths(ControlPtr control)
      : MethodService(std::move(control), "StoragePaths", "StoragePaths") {}

 protected:
  ui::Future<Value> call(const std::string& method, const ValueMap& args) override;
};

}  // namespace zorv
