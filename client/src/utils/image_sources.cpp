/*
 * Takes an image source from a raw control value to an image provider. ResolvedAssetSource::from
 * sorts the value into bytes, a location or an error; imageProviderFor then picks a memory,
 * network or file provider, asking getAssetSource whether a location is a file or a URL. Files
 * ending in .svg come from SvgFileCache, which hands out one shared provider per path and drops
 * the least recently used.
 */
#include "client/src/utils/image_sources.h"

#include <glib.h>

#include <algorithm>
#include <cctype>

#include "client/src/extensions/byte_utils.h"

namespace zorv {

namespace {

std::string trimmed(std::string_view text) {
  const char* space = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(space);
  return std::string(text.substr(first, last - first + 1));
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool isRemoteLocation(std::string_view text) {
  return startsWith(text, "http://") || startsWith(text, "https://") || startsWith(text, "www.");
}

// Strict base64: the alphabet, whole groups of four, padding only at the end. The lenient
// decoder would turn any text into some bytes; a text that is not base64 is a location.
std::optional<std::vector<std::uint8_t>> decodeBase64(const std::string& text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // isalnum needs an unsigned value; a negative char would be undefined behavior.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '=') {
      ++padding;
      continue;
    }
    // Once padding has started nothing else may follow, so "QQ==" passes and gives one byte, while
    // "QQ=A" is refused.
    if (padding > 0) return std::nullopt;
    if (!std::isalnum(c) && c != '+' && c != '/') return std::nullopt;
  }
  if (padding > 2) return std::nullopt;
  gsize length = 0;
  guchar* data = g_base64_decode(text.c_str(), &length);
  std::vector<std::uint8_t> bytes(data, data + length);
  g_free(data);
  return bytes;
}

// Empty parts are dropped, so "/a//b/" gives "a" and "b". Callers can join the parts with single
// slashes.
std::vector<std::string> segments(std::string_view path) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = path.find('/', start);
    std::string_view part = path.substr(start, end == std::string_view::npos ? end : end - start);
    if (!part.empty()) out.emplace_back(part);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace

// At most one of bytes, location and error is set. Null, empty bytes, an empty list and blank text
// leave all three unset, which imageProviderFor answers with null.
ResolvedAssetSource ResolvedAssetSource::from(const Value& value) {
  ResolvedAssetSource source;
  if (value.isNull()) return source;
  if (const Bytes* b = value.ifBytes()) {
    if (!b->empty())
      source.bytes = std::make_shared<const std::vector<std::uint8_t>>(b->toVector());
    return source;
  }
  if (const ListPtr* list = value.ifList()) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve((*list)->size());
    for (const Value& item : **list) {
      if (!item.isInt()) {
        source.error = std::string(value.kindName()) + " is not a supported source type.";
        return source;
      }
      // The cast keeps the low eight bits, so 256 is stored as 0.
      bytes.push_back(static_cast<std::uint8_t>(item.asInt()));
    }
    if (!bytes.empty())
      source.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return source;
  }
  if (const std::string* s = value.ifString()) {
    const std::string text = trimmed(*s);
    if (text.empty()) return source;
    // A dot is outside the base64 alphabet, so such text is taken as a location without a decoding
    // attempt. SVG markup with its namespace attribute also lands here, because that attribute
    // contains dots; imageProviderFor recognizes it later.
    if (isRemoteLocation(text) || text.find('.') != std::string::npos) {
      source.location = text;
      return source;
    }
    // Only the decoder sees the text after stripBase64DataHeader; if decoding fails, the location
    // keeps the full trimmed text.
    if (auto bytes = decodeBase64(stripBase64DataHeader(text))) {
      source.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
    } else {
      source.location = text;
    }
    return source;
  }
  source.error = std::string(value.kindName()) + " is not a supported source type.";
  return source;
}

std::string AssetSource::toString() const {
  return "AssetSource(path: " + path + ", isFile: " + (isFile ? "true" : "false") + ")";
}

