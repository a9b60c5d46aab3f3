/*
 * Runs the file chooser through a plugin, remembers what was picked, and streams picked files to
 * an HTTP server. A pick must come before an upload, because uploads look their files up in
 * picked_. The upload call is answered at once; the work goes on in a coroutine that sends one
 * file after another and tells the program about progress and errors through "upload" events. The
 * coroutines hold a shared pointer to the service while they wait, and they look at picked_ again
 * after waiting, since another pick may have changed it.
 */
#include "client/src/services/file_picker_service.h"

#include <glib.h>
#include <libsoup/soup.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "client/src/utils/debug_print.h"
#include "client/src/utils/plugin_method.h"
#include "client/src/zorv_backend.h"

namespace zorv {

namespace {

constexpr const char* kChannel = "file_chooser";

// The arguments every chooser takes, as the plugin reads them.
ValueMap chooserArgs(const ValueMap& args) {
  ValueMap out;
  out.set("title", args.get("dialog_title"));
  out.set("initial_directory", args.get("initial_directory"));
  auto extensions = std::make_shared<ValueList>();
  if (const Value& given = args.get("allowed_extensions"); given.isList()) {
    for (const Value& e : *given.asList()) {
      extensions->push_back(e.isString() ? e : Value(e.toString()));
    }
  }
  std::string type = "any";
  if (const Value& t = args.get("file_type"); t.isString()) {
    std::string lower = t.asString();
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which plain char can hold for non-ASCII text.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* known : {"any", "media", "image", "video", "audio", "custom"}) {
      // "IMAGE" becomes "image"; a type that is not in the list, such as "folder", leaves "any".
      if (lower == known) type = known;
    }
  }
  // Extensions win over the given type: "image" together with ["txt"] is sent as "custom".
  if (!extensions->empty()) type = "custom";
  out.set("file_type", type);
  out.set("extensions", Value(extensions));
  return out;
}

// Loads the whole file into memory, so the cost of a pick with data grows with the size of the
// files.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot read " + path);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Bytes(std::string_view(data));
}

std::string baseName(const std::string& path) {
  auto slash = path.rfind('/');
  // "/home/docs/a.txt" gives "a.txt"; a path without a slash is returned whole.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct UploadResult {
  unsigned status = 0;
  std::string body;
};

// One streamed HTTP request of `path` (`size` bytes); `onChunk` hears each chunk written.
ui::Future<UploadResult> sendFile(const std::string& url, const std::string& method,
                                  const std::string& path, std::int64_t size,
                                  std::function<void(std::size_t)> onChunk) {
  ui::Promise<UploadResult> done;
  SoupMessage* message = soup_message_new(method.c_str(), url.c_str());
  if (!message) {
    done.fail("Not a valid upload URL: " + url);
    return done.future();
  }
  GFile* file = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  GFileInputStream* stream = g_file_read(file, nullptr, &error);
  g_object_unref(file);
  if (!stream) {
    std::string text = error ? error->message : "cannot open";
    g_clear_error(&error);
    g_object_unref(message);
    done.fail("Cannot read " + path + ": " + text);
    return done.future();
  }
  // The file goes to the address the program gave and nowhere else: no redirects.
  soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
  soup_message_set_request_body(message, "application/octet-stream", G_INPUT_STREAM(stream), size);
  // The message holds its own reference to the stream, so the local one is given up here.
  g_object_unref(stream);
  struct Pending {
    ui::Promise<UploadResult> done;
    std::function<void(std::size_t)> onChunk;
  };
  // On the heap because the signal and the completion callback run after this function has
  // returned. The completion callback takes ownership and frees it.
  auto* pending = new Pending{done, std::move(onChunk)};
  g_signal_connect(message, "wrote-body-data",
                   G_CALLBACK(+[](SoupMessage*, guint chunk, gpointer data) {
                     static_cast<Pending*>(data)->onChunk(chunk);
                   }),
                   pending);
  // One session serves all uploads; it is created on the first one and kept until the process
  // ends.
  static SoupSession* session = soup_session_new_with_options("user-agent", "ambrel", nullptr);
  soup_session_send_and_read_async(
      session, message, G_PRIORITY_DEFAULT, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        GError* error = nullptr;
        GBytes* body = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &error);
        SoupMessage* sent = soup_session_get_async_result_message(SOUP_SESSION(source), result);
        // The signal handler points at the pending data, which is freed when this callback
        // returns, so it is disconnected first.
        if (sent) g_signal_handlers_disconnect_by_data(sent, pending.get());
        // No body means that the request itself failed, for example for want of a connection. An
        // HTTP error status still arrives with a body and completes normally; uploadOne judges the
        // status.
        if (!body) {
          std::string text = error ? error->message : "the request failed";
          g_clear_error(&error);
          pending->done.fail(text);
          return;
        }
        gsize length = 0;
        const char* bytes = static_cast<const char*>(g_bytes_get_data(body, &length));
        pending->done.complete(
            UploadResult{sent ? static_cast<unsigned>(soup_message_get_status(sent)) : 0u,
                         std::string(bytes, length)});
        // The body was copied into the result above, so it can be released now.
        g_bytes_unref(body);
      },
      pending);
  g_object_unref(message);
  return done.future();
}

}  // namespace

