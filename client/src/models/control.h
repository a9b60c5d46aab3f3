#pragma once

// One node of the UI tree that the Python program describes, mirrored on the client: an id, a
// type name and an ordered property map whose values may be controls, plain maps, lists or
// scalars. Controls are shared objects held by their parent's properties, by the session (the
// page) and by the views rendering them; the parent link, the backend link and the session's
// id index are weak, so a control that leaves the tree is released with its last view.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "client/src/models/control_backend.h"
#include "client/src/protocol/value.h"
#include "toolkit/foundation/change_notifier.h"
#include "toolkit/foundation/future.h"

namespace zorv {

// A wire map, patch or update that the tree cannot take. The tree keeps every change made
// before the failure.
class ControlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No method handler registered within the call's timeout.
class InvokeTimeoutError : public ui::AsyncError {
 public:
  InvokeTimeoutError(ui::Duration timeout, const std::string& message)
      : ui::AsyncError(message), timeout_(timeout) {}
  ui::Duration timeout() const { return timeout_; }

 private:
  ui::Duration timeout_;
};

enum class OperationType { replace = 0, add = 1, remove = 2, move = 3, unknown = -1 };

// The container an operation acts on (a control's property map, a plain map or a list) and
// the nearest control on the way to it, which is the one to notify.
struct PatchTarget {
  Value container;  // a map or a list; anything else fails the operation
  std::shared_ptr<Control> control;
};

// Views that render a control listen to it (addListener); `notify` tells them to rebuild.
class Control : public ui::ChangeNotifier, public std::enable_shared_from_this<Control> {
 public:
  // An asynchronous handler of the Python program's method calls: (method name, arguments).
  using InvokeMethodListener =
      std::function<ui::Future<Value>(const std::string& name, const Value& args)>;
  using InvokeListenerId = std::uint64_t;

  static constexpr std::string_view kComponentType = "C";
  // The deepest nesting of maps, lists and controls the tree may reach from the page: the
  // decoder's own limit for one message. Patches can add below the deepest node again and
  // again; past this every recursive reader of the tree (text forms, comparisons, release)
  // would risk the stack, so a change that goes further is refused.
  static constexpr int kMaxTreeDepth = 1000;

  // Builds a control (and every control nested in it) from a wire map and registers them in
  // the backend's id index. Throws ControlError when the map has no "_c".
  static std::shared_ptr<Control> fromMap(const ValueMap& map,
                                          const std::shared_ptr<ControlBackend>& backend,
                                          const std::shared_ptr<Control>& parent = nullptr);
  // The same for a map the caller gives up: when nothing else holds it, the map itself
  // becomes the control's property map, and every nested map and list held by it alone is
  // taken over in place instead of copied. A map held elsewhere too is copied as above.
  static std::shared_ptr<Control> fromMap(MapPtr&& map,
                                          const std::shared_ptr<ControlBackend>& backend,
                                          const std::shared_ptr<Control>& parent = nullptr);

  ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  std::int64_t id() const { return id_; }
  // How many maps, lists and controls enclose this control, counted from the root it was
  // built under (0 for the root).
  int depth() const { return depth_; }
  const std::string& type() const { return type_; }
  bool isComponent() const { return type_ == kComponentType; }
  const ValueMap& properties() const { return *properties_; }

  bool notifyParent() const { return notifyParent_; }
  void setNotifyParent(bool value) { notifyParent_ = value; }
  static const std::vector<std::string>& parentNotifyingProperties();

  // The control whose property holds this one (possibly a component).
  std::shared_ptr<Control> directParent() const { return parent_.lock(); }
  // The nearest ancestor that is not a component.
  std::shared_ptr<Control> parent() const;
  // Null once the session is gone.
  std::shared_ptr<ControlBackend> backend() const { return backend_.lock(); }

  // The property `name`, looking through components; null when absent.
  Value get(std::string_view name) const;
  // The property read as T (bool, std::int64_t, double, std::string, Value, ControlPtr,
  // MapPtr, ListPtr); the default when absent or null. A double reads integers too; a string
  // reads any value's text form. Another kind throws ValueTypeError.
  template <class T>
  T get(std::string_view name, T defaultValue) const;

  bool visible() const { return get<bool>("visible", true); }
  bool disabled() const;
  std::optional<bool> adaptive() const;
  Value internals() const { return get("_internals"); }

  // The visible controls held in `name` (a list or a single control), components unwrapped.
  std::vector<std::shared_ptr<Control>> children(std::string_view name) const;
  std::shared_ptr<Control> child(std::string_view name, bool visibleOnly = true) const;
  // Follows "_b" through components; null when a component has no body.
  static std::shared_ptr<Control> unwrapComponent(std::shared_ptr<Control> control);

  // Merges `props` (same-id child maps merge into the child, other values replace). True
  // when anything changed.
  bool update(const ValueMap& props, bool shouldNotify);
  // The same for a map the caller gives up (values held by it alone are moved, not copied).
  bool update(ValueMap&& props, bool shouldNotify);
  // Applies a patch: [tree index, operation...]. Throws ControlError; operations before the
  // failing one stay applied.
  void applyPatch(const ValueList& patch, const std::shared_ptr<ControlBackend>& backend,
                  bool shouldNotify = true);
  // The same for a patch the caller gives up: values that only the patch holds move into the
  // tree instead of being copied (a received message's patch).
  void applyPatch(ValueList&& patch, const std::shared_ptr<ControlBackend>& backend,
                  bool shouldNotify = true);
  // A renderer's write-back: merged here and, when `python`, sent to the Python program.
  void updateProperties(const ValueMap& props, bool python = true, bool notify = false);

