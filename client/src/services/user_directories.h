#pragma once

// The per-user places the application keeps its files in, as this desktop names them. The
// launcher prepares them for the Python program and the storage-paths service reports them.

#include <optional>
#include <string>

namespace zorv {

// The application identifier the directories are named after.
inline constexpr const char* kApplicationId = "com.ambrel.gui";

struct UserDirectories {
  std::string applicationSupport;  // unpacked application, preferences
  std::string applicationCache;    // console log, temporary files
  std::string documents;           // the program's data directory lives below it
  std::string packageName;

  // XDG data home / id, XDG cache home / id, the documents directory (~/Documents when the
  // desktop names none), and the id as package name. HOME and the XDG settings are read afresh on
  // every call.
  static UserDirectories forCurrentUser();

  // The Python program's console log: the cache directory / "console.log".
  std::string consoleLogFilename() const { return applicationCache + "/console.log"; }
};

// The system's temporary directory.
std::string temporaryDirectory();
// The XDG download directory; none when the desktop names no such directory.
std::optional<std::string> downloadsDirectory();

}  // namespace zorv
