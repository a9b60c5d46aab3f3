#include "client/src/services/user_directories.h"

#include <glib.h>

#include <cstdlib>
#include <fstream>

namespace zorv {

namespace {

std::string homeDirectory() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : g_get_home_dir();
}

// An XDG base directory: the variable when it holds an absolute path, else the fallback
// below the home directory.
std::string baseDirectory(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return value;
  return homeDirectory() + "/" + fallback;
}

// A user directory from user-dirs.dirs (`XDG_DOCUMENTS_DIR="$HOME/Documents"`); nothing when
// the file does not name it. GLib caches these for the life of the process, so they are read
// here each time instead.
std::optional<std::string> userDirectory(const std::string& name) {
  std::ifstream in(baseDirectory("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
  std::string line;
  std::string prefix = "XDG_" + name + "_DIR=";
  std::optional<std::string> found;
  while (std::getline(in, line)) {
    if (line.rfind(prefix, 0) != 0) continue;
    std::string value = line.substr(prefix.size());
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) {
      value = homeDirectory() + value.substr(5);
    } else if (value.empty() || value.front() != '/') {
      continue;
    }
    found = value;
  }
  return found;
}

}  // namespace

UserDirectories UserDirectories::forCurrentUser() {
  UserDirectories dirs;
  dirs.applicationSupport = baseDirectory("XDG_DATA_HOME", ".local/share") + "/" + kApplicationId;
  dirs.applicationCache = baseDirectory("XDG_CACHE_HOME", ".cache") + "/" + kApplicationId;
  dirs.documents = userDirectory("DOCUMENTS").value_or(homeDirectory() + "/Documents");
  dirs.packageName = kApplicationId;
  return dirs;
}

std::string temporaryDirectory() {
  return g_get_tmp_dir();
}

std::optional<std::string> downloadsDirectory() {
  return userDirectory("DOWNLOAD");
}

}  // namespace zorv
