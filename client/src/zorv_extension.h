#pragma once

namespace zorv {

// The unit an application registers to render control types and provide services of its
// own. The session keeps the application's extensions in order; the renderer factory and the
// service bindings consult them first.
class ZorvExtension {
 public:
  virtual ~ZorvExtension() = default;
};

}  // namespace zorv
