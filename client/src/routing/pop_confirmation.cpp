/*
 * Each question is a promise in pending_ with one timer beside it: the first of answer(), the
 * timeout or cancel() empties pending_ and settles it.
 */
#include "client/src/routing/pop_confirmation.h"

namespace zorv {

ui::Future<bool> PopConfirmation::ask(ui::Duration timeout) {
  cancel();
  ui::Promise<bool> promise;
  pending_ = promise;
  timer_ = ui::Timer::once(timeout, [this, promise] {
    pending_.reset();  // an older question's timer was cancelled with it
    promise.complete(false);
  });
  return promise.future();
}

void PopConfirmation::answer(bool shouldPop) {
  if (!pending_) return;
  ui::Promise<bool> promise = *pending_;
  // Emptied before completing, so code run by the completion finds no question open.
  pending_.reset();
  timer_.cancel();
  promise.complete(shouldPop);
}

void PopConfirmation::cancel() {
  timer_.cancel();
  if (!pending_) return;
  ui::Promise<bool> promise = *pending_;
  pending_.reset();
  promise.fail("Aborted");
}

}  // namespace zorv
