/*
 * Loads image bytes from memory, files or HTTP, decodes them and shares the results through a
 * least-recently-used cache. A request first looks up its key; on a miss the provider fetches the
 * bytes, a worker decodes them, and the entry is settled before the caller's promise completes.
 * File reads and decoding run on a thread pool and hand their results back through the event loop,
 * so the cache's maps are meant to be touched on that thread alone.
 */
#include "toolkit/painting/image_provider.h"

#include <glib.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace ui {

namespace {

// Work for a worker thread, and what hands its result back to the event loop.
struct Job {
  std::function<void()> work;
};

// Takes ownership of the job pushed by onWorker, so it is deleted once its work has run.
void runJob(gpointer data, gpointer) {
  std::unique_ptr<Job> job(static_cast<Job*>(data));
  job->work();
}

GThreadPool* workers() {
  static GThreadPool* pool = g_thread_pool_new(
      runJob, nullptr, std::max(1, static_cast<int>(g_get_num_processors())), FALSE, nullptr);
  return pool;
}

void onWorker(std::function<void()> work) {
  g_thread_pool_push(workers(), new Job{std::move(work)}, nullptr);
}

// Runs `fn` on the event loop's thread.
void onLoop(std::function<void()> fn) {
  // The null context below means the default one. While a running loop owns it, a call from a
  // worker is queued there instead of run in place.
  auto* held = new std::function<void()>(std::move(fn));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      held, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

std::string hashOf(const std::vector<std::uint8_t>& bytes) {
  // FNV-1a, 64 bits: cheap, and with the length it tells pictures apart well enough to share.
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return std::to_string(h) + ":" + std::to_string(bytes.size());
}

SoupSession* httpSession() {
  static SoupSession* session = soup_session_new_with_options("user-agent", "ambrel", nullptr);
  return session;
}

}  // namespace

// -- Providers -------------------------------------------------------------------------------

std::string ImageProvider::key() const {
  // The target size is part of the key, so each size is cached on its own: width 200 alone appends
  // "@200x-".
  std::string k = sourceKey();
  if (cacheWidth || cacheHeight) {
    k += "@" + (cacheWidth ? std::to_string(*cacheWidth) : std::string("-")) + "x" +
         (cacheHeight ? std::to_string(*cacheHeight) : std::string("-"));
  }
  return k;
}

Future<ImageDecodeResult> ImageProvider::resolve() const {
  return ImageCache::instance().resolve(*this);
}

// Null becomes an empty vector, so `bytes_` can be dereferenced here and decoding later reports
// empty data. The key reads `bytes_`, which must therefore be initialized first.
MemoryImage::MemoryImage(ImageBytes bytes)
    : bytes_(bytes ? std::move(bytes) : std::make_shared<const std::vector<std::uint8_t>>()),
      key_("memory:" + hashOf(*bytes_)) {}

MemoryImage::MemoryImage(std::vector<std::uint8_t> bytes)
    : MemoryImage(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))) {}

Future<ImageBytes> MemoryImage::fetch() const {
  return readyFuture(bytes_);
}

Future<ImageBytes> FileImage::fetch() const {
  Promise<ImageBytes> promise;
  // The path is copied because the provider may be gone when the worker runs. The promise is
  // settled only through onLoop.
  onWorker([promise, path = path_] {
    gchar* contents = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    if (!g_file_get_contents(path.c_str(), &contents, &length, &error)) {
      std::string message =
          std::string("Cannot read image file: ") + (error ? error->message : path);
      g_clear_error(&error);
      onLoop([promise, message] { promise.fail(message); });
      return;
    }
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(
        reinterpret_cast<std::uint8_t*>(contents),
        reinterpret_cast<std::uint8_t*>(contents) + length);
    g_free(contents);
    onLoop([promise, bytes] { promise.complete(ImageBytes(bytes)); });
  });
  return promise.future();
}

