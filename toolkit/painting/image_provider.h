#pragma once

// Where pictures come from (bytes in memory, a file, a URL) and the cache that loads each one
// once. Reading files and decoding happen on worker threads, so a big picture never holds up
// a frame; results arrive on the event loop.

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/foundation/future.h"
#include "toolkit/painting/image.h"

namespace ui {

using ImageBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

class ImageProvider {
 public:
  virtual ~ImageProvider() = default;

  // Rasters are decoded at this size in pixels (one side alone keeps the proportions).
  std::optional<int> cacheWidth;
  std::optional<int> cacheHeight;

  // Providers with equal keys show the same picture: the cache loads it once for all.
  std::string key() const;
  // The decoded picture, or why there is none; from the cache when it holds it.
  Future<ImageDecodeResult> resolve() const;

 protected:
  friend class ImageCache;
  // Identifies the source, without the decode size.
  virtual std::string sourceKey() const = 0;
  // The encoded bytes, completed on the event loop.
  virtual Future<ImageBytes> fetch() const = 0;
};

class MemoryImage : public ImageProvider {
 public:
  explicit MemoryImage(ImageBytes bytes);
  explicit MemoryImage(std::vector<std::uint8_t> bytes);

 protected:
  std::string sourceKey() const override { return key_; }
  Future<ImageBytes> fetch() const override;

 private:
  ImageBytes bytes_;
  std::string key_;
};

class FileImage : public ImageProvider {
 public:
  explicit FileImage(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

 protected:
  std::string sourceKey() const override { return "file:" + path_; }
  Future<ImageBytes> fetch() const override;

 private:
  std::string path_;
};

class NetworkImage : public ImageProvider {
 public:
  explicit NetworkImage(std::string url,
                        std::vector<std::pair<std::string, std::string>> headers = {})
      : url_(std::move(url)), headers_(std::move(headers)) {}
  const std::string& url() const { return url_; }

 protected:
  std::string sourceKey() const override { return "url:" + url_; }
  Future<ImageBytes> fetch() const override;

 private:
  std::string url_;
  std::vector<std::pair<std::string, std::string>> headers_;
};

// Decoded pictures by key, the most recently used kept within a count and a pixel budget.
// Loads in flight are shared; failures are not kept, so a later build tries again.
class ImageCache {
 public:
  static ImageCache& instance();

  Future<ImageDecodeResult> resolve(const ImageProvider& provider);
  void clear();
  std::size_t size() const { return entries_.size(); }
  // Pixel bytes of the pictures held.
  std::size_t bytes() const { return bytes_; }
  bool contains(const std::string& key) const { return entries_.count(key) > 0; }

  std::size_t maximumSize = 1000;
  std::size_t maximumBytes = std::size_t(100) << 20;

 private:
  struct Entry {
    Future<ImageDecodeResult> future;
    std::size_t bytes = 0;
    std::list<std::string>::iterator place;
    std::uint64_t serial = 0;
  };
  void settle(const std::string& key, std::uint64_t serial, const ImageDecodeResult& result);
  void trim();

  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> order_;  // most recently used first
  std::size_t bytes_ = 0;
  // Tells a load's own entry from a later one under the same key.
  std::uint64_t nextSerial_ = 1;
};

// Decodes on a worker thread; completes on the event loop (the process's GLib main context).
Future<ImageDecodeResult> decodeOffLoop(ImageBytes bytes, std::optional<int> width,
                                        std::optional<int> height);

}  // namespace ui
