/*
 * Turns raw key events into one consistent picture of the keyboard. An event goes through record
 * first, which updates the table of held keys and the modifier bits and writes the adjusted copy
 * meant for dispatchToHandlers. The queries read that same state, and releaseAll empties the
 * table. Keys are filed by physical identity, while an order number remembers the sequence of
 * presses.
 */
#include "toolkit/widgets/hardware_keyboard.h"

#include <algorithm>
#include <exception>

#include "toolkit/widgets/framework.h"

namespace ui {

namespace {

constexpr std::uint32_t kHeldModifiers =
    KeyModifiers::shift | KeyModifiers::control | KeyModifiers::alt | KeyModifiers::meta;

bool startsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

bool sideOf(const std::string& label, const char* name) {
  return label == name || label == std::string(name) + " Left" ||
         label == std::string(name) + " Right";
}

}  // namespace

std::uint32_t modifierBitOfLabel(const std::string& label) {
  // The prefix test turns other labels away before sideOf has to build strings. A label such as
  // "Shift Lock" passes it, matches no exact form below and ends at 0.
  if (label.empty() || !(startsWith(label, "Shift") || startsWith(label, "Control") ||
                         startsWith(label, "Alt") || startsWith(label, "Meta"))) {
    return 0;
  }
  if (sideOf(label, "Shift")) return KeyModifiers::shift;
  if (sideOf(label, "Control")) return KeyModifiers::control;
  if (sideOf(label, "Alt")) return KeyModifiers::alt;
  if (sideOf(label, "Meta")) return KeyModifiers::meta;
  return 0;
}

// The code is preferred because a label can change while the key is down: pressed as "1" and
// released as "!" with code 10, both events give "#10". The prefixes keep code 10 apart from a key
// labelled "10".
std::string HardwareKeyboard::physicalIdOf(const KeyEvent& event) {
  if (event.hardwareCode != 0) return "#" + std::to_string(event.hardwareCode);
  return "=" + event.label;
}

std::uint32_t HardwareKeyboard::heldModifierBits() const {
  std::uint32_t bits = 0;
  for (const auto& [id, held] : pressed_) bits |= modifierBitOfLabel(held.label);
  return bits;
}

// A repeat whose press was not seen is recorded as held and keeps its phase. On false, `out`
// already holds a copy of the event, but the held keys and the modifiers are unchanged.
bool HardwareKeyboard::record(const KeyEvent& event, KeyEvent& out) {
  out = event;
  const std::string id = physicalIdOf(event);
  auto it = pressed_.find(id);
  if (event.phase == KeyPhase::up) {
    if (it == pressed_.end()) return false;
    out.label = it->second.label;
    pressed_.erase(it);
  } else if (it != pressed_.end()) {
    out.phase = KeyPhase::repeat;
    out.label = it->second.label;
  } else {
    pressed_.emplace(id, Held{event.label, event.hardwareCode, nextOrder_++});
  }
  // The platform reports the modifiers as they were before the event; a modifier key's own
  // bit therefore follows the held keys, while the others trust the platform (a modifier
  // pressed before the view had the keyboard shows up only there).
  const std::uint32_t own = modifierBitOfLabel(out.label);
  // Example: Shift Left goes up while shift is still reported. The mask drops the bit, and the
  // table puts it back if Shift Right is held.
  modifiers_ = (event.modifiers & ~own) | heldModifierBits();
  out.modifiers = modifiers_;
  return true;
}

std::vector<KeyEvent> HardwareKeyboard::releaseAll(Duration timeStamp) {
  std::vector<Held> held;
  for (const auto& [id, h] : pressed_) held.push_back(h);
  std::sort(held.begin(), held.end(),
            [](const Held& a, const Held& b) { return a.order < b.order; });
  std::vector<KeyEvent> releases;
  pressed_.clear();
  std::uint32_t remaining = modifiers_ & kHeldModifiers;
  for (const Held& h : held) remaining |= modifierBitOfLabel(h.label);
  for (const Held& h : held) {
    KeyEvent up;
    up.phase = KeyPhase::up;
    up.timeStamp = timeStamp;
    up.hardwareCode = h.hardwareCode;
    up.label = h.label;
    remaining &= ~modifierBitOfLabel(h.label);
    up.modifiers = remaining;
    releases.push_back(std::move(up));
  }
  modifiers_ &= ~kHeldModifiers;
  return releases;
}

bool HardwareKeyboard::isLabelPressed(const std::string& label) const {
  return std::any_of(pressed_.begin(), pressed_.end(),
                     [&](const auto& entry) { return entry.second.label == label; });
}

std::vector<std::string> HardwareKeyboard::pressedLabels() const {
  std::vector<const Held*> held;
  for (const auto& [id, h] : pressed_) held.push_back(&h);
  // The map is sorted by id text, where "#10" comes before "#9", so the press sequence has to be
  // restored.
  std::sort(held.begin(), held.end(),
            [](const Held* a, const Held* b) { return a->order < b->order; });
  std::vector<std::string> labels;
  for (const Held* h : held) labels.push_back(h->label);
  return labels;
}

int HardwareKeyboard::addHandler(Handler handler) {
  int id = nextHandlerId_++;
  handlers_.emplace(id, std::move(handler));
  return id;
}

void HardwareKeyboard::removeHandler(int id) {
  handlers_.erase(id);
}

bool HardwareKeyboard::dispatchToHandlers(const KeyEvent& event) {
  // A handler may add or remove handlers; those added now see the next event.
  auto handlers = handlers_;
  for (auto& [id, handler] : handlers) {
    // Ids are not reused, so a missing id means that this handler was removed during the dispatch.
    if (handlers_.count(id) == 0) continue;
    try {
      if (handler(event)) return true;
    } catch (const std::exception& e) {
      // A handler that throws counts as not having handled the event, and the next one still gets
      // it.
      reportFrameworkError(std::string("A keyboard handler failed: ") + e.what());
    }
  }
  return false;
}

}  // namespace ui
