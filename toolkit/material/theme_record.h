#pragma once

#include <optional>

#include "toolkit/material/widget_state.h"

// Theme records are lists of optional fields: an unset field leaves the choice to the base
// theme or the component's default. Each record is declared from one field list, which gives
// it the three operations every record needs: `merge` (set fields of an override replace the
// base's), `lerp` (for animated theme changes: colors and numbers blend, everything else
// switches at the midpoint) and equality.
namespace ui::theme_record {

template <class T>
std::optional<T> lerpField(const std::optional<T>& a, const std::optional<T>& b, double t) {
  if constexpr (requires(const T& x) { T::lerp(x, x, t); }) {
    if (a && b) return T::lerp(*a, *b, t);
  }
  return t < 0.5 ? a : b;
}

inline std::optional<Color> lerpField(const std::optional<Color>& a, const std::optional<Color>& b,
                                      double t) {
  return lerpOptionalColor(a, b, t);
}

inline std::optional<double> lerpField(const std::optional<double>& a,
                                       const std::optional<double>& b, double t) {
  if (a && b) return *a + (*b - *a) * t;
  return t < 0.5 ? a : b;
}

inline std::optional<WidgetStateProperty<Color>> lerpField(
    const std::optional<WidgetStateProperty<Color>>& a,
    const std::optional<WidgetStateProperty<Color>>& b, double t) {
  if (!a && !b) return std::nullopt;
  return lerpWidgetStateColor(a.value_or(WidgetStateProperty<Color>()),
                              b.value_or(WidgetStateProperty<Color>()), t);
}

}  // namespace ui::theme_record

// Lets a field type contain a comma (std::map<A, B>) inside a field list.
#define AMBREL_COMMA ,

#define AMBREL_THEME_FIELD_DECLARE(type, name) std::optional<type> name;
#define AMBREL_THEME_FIELD_MERGE(type, name) \
  if (over.name) out.name = over.name;
#define AMBREL_THEME_FIELD_LERP(type, name) \
  out.name = ::ui::theme_record::lerpField(a.name, b.name, t);

#define AMBREL_THEME_RECORD(Name, FIELDS)                         \
  struct Name {                                                   \
    FIELDS(AMBREL_THEME_FIELD_DECLARE)                            \
    /* This record with every field that `over` sets replaced. */ \
    Name merge(const Name& over) const {                          \
      Name out = *this;                                           \
      FIELDS(AMBREL_THEME_FIELD_MERGE)                            \
      return out;                                                 \
    }                                                             \
    static Name lerp(const Name& a, const Name& b, double t) {    \
      Name out;                                                   \
      FIELDS(AMBREL_THEME_FIELD_LERP)                             \
      return out;                                                 \
    }                                                             \
    bool operator==(const Name&) const = default;                 \
  };
