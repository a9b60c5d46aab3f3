#pragma once

// Temporary directories and hand-made ZIP archives for the launcher's tests.

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::testing {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct ZipEntry {
  enum class Kind { file, directory, symlink };
  std::string name;
  std::string data;  // file contents or link target
  Kind kind = Kind::file;
  unsigned mode = 0644;
};

// The bytes of a ZIP archive with `entries` in order (Unix attributes on every entry).
std::vector<std::uint8_t> makeZip(const std::vector<ZipEntry>& entries);

std::string readFile(const std::string& path);  // throws when unreadable
void writeFile(const std::string& path, const std::string& data);
void writeFile(const std::string& path, const std::vector<std::uint8_t>& data);
bool pathExists(const std::string& path);  // without following a final link

// Changes the current directory for the scope.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& path);
  ~ScopedChdir();

 private:
  std::string previous_;
};

}  // namespace zorv::testing
