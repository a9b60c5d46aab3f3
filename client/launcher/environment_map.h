#pragma once

// The environment handed to the Python program: an insertion-ordered text map seeded from
// the process environment, into which the launcher only ever adds (a variable the user set
// always wins over the launcher's default).

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zorv {

class EnvironmentMap {
 public:
  using Entry = std::pair<std::string, std::string>;

  EnvironmentMap() = default;
  // A copy of the process environment, in the order the process holds it.
  static EnvironmentMap fromProcess();

  // Adds `key` = `value` at the end unless `key` is already present; true when it was added.
  bool putIfAbsent(std::string key, std::string value);
  const std::string* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }

  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace zorv
