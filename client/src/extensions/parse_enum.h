#pragma once

// Enumerations travel as their members' names. Matching ignores case and walks the members in
// declaration order, so the first member whose name matches wins.

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "client/src/protocol/value.h"

namespace zorv {

template <class E>
struct EnumMember {
  std::string_view name;
  E value;
};

inline bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

template <class E, std::size_t N>
using EnumMembers = std::array<EnumMember<E>, N>;

template <class E, std::size_t N>
std::optional<E> parseEnum(const EnumMembers<E, N>& members, std::string_view name,
                           std::optional<E> defaultValue = std::nullopt) {
  for (const auto& m : members) {
    if (equalsIgnoreCase(m.name, name)) return m.value;
  }
  return defaultValue;
}

// A null value gives the default; any other value is matched by its text form.
template <class E, std::size_t N>
std::optional<E> parseEnum(const EnumMembers<E, N>& members, const char* name,
                           std::optional<E> defaultValue = std::nullopt) {
  return parseEnum(members, std::string_view(name), defaultValue);
}

template <class E, std::size_t N>
std::optional<E> parseEnum(const EnumMembers<E, N>& members, const Value& value,
                           std::optional<E> defaultValue = std::nullopt) {
  if (value.isNull()) return defaultValue;
  if (const std::string* s = value.ifString())
    return parseEnum(members, std::string_view(*s), defaultValue);
  return parseEnum(members, std::string_view(value.toString()), defaultValue);
}

// The member's wire name (for reporting values back).
template <class E, std::size_t N>
std::string_view enumName(const EnumMembers<E, N>& members, E value) {
  for (const auto& m : members) {
    if (m.value == value) return m.name;
  }
  return {};
}

}  // namespace zorv
