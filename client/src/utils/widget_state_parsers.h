#pragma once

// The state-dependent value of control properties: either one value for every state, or a
// map from interaction state ("hovered", "pressed", ..., "default") to value. The first listed
// state that applies wins, so the order of the map is the order of precedence.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/src/protocol/value.h"
#include "toolkit/material/widget_state.h"

namespace zorv {

// The map form after normalisation: keys trimmed and lower-cased, in the map's order.
// `null` when the value is absent. Throws nothing; the converter may.
struct WidgetStateEntries {
  std::vector<std::string> keys;
  std::vector<Value> values;
};
// Rewrites the empty key as "default" in the map itself (the control's property), and wraps a
// value that is not a state map as {"default": value}.
std::optional<WidgetStateEntries> widgetStateEntries(const Value& value);

// The current states' first match in `keys` (compared without regard to case); -1 for none.
int resolveWidgetStateKey(const std::vector<std::string>& keys, const ui::WidgetStates& states);

template <class T>
std::optional<ui::WidgetStateProperty<T>> getWidgetStateProperty(
    const Value& value, const std::function<std::optional<T>(const Value&)>& converter,
    std::optional<T> defaultValue = std::nullopt) {
  auto entries = widgetStateEntries(value);
  if (!entries) return std::nullopt;
  struct Table {
    std::vector<std::string> keys;
    std::vector<std::optional<T>> values;
    std::optional<T> defaultValue;
  };
  auto table = std::make_shared<Table>();
  table->keys = std::move(entries->keys);
  table->defaultValue = std::move(defaultValue);
  table->values.reserve(entries->values.size());
  for (const Value& v : entries->values) table->values.push_back(converter(v));
  return ui::WidgetStateProperty<T>::resolveWith(
      [table](const ui::WidgetStates& states) -> std::optional<T> {
        const int hit = resolveWidgetStateKey(table->keys, states);
        if (hit >= 0) return table->values[static_cast<std::size_t>(hit)];
        for (std::size_t i = 0; i < table->keys.size(); ++i) {
          if (table->keys[i] == "default" && table->values[i]) return table->values[i];
        }
        return table->defaultValue;
      });
}

}  // namespace zorv
