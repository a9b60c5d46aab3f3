#pragma once

// The one diagnostic outlet of the client. Every diagnostic line goes through `debugPrint`;
// start-up replaces the hook with a silent one unless "--debug" was given, and tests capture
// lines by installing their own.
//
// Header only on purpose: the transport layer prints too, and it sits below the library that
// holds the rest of utils/.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace zorv {

using DebugPrintHook = std::function<void(std::string_view)>;

namespace detail {
struct DebugPrintState {
  DebugPrintHook hook;  // empty = print to stdout
  bool silent = false;
};
inline DebugPrintState& debugPrintState() {
  static DebugPrintState state;
  return state;
}
}  // namespace detail

// False once diagnostics were silenced: callers skip building costly texts (a whole page).
inline bool debugPrintEnabled() {
  return !detail::debugPrintState().silent;
}

inline void debugPrint(std::string_view text) {
  auto& state = detail::debugPrintState();
  if (state.silent) return;
  auto& hook = state.hook;
  if (hook) {
    hook(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Installs `hook` (an empty hook restores printing to stdout), turns diagnostics back on and
// returns the previous hook.
inline DebugPrintHook setDebugPrintHook(DebugPrintHook hook) {
  auto& state = detail::debugPrintState();
  state.silent = false;
  return std::exchange(state.hook, std::move(hook));
}

// Drops every diagnostic line until the next setDebugPrintHook.
inline void silenceDebugPrint() {
  auto& state = detail::debugPrintState();
  state.hook = nullptr;
  state.silent = true;
}

// Installs a hook for the scope and restores the previous state (hook and silence) after.
class ScopedDebugPrintHook {
 public:
  explicit ScopedDebugPrintHook(DebugPrintHook hook) : previous_(detail::debugPrintState()) {
    setDebugPrintHook(std::move(hook));
  }
  ~ScopedDebugPrintHook() { detail::debugPrintState() = std::move(previous_); }
  ScopedDebugPrintHook(const ScopedDebugPrintHook&) = delete;
  ScopedDebugPrintHook& operator=(const ScopedDebugPrintHook&) = delete;

 private:
  detail::DebugPrintState previous_;
};

}  // namespace zorv
