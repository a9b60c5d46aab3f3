#pragma once

// The application's preferences: one file of key → value (text, bool, integer, floating
// point, list of texts) in the user's data directory for the application. Every change
// rewrites the file atomically (a temporary file beside it, then a rename), so a crash leaves
// either the old or the new file, never half of one. Keys are only map keys inside that one
// file: no key ever names a path.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/src/protocol/value.h"

namespace zorv {

class PreferenceStore {
 public:
  // The store at `path` (created with its directory on the first write).
  explicit PreferenceStore(std::string path);
  // The file in the application support directory of the current user.
  static std::string defaultPath();

  // Whether `value` is a kind the store keeps; `why` receives the refusal text.
  static bool isStorable(const Value& value, std::string* why = nullptr);

  // Reads the file afresh, so that another instance's writes are seen. A missing file is an
  // empty store; an unreadable one throws.
  Value get(const std::string& key) const;
  bool contains(const std::string& key) const;
  std::vector<std::string> keys(const std::string& prefix) const;
  // Throw on a value the store does not keep or a failed write; the old file then stays.
  void set(const std::string& key, const Value& value);
  bool remove(const std::string& key);
  void clear();

  const std::string& path() const { return path_; }

  // Test seam: runs after the temporary file is complete and before it replaces the store.
  static void setBeforeReplaceHook(std::function<void()> hook);

 private:
  ValueMap load() const;
  void save(const ValueMap& entries);

  std::string path_;
};

}  // namespace zorv
