#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "toolkit/foundation/color.h"

namespace ui {

// The interaction states a component can be in; several at once.
enum class WidgetState : std::uint8_t {
  hovered,
  focused,
  pressed,
  dragged,
  selected,
  scrolledUnder,
  disabled,
  error,
};

// Its name as theme maps write it: "hovered", ..., "scrolledUnder", ...
std::string_view widgetStateName(WidgetState state);
// Exact names only (case and spacing count); nullopt for anything else.
std::optional<WidgetState> widgetStateFromName(std::string_view name);

class WidgetStates {
 public:
  constexpr WidgetStates() = default;
  constexpr WidgetStates(std::initializer_list<WidgetState> states) {
    for (WidgetState s : states) bits_ |= bit(s);
  }
  constexpr bool contains(WidgetState s) const { return (bits_ & bit(s)) != 0; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr WidgetStates& add(WidgetState s) {
    bits_ |= bit(s);
    return *this;
  }
  constexpr WidgetStates& remove(WidgetState s) {
    bits_ &= static_cast<std::uint16_t>(~bit(s));
    return *this;
  }
  constexpr bool operator==(const WidgetStates&) const = default;

 private:
  static constexpr std::uint16_t bit(WidgetState s) {
    return static_cast<std::uint16_t>(1u << static_cast<unsigned>(s));
  }
  std::uint16_t bits_ = 0;
};

// A styling value that may differ by interaction state: one value for all states, or a
// resolver over the current set of states. Either may answer "no value" for some states, and
// the component then uses its own default there. Copies share the resolver.
template <class T>
class WidgetStateProperty {
 public:
  using Resolver = std::function<std::optional<T>(const WidgetStates&)>;

  WidgetStateProperty() = default;
  WidgetStateProperty(T value) : constant_(std::move(value)) {}  // NOLINT: a value is a property

  static WidgetStateProperty all(T value) { return WidgetStateProperty(std::move(value)); }
  static WidgetStateProperty resolveWith(Resolver resolver) {
    WidgetStateProperty p;
    p.resolver_ = std::make_shared<const Resolver>(std::move(resolver));
    return p;
  }

  std::optional<T> resolve(const WidgetStates& states) const {
    if (resolver_) return (*resolver_)(states);
    return constant_;
  }
  bool isConstant() const { return !resolver_; }

  // Constants compare by value, resolvers by identity.
  bool operator==(const WidgetStateProperty& o) const {
    if (resolver_ || o.resolver_) return resolver_ == o.resolver_;
    return constant_ == o.constant_;
  }

 private:
  std::optional<T> constant_;
  std::shared_ptr<const Resolver> resolver_;
};

// A property whose every state lerps between the two ends' values for that state.
WidgetStateProperty<Color> lerpWidgetStateColor(const WidgetStateProperty<Color>& a,
                                                const WidgetStateProperty<Color>& b, double t);

}  // namespace ui