std::string resolveUploadUrl(const std::string& uploadUrl, const std::string& pageAddress) {
  // A bare path such as "/upload?id=3" does not parse as an absolute URI, so it falls through to
  // the page address.
  if (GUri* uri = g_uri_parse(uploadUrl.c_str(), G_URI_FLAGS_NONE, nullptr)) {
    bool hasHost = g_uri_get_host(uri) && *g_uri_get_host(uri);
    g_uri_unref(uri);
    if (hasHost) return uploadUrl;
  }
  PageUri page = PageUri::parse(pageAddress);
  if (page.authority.empty()) {
    throw std::runtime_error("The upload URL " + uploadUrl +
                             " names no host and the page address has none");
  }
  // A page on a plain socket ("tcp://") takes its uploads over HTTP on the same host and port.
  std::string scheme = page.scheme == "https" || page.scheme == "wss" ? "https" : "http";
  std::string pathAndQuery = uploadUrl;
  auto scheme_end = pathAndQuery.find("://");
  if (scheme_end != std::string::npos) {
    // A URL with a scheme but an empty host ("http:///upload"): only its path counts.
    auto pathStart = pathAndQuery.find('/', scheme_end + 3);
    pathAndQuery = pathStart == std::string::npos ? "/" : pathAndQuery.substr(pathStart);
  }
  // On a "wss" page, "files?id=3" ends up as "https", the page's authority and "/files?id=3".
  if (pathAndQuery.empty() || pathAndQuery.front() != '/') pathAndQuery = "/" + pathAndQuery;
  return scheme + "://" + page.authority + pathAndQuery;
}

std::string FilePickerService::pageAddress() const {
  auto session = std::dynamic_pointer_cast<ZorvBackend>(control()->backend());
  // Empty when the control's backend is not a ZorvBackend.
  return session ? session->pageUri().text : std::string();
}

ui::Future<Value> FilePickerService::call(const std::string& method, const ValueMap& args) {
  if (method == "pick_files") return pickFiles(args);
  if (method == "save_file") return saveFile(args);
  if (method == "get_directory_path") {
    return callPluginMethod(kChannel, "getDirectory",
                            Value(std::make_shared<ValueMap>(chooserArgs(args))));
  }
  if (method == "upload") {
    const Value& files = args.get("files");
    // Without an earlier pick, or when "files" is not a list, nothing is started and the call
    // still succeeds with null.
    if (files.isList() && picked_) uploads_ = uploadAll(*files.asList());
    return ui::readyFuture(Value());
  }
  return unknownMethod(method);
}

