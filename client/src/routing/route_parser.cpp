/*
 * Splits a route's text into URI parts and joins them back. parse() escapes controls first, then
 * cuts off the fragment, query, scheme and authority, leaving the path; a part that fails its
 * check gives nullopt. normalize() keeps path, query and fragment alone, while RouteParser keeps
 * the whole URI; both turn unparsable text into "/".
 */
#include "client/src/routing/route_parser.h"

#include <cctype>

namespace zorv {

namespace {

bool isHex(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Every "%" starts two hex digits.
bool validEscapes(const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The size test comes first to keep the reads in range: "%4" fails on it, "%41" passes.
    if (s[i] == '%' && (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2]))) return false;
  }
  return true;
}

// Spaces and control characters have no place in a URI: they are escaped, as a browser does
// with a typed address.
std::string escapeControls(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    // A space (0x20) becomes "%20"; bytes from 0x80 up pass unchanged.
    if (c <= 0x20 || c == 0x7f) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

bool validScheme(const std::string& s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
      return false;
    }
  }
  return true;
}

// The port after the host (outside an IPv6 literal's brackets) is digits only.
bool validAuthority(const std::string& s) {
  if (!validEscapes(s)) return false;
  std::size_t hostStart = s.rfind('@');
  hostStart = hostStart == std::string::npos ? 0 : hostStart + 1;
  std::size_t bracket = s.find(']', hostStart);
  // Starting at the bracket skips an IPv6 literal's own colons: in "[::1]:80" only "80" is
  // checked. An empty port passes.
  std::size_t colon = s.find(':', bracket == std::string::npos ? hostStart : bracket);
  if (colon == std::string::npos) return true;
  for (std::size_t i = colon + 1; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

}  // namespace

std::optional<RouteUri> RouteUri::parse(const std::string& text) {
  RouteUri uri;
  std::string rest = escapeControls(text);
  // The fragment is cut before the query because a "?" after "#" belongs to it: "/a#b?c" has no
  // query.
  if (std::size_t hash = rest.find('#'); hash != std::string::npos) {
    uri.fragment = rest.substr(hash + 1);
    rest.resize(hash);
  }
  if (std::size_t question = rest.find('?'); question != std::string::npos) {
    uri.query = rest.substr(question + 1);
    rest.resize(question);
  }
  // A scheme ends at the first ":" that comes before any "/".
  std::size_t colon = rest.find(':');
  // Without a "/" the second find gives npos, above every position, so "app:x" has a scheme;
  // "/a:b" has none.
  if (colon != std::string::npos && colon < rest.find('/')) {
    uri.scheme = rest.substr(0, colon);
    if (!validScheme(uri.scheme)) return std::nullopt;
    rest.erase(0, colon + 1);
  }
  if (rest.starts_with("//")) {
    std::size_t end = rest.find('/', 2);
    // For "//host/a" end is 6, so four characters are taken and "/a" stays as the path.
    uri.authority = rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
    if (!validAuthority(*uri.authority)) return std::nullopt;
    rest.erase(0, end == std::string::npos ? rest.size() : end);
  }
  uri.path = rest;
  if (!validEscapes(uri.path) || (uri.query && !validEscapes(*uri.query)) ||
      (uri.fragment && !validEscapes(*uri.fragment))) {
    return std::nullopt;
  }
  return uri;
}

std::string RouteUri::toString() const {
  std::string out;
  if (!scheme.empty()) out += scheme + ":";
  if (authority) out += "//" + *authority;
  out += path;
  // A query that is present but empty still writes its "?", so "/a?" survives a round trip.
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

ui::RouteInformation normalize(const ui::RouteInformation& info) {
  RouteUri normal{.path = "/"};
  if (std::optional<RouteUri> uri = RouteUri::parse(info.uri)) {
    if (!uri->path.empty()) normal.path = uri->path;
    if (uri->query && !uri->query->empty()) normal.query = uri->query;
    if (uri->fragment && !uri->fragment->empty()) normal.fragment = uri->fragment;
  }
  return ui::RouteInformation{.uri = normal.toString(), .state = info.state};
}

std::string RouteParser::parseRouteInformation(const ui::RouteInformation& info) const {
  std::optional<RouteUri> uri = RouteUri::parse(info.uri);
  // Empty text parses, so it stays empty here, where normalize() would give "/".
  return uri ? uri->toString() : "/";
}

ui::RouteInformation RouteParser::restoreRouteInformation(const std::string& route) const {
  std::optional<RouteUri> uri = RouteUri::parse(route);
  return ui::RouteInformation{.uri = uri ? uri->toString() : "/"};
}

}  // namespace zorv
