#pragma once

// Image sources as properties give them ("src" and friends): bytes, a location (a URL or a
// path) or base64 text; where a location points (an asset file or a URL next to the page);
// and the toolkit provider that loads it.

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/src/page_uri.h"
#include "client/src/protocol/value.h"
#include "toolkit/painting/image_provider.h"

namespace zorv {

// Exactly one of bytes, a location or an error, or none of them (an empty source).
struct ResolvedAssetSource {
  ui::ImageBytes bytes;
  std::optional<std::string> location;
  std::optional<std::string> error;

  bool isEmpty() const { return !bytes && !location && !error; }
  static ResolvedAssetSource from(const Value& value);
};

struct AssetSource {
  std::string path;
  bool isFile = false;
  std::string toString() const;
  bool operator==(const AssetSource&) const = default;
};

// Where a location points for a page at `page` whose assets are in `assetsDir` (empty: none).
AssetSource getAssetSource(const std::string& location, const PageUri& page,
                           const std::string& assetsDir);

// Whether the bytes or text declare the SVG namespace (` xmlns="http://www.w3.org/2000/svg"`).
bool hasSvgNamespace(std::string_view data);

// The provider that loads `source`, decoding rasters at the given size; null for an empty
// source or an error.
std::shared_ptr<const ui::ImageProvider> imageProviderFor(
    const ResolvedAssetSource& source, const PageUri& page, const std::string& assetsDir,
    std::optional<int> cacheWidth = std::nullopt, std::optional<int> cacheHeight = std::nullopt);

// SVG files by normalized absolute path, the most recently used kept: repeated builds of the
// same file share one provider, and with it one load.
class SvgFileCache {
 public:
  static constexpr std::size_t kCapacity = 1024;
  static SvgFileCache& instance();
  std::shared_ptr<const ui::FileImage> open(const std::string& path);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::shared_ptr<const ui::FileImage> image;
    std::list<std::string>::iterator place;
  };
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> order_;  // most recent first
};

}  // namespace zorv
