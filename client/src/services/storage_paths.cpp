/*
 * Answers each directory question with an already completed future, taking the paths from
 * UserDirectories and its helper functions. Nothing is created or checked on disk here. An
 * unlisted name goes to unknownMethod.
 */
#include "client/src/services/storage_paths.h"

#include "client/src/services/user_directories.h"

namespace zorv {

ui::Future<Value> StoragePaths::call(const std::string& method, const ValueMap&) {
  // Looked up on every call, so a changed HOME or XDG setting shows in the next answer.
  UserDirectories dirs = UserDirectories::forCurrentUser();
  if (method == "get_application_cache_directory")
    return ui::readyFuture(Value(dirs.applicationCache));
  if (method == "get_application_documents_directory")
    return ui::readyFuture(Value(dirs.documents));
  if (method == "get_application_support_directory") {
    return ui::readyFuture(Value(dirs.applicationSupport));
  }
  if (method == "get_temporary_directory") return ui::readyFuture(Value(temporaryDirectory()));
  if (method == "get_downloads_directory") {
    auto downloads = downloadsDirectory();
    // Null tells the caller that the desktop names no download directory.
    return ui::readyFuture(downloads ? Value(*downloads) : Value());
  }
  if (method == "get_external_cache_directories" || method == "get_external_storage_directories" ||
      method == "get_library_directory" || method == "get_external_storage_directory") {
    // Known names without a counterpart here give null, not the unknown method error.
    return ui::readyFuture(Value());
  }
  if (method == "get_console_log_filename")
    return ui::readyFuture(Value(dirs.consoleLogFilename()));
  return unknownMethod(method);
}

}  // namespace zorv
