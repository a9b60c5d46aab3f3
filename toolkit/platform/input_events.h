#pragma once

// Input as the platform delivers it: pointer, key and text-input events in logical pixels
// and toolkit time.

#include <cstdint>
#include <string>

#include "toolkit/foundation/clock.h"
#include "toolkit/foundation/geometry.h"

namespace ui {

enum class PointerChange {
  add,     // the pointer entered the view
  remove,  // the pointer left the view
  hover,   // moved with no button down
  down,
  move,    // moved with a button down
  up,
  cancel,
  scroll,  // scrollDelta holds the delta in logical pixels
  panZoomStart,
  panZoomUpdate,
  panZoomEnd,
};

enum class PointerDeviceKind { mouse, touch, stylus, trackpad };

namespace PointerButtons {
constexpr std::uint32_t primary = 1u << 0;
constexpr std::uint32_t secondary = 1u << 1;
constexpr std::uint32_t middle = 1u << 2;
constexpr std::uint32_t back = 1u << 3;
constexpr std::uint32_t forward = 1u << 4;
}  // namespace PointerButtons

namespace KeyModifiers {
constexpr std::uint32_t shift = 1u << 0;
constexpr std::uint32_t control = 1u << 1;
constexpr std::uint32_t alt = 1u << 2;
constexpr std::uint32_t meta = 1u << 3;
constexpr std::uint32_t capsLock = 1u << 4;
constexpr std::uint32_t numLock = 1u << 5;
}  // namespace KeyModifiers

struct PointerEvent {
  PointerChange change = PointerChange::hover;
  PointerDeviceKind kind = PointerDeviceKind::mouse;
  std::int64_t device = 0;
  Duration timeStamp{0};
  Offset position;       // in the view, logical pixels
  Offset localPosition;  // in the receiving render object (set when dispatched)
  Offset delta;          // movement since the device's previous event
  std::uint32_t buttons = 0;    // PointerButtons held after this event
  std::uint32_t modifiers = 0;  // KeyModifiers
  Offset scrollDelta;
  double scale = 1.0;  // pan/zoom: cumulative scale
  double rotation = 0;

  bool isDownLike() const { return change == PointerChange::down; }
  bool isUpLike() const { return change == PointerChange::up || change == PointerChange::cancel; }
};

enum class KeyPhase { down, repeat, up };

struct KeyEvent {
  KeyPhase phase = KeyPhase::down;
  Duration timeStamp{0};
  std::uint32_t keyval = 0;        // X keysym
  std::uint32_t hardwareCode = 0;  // X keycode
  std::uint32_t modifiers = 0;     // KeyModifiers
  std::string label;               // logical key: "A", "Enter", "Arrow Left", ...
  std::string character;           // UTF-8 text the key produces, empty if none
};

}  // namespace ui
