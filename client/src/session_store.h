#pragma once

#include <optional>
#include <string>

namespace zorv {

// Where a browser build would keep the session id between page loads. The desktop shell
// starts a fresh session on every registration, so nothing is kept.
class SessionStore {
 public:
  static void setSessionId(const std::optional<std::string>& id);
  static std::optional<std::string> getSessionId() { return std::nullopt; }

 private:
  static void set(const std::string& name, const std::optional<std::string>& value);
};

}  // namespace zorv