// The tests run in order: a scheme of four or more letters is a URL, then an existing path is a
// file, and only then do the assets directory or the page decide. A one-letter scheme, as a drive
// letter would look, is too short to count.
AssetSource getAssetSource(const std::string& location, const PageUri& page,
                           const std::string& assetsDir) {
  const PageUri parsed = PageUri::parse(location);
  if (parsed.scheme.size() >= 4) return AssetSource{location, false};
  if (g_file_test(location.c_str(), G_FILE_TEST_EXISTS)) return AssetSource{location, true};
  if (assetsDir.empty()) {
    if (!parsed.authority.empty()) return AssetSource{location, false};
    std::string url = page.scheme.empty() ? std::string() : page.scheme + ":";
    if (!page.authority.empty()) url += "//" + page.authority;
    // The location is appended below the whole page path, even when it starts with a slash: page
    // path "/app/" and location "\img\a.png" end in "/app/img/a.png".
    for (const std::string& part : segments(page.path)) url += "/" + part;
    std::string own = location;
    std::replace(own.begin(), own.end(), '\\', '/');
    for (const std::string& part : segments(own)) url += "/" + part;
    return AssetSource{url, false};
  }
  std::string dir = assetsDir;
  std::string own = location;
  std::replace(dir.begin(), dir.end(), '\\', '/');
  std::replace(own.begin(), own.end(), '\\', '/');
  // One leading slash is removed so that the join gives a single separator: "assets" and
  // "/img/a.png" become "assets/img/a.png". The result is called a file without checking that it
  // exists.
  if (!own.empty() && own.front() == '/') own.erase(0, 1);
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return AssetSource{dir + own, true};
}

// An exact text match: the attribute must follow a space and use double quotes.
bool hasSvgNamespace(std::string_view data) {
  return data.find(" xmlns=\"http://www.w3.org/2000/svg\"") != std::string_view::npos;
}

std::shared_ptr<const ui::ImageProvider> imageProviderFor(const ResolvedAssetSource& source,
                                                          const PageUri& page,
                                                          const std::string& assetsDir,
                                                          std::optional<int> cacheWidth,
                                                          std::optional<int> cacheHeight) {
  // Takes a non-const provider because the decode sizes must be written before it is handed out as
  // const.
  auto sized = [&](std::shared_ptr<ui::ImageProvider> provider) {
    provider->cacheWidth = cacheWidth;
    provider->cacheHeight = cacheHeight;
    return std::shared_ptr<const ui::ImageProvider>(std::move(provider));
  };
  if (source.bytes) return sized(std::make_shared<ui::MemoryImage>(source.bytes));
  if (!source.location) return nullptr;
  const std::string& location = *source.location;
  // Checked before getAssetSource, which would treat the markup as a path. The text itself becomes
  // the image data, with no decode size.
  if (hasSvgNamespace(location)) {
    return std::make_shared<ui::MemoryImage>(
        std::vector<std::uint8_t>(location.begin(), location.end()));
  }
  const AssetSource asset = getAssetSource(location, page, assetsDir);
  if (!asset.isFile) return sized(std::make_shared<ui::NetworkImage>(asset.path));
  // SVG is drawn as vectors: no decode size, and one provider per file.
  if (asset.path.size() >= 4 && asset.path.compare(asset.path.size() - 4, 4, ".svg") == 0) {
    return SvgFileCache::instance().open(asset.path);
  }
  return sized(std::make_shared<ui::FileImage>(asset.path));
}

SvgFileCache& SvgFileCache::instance() {
  static SvgFileCache cache;
  return cache;
}

// order_ runs from most to least recently used, and entries_ maps each path to its image and its
// place in that list. Both must hold the same keys. The canonical path is the key, so "a/../b.svg"
// and "b.svg" share one provider.
std::shared_ptr<const ui::FileImage> SvgFileCache::open(const std::string& path) {
  gchar* absolute = g_canonicalize_filename(path.c_str(), nullptr);
  const std::string key = absolute;
  g_free(absolute);
  if (auto it = entries_.find(key); it != entries_.end()) {
    // Splicing moves the list node without invalidating iterators, so the stored place stays
    // correct.
    order_.splice(order_.begin(), order_, it->second.place);
    return it->second.image;
  }
  if (entries_.size() >= kCapacity) {
    // The map entry goes first, since its key is read from the list node removed next. A provider
    // still held elsewhere lives on through its shared pointer.
    entries_.erase(order_.back());
    order_.pop_back();
  }
  // The key is pushed before the entry is stored, because the entry keeps order_.begin() as its
  // place.
  order_.push_front(key);
  auto image = std::make_shared<const ui::FileImage>(key);
  entries_[key] = Entry{image, order_.begin()};
  return image;
}

}  // namespace zorv
