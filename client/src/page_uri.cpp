/*
 * Splits a page address into scheme, authority and path by taking each piece off the front of a
 * shrinking remainder, and separately shortens a path to a page name. Parsing rejects nothing:
 * whatever fits neither scheme nor authority stays in the path, and a query or fragment is
 * dropped.
 */
#include "client/src/page_uri.h"

#include <cctype>

namespace zorv {

PageUri PageUri::parse(const std::string& address) {
  PageUri uri;
  uri.text = address;
  std::string rest = address;

  // A scheme is letters first, then letters, digits, "+", "-" or ".", up to the first ":".
  std::size_t colon = rest.find(':');
  // A socket path such as "/tmp/a:b" starts with no letter, so its colon stays in the path.
  if (colon != std::string::npos && colon > 0 &&
      std::isalpha(static_cast<unsigned char>(rest[0]))) {
    bool valid = true;
    for (std::size_t i = 1; i < colon; ++i) {
      unsigned char c = static_cast<unsigned char>(rest[i]);
      if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
        valid = false;
        break;
      }
    }
    if (valid) {
      for (std::size_t i = 0; i < colon; ++i) {
        uri.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(rest[i])));
      }
      rest = rest.substr(colon + 1);
    }
  }
  if (rest.rfind("//", 0) == 0) {
    // The search starts past the two slashes, which would otherwise end the authority at once.
    std::size_t end = rest.find_first_of("/?#", 2);
    uri.authority = rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
    rest = end == std::string::npos ? std::string() : rest.substr(end);
  }
  std::size_t end = rest.find_first_of("?#");
  uri.path = rest.substr(0, end);
  return uri;
}

std::string pageNameFromPath(const std::string& path) {
  std::string name = path;
  if (!name.empty() && name.front() == '/') name.erase(0, 1);
  // For "/" the name is already empty here, hence the second emptiness test.
  if (!name.empty() && name.back() == '/') name.pop_back();
  if (name.empty()) return name;
  std::size_t first = name.find('/');
  if (first == std::string::npos) return name;
  std::size_t second = name.find('/', first + 1);
  return second == std::string::npos ? name : name.substr(0, second);
}

}  // namespace zorv
