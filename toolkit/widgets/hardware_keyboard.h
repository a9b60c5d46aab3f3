#pragma once

// What the keyboard looks like right now: the keys held down (by physical code, with the
// label they went down with) and the modifiers in effect. Every key event passes through
// here before anyone else sees it, so that a key's release always carries the label of its
// press and handlers read one consistent modifier state.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "toolkit/platform/input_events.h"

namespace ui {

// The labels the platform gives named keys. Printable keys are labelled with their
// character in upper case ("A", "1", "?").
namespace Keys {
inline constexpr const char* enter = "Enter";
inline constexpr const char* numpadEnter = "Numpad Enter";
inline constexpr const char* space = " ";
inline constexpr const char* tab = "Tab";
inline constexpr const char* escape = "Escape";
inline constexpr const char* backspace = "Backspace";
inline constexpr const char* deleteKey = "Delete";
inline constexpr const char* arrowLeft = "Arrow Left";
inline constexpr const char* arrowRight = "Arrow Right";
inline constexpr const char* arrowUp = "Arrow Up";
inline constexpr const char* arrowDown = "Arrow Down";
inline constexpr const char* home = "Home";
inline constexpr const char* end = "End";
inline constexpr const char* pageUp = "Page Up";
inline constexpr const char* pageDown = "Page Down";
inline constexpr const char* shiftLeft = "Shift Left";
inline constexpr const char* shiftRight = "Shift Right";
inline constexpr const char* controlLeft = "Control Left";
inline constexpr const char* controlRight = "Control Right";
inline constexpr const char* altLeft = "Alt Left";
inline constexpr const char* altRight = "Alt Right";
inline constexpr const char* metaLeft = "Meta Left";
inline constexpr const char* metaRight = "Meta Right";
}  // namespace Keys

// The KeyModifiers bit that a modifier key's label stands for (Shift, Control, Alt or Meta;
// left, right or either), 0 for any other key.
std::uint32_t modifierBitOfLabel(const std::string& label);
inline bool isModifierLabel(const std::string& label) {
  return modifierBitOfLabel(label) != 0;
}

class HardwareKeyboard {
 public:
  // Returns true when the event was handled and nobody else should see it.
  using Handler = std::function<bool(const KeyEvent&)>;

  // Records `event` and writes the event as handlers should see it into `out`: a press of a
  // key already held becomes a repeat, a release carries the label of its press, and the
  // modifiers are those in effect after the event. False for a release of a key that was
  // never seen going down (its press went to another window): nobody should see it.
  bool record(const KeyEvent& event, KeyEvent& out);

  // Releases every held key, as when the view loses the keyboard: returns the releases the
  // holders should be told about, in the order the keys went down.
  std::vector<KeyEvent> releaseAll(Duration timeStamp);

  std::uint32_t modifiers() const { return modifiers_; }
  bool isShiftPressed() const { return (modifiers_ & KeyModifiers::shift) != 0; }
  bool isControlPressed() const { return (modifiers_ & KeyModifiers::control) != 0; }
  bool isAltPressed() const { return (modifiers_ & KeyModifiers::alt) != 0; }
  bool isMetaPressed() const { return (modifiers_ & KeyModifiers::meta) != 0; }
  bool isLabelPressed(const std::string& label) const;
  // Labels of the held keys, in the order they went down.
  std::vector<std::string> pressedLabels() const;
  bool anyPressed() const { return !pressed_.empty(); }

  // Application-wide handlers see every key event before the focused widgets do.
  int addHandler(Handler handler);
  void removeHandler(int id);
  bool dispatchToHandlers(const KeyEvent& event);

 private:
  struct Held {
    std::string label;
    std::uint32_t hardwareCode;
    std::uint64_t order;
  };
  // Physical identity of a key: its hardware code, or its label when the source gave none.
  static std::string physicalIdOf(const KeyEvent& event);
  std::uint32_t heldModifierBits() const;

  std::map<std::string, Held> pressed_;
  std::uint64_t nextOrder_ = 0;
  std::uint32_t modifiers_ = 0;
  std::map<int, Handler> handlers_;
  int nextHandlerId_ = 1;
};

}  // namespace ui
