/*
 * Normalises a state-dependent value into parallel lists of keys and values, then finds the key
 * that fits the current states. Both steps keep the map's order, because that order decides which
 * entry wins.
 */
#include "client/src/utils/widget_state_parsers.h"

#include <algorithm>
#include <cctype>

namespace zorv {

namespace {

constexpr ui::WidgetState kAllStates[] = {
    ui::WidgetState::hovered,  ui::WidgetState::focused,  ui::WidgetState::pressed,
    ui::WidgetState::dragged,  ui::WidgetState::selected, ui::WidgetState::scrolledUnder,
    ui::WidgetState::disabled, ui::WidgetState::error,
};

// For text of spaces only, `b` is the end and `e` the beginning, so the result is empty. The
// unsigned char parameters keep the character functions defined for bytes above 127.
std::string lowerTrimmed(std::string_view s) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  auto b = std::find_if(s.begin(), s.end(), notSpace);
  auto e = std::find_if(s.rbegin(), s.rend(), notSpace).base();
  std::string out = b < e ? std::string(b, e) : std::string();
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::optional<WidgetStateEntries> widgetStateEntries(const Value& value) {
  if (value.isNull()) return std::nullopt;
  WidgetStateEntries out;
  const MapPtr* map = value.ifMap();
  if (!map || (*map)->empty()) {
    out.keys.push_back("default");
    out.values.push_back(value);
    return out;
  }
  ValueMap& m = **map;
  if (const Value* empty = m.find("")) {
    // Copied before the erase, which would leave `empty` dangling.
    Value v = *empty;
    m.erase("");
    m.set("default", std::move(v));
  }
  // A single key that names no state makes the whole map one plain value, stored under "default".
  const bool isStateMap = std::all_of(m.begin(), m.end(), [](const ValueMap::Entry& e) {
    return e.first == "default" || ui::widgetStateFromName(e.first).has_value();
  });
  if (!isStateMap) {
    out.keys.push_back("default");
    out.values.push_back(value);
    return out;
  }
  for (const auto& [key, v] : m) {
    std::string k = lowerTrimmed(key);
    out.keys.push_back(k.empty() ? std::string("default") : std::move(k));
    out.values.push_back(v);
  }
  return out;
}

int resolveWidgetStateKey(const std::vector<std::string>& keys, const ui::WidgetStates& states) {
  // Keys form the outer loop, so with keys "pressed", "hovered" and both states active the result
  // is 0, whatever the order of kAllStates. "default" is skipped and left to the caller.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == "default") continue;
    for (ui::WidgetState s : kAllStates) {
      if (states.contains(s) && lowerTrimmed(ui::widgetStateName(s)) == keys[i]) {
        return static_cast<int>(i);
      }
    }
  }
  return -1;
}

}  // namespace zorv
