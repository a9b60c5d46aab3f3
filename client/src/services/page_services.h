#pragma once

// The services of one page: the registry made from the page's "_services" control and the
// binding of its "window" control. The page renderer keeps them in step with the page.

#include <memory>

#include "client/src/zorv_service.h"

namespace zorv {

class PageServices {
 public:
  ~PageServices() { dispose(); }

  // Recreates the registry when the page's "_services" control is another one or carries
  // another "uid" in its internals, disposes it when there is none, and does the same for the
  // window binding with the page's "window" control. A binding that fails is printed; the
  // page goes on.
  void sync(const std::shared_ptr<ZorvBackend>& backend, const ControlPtr& page);
  void dispose();

  ServiceRegistry* registry() const { return registry_.get(); }
  ServiceBinding* window() const { return window_.get(); }

 private:
  std::unique_ptr<ServiceRegistry> registry_;
  Value registryUid_;
  std::unique_ptr<ServiceBinding> window_;
};

}  // namespace zorv
