#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/foundation/change_notifier.h"

namespace ui {

enum class AnimationStatus {
  dismissed,  // stopped at the beginning
  forward,    // running from the beginning towards the end
  reverse,    // running from the end towards the beginning
  completed,  // stopped at the end
};

const char* toString(AnimationStatus status);

using ListenerId = Listenable::ListenerId;

// Callbacks keyed by id. Safe against callbacks that add or remove listeners (themselves
// included) while the list is being notified: a listener removed during a notification is
// not called afterwards, one added during it waits for the next notification.
template <class... Args>
class CallbackList {
 public:
  ListenerId add(std::function<void(Args...)> fn) {
    ListenerId id = nextListenerId();
    entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(fn), false}));
    return id;
  }

  void remove(ListenerId id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->removed = true;
        entries_.erase(it);
        return;
      }
    }
  }

  void notify(Args... args) const {
    if (entries_.empty()) return;
    auto snapshot = entries_;
    for (auto& e : snapshot) {
      if (!e->removed) e->fn(args...);
    }
  }

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  void clear() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
  }

 private:
  struct Entry {
    ListenerId id;
    std::function<void(Args...)> fn;
    bool removed;
  };
  // Ids are unique across all lists so that an animation can hand out its parent's ids.
  static ListenerId nextListenerId() {
    static ListenerId next = 1;
    return next++;
  }
  std::vector<std::shared_ptr<Entry>> entries_;
};

// A value of type T that changes over time, with listeners for the value (the Listenable
// side: called whenever the value may have changed) and for the status. Animations are held
// by std::shared_ptr; animations derived from a parent keep their parent alive, never the
// other way round.
template <class T>
class Animation : public Listenable {
 public:
  using Listener = std::function<void()>;
  using StatusListener = std::function<void(AnimationStatus)>;

  virtual T value() const = 0;
  virtual AnimationStatus status() const = 0;

  // Called whenever the status changes.
  virtual ListenerId addStatusListener(StatusListener listener) = 0;
  virtual void removeStatusListener(ListenerId id) = 0;

  bool isDismissed() const { return status() == AnimationStatus::dismissed; }
  bool isCompleted() const { return status() == AnimationStatus::completed; }
  bool isAnimating() const {
    auto s = status();
    return s == AnimationStatus::forward || s == AnimationStatus::reverse;
  }
  // Whether the animation is heading for (or resting at) its end.
  bool isForwardOrCompleted() const {
    auto s = status();
    return s == AnimationStatus::forward || s == AnimationStatus::completed;
  }
};

template <class T>
using AnimationPtr = std::shared_ptr<Animation<T>>;

// An animation that owns its listener lists (controllers and animations with state).
template <class T>
class AnimationWithListeners : public Animation<T> {
 public:
  ListenerId addListener(typename Animation<T>::Listener listener) override {
    return listeners_.add(std::move(listener));
  }
  void removeListener(ListenerId id) override { listeners_.remove(id); }
  ListenerId addStatusListener(typename Animation<T>::StatusListener listener) override {
    return statusListeners_.add(std::move(listener));
  }
  void removeStatusListener(ListenerId id) override { statusListeners_.remove(id); }

 protected:
  void notifyListeners() const { listeners_.notify(); }
  void notifyStatusListeners(AnimationStatus status) const { statusListeners_.notify(status); }
  void clearListeners() {
    listeners_.clear();
    statusListeners_.clear();
  }

 private:
  CallbackList<> listeners_;
  CallbackList<AnimationStatus> statusListeners_;
};

// An animation that never changes: listeners are accepted and never called.
template <class T>
class AlwaysStoppedAnimation final : public Animation<T> {
 public:
  explicit AlwaysStoppedAnimation(T value) : value_(std::move(value)) {}
  T value() const override { return value_; }
  AnimationStatus status() const override { return AnimationStatus::forward; }
  ListenerId addListener(typename Animation<T>::Listener) override { return 0; }
  void removeListener(ListenerId) override {}
  ListenerId addStatusListener(typename Animation<T>::StatusListener) override { return 0; }
  void removeStatusListener(ListenerId) override {}

 private:
  T value_;
};

template <class T>
AnimationPtr<T> alwaysStopped(T value) {
  return std::make_shared<AlwaysStoppedAnimation<T>>(std::move(value));
}

}  // namespace ui
