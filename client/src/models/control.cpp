#include "client/src/models/control.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#endif

#include "client/src/models/weak_value_map.h"
#include "client/src/utils/debug_print.h"

namespace zorv {

namespace {

// Text forms and deep comparisons of values that hold controls go through the control's own
// rules; installed once, before the first control exists.
void installValueHooks() {
  static const bool installed = [] {
    Value::setControlHooks({
        [](const Control& c) { return c.toString(); },
        [](const Control& a, const Control& b) { return a == b; },
        [](const Control& c) { return c.hashCode(); },
    });
    return true;
  }();
  (void)installed;
}

// Only maps and lists can hold controls still in wire form; anything else is kept as it is.
bool isContainer(const Value& v) {
  return v.isMap() || v.isList();
}

// A wire map's "_c" and "_i", or nullptr for a missing one. The program writes them first,
// so they are looked for there before anywhere else.
struct WireHeader {
  const Value* type = nullptr;
  const Value* id = nullptr;
};

bool isReservedKey(const std::string& key, char letter) {
  return key.size() == 2 && key[0] == '_' && key[1] == letter;
}

WireHeader wireHeader(const ValueMap& map) {
  WireHeader header;
  auto it = map.begin();
  const auto end = map.end();
  if (it != end && isReservedKey(it->first, 'c')) {
    header.type = &it->second;
    if (++it != end && isReservedKey(it->first, 'i')) header.id = &it->second;
  }
  if (!header.type) header.type = map.find("_c");
  if (!header.id) header.id = map.find("_i");
  return header;
}

// The same, checked: throws ControlError when the type or the id is missing or of another kind.
WireHeader checkedWireHeader(const ValueMap& map) {
  const WireHeader header = wireHeader(map);
  if (!header.type) {
    throw ControlError("Missing _c field in data: " +
                       Value(std::make_shared<ValueMap>(map)).toString());
  }
  if (!header.type->isString()) {
    throw ControlError("Control type must be a string: " + header.type->toString());
  }
  if (!header.id || !header.id->isInt()) {
    throw ControlError("Control id must be an integer: " +
                       (header.id ? header.id->toString() : std::string("null")));
  }
  return header;
}

bool isControlMap(const ValueMap& map) {
  auto it = map.begin();
  return (it != map.end() && isReservedKey(it->first, 'c')) || map.contains("_c");
}

std::string label(const Control& c) {
  return c.type() + "(" + std::to_string(c.id()) + ")";
}

// Controls come and go a page at a time, a thousand at once, and each is one allocation too
// large for malloc's fast bins: freeing a page coalesces chunks that the next page splits
// again. Their memory goes to a free list of this thread instead, up to a bound, and the next
// page takes it from there. Every allocation through here has the size of a control with its
// shared state (there is one such type), so the list holds one size.
//
// The list is plain data, never destroyed: a control released after this thread's exit
// handlers have emptied it (one held by a static, say) goes straight back to the heap.
struct ControlSlots {
  struct Slot {
    Slot* next;
  };
  // A page of 16,000 controls (about 4 MB) is kept for the next one; a release beyond that
  // goes back to the heap.
  static constexpr std::size_t kKept = 16384;
  Slot* head;
  std::size_t count;
  std::size_t size;
  bool closed;

  void* take(std::size_t n) {
    if (!head || n != size) return ::operator new(n);
    Slot* slot = head;
    head = slot->next;
    --count;
    unpoison(slot, n);
    return slot;
  }
  // Under AddressSanitizer a kept slot is poisoned past its link, so that a control used
  // after its release is still caught.
  static void poison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#ifdef __SANITIZE_ADDRESS__
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(p) + sizeof(Slot), n - sizeof(Slot));
#endif
  }
  static void unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#ifdef __SANITIZE_ADDRESS__
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
  }
  void give(void* p, std::size_t n) noexcept;
  void drain() noexcept {
    closed = true;
    while (head) {
      Slot* next = head->next;
      unpoison(head, size);
      ::operator delete(head);
      head = next;
    }
    count = 0;
  }
};
static_assert(std::is_trivially_destructible_v<ControlSlots>);
thread_local ControlSlots tControlSlots{};

// Empties this thread's list when the thread ends.
struct ControlSlotsDrain {
  ~ControlSlotsDrain() { tControlSlots.drain(); }
};

