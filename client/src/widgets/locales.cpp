/*
 * Turns locale tags and maps into `Locale` values and back into maps. `systemLocales` stops at the
 * first source that yields a locale, going from platform tags through environment variables to a
 * fixed English default, and reads tags with `parseLocaleTag`; `localeList` then converts such a
 * list through `Locale::toMap`. For maps, `parseLocale` reads a single locale and
 * `parseLocaleConfiguration` a whole configuration. Outdated codes are replaced only in `toMap`,
 * so a `Locale` and its `toTag` keep the code as parsed.
 */
#include "client/src/widgets/locales.h"

#include <cctype>
#include <cstdlib>
#include <map>

namespace zorv {

namespace {

// Codes missing from the table pass through. The match is exact, so an outdated code is found only
// in lower case: "iw" gives "he", "IW" stays.
std::string canonicalLanguage(const std::string& code) {
  static const std::map<std::string, std::string> replaced{
      {"in", "id"}, {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"}, {"tl", "fil"}};
  auto it = replaced.find(code);
  return it == replaced.end() ? code : it->second;
}

std::string canonicalRegion(const std::string& code) {
  static const std::map<std::string, std::string> replaced{
      {"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"}, {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"}};
  auto it = replaced.find(code);
  return it == replaced.end() ? code : it->second;
}

std::string lower(std::string s) {
  // `std::tolower` is undefined for most negative values, which a plain `char` can hold for bytes
  // above 127, hence the cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string text(const ValueMap& m, const char* key) {
  Value v = m.get(key);
  return v.isString() ? v.asString() : std::string();
}

}  // namespace

Value Locale::toMap() const {
  return Value::map(
      {{"language_code", canonicalLanguage(languageCode)},
       {"country_code", countryCode.empty() ? Value() : Value(canonicalRegion(countryCode))},
       {"script_code", scriptCode.empty() ? Value() : Value(scriptCode)}});
}

std::string Locale::toTag() const {
  std::string tag = languageCode;
  if (!scriptCode.empty()) tag += "-" + scriptCode;
  if (!countryCode.empty()) tag += "-" + countryCode;
  return tag;
}

std::optional<Locale> parseLocaleTag(const std::string& tag) {
  // Cuts off an encoding or modifier: "en_US.UTF-8" becomes "en_US", and "C.UTF-8" becomes "C",
  // which names no language.
  std::string t = tag.substr(0, tag.find_first_of(".@"));
  if (t.empty() || t == "C" || t == "POSIX") return std::nullopt;
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The last part ends at `t.size()` and `start` then steps past it, which ends the loop. Empty
  // parts, as in "en__US", are dropped.
  while (start <= t.size()) {
    std::size_t end = t.find_first_of("-_", start);
    if (end == std::string::npos) end = t.size();
    if (end > start) parts.push_back(t.substr(start, end - start));
    start = end + 1;
  }
  if (parts.empty()) return std::nullopt;
  Locale locale{.languageCode = lower(parts[0])};
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    // Length decides the role: four characters before a region are the script, two or three the
    // region, and the first match is kept. "zh-hant-tw" gives "zh", "Hant" and "TW"; parts of
    // other lengths are ignored.
    if (p.size() == 4 && locale.scriptCode.empty() && locale.countryCode.empty()) {
      locale.scriptCode = upper(p.substr(0, 1)) + lower(p.substr(1));
    } else if ((p.size() == 2 || p.size() == 3) && locale.countryCode.empty()) {
      locale.countryCode = upper(p);
    }
  }
  return locale;
}

std::optional<Locale> parseLocale(const Value& value, std::optional<Locale> defaultValue) {
  if (value.isNull()) return defaultValue;
  const ValueMap& m = *value.asMap();
  Locale locale;
  if (std::string language = text(m, "language_code"); !language.empty()) {
    locale.languageCode = language;
  }
  locale.countryCode = text(m, "country_code");
  locale.scriptCode = text(m, "script_code");
  return locale;
}

std::optional<LocaleConfiguration> parseLocaleConfiguration(const Value& value) {
  if (value.isNull()) return std::nullopt;
  const ValueMap& m = *value.asMap();
  LocaleConfiguration config;
  if (Value list = m.get("supported_locales"); list.isList()) {
    for (const Value& item : *list.asList()) {
      // Only English locales are kept: from French and British English just the latter stays. If
      // none is left, US English is added below, so the list is not empty.
      if (auto locale = parseLocale(item); locale && locale->languageCode == "en") {
        config.supportedLocales.push_back(*locale);
      }
    }
  }
  if (config.supportedLocales.empty()) {
    config.supportedLocales.push_back(Locale{.languageCode = "en", .countryCode = "US"});
  }
  config.currentLocale = parseLocale(m.get("current_locale"));
  return config;
}

std::vector<Locale> systemLocales(const std::vector<std::string>& platformTags) {
  std::vector<Locale> out;
  for (const std::string& tag : platformTags) {
    if (auto locale = parseLocaleTag(tag)) out.push_back(*locale);
  }
  if (!out.empty()) return out;
  // LANGUAGE lists several, in order of preference.
  if (const char* languages = std::getenv("LANGUAGE"); languages && *languages) {
    std::string all = languages;
    std::size_t start = 0;
    while (start <= all.size()) {
      std::size_t end = all.find(':', start);
      if (end == std::string::npos) end = all.size();
      // "de:C:en_GB" gives German, then British English, as the "C" entry parses to nothing.
      if (auto locale = parseLocaleTag(all.substr(start, end - start))) out.push_back(*locale);
      start = end + 1;
    }
    if (!out.empty()) return out;
  }
  // Only the first variable that parses is used, so LC_ALL=C with LANG=de_DE moves on and gives
  // German for Germany.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    if (auto locale = parseLocaleTag(value)) return {*locale};
  }
  return {Locale{.languageCode = "en", .countryCode = "US"}};
}

Value localeList(const std::vector<Locale>& locales) {
  ValueList list;
  for (const Locale& locale : locales) list.push_back(locale.toMap());
  return Value(std::make_shared<ValueList>(std::move(list)));
}

}  // namespace zorv
