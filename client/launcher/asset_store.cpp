/*
 * Reads assets as files below one directory; load throws when reading fails, while loadText turns
 * the same failure into nullopt.
 */
#include "client/launcher/asset_store.h"

#include <glib.h>

#include <stdexcept>

namespace zorv {

namespace {
// GLib allocates the contents, so they are copied and then freed here. On failure `out` stays
// unchanged.
bool readFile(const std::string& path, std::string& out, std::string& error) {
  gchar* contents = nullptr;
  gsize length = 0;
  GError* err = nullptr;
  if (!g_file_get_contents(path.c_str(), &contents, &length, &err)) {
    error = err->message;
    g_error_free(err);
    return false;
  }
  out.assign(contents, length);
  g_free(contents);
  return true;
}
}  // namespace

std::vector<std::uint8_t> AssetStore::load(const std::string& name) const {
  std::string text, error;
  // An empty directory fails before any file access, since "/" + name would be looked up from the
  // filesystem root.
  if (directory_.empty() || !readFile(directory_ + "/" + name, text, error)) {
    throw std::runtime_error("Unable to load asset: " + name +
                             (error.empty() ? std::string() : " (" + error + ")"));
  }
  return {text.begin(), text.end()};
}

std::optional<std::string> AssetStore::loadText(const std::string& name) const {
  std::string text, error;
  if (directory_.empty() || !readFile(directory_ + "/" + name, text, error)) return std::nullopt;
  return text;
}

}  // namespace zorv
