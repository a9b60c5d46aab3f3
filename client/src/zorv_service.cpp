/*
 * Runs the services behind non-visual controls, from creation to disposal. ServiceRegistry
 * compares the control's child list with its bindings on every change, makes a ServiceBinding for
 * each new id and disposes those whose id has gone. A binding finds the implementation, calls
 * init() and then forwards property changes to update(). MethodService adds a handler on the
 * control that passes method calls to call() and reports failures as failed futures.
 */
#include "client/src/zorv_service.h"

#include <algorithm>

#include "client/src/utils/debug_print.h"
#include "client/src/zorv_backend.h"
#include "client/src/zorv_core_extension.h"

namespace zorv {

namespace {

// Turning a whole control into text is costly, so it is skipped while debug printing is off.
std::string propertiesText(const Control& control) {
  return debugPrintEnabled() ? Value(control.toMap()).toString() : std::string();
}

}  // namespace

MethodService::MethodService(ControlPtr control, std::string name, std::string kind)
    : ZorvService(std::move(control)), name_(std::move(name)), kind_(std::move(kind)) {}

void MethodService::init() {
  debugPrint(name_ + "(" + std::to_string(control()->id()) +
             ").init: " + propertiesText(*control()));
  // The service owns its control and the control keeps this handler, so a strong pointer here
  // would form a cycle and neither would be freed.
  std::weak_ptr<ZorvService> weak = weak_from_this();
  listener_ = control()->addInvokeMethodListener(
      [weak](const std::string& method, const Value& args) -> ui::Future<Value> {
        auto self = std::static_pointer_cast<MethodService>(weak.lock());
        if (!self || !self->active()) return ui::failedFuture<Value>("The service is gone");
        // Static because map may refer to it after this line; arguments that are not a map also
        // count as empty.
        static const ValueMap kNoArgs;
        const ValueMap& map = args.isMap() ? *args.asMap() : kNoArgs;
        if (debugPrintEnabled()) {
          debugPrint(self->name_ + "." + method + "(" +
                     (args.isNull() ? "" : self->printedArgs(method, map)) + ")");
        }
        try {
          return self->call(method, map);
        } catch (const std::exception& e) {
          return ui::failedFuture<Value>(e.what());
        }
      });
}

void MethodService::update() {
  debugPrint(name_ + "(" + std::to_string(control()->id()) +
             ").update: " + propertiesText(*control()));
}

void MethodService::dispose() {
  debugPrint(name_ + "(" + std::to_string(control()->id()) + ").dispose()");
  // Clearing the id makes a second call harmless and turns active() false, so late calls are
  // refused.
  if (listener_) control()->removeInvokeMethodListener(listener_);
  listener_ = 0;
}

std::string MethodService::printedArgs(const std::string&, const ValueMap& args) const {
  return Value(std::make_shared<ValueMap>(args)).toString();
}

ui::Future<Value> MethodService::unknownMethod(const std::string& method) const {
  return ui::failedFuture<Value>("Unknown " + kind_ + " method: " + method);
}

ServiceBinding::ServiceBinding(const std::shared_ptr<ZorvBackend>& backend, ControlPtr control)
    : control_(std::move(control)), backend_(backend) {
  if (backend) {
    for (const auto& extension : backend->extensions()) {
      if ((service_ = extension->createService(control_))) break;
    }
  }
  if (!service_) service_ = ZorvCoreExtension::instance().createService(control_);
  // Thrown before init() and addListener(), so there is nothing to undo, which matters because the
  // destructor does not run after a failed constructor.
  if (!service_) throw std::runtime_error("Unknown service: " + control_->type());
  service_->init();
  std::weak_ptr<ZorvService> weak = service_;
  listener_ = control_->addListener([weak] {
    if (auto service = weak.lock()) service->update();
  });
}

ServiceBinding::~ServiceBinding() {
  dispose();
}

void ServiceBinding::dispose() {
  if (!service_) return;
  control_->removeListener(listener_);
  listener_ = 0;
  // Emptying service_ first makes a nested dispose() return at once.
  auto service = std::move(service_);
  service_ = nullptr;
  service->dispose();
}

ServiceRegistry::ServiceRegistry(const std::shared_ptr<ZorvBackend>& backend, ControlPtr control)
    : control_(std::move(control)), backend_(backend) {
  debugPrint("Init service registry: " + std::to_string(control_->id()));
  listener_ = control_->addListener([this] { servicesUpdated(); });
  // The listener captures this, and a throwing constructor skips the destructor, so it has to be
  // removed here or the control would call into a dead object.
  try {
    servicesUpdated();
  } catch (...) {
    dispose();
    throw;
  }
}

ServiceRegistry::~ServiceRegistry() {
  dispose();
}

void ServiceRegistry::servicesUpdated() {
  std::vector<ControlPtr> children = control_->children(kServicesProperty);
  debugPrint("_onServicesUpdated(" + std::to_string(children.size()) + ")");
  auto bound = [this](std::int64_t id) {
    return std::find_if(bindings_.begin(), bindings_.end(),
                        [id](const auto& entry) { return entry.first == id; });
  };
  auto backend = backend_.lock();
  // With bindings 5 and 7 and children 7 and 9, this loop adds 9, keeps 7 untouched, and the step
  // below drops 5.
  for (const auto& child : children) {
    if (bound(child->id()) != bindings_.end()) continue;
    bindings_.emplace_back(child->id(), std::make_unique<ServiceBinding>(backend, child));
  }
  // Bindings whose control left the list end here; disposing may notify, so the dropped
  // bindings leave the list before any of them is disposed.
  std::vector<std::unique_ptr<ServiceBinding>> gone;
  std::erase_if(bindings_, [&](auto& entry) {
    bool listed = std::any_of(children.begin(), children.end(),
                              [&](const ControlPtr& c) { return c->id() == entry.first; });
    if (!listed) gone.push_back(std::move(entry.second));
    return !listed;
  });
  for (auto& binding : gone) binding->dispose();
}

void ServiceRegistry::dispose() {
  if (listener_) control_->removeListener(listener_);
  listener_ = 0;
  auto bindings = std::move(bindings_);
  bindings_.clear();
  for (auto& [id, binding] : bindings) binding->dispose();
}

// Gives null for an id that has no binding.
std::shared_ptr<ZorvService> ServiceRegistry::serviceFor(std::int64_t id) const {
  for (const auto& [bid, binding] : bindings_) {
    if (bid == id) return binding->service();
  }
  return nullptr;
}

}  // namespace zorv
