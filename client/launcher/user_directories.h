#pragma once

// The per-user places the application keeps its files in, as this desktop names them.

#include <string>

namespace zorv {

// The application identifier the directories are named after.
inline constexpr const char* kApplicationId = "com.ambrel.gui";

struct UserDirectories {
  std::string applicationSupport;  // unpacked application
  std::string applicationCache;    // console log, temporary files
  std::string documents;           // the program's data directory lives below it
  std::string packageName;

  // XDG data home / id, XDG cache home / id, the documents directory (~/Documents when the
  // desktop names none), and the id as package name.
  static UserDirectories forCurrentUser();
};

}  // namespace zorv
