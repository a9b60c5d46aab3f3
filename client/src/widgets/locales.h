#pragma once

// Locales as the Python program sees them: {"language_code", "country_code", "script_code"}
// maps, from the platform's tags ("en-US", "sr-Latn-RS") or the POSIX environment
// ("de_DE.UTF-8"), and the page's "locale_configuration".

#include <optional>
#include <string>
#include <vector>

#include "client/src/protocol/value.h"

namespace zorv {

struct Locale {
  std::string languageCode = "und";
  std::string countryCode = {};
  std::string scriptCode = {};
  bool operator==(const Locale&) const = default;
  // The map with deprecated codes in their current forms ("iw" is "he", "BU" is "MM").
  Value toMap() const;
  std::string toTag() const;
};

// A tag with "-" or "_" between its parts; an encoding (".UTF-8") or modifier ("@euro") is
// dropped. "C", "POSIX" and empty tags give nothing.
std::optional<Locale> parseLocaleTag(const std::string& tag);
// A locale map; an empty or absent "language_code" is "und". Absent value: `defaultValue`.
std::optional<Locale> parseLocale(const Value& value, std::optional<Locale> defaultValue = {});

struct LocaleConfiguration {
  std::vector<Locale> supportedLocales = {};
  std::optional<Locale> currentLocale = {};
};
// Keeps the supported locales whose texts the shell's components have (English); none left
// gives en-US alone.
std::optional<LocaleConfiguration> parseLocaleConfiguration(const Value& value);

// The user's locales: the platform's list, else the POSIX environment (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG), else en-US.
std::vector<Locale> systemLocales(const std::vector<std::string>& platformTags);
Value localeList(const std::vector<Locale>& locales);

}  // namespace zorv