// The arguments are taken by value because the coroutine reads them after it has been suspended,
// when a caller's reference could be gone.
ui::Future<Value> FilePickerService::pickFiles(ValueMap args) {
  auto keep = shared_from_this();
  const Value& multiple = args.get("allow_multiple");
  if (!multiple.isBool()) throw std::runtime_error("pick_files needs \"allow_multiple\"");
  bool withData = args.get("with_data").isBool() && args.get("with_data").asBool();
  ValueMap request = chooserArgs(args);
  request.set("multiple", multiple);
  // Temporaries stay out of co_await expressions: GCC 12 mishandles them in coroutines.
  auto choosing =
      callPluginMethod(kChannel, "pickFiles", Value(std::make_shared<ValueMap>(request)));
  Value chosen = co_await choosing;
  ValueList result;
  if (!chosen.isList() || chosen.asList()->empty()) {
    // After a cancel there is nothing to upload, not the files of an earlier pick.
    picked_.reset();
    co_return Value::list();
  }
  std::vector<PickedFile> files;
  for (const Value& path : *chosen.asList()) {
    if (!path.isString()) continue;
    PickedFile file;
    // Counted over the files kept, not over the plugin's list, so a skipped entry leaves no gap:
    // "/a", 5, "/b" give the ids 0 and 1.
    file.id = static_cast<std::int64_t>(files.size());
    file.path = path.asString();
    file.name = baseName(file.path);
    struct stat info {};
    // One file that cannot be examined fails the whole pick. picked_ is assigned only after the
    // loop, so it then still holds the earlier pick.
    if (::stat(file.path.c_str(), &info) != 0) throw std::runtime_error("Cannot read " + file.path);
    file.size = info.st_size;
    if (withData) file.bytes = readFile(file.path);
    result.push_back(Value::map({{"id", file.id},
                                 {"name", file.name},
                                 {"path", file.path},
                                 {"size", file.size},
                                 {"bytes", file.bytes ? Value(*file.bytes) : Value()}}));
    files.push_back(std::move(file));
  }
  picked_ = std::move(files);
  co_return Value::list(std::move(result));
}

ui::Future<Value> FilePickerService::saveFile(ValueMap args) {
  auto keep = shared_from_this();
  ValueMap request = chooserArgs(args);
  request.set("file_name", args.get("file_name"));
  auto choosing =
      callPluginMethod(kChannel, "saveFile", Value(std::make_shared<ValueMap>(request)));
  Value chosen = co_await choosing;
  const Value& bytes = args.get("src_bytes");
  // With no bytes to write, only the chosen path is returned and no file is created here; the
  // program can write to the path itself.
  if (chosen.isString() && bytes.isBytes() && !bytes.asBytes().empty()) {
    std::ofstream out(chosen.asString(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.asBytes().data()),
              static_cast<std::streamsize>(bytes.asBytes().size()));
    // Catches a failed open too, since writing to a stream that did not open leaves it in a failed
    // state.
    if (!out) throw std::runtime_error("Cannot write " + chosen.asString());
  }
  co_return chosen.isString() ? chosen : Value();
}

// Callers fill either the progress or the error and leave the other null, which is how the program
// tells the two apart.
void FilePickerService::sendProgress(const std::string& fileName, Value progress, Value error) {
  control()->triggerEvent("upload", Value::map({{"file_name", fileName},
                                                {"progress", std::move(progress)},
                                                {"error", std::move(error)}}));
}

