#pragma once

// Read access to the application's bundled assets (data/assets next to the executable).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorv {

class AssetStore {
 public:
  explicit AssetStore(std::string directory) : directory_(std::move(directory)) {}

  // The asset's bytes; throws with a message naming the asset when it cannot be read.
  std::vector<std::uint8_t> load(const std::string& name) const;
  // The asset as text, or nothing when it is missing or unreadable.
  std::optional<std::string> loadText(const std::string& name) const;

  const std::string& directory() const { return directory_; }

 private:
  std::string directory_;
};

}  // namespace zorv
