#pragma once

// Readers of plain values. Every kind comes as a pair: `parseX(value, default)` turns an
// untyped wire value into X and never fails on an unexpected kind (it falls back to the
// default); `getX(control, name, default)` reads a control's property. The `get` readers of a
// fixed kind (double, int, bool) go through Control::get<T>, so a property of another kind
// fails the reading renderer with ValueTypeError.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/src/models/control.h"
#include "client/src/protocol/value.h"
#include "toolkit/material/widget_state.h"

namespace zorv {

std::optional<double> parseDouble(const Value& value, std::optional<double> defaultValue = {});
std::optional<std::int64_t> parseInt(const Value& value,
                                     std::optional<std::int64_t> defaultValue = {});
std::optional<bool> parseBool(const Value& value, std::optional<bool> defaultValue = {});

template <class T>
std::optional<std::vector<T>> parseList(const Value& value,
                                        const std::function<T(const Value&)>& converter) {
  const ListPtr* list = value.ifList();
  if (!list) return std::nullopt;
  std::vector<T> out;
  out.reserve((*list)->size());
  for (const Value& v : **list) out.push_back(converter(v));
  return out;
}

std::optional<ui::WidgetStateProperty<double>> parseWidgetStateDouble(
    const Value& value, std::optional<double> defaultDouble = {});
std::optional<ui::WidgetStateProperty<bool>> parseWidgetStateBool(const Value& value);

std::optional<double> getDouble(const Control& control, std::string_view name,
                                std::optional<double> defaultValue = {});
std::optional<std::int64_t> getInt(const Control& control, std::string_view name,
                                   std::optional<std::int64_t> defaultValue = {});
std::optional<bool> getBool(const Control& control, std::string_view name,
                            std::optional<bool> defaultValue = {});
std::optional<std::string> getString(const Control& control, std::string_view name,
                                     std::optional<std::string> defaultValue = {});
template <class T>
std::optional<std::vector<T>> getList(const Control& control, std::string_view name,
                                      const std::function<T(const Value&)>& converter) {
  return parseList<T>(control.get(name), converter);
}
std::optional<ui::WidgetStateProperty<double>> getWidgetStateDouble(const Control& control,
                                                                    std::string_view name);

}  // namespace zorv