  void notify();
  void notifyParentIfPropertyChanged(std::string_view name);

  void triggerEvent(const std::string& name, const Value& data = Value());
  void triggerEventWithoutSubscribers(const std::string& name, const Value& data = Value());
  bool hasEventHandler(const std::string& name) const;

  // Calls the registered method handlers in order; waits up to `timeout` for the first one to
  // register. One handler: its result; several: the list of their results.
  ui::Future<Value> invokeMethod(std::string name, Value args, ui::Duration timeout);
  InvokeListenerId addInvokeMethodListener(InvokeMethodListener listener);
  void removeInvokeMethodListener(InvokeListenerId id);
  std::size_t invokeMethodListenerCount() const { return invokeListeners_.size(); }

  // The properties as a plain map (no "_c"/"_i"; nulls dropped; child controls as maps).
  MapPtr toMap() const;
  std::string toString() const;

  // Same object, or same id, type and deeply equal properties.
  bool operator==(const Control& other) const;
  std::size_t hashCode() const;

 private:
  // Only Control creates controls (one allocation with their shared state).
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  Control(Passkey, std::int64_t id, std::string type, std::weak_ptr<ControlBackend> backend,
          std::weak_ptr<Control> parent, int depth);

 private:
  // `depth` is where the control sits in the tree; throws ControlError past kMaxTreeDepth.
  static std::shared_ptr<Control> fromMap(const ValueMap& map,
                                          const std::shared_ptr<ControlBackend>& backend,
                                          const std::shared_ptr<Control>& parent, int depth);
  static std::shared_ptr<Control> fromMap(MapPtr&& map,
                                          const std::shared_ptr<ControlBackend>& backend,
                                          const std::shared_ptr<Control>& parent, int depth);

 private:
  struct MergeState {
    std::vector<std::string> changedPaths;
    std::vector<std::shared_ptr<Control>> notifyList;
  };
  // `depth` is the nesting depth of the entries of `target`; `owned`: the source was given
  // up, so values held by it alone may be moved out.
  void mergeMaps(const std::shared_ptr<Control>& control, ValueMap& target, const ValueMap& source,
                 const std::string& prefix, MergeState& state,
                 const std::shared_ptr<ControlBackend>& backend, int depth, bool owned = false);
  bool mergeAndNotify(const ValueMap& props, bool shouldNotify, bool owned);
  // `depth` is where the value will sit in the tree; throws ControlError past kMaxTreeDepth.
  static Value transformIfControl(const Value& value, const std::shared_ptr<Control>& parent,
                                  const std::shared_ptr<ControlBackend>& backend, int depth);
  // For a value the caller gives up: maps and lists that nothing else holds are changed in
  // place; anything shared is copied like above.
  static Value transformIfControl(Value&& value, const std::shared_ptr<Control>& parent,
                                  const std::shared_ptr<ControlBackend>& backend, int depth);
  // The same, changing `value` itself (which the caller gives up) instead of making a new one.
  static void transformOwned(Value& value, const std::shared_ptr<Control>& parent,
                             const std::shared_ptr<ControlBackend>& backend, int depth);
  static void refuseDepth(int depth);
  // Enters `control` in the session's id index, which it leaves when released.
  static void enterIndex(const std::shared_ptr<Control>& control, ControlBackend& backend);

  std::int64_t id_;
  std::string type_;
  int depth_;
  MapPtr properties_;
  bool notifyParent_ = false;
  std::weak_ptr<Control> parent_;
  std::weak_ptr<ControlBackend> backend_;
  WeakValueMap* index_ = nullptr;  // the backend's id index, once registered there

  struct InvokeListenerEntry {
    InvokeListenerId id;
    InvokeMethodListener fn;
  };
  std::vector<InvokeListenerEntry> invokeListeners_;
  InvokeListenerId nextInvokeListenerId_ = 1;
  std::uint64_t invokeListenersGeneration_ = 0;
  std::optional<ui::Promise<void>> listenerReadySignal_;

  friend class PatchApplier;
};

using ControlPtr = std::shared_ptr<Control>;

template <class T>
T Control::get(std::string_view name, T defaultValue) const {
  Value v = get(name);
  if (v.isNull()) return defaultValue;
  if constexpr (std::is_same_v<T, Value>) {
    return v;
  } else if constexpr (std::is_same_v<T, bool>) {
    return v.asBool();
  } else if constexpr (std::is_same_v<T, double>) {
    return v.asDouble();
  } else if constexpr (std::is_same_v<T, std::string>) {
    return v.isString() ? v.asString() : v.toString();
  } else if constexpr (std::is_integral_v<T>) {
    return static_cast<T>(v.asInt());
  } else if constexpr (std::is_same_v<T, ControlPtr>) {
    return v.asControl();
  } else if constexpr (std::is_same_v<T, MapPtr>) {
    return v.asMap();
  } else if constexpr (std::is_same_v<T, ListPtr>) {
    return v.asList();
  } else {
    static_assert(sizeof(T) == 0, "unsupported property type");
  }
}

}  // namespace zorv