Future<ImageBytes> NetworkImage::fetch() const {
  Promise<ImageBytes> promise;
  SoupMessage* msg = soup_message_new("GET", url_.c_str());
  if (!msg) return failedFuture<ImageBytes>("Invalid image URL: " + url_);
  SoupMessageHeaders* headers = soup_message_get_request_headers(msg);
  for (const auto& [name, value] : headers_) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  // Carries what the C callback needs through its single pointer; the unique_ptr there frees it on
  // each return path.
  struct Request {
    Promise<ImageBytes> promise;
    std::string url;
  };
  soup_session_send_and_read_async(
      httpSession(), msg, G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Request> request(static_cast<Request*>(data));
        GError* error = nullptr;
        GBytes* body = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &error);
        SoupMessage* sent = soup_session_get_async_result_message(SOUP_SESSION(source), result);
        const guint status = sent ? soup_message_get_status(sent) : 0;
        if (!body) {
          request->promise.fail("Cannot load image from " + request->url + ": " +
                                (error ? error->message : "unknown error"));
          g_clear_error(&error);
          return;
        }
        // The transfer itself succeeded, but the body is the server's error page rather than a
        // picture, so it must not reach the decoder.
        if (status >= 400) {
          const char* reason = sent ? soup_message_get_reason_phrase(sent) : nullptr;
          request->promise.fail("HTTP " + std::to_string(status) +
                                (reason && *reason ? std::string(" ") + reason : std::string()) +
                                " for " + request->url);
          g_bytes_unref(body);
          return;
        }
        gsize size = 0;
        auto* data8 = static_cast<const std::uint8_t*>(g_bytes_get_data(body, &size));
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data8, data8 + size);
        g_bytes_unref(body);
        request->promise.complete(ImageBytes(bytes));
      },
      new Request{promise, url_});
  g_object_unref(msg);
  return promise.future();
}

Future<ImageDecodeResult> decodeOffLoop(ImageBytes bytes, std::optional<int> width,
                                        std::optional<int> height) {
  Promise<ImageDecodeResult> promise;
  onWorker([promise, bytes, width, height] {
    auto result = std::make_shared<ImageDecodeResult>(
        bytes ? Image::decode(*bytes, width, height)
              : ImageDecodeResult::failure("Image data is empty"));
    onLoop([promise, result] { promise.complete(*result); });
  });
  return promise.future();
}

// -- The cache -------------------------------------------------------------------------------

ImageCache& ImageCache::instance() {
  static ImageCache cache;
  return cache;
}

Future<ImageDecodeResult> ImageCache::resolve(const ImageProvider& provider) {
  const std::string key = provider.key();
  if (auto it = entries_.find(key); it != entries_.end()) {
    // Splicing moves the node without invalidating iterators, so the stored `place` remains
    // correct.
    order_.splice(order_.begin(), order_, it->second.place);
    return it->second.future;
  }
  Promise<ImageDecodeResult> promise;
  order_.push_front(key);
  const std::uint64_t serial = nextSerial_++;
  // Entered before the fetch starts, so a second request for the same key joins this future
  // instead of loading again, and settle() finds the entry however soon the result arrives.
  entries_[key] = Entry{promise.future(), 0, order_.begin(), serial};
  const std::optional<int> width = provider.cacheWidth;
  const std::optional<int> height = provider.cacheHeight;
  provider.fetch().then(
      [this, key, serial, promise, width, height](const Future<ImageBytes>& fetched) {
        if (fetched.hasError()) {
          ImageDecodeResult failed = ImageDecodeResult::failure(fetched.errorMessage());
          // Settling comes first so that a listener that retries finds the failed entry gone and
          // starts a new load.
          settle(key, serial, failed);
          promise.complete(failed);
          return;
        }
        decodeOffLoop(fetched.get(), width, height)
            .then([this, key, serial, promise](const Future<ImageDecodeResult>& decoded) {
              settle(key, serial, decoded.get());
              promise.complete(decoded.get());
            });
      });
  trim();
  return promise.future();
}

void ImageCache::settle(const std::string& key, std::uint64_t serial,
                        const ImageDecodeResult& result) {
  auto it = entries_.find(key);
  // The entry may have been evicted or cleared during the load, and the key requested again. If
  // load 5 finishes after load 6 took the key, the serials differ and the newer entry is left
  // alone.
  if (it == entries_.end() || it->second.serial != serial) return;
  // Failures are not kept, so the next request tries again. `bytes_` needs no change, as a pending
  // entry counts 0.
  if (!result.ok()) {
    order_.erase(it->second.place);
    entries_.erase(it);
    return;
  }
  const Image& image = *result.image();
  // Four bytes per pixel: 1000 by 500 counts as 2,000,000. Vector images count 0 but still take a
  // place toward maximumSize.
  it->second.bytes = image.isVector() ? 0 : std::size_t(image.width()) * image.height() * 4;
  bytes_ += it->second.bytes;
  trim();
}

void ImageCache::trim() {
  // The most recent entry stays even when it alone is over the budget: it is on screen.
  while (order_.size() > 1 && (entries_.size() > maximumSize || bytes_ > maximumBytes)) {
    // Eviction only drops the cache's share; a caller holding the future or image keeps it.
    auto it = entries_.find(order_.back());
    bytes_ -= it->second.bytes;
    entries_.erase(it);
    order_.pop_back();
  }
}

// Loads under way still complete for their callers. `nextSerial_` is deliberately not reset, or an
// old load could match a new entry.
void ImageCache::clear() {
  entries_.clear();
  order_.clear();
  bytes_ = 0;
}

}  // namespace ui
