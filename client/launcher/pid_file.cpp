/*
 * Hands the decimal id to g_file_set_contents, which renames a finished temporary file over the
 * target, so a reader finds the old text or the new.
 */
#include "client/launcher/pid_file.h"

#include <glib.h>

#include <stdexcept>

namespace zorv {

void writePidFile(const std::string& path, long pid) {
  std::string text = std::to_string(pid);
  GError* error = nullptr;
  if (!g_file_set_contents(path.c_str(), text.data(), static_cast<gssize>(text.size()), &error)) {
    // The text is copied first because g_error_free releases it.
    std::string message = "Cannot write PID file " + path + ": " + error->message;
    g_error_free(error);
    throw std::runtime_error(message);
  }
}

}  // namespace zorv
