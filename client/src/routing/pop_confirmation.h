#pragma once

// The answer the Python program gives when a guarded view is about to go: one question at a
// time (a newer one aborts the older), and no answer within the wait means "stay".

#include "toolkit/foundation/clock.h"
#include "toolkit/foundation/future.h"

namespace zorv {

class PopConfirmation {
 public:
  static constexpr ui::Duration kTimeout = std::chrono::seconds(300);

  PopConfirmation() = default;
  PopConfirmation(const PopConfirmation&) = delete;
  PopConfirmation& operator=(const PopConfirmation&) = delete;
  ~PopConfirmation() { cancel(); }

  // Starts waiting for an answer; a question still open fails with "Aborted". The future
  // completes with the answer, or with false when none came within `timeout`.
  ui::Future<bool> ask(ui::Duration timeout = kTimeout);
  // Answers the open question; nothing when there is none.
  void answer(bool shouldPop);
  // Drops the open question without an answer (it fails with "Aborted").
  void cancel();
  bool pending() const { return pending_.has_value(); }

 private:
  std::optional<ui::Promise<bool>> pending_;
  ui::Timer timer_;
};

}  // namespace zorv
