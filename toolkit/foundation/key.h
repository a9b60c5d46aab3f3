#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace ui {

class Element;
class StateBase;
class RenderObject;
class BuildContext;

// Identity of a widget among its siblings. Two widgets match when their runtime types and
// keys are equal; keys are compared by runtime type first, then by value.
class Key {
 public:
  virtual ~Key() = default;

  // Called only when both keys have the same runtime type.
  virtual bool sameValue(const Key& other) const = 0;
  virtual std::size_t hash() const = 0;
  virtual std::string describe() const = 0;

  bool operator==(const Key& other) const {
    return typeid(*this) == typeid(other) && sameValue(other);
  }
};

using KeyRef = std::shared_ptr<const Key>;

// Null keys are equal to each other and to nothing else.
inline bool keysEqual(const Key* a, const Key* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return *a == *b;
}
inline bool keysEqual(const KeyRef& a, const KeyRef& b) { return keysEqual(a.get(), b.get()); }

// Hashing and equality through a KeyRef, for maps of keyed children.
struct KeyRefHash {
  std::size_t operator()(const Key* k) const {
    return k ? k->hash() ^ std::hash<std::type_index>()(typeid(*k)) : 0;
  }
};
struct KeyRefEqual {
  bool operator()(const Key* a, const Key* b) const { return keysEqual(a, b); }
};

std::string describeValue(const std::string& v);
template <class T>
std::string describeValue(const T& v) {
  if constexpr (requires { std::to_string(v); }) {
    return std::to_string(v);
  } else {
    return "<" + std::string(typeid(T).name()) + ">";
  }
}

// A key that is equal to another ValueKey of the same T holding an equal value.
// ValueKey<int>(1) and ValueKey<long>(1) differ.
template <class T>
class ValueKey : public Key {
 public:
  explicit ValueKey(T value) : value_(std::move(value)) {}
  const T& value() const { return value_; }

  bool sameValue(const Key& other) const override {
    return value_ == static_cast<const ValueKey&>(other).value_;
  }
  std::size_t hash() const override {
    if constexpr (requires { std::hash<T>()(value_); }) {
      return std::hash<T>()(value_);
    } else {
      return 0;
    }
  }
  std::string describe() const override { return "[" + describeValue(value_) + "]"; }

 private:
  T value_;
};

template <class T>
KeyRef valueKey(T value) {
  return std::make_shared<const ValueKey<T>>(std::move(value));
}

// A key equal only to itself.
class UniqueKey : public Key {
 public:
  bool sameValue(const Key& other) const override { return this == &other; }
  std::size_t hash() const override { return std::hash<const void*>()(this); }
  std::string describe() const override;

  static KeyRef create() { return std::make_shared<const UniqueKey>(); }
};

// A key unique across the whole element tree. It finds the element it is mounted on, that
// element's state and render object, and lets that element move to another parent within
// one frame without being rebuilt (its state and render object move with it).
class GlobalKey : public Key {
 public:
  GlobalKey() = default;
  GlobalKey(const GlobalKey&) = delete;
  GlobalKey& operator=(const GlobalKey&) = delete;

  static std::shared_ptr<const GlobalKey> create() { return std::make_shared<const GlobalKey>(); }

  bool sameValue(const Key& other) const override { return this == &other; }
  std::size_t hash() const override { return std::hash<const void*>()(this); }
  std::string describe() const override;

  // Null while no element is mounted with this key.
  Element* currentElement() const { return element_; }
  BuildContext* currentContext() const;
  StateBase* currentState() const;
  RenderObject* currentRenderObject() const;

  template <class S>
  S* currentStateAs() const {
    return dynamic_cast<S*>(currentState());
  }

  // Used by the element tree while mounting and unmounting.
  void registerElement(Element* element) const { element_ = element; }
  void unregisterElement(Element* element) const {
    if (element_ == element) element_ = nullptr;
  }

 private:
  mutable Element* element_ = nullptr;
};

using GlobalKeyRef = std::shared_ptr<const GlobalKey>;

}  // namespace ui
