#pragma once

#include <optional>
#include <string>
#include <utility>

#include "toolkit/foundation/change_notifier.h"

namespace zorv {

// Receives the session's final connection error (after the reconnect timeout) so that an
// embedding application can show or forward it.
class ZorvAppErrorsHandler : public ui::ChangeNotifier {
 public:
  const std::optional<std::string>& error() const { return error_; }
  void setError(std::optional<std::string> error) {
    error_ = std::move(error);
    notifyListeners();
  }

 private:
  std::optional<std::string> error_;
};

}  // namespace zorv
