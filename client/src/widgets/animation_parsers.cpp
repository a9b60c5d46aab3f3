/*
 * Converts animation and expand properties from their short forms, such as a flag or a number, and
 * from full maps. Absent values yield nothing, and an unreadable duration or curve falls back to
 * zero or to the given curve.
 */
#include "client/src/widgets/animation_parsers.h"

#include "client/src/widgets/property_readers.h"

namespace zorv {

namespace {

// A number of milliseconds, a duration map or a wire duration.
ui::Duration durationOf(const Value& value) {
  if (value.isTimeSpan()) {
    return std::chrono::duration_cast<ui::Duration>(
        std::chrono::microseconds(value.asTimeSpan().microseconds));
  }
  return parseDuration(value).value_or(ui::Duration::zero());
}

}  // namespace

ui::CurvePtr parseCurve(const Value& value, ui::CurvePtr fallback) {
  const std::string* name = value.ifString();
  if (!name) return fallback;
  // The name is lower-cased before the lookup; an unknown one gives the fallback.
  ui::CurvePtr curve = ui::curveByName(lowerCase(*name));
  return curve ? curve : fallback;
}

std::optional<ImplicitAnimationDetails> parseAnimation(const Value& value) {
  if (value.isNull()) return std::nullopt;
  if (value.isBool()) {
    // False means no animation, just like null, while true stands for one second with a linear
    // curve.
    if (!value.asBool()) return std::nullopt;
    return ImplicitAnimationDetails{std::chrono::seconds(1), ui::Curves::linear()};
  }
  if (value.isNumber() || value.isTimeSpan()) {
    return ImplicitAnimationDetails{durationOf(value), ui::Curves::linear()};
  }
  // Other kinds, such as text or a list, throw instead of being ignored.
  if (!value.isMap()) throw std::runtime_error("Invalid animation value: " + value.toString());
  const ValueMap& m = *value.asMap();
  return ImplicitAnimationDetails{durationOf(m.get("duration")),
                                  parseCurve(m.get("curve"), ui::Curves::linear())};
}

std::optional<int> parseExpand(const Value& value) {
  if (value.isNull()) return std::nullopt;
  if (value.isBool()) return value.asBool() ? 1 : 0;
  // The cast drops the fraction, so 2.9 becomes 2.
  if (auto n = parseDouble(value)) return static_cast<int>(*n);
  return std::nullopt;
}

}  // namespace zorv