void ControlSlots::give(void* p, std::size_t n) noexcept {
  if (closed || count >= kKept || (size != 0 && n != size)) {
    ::operator delete(p);
    return;
  }
  if (size == 0) {
    thread_local ControlSlotsDrain drain;  // made with the first kept slot
    (void)drain;
    size = n;
  }
  head = new (p) Slot{head};
  poison(p, n);
  ++count;
}

template <class T>
struct ControlAllocator {
  using value_type = T;
  ControlAllocator() = default;
  template <class U>
  ControlAllocator(const ControlAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    static_assert(sizeof(T) >= sizeof(void*) && alignof(T) <= alignof(std::max_align_t));
    if (n != 1) return std::allocator<T>().allocate(n);
    return static_cast<T*>(tControlSlots.take(sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n != 1) return std::allocator<T>().deallocate(p, n);
    tControlSlots.give(p, sizeof(T));
  }
  template <class U>
  bool operator==(const ControlAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace

Control::Control(Passkey, std::int64_t id, std::string type, std::weak_ptr<ControlBackend> backend,
                 std::weak_ptr<Control> parent, int depth)
    : id_(id),
      type_(std::move(type)),
      depth_(depth),
      parent_(std::move(parent)),
      backend_(std::move(backend)) {}

Control::~Control() {
  // The index lives as long as its session: while the session is there, so is the index,
  // without taking a reference to the session just to reach it.
  if (index_ && !backend_.expired()) index_->release(id_, this);
}

const std::vector<std::string>& Control::parentNotifyingProperties() {
  static const std::vector<std::string> names{"visible"};
  return names;
}

ControlPtr Control::fromMap(const ValueMap& map, const std::shared_ptr<ControlBackend>& backend,
                            const ControlPtr& parent) {
  return fromMap(map, backend, parent, parent ? parent->depth_ + 1 : 0);
}

void Control::refuseDepth(int depth) {
  if (depth >= kMaxTreeDepth) {
    throw ControlError("The control tree would be deeper than " + std::to_string(kMaxTreeDepth) +
                       " levels");
  }
}

ControlPtr Control::fromMap(const ValueMap& map, const std::shared_ptr<ControlBackend>& backend,
                            const ControlPtr& parent, int depth) {
  installValueHooks();
  refuseDepth(depth);
  const WireHeader header = checkedWireHeader(map);
  auto control =
      std::allocate_shared<Control>(ControlAllocator<Control>(), Passkey(), header.id->asInt(),
                                    header.type->asString(), backend, parent, depth);
  control->properties_ = std::make_shared<ValueMap>();
  control->properties_->reserve(map.size());
  // Registered before the properties are filled, so that nested controls find their parent.
  if (backend) enterIndex(control, *backend);
  for (const auto& [key, value] : map) {
    if (key == "_i" || key == "_c") continue;
    control->properties_->set(key, transformIfControl(value, control, backend, depth + 1));
  }
  if (control->isComponent()) control->notifyParent_ = true;
  return control;
}

ControlPtr Control::fromMap(MapPtr&& map, const std::shared_ptr<ControlBackend>& backend,
                            const ControlPtr& parent) {
  return fromMap(std::move(map), backend, parent, parent ? parent->depth_ + 1 : 0);
}

ControlPtr Control::fromMap(MapPtr&& map, const std::shared_ptr<ControlBackend>& backend,
                            const ControlPtr& parent, int depth) {
  if (!map) throw ControlError("Missing _c field in data: null");
  if (map.use_count() != 1) return fromMap(*map, backend, parent, depth);
  installValueHooks();
  refuseDepth(depth);
  const WireHeader header = checkedWireHeader(*map);
  // The map is this call's alone: its type text moves into the control.
  auto control = std::allocate_shared<Control>(
      ControlAllocator<Control>(), Passkey(), header.id->asInt(),
      const_cast<Value*>(header.type)->takeString(), backend, parent, depth);
  map->eraseIf([](std::string_view key) { return key == "_c" || key == "_i"; });
  control->properties_ = std::move(map);
  if (backend) enterIndex(control, *backend);
  // Nested maps become controls in place, with this one as their parent.
  control->properties_->forEachValue([&](Value& value) {
    if (isContainer(value)) transformOwned(value, control, backend, depth + 1);
  });
  if (control->isComponent()) control->notifyParent_ = true;
  return control;
}

Value Control::transformIfControl(Value&& value, const ControlPtr& parent,
                                  const std::shared_ptr<ControlBackend>& backend, int depth) {
  transformOwned(value, parent, backend, depth);
  return std::move(value);
}

void Control::transformOwned(Value& value, const ControlPtr& parent,
                             const std::shared_ptr<ControlBackend>& backend, int depth) {
  if (auto* map = const_cast<MapPtr*>(value.ifMap())) {
    if (map->use_count() != 1) {
      value = transformIfControl(std::as_const(value), parent, backend, depth);
      return;
    }
    if (isControlMap(**map)) {
      MapPtr owned = std::move(*map);
      value = Value(fromMap(std::move(owned), backend, parent, depth));
      return;
    }
    refuseDepth(depth);
    (*map)->forEachValue([&](Value& item) {
      if (isContainer(item)) transformOwned(item, parent, backend, depth + 1);
    });
    return;
  }
  if (auto* list = const_cast<ListPtr*>(value.ifList())) {
    if (list->use_count() != 1) {
      value = transformIfControl(std::as_const(value), parent, backend, depth);
      return;
    }
    refuseDepth(depth);
    for (Value& item : **list) {
      if (isContainer(item)) transformOwned(item, parent, backend, depth + 1);
    }
  }
}

Value Control::transformIfControl(const Value& value, const ControlPtr& parent,
                                  const std::shared_ptr<ControlBackend>& backend, int depth) {
  if (const MapPtr* map = value.ifMap()) {
    if ((*map)->contains("_c")) return Value(fromMap(**map, backend, parent, depth));
    refuseDepth(depth);
    auto copy = std::make_shared<ValueMap>();
    copy->reserve((*map)->size());
    for (const auto& [key, item] : **map) {
      copy->set(key, transformIfControl(item, parent, backend, depth + 1));
    }
    return Value(std::move(copy));
  }
  if (const ListPtr* list = value.ifList()) {
    refuseDepth(depth);
    auto copy = std::make_shared<ValueList>();
    copy->reserve((*list)->size());
    for (const auto& item : **list) {
      copy->push_back(transformIfControl(item, parent, backend, depth + 1));
    }
    return Value(std::move(copy));
  }
  return value;
}

void Control::enterIndex(const ControlPtr& control, ControlBackend& backend) {
  control->index_ = &backend.controlIndex();
  control->index_->set(control->id_, control);
}

ControlPtr Control::parent() const {
  ControlPtr p = parent_.lock();
  while (p && p->isComponent()) p = p->parent_.lock();
  return p;
}

Value Control::get(std::string_view name) const {
  const Value* v = properties_->find(name);
  if (!v || v->isNull()) return Value();
  if (const ControlPtr* c = v->ifControl(); c && *c && (*c)->isComponent()) {
    return (*c)->get("_b");
  }
  return *v;
}

bool Control::disabled() const {
  const Value* v = properties_->find("disabled");
  if (v && v->isBool() && v->asBool()) return true;
  ControlPtr p = parent();
  return p ? p->disabled() : false;
}

std::optional<bool> Control::adaptive() const {
  const Value* v = properties_->find("adaptive");
  if (v && v->isBool()) return v->asBool();
  ControlPtr p = parent();
  return p ? p->adaptive() : std::nullopt;
}

ControlPtr Control::unwrapComponent(ControlPtr control) {
  while (control && control->isComponent()) {
    const Value& body = control->properties_->get("_b");
    control = body.isControl() ? body.asControl() : nullptr;
  }
  return control;
}

std::vector<ControlPtr> Control::children(std::string_view name) const {
  Value raw = get(name);
  std::vector<ControlPtr> result;
  auto take = [&](const Value& item) {
    if (!item.isControl()) {
      throw ValueTypeError("Property " + std::string(name) + " must hold controls, not " +
                           std::string(item.kindName()));
    }
    ControlPtr c = unwrapComponent(item.asControl());
    if (c && c->visible()) result.push_back(std::move(c));
  };
  if (raw.isNull()) return result;
  if (const ListPtr* list = raw.ifList()) {
    result.reserve((*list)->size());
    for (const auto& item : **list) take(item);
  } else {
    take(raw);
  }
  return result;
}

ControlPtr Control::child(std::string_view name, bool visibleOnly) const {
  Value v = get(name);
  if (!v.isControl()) return nullptr;
  ControlPtr c = v.asControl();
  if (visibleOnly && !c->visible()) return nullptr;
  return c;
}

bool Control::update(const ValueMap& props, bool shouldNotify) {
  return mergeAndNotify(props, shouldNotify, false);
}

bool Control::update(ValueMap&& props, bool shouldNotify) {
  return mergeAndNotify(props, shouldNotify, true);
}

bool Control::mergeAndNotify(const ValueMap& props, bool shouldNotify, bool owned) {
  MergeState state;
  auto self = shared_from_this();
  mergeMaps(self, *properties_, props, "", state, backend_.lock(), depth_ + 1, owned);
  if (shouldNotify) {
    for (const auto& c : state.notifyList) c->notify();
  }
  const auto& watched = parentNotifyingProperties();
  bool parentAffected = std::any_of(
      state.changedPaths.begin(), state.changedPaths.end(), [&](const std::string& path) {
        return std::find(watched.begin(), watched.end(), path) != watched.end();
      });
  if (parentAffected) {
    if (auto p = parent_.lock()) p->notify();
  }
  return !state.changedPaths.empty();
}

void Control::mergeMaps(const ControlPtr& control, ValueMap& target, const ValueMap& source,
                        const std::string& prefix, MergeState& state,
                        const std::shared_ptr<ControlBackend>& backend, int depth, bool owned) {
  static const Value kNull;
  for (const auto& [key, value] : source) {
    // Only a map taken over from its caller and held by nobody else may hand on its values.
    auto ownedHere = [&](const Value& v) {
      const MapPtr* m = v.ifMap();
      return owned && m && m->use_count() == 1;
    };
    std::string path = prefix.empty() ? key : prefix + "." + key;
    const Value* existing = target.find(key);
    const Value& current = existing ? *existing : kNull;
    if (current.isMap() && value.isMap()) {
      // Take the map by pointer first: merging may not reshape `target`, but stay safe.
      MapPtr nested = current.asMap();
      mergeMaps(control, *nested, *value.asMap(), path, state, backend, depth + 1,
                ownedHere(value));
      continue;
    }
    if (current.isControl() && value.isMap()) {
      const ControlPtr& childControl = current.asControl();
      const Value& childId = value.asMap()->get("_i");
      if (childId.isInt() && childControl && childControl->id_ == childId.asInt()) {
        ControlPtr keep = childControl;
        mergeMaps(keep, *keep->properties_, *value.asMap(), path, state, backend, keep->depth_ + 1,
                  ownedHere(value));
        continue;
      }
    }
    if (current == value) continue;
    if (key == "_i" || key == "_c") continue;
    // The source map is not const when owned: it was given up by the caller.
    if (owned) {
      target.set(key,
                 transformIfControl(std::move(const_cast<Value&>(value)), control, backend, depth));
    } else {
      target.set(key, transformIfControl(value, control, backend, depth));
    }
    state.changedPaths.push_back(std::move(path));
    bool listed = std::any_of(state.notifyList.begin(), state.notifyList.end(),
                              [&](const ControlPtr& c) { return c->id_ == control->id_; });
    if (!listed) state.notifyList.push_back(control);
  }
}

void Control::updateProperties(const ValueMap& props, bool python, bool notify) {
  if (auto backend = backend_.lock()) {
    backend->updateControl(id_, props, notify, python);
  } else {
    update(props, notify);
  }
}

void Control::notify() {
  if (debugPrintEnabled()) debugPrint("Notify " + label(*this));
  if (notifyParent_) {
    if (auto p = parent_.lock()) p->notify();
    return;
  }
  notifyListeners();
}

void Control::notifyParentIfPropertyChanged(std::string_view name) {
  const auto& watched = parentNotifyingProperties();
  if (std::find(watched.begin(), watched.end(), name) == watched.end()) return;
  debugPrint("notifyParentIfPropertyChanged: " + label(*this) + "." + std::string(name));
  if (auto p = parent_.lock()) p->notify();
}

void Control::triggerEvent(const std::string& name, const Value& data) {
  if (auto backend = backend_.lock()) {
    backend->triggerControlEvent(*this, name, data);
  } else {
    debugPrint(label(*this) + ".on_" + name + ": the session is gone");
  }
}

void Control::triggerEventWithoutSubscribers(const std::string& name, const Value& data) {
  if (auto backend = backend_.lock()) {
    backend->triggerControlEventById(id_, name, data);
  } else {
    debugPrint(label(*this) + ".on_" + name + ": the session is gone");
  }
}

bool Control::hasEventHandler(const std::string& name) const {
  std::string property = name.rfind("on_", 0) == 0 ? name : "on_" + name;
  const Value* v = properties_->find(property);
  return v && v->isBool() && v->asBool();
}

ui::Future<Value> Control::invokeMethod(std::string name, Value args, ui::Duration timeout) {
  auto self = shared_from_this();  // the call keeps the control alive until it is answered
  std::string callLabel = label(*this) + "." + name;
  // Arguments can carry what the user copied or stored (clipboard text, preference values):
  // the line shows their shape, not their texts.
  debugPrint(callLabel + "(" + args.shapeString() + ")");

  if (invokeListeners_.empty()) {
    if (!listenerReadySignal_) listenerReadySignal_.emplace();
    ui::Promise<void> waited;
    auto timer = std::make_shared<ui::Timer>(ui::Timer::once(timeout, [waited, timeout, callLabel] {
      waited.fail(std::make_exception_ptr(InvokeTimeoutError(
          timeout, "Timeout waiting for invoke method listener for " + callLabel)));
    }));
    listenerReadySignal_->future().then([waited, timer](const ui::Future<void>&) {
      timer->cancel();
      waited.complete();
    });
    co_await waited.future();
  }
  if (invokeListeners_.empty()) throw ui::AsyncError("No invoke method listeners registered.");

  std::uint64_t generation = invokeListenersGeneration_;
  std::size_t count = invokeListeners_.size();
  ListPtr results = std::make_shared<ValueList>();
  results->reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    InvokeMethodListener listener = invokeListeners_[i].fn;
    Value result = co_await listener(name, args);
    results->push_back(std::move(result));
    if (generation != invokeListenersGeneration_ && i + 1 < count) {
      throw ui::AsyncError("Invoke method listeners of " + label(*this) +
                           " changed during the call to " + name);
    }
  }
  if (results->size() == 1) co_return results->front();
  co_return Value(results);
}

Control::InvokeListenerId Control::addInvokeMethodListener(InvokeMethodListener listener) {
  InvokeListenerId id = nextInvokeListenerId_++;
  invokeListeners_.push_back({id, std::move(listener)});
  ++invokeListenersGeneration_;
  if (listenerReadySignal_) {
    auto signal = std::move(*listenerReadySignal_);
    listenerReadySignal_.reset();
    signal.complete();
  }
  return id;
}

void Control::removeInvokeMethodListener(InvokeListenerId id) {
  auto it = std::find_if(invokeListeners_.begin(), invokeListeners_.end(),
                         [id](const InvokeListenerEntry& e) { return e.id == id; });
  if (it == invokeListeners_.end()) return;
  invokeListeners_.erase(it);
  ++invokeListenersGeneration_;
}

MapPtr Control::toMap() const {
  auto map = std::make_shared<ValueMap>();
  for (const auto& [key, value] : *properties_) {
    if (value.isNull()) continue;
    if (const ControlPtr* c = value.ifControl()) {
      map->set(key, Value((*c)->toMap()));
    } else if (const ListPtr* list = value.ifList();
               list && !(*list)->empty() && (*list)->front().isControl()) {
      auto items = std::make_shared<ValueList>();
      items->reserve((*list)->size());
      for (const auto& item : **list) {
        items->push_back(item.isControl() ? Value(item.asControl()->toMap()) : item);
      }
      map->set(key, Value(std::move(items)));
    } else {
      map->set(key, value);
    }
  }
  return map;
}

std::string Control::toString() const {
  return Value(toMap()).toString();
}

bool Control::operator==(const Control& other) const {
  if (this == &other) return true;
  return id_ == other.id_ && type_ == other.type_ && deepEquals(*properties_, *other.properties_);
}

std::size_t Control::hashCode() const {
  std::size_t h = std::hash<std::int64_t>{}(id_);
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::hash<std::string>{}(type_));
  mix(deepHash(*properties_));
  return h;
}

}  // namespace zorv
