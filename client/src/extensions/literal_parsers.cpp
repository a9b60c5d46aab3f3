/*
 * Converts untyped wire values to numbers, booleans and text. The plain parse functions turn null
 * into the default, return a value of the wanted kind directly and otherwise mostly work from its
 * text; numeric text goes through readDecimal or readInteger, which accept a string only if all of
 * it is a number. The get functions test for null first and then read through Control::get<T>, so
 * their default covers an unset property and not a wrong kind.
 */
#include "client/src/extensions/literal_parsers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "client/src/utils/widget_state_parsers.h"

namespace zorv {

namespace {

std::string lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which a plain char can hold for non-ASCII bytes.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Decimal floating point as written in source and JSON, plus "Infinity", "-Infinity" and
// "NaN". Hexadecimal floats, leading or trailing garbage and units are refused.
std::optional<double> readDecimal(const std::string& text) {
  std::string t = text;
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  t.erase(t.begin(), std::find_if(t.begin(), t.end(), notSpace));
  t.erase(std::find_if(t.rbegin(), t.rend(), notSpace).base(), t.end());
  if (t.empty()) return std::nullopt;
  std::string_view body = t;
  bool negative = false;
  // The sign is cut from `body` only, for the checks below; strtod later reads `t`, which still
  // has it.
  if (body.front() == '+' || body.front() == '-') {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (body == "Infinity") {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  if (body == "NaN") return std::numeric_limits<double>::quiet_NaN();
  // strtod alone would also take "0x1p3", "inf" and "nan", so other characters are refused first.
  for (char c : body) {
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != 'e' && c != 'E' &&
        c != '+' && c != '-') {
      return std::nullopt;
    }
  }
  if (body.empty() || body == ".") return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double d = std::strtod(t.c_str(), &end);
  // The character check lets "1-2" through; strtod stops after the "1", and the leftover text
  // makes it a refusal.
  if (end != t.c_str() + t.size()) return std::nullopt;
  return d;
}

std::optional<std::int64_t> readInteger(const std::string& text) {
  std::string_view t = text;
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  if (t.empty()) return std::nullopt;
  std::size_t i = (t.front() == '+' || t.front() == '-') ? 1 : 0;
  if (i == t.size()) return std::nullopt;
  // Only digits may follow the sign, so "12.5" and "1e3" are refused here, although parseInt
  // truncates a real double 12.5 to 12.
  for (std::size_t j = i; j < t.size(); ++j) {
    if (!std::isdigit(static_cast<unsigned char>(t[j]))) return std::nullopt;
  }
  const std::string s(t);
  errno = 0;
  const long long v = std::strtoll(s.c_str(), nullptr, 10);
  if (errno == ERANGE) return std::nullopt;
  return static_cast<std::int64_t>(v);
}

}  // namespace

std::optional<double> parseDouble(const Value& value, std::optional<double> defaultValue) {
  if (value.isNull()) return defaultValue;
  if (const double* d = value.ifDouble()) return *d;
  if (const std::int64_t* i = value.ifInt()) return static_cast<double>(*i);
  const std::string text = value.isString() ? value.asString() : value.toString();
  // "inf" is matched in any case, but only without a sign: "-inf" goes on to readDecimal, which
  // refuses its letters, and ends as the default.
  if (lower(text) == "inf") return std::numeric_limits<double>::infinity();
  if (auto d = readDecimal(text)) return d;
  return defaultValue;
}

std::optional<std::int64_t> parseInt(const Value& value, std::optional<std::int64_t> defaultValue) {
  if (value.isNull()) return defaultValue;
  if (const std::int64_t* i = value.ifInt()) return *i;
  if (const double* d = value.ifDouble()) {
    if (!std::isfinite(*d)) return defaultValue;
    const double t = std::trunc(*d);
    // The bounds are 2^63 and -2^63. The upper test includes equality because 2^63 does not fit in
    // an int64 while -2^63 does; casting a value out of range would be undefined. Within them the
    // fraction is dropped towards zero, so -2.9 gives -2.
    if (t >= 9.2233720368547758e18 || t < -9.2233720368547758e18) return defaultValue;
    return static_cast<std::int64_t>(t);
  }
  const std::string text = value.isString() ? value.asString() : value.toString();
  if (auto i = readInteger(text)) return i;
  return defaultValue;
}

std::optional<bool> parseBool(const Value& value, std::optional<bool> defaultValue) {
  if (value.isNull()) return defaultValue;
  if (const bool* b = value.ifBool()) return *b;
  const std::string text = value.isString() ? value.asString() : value.toString();
  // Text other than "true", in whatever case, gives false, so "yes" and 1 are false and the
  // default serves null only.
  return lower(text) == "true";
}

std::optional<ui::WidgetStateProperty<double>> parseWidgetStateDouble(
    const Value& value, std::optional<double> defaultDouble) {
  return getWidgetStateProperty<double>(
      value, [](const Value& v) { return parseDouble(v); }, defaultDouble);
}

std::optional<ui::WidgetStateProperty<bool>> parseWidgetStateBool(const Value& value) {
  return getWidgetStateProperty<bool>(value, [](const Value& v) { return parseBool(v); });
}

std::optional<double> getDouble(const Control& control, std::string_view name,
                                std::optional<double> defaultValue) {
  Value v = control.get(name);
  // With null handled here, an unset property yields the caller's default, possibly nullopt, and
  // not the 0.0 passed below.
  if (v.isNull()) return defaultValue;
  return control.get<double>(name, 0.0);
}

std::optional<std::int64_t> getInt(const Control& control, std::string_view name,
                                   std::optional<std::int64_t> defaultValue) {
  if (control.get(name).isNull()) return defaultValue;
  return control.get<std::int64_t>(name, 0);
}

std::optional<bool> getBool(const Control& control, std::string_view name,
                            std::optional<bool> defaultValue) {
  if (control.get(name).isNull()) return defaultValue;
  return control.get<bool>(name, false);
}

std::optional<std::string> getString(const Control& control, std::string_view name,
                                     std::optional<std::string> defaultValue) {
  if (control.get(name).isNull()) return defaultValue;
  return control.get<std::string>(name, std::string());
}

std::optional<ui::WidgetStateProperty<double>> getWidgetStateDouble(const Control& control,
                                                                    std::string_view name) {
  return parseWidgetStateDouble(control.get(name));
}

}  // namespace zorv
