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
inline DebugPrintHook& debugPrintHook() {
  static DebugPrintHook hook;  // empty = print to stdout
  return hook;
}
inline bool& debugPrintSilenced() {
  static bool silenced = false;
  return silenced;
}
}  // namespace detail

// False once diagnostics are switched off: lines whose text is costly to build (a whole page
// or patch) are then not built at all.
inline bool debugPrintEnabled() { return !detail::debugPrintSilenced(); }

inline void debugPrint(std::string_view text) {
  auto& hook = detail::debugPrintHook();
  if (hook) {
    hook(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Installs `hook` (an empty hook restores printing to stdout) and returns the previous one.
inline DebugPrintHook setDebugPrintHook(DebugPrintHook hook) {
  detail::debugPrintSilenced() = false;
  return std::exchange(detail::debugPrintHook(), std::move(hook));
}

// Switches diagnostics off (installing a hook switches them on again).
inline void silenceDebugPrint() {
  setDebugPrintHook([](std::string_view) {});
  detail::debugPrintSilenced() = true;
}

// Installs a hook for the scope and restores the previous one after.
class ScopedDebugPrintHook {
 public:
  explicit ScopedDebugPrintHook(DebugPrintHook hook) : previous_(setDebugPrintHook(std::move(hook))) {}
  ~ScopedDebugPrintHook() { setDebugPrintHook(std::move(previous_)); }
  ScopedDebugPrintHook(const ScopedDebugPrintHook&) = delete;
  ScopedDebugPrintHook& operator=(const ScopedDebugPrintHook&) = delete;

 private:
  DebugPrintHook previous_;
};

}  // namespace zorv
