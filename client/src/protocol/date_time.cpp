/*
 * Converts between instants, counted in microseconds since the epoch, and their text forms.
 * Formatting floors the count to a day, turns the day into a calendar date and splits the
 * remainder into clock fields. Parsing moves one cursor through the text, range-checks the fields
 * and rebuilds the count; text without a zone goes through GLib for its offset. The helpers share
 * that cursor and advance it only on success, which is what makes optional parts possible.
 */
#include "client/src/protocol/date_time.h"

#include <glib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace zorv {

// Howard Hinnant's civil-calendar algorithms: exact for every year, no time zone database.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
  // January and February count as the end of the previous year, so a leap day is the last day of
  // its year and shifts no later month.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first: year -1 gives era -1 and
  // year 399 within it, keeping `yoe` in 0..399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Months run from March as 0, and (153 * month + 2) / 5 is the number of days before the month:
  // for April, 155 / 5 = 31.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days; 719468 is the distance from 0000-03-01 to 1970-01-01.
  return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes the leap days out so that 365 divides evenly. On the era's last day, 146096 - 100 + 4 -
  // 1 = 145999, which gives year 399 rather than 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Undoes the March-based year: January and February belong to the next civil year.
  year = yoe + era * 400 + (month <= 2);
}

namespace {

// Rounds toward negative infinity, so the time of day left over is never negative: -1 microsecond
// becomes day -1 with 23:59:59.999999 remaining.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Reads exactly `n` digits.
bool digits(std::string_view s, std::size_t& pos, int n, std::int64_t& out) {
  // On failure `pos` and `out` stay untouched, so a caller may ignore the result and treat the
  // field as absent.
  if (pos + n > s.size()) return false;
  std::int64_t v = 0;
  for (int i = 0; i < n; ++i) {
    char c = s[pos + i];
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + (c - '0');
  }
  pos += n;
  out = v;
  return true;
}

bool accept(std::string_view s, std::size_t& pos, char c) {
  if (pos < s.size() && s[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

}  // namespace

std::string formatDateTimeIso(const DateTime& dt) {
  std::int64_t us = dt.microsecondsSinceEpoch;
  std::int64_t days = floorDiv(us, 86400LL * 1000000);
  std::int64_t rest = us - days * 86400LL * 1000000;
  std::int64_t year;
  int month, day;
  civilFromDays(days, year, month, day);
  int hour = static_cast<int>(rest / 3600000000LL);
  int minute = static_cast<int>(rest / 60000000LL % 60);
  int second = static_cast<int>(rest / 1000000 % 60);
  int micros = static_cast<int>(rest % 1000000);

  char yearText[32];
  // Years beyond four digits, or negative, take a sign and six digits, as the parser expects: -1
  // is written "-000001".
  if (year >= 0 && year <= 9999) {
    std::snprintf(yearText, sizeof yearText, "%04lld", static_cast<long long>(year));
  } else {
    std::snprintf(yearText, sizeof yearText, "%c%06lld", year < 0 ? '-' : '+',
                  static_cast<long long>(year < 0 ? -year : year));
  }
  char buf[96];
  if (micros % 1000 == 0) {
    std::snprintf(buf, sizeof buf, "%s-%02d-%02dT%02d:%02d:%02d.%03d+00:00", yearText, month, day,
                  hour, minute, second, micros / 1000);
  } else {
    std::snprintf(buf, sizeof buf, "%s-%02d-%02dT%02d:%02d:%02d.%06d+00:00", yearText, month, day,
                  hour, minute, second, micros);
  }
  return buf;
}

std::optional<DateTime> parseDateTimeIso(std::string_view s) {
  std::size_t pos = 0;
  std::int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, micros = 0;

  int sign = 1;
  if (accept(s, pos, '+')) {
    if (!digits(s, pos, 6, year)) return std::nullopt;
  } else if (accept(s, pos, '-')) {
    sign = -1;
    if (!digits(s, pos, 6, year)) return std::nullopt;
  } else if (!digits(s, pos, 4, year)) {
    return std::nullopt;
  }
  year *= sign;
  bool dashed = accept(s, pos, '-');
  if (!digits(s, pos, 2, month)) return std::nullopt;
  if (dashed && !accept(s, pos, '-')) return std::nullopt;
  if (!digits(s, pos, 2, day)) return std::nullopt;

  bool hasZone = false;
  std::int64_t offsetMinutes = 0;
  if (pos < s.size() && (s[pos] == 'T' || s[pos] == 't' || s[pos] == ' ')) {
    ++pos;
    if (!digits(s, pos, 2, hour)) return std::nullopt;
    accept(s, pos, ':');
    // Minutes and seconds may be missing: they then stay 0, and text that was not consumed fails
    // the end check below.
    if (digits(s, pos, 2, minute)) {
      accept(s, pos, ':');
      if (digits(s, pos, 2, second)) {
        if (accept(s, pos, '.') || accept(s, pos, ',')) {
          int n = 0;
          std::int64_t frac = 0;
          while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
            // Digits past the sixth are consumed but dropped, so the fraction is truncated, not
            // rounded; shorter ones are padded, ".5" becoming 500000.
            if (n < 6) {
              frac = frac * 10 + (s[pos] - '0');
              ++n;
            }
            ++pos;
          }
          if (n == 0) return std::nullopt;
          while (n < 6) {
            frac *= 10;
            ++n;
          }
          micros = frac;
        }
      }
    }
    accept(s, pos, ' ');
    if (accept(s, pos, 'Z') || accept(s, pos, 'z')) {
      hasZone = true;
    } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
      int zsign = s[pos] == '-' ? -1 : 1;
      ++pos;
      std::int64_t oh = 0, om = 0;
      if (!digits(s, pos, 2, oh)) return std::nullopt;
      accept(s, pos, ':');
      digits(s, pos, 2, om);
      hasZone = true;
      // The sign covers hours and minutes together: "-05:30" is -330.
      offsetMinutes = zsign * (oh * 60 + om);
    }
  }
  if (pos != s.size()) return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 24 || minute > 59 || second > 59) {
    return std::nullopt;
  }

