#pragma once

// Non-visual controls (clipboard, window, preferences...) are bound to implementations of
// `ZorvService`. A `ServiceBinding` ties one service control to one implementation for as long
// as the control is in the page; the `ServiceRegistry` keeps the bindings in step with the
// page's list of service controls.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "client/src/models/control.h"
#include "toolkit/foundation/future.h"

namespace zorv {

class ZorvBackend;

class ZorvService : public std::enable_shared_from_this<ZorvService> {
 public:
  explicit ZorvService(ControlPtr control) : control_(std::move(control)) {}
  virtual ~ZorvService() = default;
  ZorvService(const ZorvService&) = delete;
  ZorvService& operator=(const ZorvService&) = delete;

  const ControlPtr& control() const { return control_; }

  // Called once after creation; a service that answers calls registers its handler here.
  virtual void init() {}
  // Called on every change of the control's properties.
  virtual void update() {}
  // Called once when the binding ends; everything acquired in init() is released here.
  virtual void dispose() {}

 private:
  ControlPtr control_;
};

// The common shape of the services that answer the Python program's method calls: the
// printed life-cycle lines, the method handler on the control, the printed call line and the
// error for a method the service does not have.
class MethodService : public ZorvService {
 public:
  // `name` is the class name printed for the life cycle and the calls, `kind` the word in
  // "Unknown <kind> method: <name>".
  MethodService(ControlPtr control, std::string name, std::string kind);

  void init() override;
  void update() override;
  void dispose() override;

 protected:
  // Answers one call. `args` is the argument map (empty when the call had none).
  virtual ui::Future<Value> call(const std::string& method, const ValueMap& args) = 0;
  ui::Future<Value> unknownMethod(const std::string& method) const;
  // The arguments as the call's diagnostic line shows them. Services whose arguments may hold
  // secrets (clipboard text, preference values, request headers) show their shape instead.
  virtual std::string printedArgs(const std::string& method, const ValueMap& args) const;
  const std::string& serviceName() const { return name_; }
  // False once disposed: asynchronous work that ends later checks it before touching state.
  bool active() const { return listener_ != 0; }

 private:
  std::string name_;
  std::string kind_;
  Control::InvokeListenerId listener_ = 0;
};

class ServiceBinding {
 public:
  // Creates the implementation through the session's extensions (the built-in one last),
  // starts it and follows the control's changes. Throws "Unknown service: <type>".
  ServiceBinding(const std::shared_ptr<ZorvBackend>& backend, ControlPtr control);
  ~ServiceBinding();
  ServiceBinding(const ServiceBinding&) = delete;
  ServiceBinding& operator=(const ServiceBinding&) = delete;

  void dispose();
  const ControlPtr& control() const { return control_; }
  const std::shared_ptr<ZorvService>& service() const { return service_; }

 private:
  ControlPtr control_;
  std::weak_ptr<ZorvBackend> backend_;
  std::shared_ptr<ZorvService> service_;
  ui::Listenable::ListenerId listener_ = 0;
};

class ServiceRegistry {
 public:
  static constexpr const char* kServicesProperty = "_services";

  // Binds the services listed now and follows the registry control's changes.
  ServiceRegistry(const std::shared_ptr<ZorvBackend>& backend, ControlPtr control);
  ~ServiceRegistry();
  ServiceRegistry(const ServiceRegistry&) = delete;
  ServiceRegistry& operator=(const ServiceRegistry&) = delete;

  void dispose();
  const ControlPtr& control() const { return control_; }
  // Bindings by service control id, in the order they were made.
  std::size_t size() const { return bindings_.size(); }
  std::shared_ptr<ZorvService> serviceFor(std::int64_t id) const;

 private:
  void servicesUpdated();

  ControlPtr control_;
  std::weak_ptr<ZorvBackend> backend_;
  std::vector<std::pair<std::int64_t, std::unique_ptr<ServiceBinding>>> bindings_;
  ui::Listenable::ListenerId listener_ = 0;
};

}  // namespace zorv
