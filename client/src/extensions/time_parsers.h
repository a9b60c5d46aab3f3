#pragma once

#include <optional>
#include <string_view>

#include "client/src/models/control.h"
#include "toolkit/foundation/clock.h"

namespace zorv {

enum class DurationUnit { microseconds, milliseconds, seconds, minutes, hours, days };

// A number counts whole `unit`s (1.9 counts as 1); a map adds up its "days", "hours",
// "minutes", "seconds", "milliseconds" and "microseconds". Any other kind throws
// ValueTypeError.
std::optional<ui::Duration> parseDuration(const Value& value,
                                          std::optional<ui::Duration> defaultValue = {},
                                          DurationUnit unit = DurationUnit::milliseconds);
std::optional<ui::Duration> getDuration(const Control& control, std::string_view name,
                                        std::optional<ui::Duration> defaultValue = {},
                                        DurationUnit unit = DurationUnit::milliseconds);

// The property must already be a date-time (the codec decodes them); the result names the
// same instant, marked as local time.
std::optional<DateTime> getDateTime(const Control& control, std::string_view name,
                                    std::optional<DateTime> defaultValue = {});
// The property "value" as a time of day.
std::optional<TimeOfDay> getTimeOfDay(const Control& control,
                                      std::optional<TimeOfDay> defaultValue = {});

}  // namespace zorv
