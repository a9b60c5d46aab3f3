#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

// Something that tells listeners when it changed. Listeners are registered under an id so
// they can be removed again (std::function has no identity to compare by).
class Listenable {
 public:
  using ListenerId = std::uint64_t;
  virtual ~Listenable() = default;
  virtual ListenerId addListener(std::function<void()> listener) = 0;
  virtual void removeListener(ListenerId id) = 0;
};

class ChangeNotifier : public Listenable {
 public:
  ChangeNotifier() = default;
  ChangeNotifier(const ChangeNotifier&) = delete;
  ChangeNotifier& operator=(const ChangeNotifier&) = delete;
  ~ChangeNotifier() override;

  ListenerId addListener(std::function<void()> listener) override;
  void removeListener(ListenerId id) override;
  bool hasListeners() const;
  // Drops every listener; later notifications reach nobody.
  void dispose();

 protected:
  // Listeners added while notifying are not called this time; listeners removed while
  // notifying are not called if they have not been yet.
  void notifyListeners();

 private:
  struct Entry {
    ListenerId id;
    std::function<void()> fn;
    bool removed = false;
  };
  std::vector<Entry> listeners_;
  ListenerId nextId_ = 1;
  int notifying_ = 0;
  bool needsCompaction_ = false;
  // Lets notifyListeners notice that a listener destroyed this notifier. Made by the first
  // notification that reaches a listener: most notifiers (one per control of a page) never
  // have one.
  std::shared_ptr<bool> alive_;
};

// Holds one value and notifies when it is set to a different one.
template <class T>
class ValueNotifier : public ChangeNotifier {
 public:
  explicit ValueNotifier(T value) : value_(std::move(value)) {}
  const T& value() const { return value_; }
  void setValue(T value) {
    if (value_ == value) return;
    value_ = std::move(value);
    notifyListeners();
  }

 private:
  T value_;
};

// Removes a listener when destroyed, so owners cannot forget to unregister.
class ListenerRegistration {
 public:
  ListenerRegistration() = default;
  ListenerRegistration(Listenable* target, std::function<void()> fn)
      : target_(target), id_(target ? target->addListener(std::move(fn)) : 0) {}
  ~ListenerRegistration() { reset(); }
  ListenerRegistration(ListenerRegistration&& o) noexcept { *this = std::move(o); }
  ListenerRegistration& operator=(ListenerRegistration&& o) noexcept {
    if (this != &o) {
      reset();
      target_ = std::exchange(o.target_, nullptr);
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  void reset() {
    if (target_) target_->removeListener(id_);
    target_ = nullptr;
  }
  Listenable* target() const { return target_; }

 private:
  Listenable* target_ = nullptr;
  Listenable::ListenerId id_ = 0;
};

}  // namespace ui