ui::Future<void> FilePickerService::uploadAll(ValueList entries) {
  auto keep = shared_from_this();
  // The uploads run after the call has been answered.
  auto later = ui::delay(ui::Duration::zero());
  co_await later;
  for (const Value& entry : entries) {
    // Checked for each entry, because the service may have become inactive, or a cancelled pick
    // may have cleared the list, while the previous upload was awaited.
    if (!active() || !picked_) co_return;
    static const ValueMap kEmpty;
    const ValueMap& e = entry.isMap() ? *entry.asMap() : kEmpty;
    const Value& id = e.get("id");
    const Value& name = e.get("name");
    // A copy, not a reference: picked_ can be replaced or cleared while the upload is awaited.
    std::optional<PickedFile> file;
    if (id.isInt() && id.asInt() >= 0 && id.asInt() < static_cast<std::int64_t>(picked_->size())) {
      file = (*picked_)[static_cast<std::size_t>(id.asInt())];
    } else {
      for (const PickedFile& f : *picked_) {
        if (name.isString() && f.name == name.asString()) {
          file = f;
          break;
        }
      }
    }
    if (!file) {
      debugPrint("FilePicker Error: File '" + name.toString() + "' (id: " + id.toString() +
                 ") not found.");
      continue;
    }
    std::string failure;
    // A failure is kept as text and sent as an event below, so that one bad entry does not stop
    // the ones after it.
    try {
      const Value& url = e.get("upload_url");
      const Value& method = e.get("method");
      if (!url.isString()) throw std::runtime_error("\"upload_url\" must be a text");
      if (!method.isString()) throw std::runtime_error("\"method\" must be a text");
      auto uploading =
          uploadOne(*file, resolveUploadUrl(url.asString(), pageAddress()), method.asString());
      co_await uploading;
      if (picked_) {
        // Runs whenever uploadOne returns, also after a refusing status, which it reports by event
        // and does not throw. A file whose upload threw stays in the list.
        std::erase_if(*picked_, [&](const PickedFile& f) { return f.path == file->path; });
      }
    } catch (const std::exception& ex) {
      failure = ex.what();
    }
    if (!failure.empty()) sendProgress(file->name, Value(), Value(failure));
  }
}

ui::Future<void> FilePickerService::uploadOne(PickedFile file, std::string url,
                                              std::string method) {
  auto keep = shared_from_this();
  if (file.bytes) throw std::runtime_error("Cannot read file from null stream");
  debugPrint("Uploading " + file.name);
  sendProgress(file.name, Value(0.0), Value());
  struct Progress {
    std::int64_t sent = 0;
    double threshold = 0.0;
    double last = 0.0;
  };
  auto progress = std::make_shared<Progress>();
  // The chunk callback belongs to the request and holds the service weakly, so it does not keep
  // the service alive by itself.
  std::weak_ptr<ZorvService> weak = keep;
  std::string name = file.name;
  std::int64_t size = file.size;
  std::function<void(std::size_t)> onChunk = [progress, weak, name, size](std::size_t chunk) {
    auto service = std::static_pointer_cast<FilePickerService>(weak.lock());
    if (!service) return;
    progress->sent += static_cast<std::int64_t>(chunk);
    double value = size > 0 ? static_cast<double>(progress->sent) / size : 1.0;
    progress->last = value;
    // The threshold rises by one step per event. With 1000 bytes in chunks of 250, events go out
    // at 0.25, 0.5 and 0.75 while the threshold moves to 0.1, 0.2 and 0.3.
    if (value >= progress->threshold) {
      progress->threshold += 0.1;
      // A full 1.0 is held back here, because the bytes being written does not mean the server
      // accepted them; it is sent once the status is known.
      if (value != 1.0) service->sendProgress(name, Value(value), Value());
    }
  };
  auto sending = sendFile(url, method, file.path, file.size, std::move(onChunk));
  UploadResult result = co_await sending;
  // An empty file may write no chunk at all, which would leave the last progress at 0.
  if (size == 0) progress->last = 1.0;
  // Redirects are not followed, so a 302 lands in the error branch together with the 4xx and 5xx
  // codes.
  if (result.status >= 200 && result.status <= 204) {
    sendProgress(file.name, Value(progress->last), Value());
  } else {
    sendProgress(file.name, Value(),
                 Value("Upload endpoint returned code " + std::to_string(result.status) + ": " +
                       result.body));
  }
}

}  // namespace zorv
