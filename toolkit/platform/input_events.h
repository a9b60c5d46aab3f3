#pragma once

// Input as the platform delivers it: pointer, key and text-input events in logical pixels
// and toolkit time.

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/foundation/clock.h"
#include "toolkit/foundation/geometry.h"

namespace ui {

enum class PointerChange {
  add,     // the pointer entered the view
  remove,  // the pointer left the view
  hover,   // moved with no button down
  down,
  move,  // moved with a button down
  up,
  cancel,
  scroll,  // scrollDelta holds the delta in logical pixels
  panZoomStart,
  panZoomUpdate,
  panZoomEnd,
};

enum class PointerDeviceKind { mouse, touch, stylus, trackpad };

// Where a scroll event stands in a gesture. Wheel notches have no phase; a trackpad scroll
// starts when fingers move, updates, and ends when they lift, so a scroll view can tell the
// end of a finger scroll (start its own inertia) from a pause in it.
enum class ScrollPhase { none, start, update, end };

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
  Offset position;              // in the view, logical pixels
  Offset localPosition;         // in the receiving render object (set when dispatched)
  Offset delta;                 // movement since the device's previous event
  std::uint32_t buttons = 0;    // PointerButtons held after this event
  std::uint32_t modifiers = 0;  // KeyModifiers
  Offset scrollDelta;
  ScrollPhase scrollPhase = ScrollPhase::none;  // scroll events only
  double scale = 1.0;                           // pan/zoom: cumulative scale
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
  // An up made for a key still held when the view lost the focus (its real release went to
  // another window).
  bool synthesized = false;
};

// How one range of the input method's uncommitted text is to be drawn.
enum class PreeditStyle { underline, doubleUnderline, errorUnderline, highlight };

struct PreeditSpan {
  int startChars = 0;  // [startChars, endChars) in characters of the preedit text
  int endChars = 0;
  PreeditStyle style = PreeditStyle::underline;
  bool operator==(const PreeditSpan&) const = default;
};

// The input method's uncommitted text; empty text ends the composition.
struct ImePreedit {
  std::string text;
  int cursorChars = 0;
  std::vector<PreeditSpan> spans;
  bool operator==(const ImePreedit&) const = default;
};

// What the focused field holds, so that the input method offers the right keyboard and
// keeps passwords out of its learning.
enum class ImeInputPurpose { normal, password, number, phone, email, url, multiline };

}  // namespace ui
