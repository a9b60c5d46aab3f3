/*
 * Keeps the bindings for the page's services and its window in step with the control tree. Each
 * sync compares the bound control with the present one, and drops, keeps or rebuilds the binding.
 */
#include "client/src/services/page_services.h"

#include "client/src/utils/debug_print.h"

namespace zorv {

namespace {

Value uidOf(const Control& control) {
  Value internals = control.internals();
  return internals.isMap() ? internals.asMap()->get("uid") : Value();
}

}  // namespace

void PageServices::sync(const std::shared_ptr<ZorvBackend>& backend, const ControlPtr& page) {
  ControlPtr registryControl = page->child(ServiceRegistry::kServicesProperty);
  if (!registryControl) {
    registry_.reset();
  } else if (!registry_ || registry_->control() != registryControl ||
             !(uidOf(*registryControl) == registryUid_)) {
    // Released before the new registry is built, so the two never exist together. If building
    // throws, the pointer stays null and the next sync tries again.
    registry_.reset();
    registryUid_ = uidOf(*registryControl);
    try {
      registry_ = std::make_unique<ServiceRegistry>(backend, registryControl);
    } catch (const std::exception& e) {
      debugPrint(std::string("Error binding services: ") + e.what());
    }
  }
  // The window control binds even while its window is hidden.
  ControlPtr windowControl = page->child("window", /*visibleOnly=*/false);
  if (!windowControl) {
    window_.reset();
  } else if (!window_ || window_->control() != windowControl) {
    window_.reset();
    try {
      window_ = std::make_unique<ServiceBinding>(backend, windowControl);
    } catch (const std::exception& e) {
      debugPrint(std::string("Error binding the window service: ") + e.what());
    }
  }
}

void PageServices::dispose() {
  registry_.reset();
  window_.reset();
}

}  // namespace zorv
