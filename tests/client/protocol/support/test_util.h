#pragma once

// Small helpers shared by the protocol tests.

#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/src/protocol/value.h"

namespace zorv::testutil {

inline std::vector<std::uint8_t> fromHex(const std::string& hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

inline std::string toHex(const std::vector<std::uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (auto b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// A control reference for code that only passes controls around: the control tree's class is
// not linked into these tests, and nothing here looks inside it.
inline ControlPtr opaqueControl() {
  auto owner = std::make_shared<int>(0);
  return ControlPtr(owner, reinterpret_cast<Control*>(owner.get()));
}

// Sets TZ for the scope.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", tz, 1);
  }
  ~ScopedTimeZone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
  }

 private:
  std::optional<std::string> previous_;
};

// Runs the GLib main loop until `done()` holds or `timeout_ms` passes (a generous failure
// guard, not a wait: the loop returns as soon as the condition holds). False on timeout.
inline bool runLoopUntil(const std::function<bool()>& done, unsigned timeoutMs = 20000) {
  bool timedOut = false;
  guint guard = g_timeout_add(
      timeoutMs,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &timedOut);
  while (!done() && !timedOut) g_main_context_iteration(nullptr, TRUE);
  if (!timedOut) g_source_remove(guard);
  return !timedOut;
}

}  // namespace zorv::testutil
