/*
 * Reads durations, date-times and times of day from control properties, returning the caller's
 * default when the value is null. Durations are brought to microseconds through microsecondsPer,
 * whether they arrive as one number in a given unit or as a map of parts.
 */
#include "client/src/extensions/time_parsers.h"

#include "client/src/extensions/literal_parsers.h"

namespace zorv {

namespace {

std::int64_t microsecondsPer(DurationUnit unit) {
  switch (unit) {
    case DurationUnit::microseconds:
      return 1;
    case DurationUnit::milliseconds:
      return 1000;
    case DurationUnit::seconds:
      return 1000000;
    case DurationUnit::minutes:
      return 60000000;
    case DurationUnit::hours:
      return 3600000000LL;
    case DurationUnit::days:
      return 86400000000LL;
  }
  // Reached only by a value outside the enumerators, which then counts as milliseconds, the same
  // unit parseDuration uses by default.
  return 1000;
}

}  // namespace

std::optional<ui::Duration> parseDuration(const Value& value,
                                          std::optional<ui::Duration> defaultValue,
                                          DurationUnit unit) {
  if (value.isNull()) return defaultValue;
  if (value.isNumber()) {
    // The unit applies to this form only: 2 with DurationUnit::seconds becomes 2 * 1000000
    // microseconds.
    return ui::Duration(*parseInt(value, 0) * microsecondsPer(unit));
  }
  // Numbers must be handled before this point, since asMap accepts nothing but a map.
  const ValueMap& m = *value.asMap();
  auto part = [&](std::string_view key) { return *parseInt(m.get(key), 0); };
  // The unit argument is ignored here because the keys name their own units. A part that is absent
  // counts as 0, so minutes 1 and seconds 30 give 60000000 + 30000000 = 90000000 microseconds.
  return ui::Duration(part("days") * microsecondsPer(DurationUnit::days) +
                      part("hours") * microsecondsPer(DurationUnit::hours) +
                      part("minutes") * microsecondsPer(DurationUnit::minutes) +
                      part("seconds") * microsecondsPer(DurationUnit::seconds) +
                      part("milliseconds") * microsecondsPer(DurationUnit::milliseconds) +
                      part("microseconds"));
}

std::optional<ui::Duration> getDuration(const Control& control, std::string_view name,
                                        std::optional<ui::Duration> defaultValue,
                                        DurationUnit unit) {
  return parseDuration(control.get(name), defaultValue, unit);
}

std::optional<DateTime> getDateTime(const Control& control, std::string_view name,
                                    std::optional<DateTime> defaultValue) {
  const Value v = control.get(name);
  if (v.isNull()) return defaultValue;
  DateTime dt = v.asDateTime();
  // Only the flag on this copy changes; no clock fields are shifted.
  dt.isLocal = true;
  return dt;
}

std::optional<TimeOfDay> getTimeOfDay(const Control& control,
                                      std::optional<TimeOfDay> defaultValue) {
  const Value v = control.get("value");
  if (v.isNull()) return defaultValue;
  return v.asTimeOfDay();
}

}  // namespace zorv
