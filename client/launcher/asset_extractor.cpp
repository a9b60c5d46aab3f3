/*
 * Unpacks an archive asset below the support directory and records the archive's hash in a .hash
 * file beside the unpacked files. A later call reuses the directory when the recorded hash equals
 * the hash asset and the caller's check passes; otherwise it removes the directory and unpacks
 * again. The hash is written last, so an interrupted unpacking is not taken for a finished one.
 * All the work happens before the function returns its future.
 */
#include "client/launcher/asset_extractor.h"

#include <ftw.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "client/launcher/zip_unpacker.h"
#include "client/src/utils/debug_print.h"

namespace zorv {

namespace {

// Lets two hash texts compare equal when they differ only in surrounding whitespace, such as a
// final newline. Text that is all whitespace becomes empty.
std::string trim(std::string text) {
  const char* space = " \t\r\n\f\v";
  auto first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  auto last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

// lstat examines a link itself, so a dangling link still counts as existing.
bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// "app/app.zip" gives "app"; a name without a slash gives an empty string.
std::string parentOf(const std::string& name) {
  auto slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// A nonzero result ends the nftw walk at the first entry that cannot be removed.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  return ::remove(path);
}

}  // namespace

// Negative durations count as zero. For example, 3,723,000,045 microseconds give "1:02:03.000045".
std::string formatElapsed(ui::Duration elapsed) {
  auto us = elapsed.count();
  if (us < 0) us = 0;
  long long hours = us / 3'600'000'000LL;
  long long minutes = us / 60'000'000LL % 60;
  long long seconds = us / 1'000'000LL % 60;
  long long micros = us % 1'000'000LL;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld.%06lld", hours, minutes, seconds, micros);
  return buf;
}

bool removeRecursively(const std::string& path) {
  if (!exists(path)) return true;
  // FTW_DEPTH visits a directory after its contents, which is needed because remove deletes only
  // empty directories. The walk's result is ignored; the check below decides.
  nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  return !exists(path);
}

ui::Future<std::string> extractAssetOrFile(const AssetStore& assets, const std::string& supportDir,
                                           const std::string& assetName,
                                           const UnpackedCheck& check) {
  // Turns the throwing check into a yes or no, because here a failure only means unpacking again.
  // Without a check, the destination passes.
  auto passes = [&check](const std::string& destination) {
    if (!check) return true;
    try {
      check(destination);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  };

  std::string destination = supportDir + "/zorv";
  if (auto dir = parentOf(assetName); !dir.empty()) destination += "/" + dir;

  std::string assetHash = trim(assets.loadText(assetName + ".hash").value_or(""));
  std::string hashFile = destination + "/.hash";

  if (exists(destination)) {
    std::string storedHash;
    gchar* contents = nullptr;
    gsize length = 0;
    // An unreadable hash file leaves storedHash empty, which cannot match below.
    if (g_file_get_contents(hashFile.c_str(), &contents, &length, nullptr)) {
      storedHash = trim(std::string(contents, length));
      g_free(contents);
    }
    // A missing or blank hash asset never counts as a match, so such an archive is unpacked on
    // every call.
    if (!assetHash.empty() && assetHash == storedHash && passes(destination)) {
      debugPrint("Application archive already unpacked to " + destination);
      return ui::readyFuture(destination);
    }
    // Removing the old directory first keeps files of an earlier archive from mixing with the new
    // ones.
    if (!removeRecursively(destination)) {
      return ui::failedFuture<std::string>("Cannot remove the old application directory " +
                                           destination);
    }
  }

  debugPrint("extractAssetOrFile directory: " + destination);
  if (g_mkdir_with_parents(destination.c_str(), 0755) != 0) {
    return ui::failedFuture<std::string>("Cannot create directory " + destination + ": " +
                                         g_strerror(errno));
  }
  debugPrint("Start unpacking archive: " + assetName);
  auto started = ui::Clock::current().now();
  try {
    unpackZip(assets.load(assetName), destination);
    // Checked before the hash is recorded, so a rejected destination is not remembered as good.
    if (check) check(destination);
  } catch (const std::exception& e) {
    debugPrint(std::string("Error unpacking archive: ") + e.what());
    removeRecursively(destination);
    return ui::failedFuture<std::string>(e.what());
  }
  debugPrint("Finished unpacking application archive in " +
             formatElapsed(ui::Clock::current().now() - started));
  debugPrint("Writing hash file: " + hashFile + ", hash: " + assetHash);
  GError* error = nullptr;
  if (!g_file_set_contents(hashFile.c_str(), assetHash.data(),
                           static_cast<gssize>(assetHash.size()), &error)) {
    std::string message = "Cannot write " + hashFile + ": " + error->message;
    g_error_free(error);
    removeRecursively(destination);
    return ui::failedFuture<std::string>(message);
  }
  return ui::readyFuture(destination);
}

}  // namespace zorv
