#pragma once

// Calendar arithmetic and the text forms of date-times and durations used on the wire and in
// diagnostics.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "client/src/protocol/value.h"

namespace zorv {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(std::int64_t year, int month, int day);
void civilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day);

// "YYYY-MM-DDTHH:MM:SS.mmm+00:00", with three more fraction digits when the microseconds are
// not zero. Always the UTC form of the instant.
std::string formatDateTimeIso(const DateTime& dt);

// ISO 8601: a date ("2024-05-06" or "20240506"), optionally "T" or a space and a time
// ("07:08", "07:08:09", "07:08:09.123456"; colons optional), optionally a zone ("Z" or an
// offset like "+02:00", "-0500"). Without a zone the text names local time. nullopt when the
// text is not such a date-time.
std::optional<DateTime> parseDateTimeIso(std::string_view text);

// "H:MM:SS.uuuuuu" with a leading "-" for negative spans.
std::string formatTimeSpan(const TimeSpan& span);

}  // namespace zorv