  std::int64_t days = daysFromCivil(year, static_cast<int>(month), static_cast<int>(day));
  // The range of instants the peer's date-time type covers (100,000,000 days either side of
  // the epoch); it also keeps the microsecond count far from overflowing.
  constexpr std::int64_t kMaxDays = 100000000;
  // This test comes before the multiplications below, which rely on its bound.
  if (days < -kMaxDays || days > kMaxDays) return std::nullopt;
  std::int64_t wallSeconds = days * 86400 + hour * 3600 + minute * 60 + second;
  if (hasZone) {
    // Local time minus offset is UTC: 07:08+02:00 is stored as 05:08.
    return DateTime{(wallSeconds - offsetMinutes * 60) * 1000000 + micros, false};
  }
  // A wall-clock time in the local zone: let GLib's zone database find its offset.
  GTimeZone* tz = g_time_zone_new_local();
  // GLib gets whole seconds only; the microseconds are added as an integer afterwards and never
  // pass through a double.
  GDateTime* local = g_date_time_new(tz, static_cast<gint>(year), static_cast<gint>(month),
                                     static_cast<gint>(day), static_cast<gint>(hour),
                                     static_cast<gint>(minute), static_cast<gdouble>(second));
  // The GDateTime holds its own reference to the zone.
  g_time_zone_unref(tz);
  if (!local) {
    // GLib returns null for fields it does not accept, such as hour 24; the wall-clock time is
    // then counted without an offset.
    return DateTime{wallSeconds * 1000000 + micros, true};
  }
  std::int64_t utcSeconds = g_date_time_to_unix(local);
  g_date_time_unref(local);
  return DateTime{utcSeconds * 1000000 + micros, true};
}

// Hours are not wrapped into days: 25 hours print as "25:00:00.000000", and -1500000 microseconds
// as "-0:00:01.500000".
std::string formatTimeSpan(const TimeSpan& span) {
  std::int64_t us = span.microseconds;
  bool negative = us < 0;
  // Magnitude as unsigned so that the most negative span does not overflow.
  std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(us) : static_cast<std::uint64_t>(us);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%llu:%02llu:%02llu.%06llu", negative ? "-" : "",
                static_cast<unsigned long long>(mag / 3600000000ULL),
                static_cast<unsigned long long>(mag / 60000000ULL % 60),
                static_cast<unsigned long long>(mag / 1000000ULL % 60),
                static_cast<unsigned long long>(mag % 1000000ULL));
  return buf;
}

}  // namespace zorv
