/*
 * Builds throwaway directories and real ZIP archives on disk, and moves file contents in and out
 * of memory. An archive is written inside a TempDir of makeZip's own and loaded through readFile
 * before that directory is removed, so callers receive bytes and no file. A directory, file or
 * archive that cannot be created or read raises std::runtime_error, which stops a test at the
 * broken fixture.
 */
#include "support/launcher_fixtures.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <stdexcept>

#include "client/launcher/asset_extractor.h"

namespace zorv::testing {

TempDir::TempDir() {
  std::string templ = std::string(g_get_tmp_dir()) + "/ambrel-launcher-XXXXXX";
  // g_mkdtemp fills in the X characters in place and returns the same buffer, so `made` points
  // into `templ` and is not freed.
  gchar* made = g_mkdtemp(templ.data());
  if (!made) throw std::runtime_error("cannot create a temporary directory");
  path_ = made;
}

TempDir::~TempDir() {
  removeRecursively(path_);
}

std::vector<std::uint8_t> makeZip(const std::vector<ZipEntry>& entries) {
  TempDir dir;
  std::string path = dir / "fixture.zip";
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("cannot create a test archive");
  for (const auto& e : entries) {
    zip_int64_t index;
    unsigned type;
    if (e.kind == ZipEntry::Kind::directory) {
      index = zip_dir_add(archive, e.name.c_str(), ZIP_FL_ENC_UTF_8);
      type = S_IFDIR;
    } else {
      // The final 0 leaves the buffer with the caller. libzip reads it during zip_close, so
      // `entries` must stay unchanged until then.
      zip_source_t* source = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
      index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
      // A successful add takes over the source; after a failed one it still has to be freed here.
      if (index < 0) zip_source_free(source);
      type = e.kind == ZipEntry::Kind::symlink ? S_IFLNK : S_IFREG;
    }
    if (index < 0) throw std::runtime_error("cannot add " + e.name + ": " + zip_strerror(archive));
    unsigned mode = e.kind == ZipEntry::Kind::symlink ? 0777 : e.mode;
    // The Unix mode occupies the upper 16 bits: a regular file with 0644 is 0100644, or 0x81A4,
    // stored as 0x81A40000.
    zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     (type | mode) << 16);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("cannot write a test archive");
  std::string bytes = readFile(path);
  return {bytes.begin(), bytes.end()};
}

std::string readFile(const std::string& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) {
    throw std::runtime_error("cannot read " + path);
  }
  std::string out(contents, length);
  g_free(contents);
  return out;
}

void writeFile(const std::string& path, const std::string& data) {
  if (!g_file_set_contents(path.c_str(), data.data(), static_cast<gssize>(data.size()), nullptr)) {
    throw std::runtime_error("cannot write " + path);
  }
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& data) {
  writeFile(path, std::string(data.begin(), data.end()));
}

bool pathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The old directory is saved before the change. If the change fails, the constructor throws, the
// destructor does not run and there is nothing to restore.
ScopedChdir::ScopedChdir(const std::string& path) {
  gchar* cwd = g_get_current_dir();
  previous_ = cwd;
  g_free(cwd);
  if (g_chdir(path.c_str()) != 0) throw std::runtime_error("cannot enter " + path);
}

ScopedChdir::~ScopedChdir() {
  (void)g_chdir(previous_.c_str());
}

}  // namespace zorv::testing
