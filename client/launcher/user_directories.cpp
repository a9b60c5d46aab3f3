/*
 * Composes per-user paths from GLib's directory lookups without creating any of them.
 */
#include "client/launcher/user_directories.h"

#include <glib.h>

namespace zorv {

UserDirectories UserDirectories::forCurrentUser() {
  UserDirectories dirs;
  dirs.applicationSupport = std::string(g_get_user_data_dir()) + "/" + kApplicationId;
  dirs.applicationCache = std::string(g_get_user_cache_dir()) + "/" + kApplicationId;
  // The string belongs to GLib and is null when no documents directory is configured, hence the
  // test before use.
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  dirs.documents = documents ? documents : std::string(g_get_home_dir()) + "/Documents";
  dirs.packageName = kApplicationId;
  return dirs;
}

}  // namespace zorv
