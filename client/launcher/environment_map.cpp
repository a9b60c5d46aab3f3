/*
 * Keeps the variables in a vector for their order, with a hash index from key to vector position;
 * entries are only appended, so positions stay valid.
 */
#include "client/launcher/environment_map.h"

#include <unistd.h>

namespace zorv {

EnvironmentMap EnvironmentMap::fromProcess() {
  EnvironmentMap map;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string_view text(*entry);
    // Splits at the first '=', so "A=b=c" gives key "A" and value "b=c".
    auto eq = text.find('=');
    if (eq == std::string_view::npos) continue;
    map.putIfAbsent(std::string(text.substr(0, eq)), std::string(text.substr(eq + 1)));
  }
  return map;
}

bool EnvironmentMap::putIfAbsent(std::string key, std::string value) {
  if (index_.contains(key)) return false;
  // Must come before the append, which moves `key` away and changes the size.
  index_.emplace(key, entries_.size());
  entries_.emplace_back(std::move(key), std::move(value));
  return true;
}

// The pointer holds only until the next insertion, which may reallocate the vector.
const std::string* EnvironmentMap::find(std::string_view key) const {
  auto it = index_.find(std::string(key));
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

}  // namespace zorv
