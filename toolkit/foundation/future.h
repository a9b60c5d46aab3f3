#pragma once

// The one asynchronous primitive of the project: a single-assignment Future/Promise pair
// whose continuations run on the event loop (through Clock::current()), never inside
// complete(). A Future can also be co_awaited from a coroutine that returns a Future.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "toolkit/foundation/clock.h"

namespace ui {

// The error type raised by asynchronous operations; the message is shown to users as is.
class AsyncError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The message text of a stored exception.
std::string errorText(const std::exception_ptr& error);

template <class T>
class Future;
template <class T>
class Promise;

namespace detail {

template <class T>
struct StorageOf {
  using type = T;
};
template <>
struct StorageOf<void> {
  using type = std::monostate;
};

template <class T>
struct FutureState : std::enable_shared_from_this<FutureState<T>> {
  using Value = typename StorageOf<T>::type;
  // A waiter receives the state when it runs instead of holding it: a state that kept its own
  // waiters alive would never be freed when the future is abandoned before it completes.
  using Waiter = std::function<void(const std::shared_ptr<FutureState>&)>;
  std::optional<Value> value;
  std::exception_ptr error;
  bool done = false;
  std::vector<Waiter> waiters;

  bool settle() {
    if (done) return false;
    done = true;
    auto pending = std::move(waiters);
    waiters.clear();
    auto self = this->shared_from_this();
    for (auto& w : pending) Clock::current().post([w = std::move(w), self] { w(self); });
    return true;
  }
};

template <class T>
struct PromiseReturn;

}  // namespace detail

template <class T>
class Future {
 public:
  using Value = typename detail::StorageOf<T>::type;
  struct promise_type;

  Future() = default;

  bool valid() const { return state_ != nullptr; }
  bool isReady() const { return state_ && state_->done; }
  bool hasError() const { return isReady() && state_->error != nullptr; }
  std::exception_ptr error() const { return state_ ? state_->error : nullptr; }
  std::string errorMessage() const { return errorText(error()); }

  // The value of a completed future; rethrows its error.
  decltype(auto) get() const {
    if (!isReady()) throw std::logic_error("Future is not complete");
    if (state_->error) std::rethrow_exception(state_->error);
    if constexpr (std::is_void_v<T>) {
      return;
    } else {
      return static_cast<const T&>(*state_->value);
    }
  }

  // Calls `callback(future)` on the event loop once the future is complete (even when it is
  // complete already).
  void then(std::function<void(const Future<T>&)> callback) const {
    auto run = [callback = std::move(callback)](const std::shared_ptr<State>& state) {
      callback(Future<T>(state));
    };
    if (state_->done) {
      Clock::current().post([run = std::move(run), state = state_] { run(state); });
    } else {
      state_->waiters.push_back(std::move(run));
    }
  }

  // co_await support.
  bool await_ready() const noexcept { return isReady(); }
  void await_suspend(std::coroutine_handle<> handle) const {
    then([handle](const Future<T>&) { handle.resume(); });
  }
  decltype(auto) await_resume() const { return get(); }

 private:
  friend class Promise<T>;
  using State = detail::FutureState<T>;
  explicit Future(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

template <class T>
class Promise {
 public:
  using Value = typename detail::StorageOf<T>::type;

  Promise() : state_(std::make_shared<detail::FutureState<T>>()) {}

  Future<T> future() const { return Future<T>(state_); }
  bool isCompleted() const { return state_->done; }

  // Completing an already completed promise is harmless and returns false.
  template <class U = T>
  requires(!std::is_void_v<U>) bool complete(U value) const {
    if (state_->done) return false;
    state_->value.emplace(std::move(value));
    return state_->settle();
  }
  template <class U = T>
  requires std::is_void_v<U>
  bool complete() const {
    if (state_->done) return false;
    state_->value.emplace();
    return state_->settle();
  }
  bool fail(std::exception_ptr error) const {
    if (state_->done) return false;
    state_->error = std::move(error);
    return state_->settle();
  }
  bool fail(const std::string& message) const {
    return fail(std::make_exception_ptr(AsyncError(message)));
  }

 private:
  std::shared_ptr<detail::FutureState<T>> state_;
};

namespace detail {
template <class T>
struct PromiseReturn {
  Promise<T> promise;
  void return_value(T value) { promise.complete(std::move(value)); }
};
template <>
struct PromiseReturn<void> {
  Promise<void> promise;
  void return_void() { promise.complete(); }
};
}  // namespace detail

// A coroutine returning Future<T> starts at once and completes the future with its result.
template <class T>
struct Future<T>::promise_type : detail::PromiseReturn<T> {
  Future<T> get_return_object() { return this->promise.future(); }
  std::suspend_never initial_suspend() noexcept { return {}; }
  std::suspend_never final_suspend() noexcept { return {}; }
  void unhandled_exception() { this->promise.fail(std::current_exception()); }
};

template <class T>
Future<T> readyFuture(T value) {
  Promise<T> p;
  p.complete(std::move(value));
  return p.future();
}
inline Future<void> readyFuture() {
  Promise<void> p;
  p.complete();
  return p.future();
}
template <class T>
Future<T> failedFuture(const std::string& message) {
  Promise<T> p;
  p.fail(message);
  return p.future();
}

// Completes after `d` on the toolkit clock.
Future<void> delay(Duration d);

// Completes like `future`, or fails with `message` when `future` is not complete after `d`.
template <class T>
Future<T> withTimeout(const Future<T>& future, Duration d, const std::string& message) {
  Promise<T> p;
  auto timer = std::make_shared<Timer>(Timer::once(d, [p, message] { p.fail(message); }));
  future.then([p, timer](const Future<T>& f) {
    timer->cancel();
    if (f.hasError()) {
      p.fail(f.error());
    } else if constexpr (std::is_void_v<T>) {
      p.complete();
    } else {
      p.complete(f.get());
    }
  });
  return p.future();
}

}  // namespace ui
