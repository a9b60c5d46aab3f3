#pragma once

#include <string>

namespace zorv {

// The page address split the way the session reads it: a Unix-domain socket path has no
// scheme; "tcp://host:port", "http(s)://host:port/path" and "mock" are the other forms.
struct PageUri {
  std::string text;       // the address as given
  std::string scheme;     // lower case; empty for a socket path
  std::string authority;  // host and port as written; empty without "//"
  std::string path;

  static PageUri parse(const std::string& address);
};

// The page name sent at registration: the path without one leading and one trailing "/",
// cut to its first two segments.
std::string pageNameFromPath(const std::string& path);

}  // namespace zorv
