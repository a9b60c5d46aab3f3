// Channel "clipboard": the desktop's clipboard: text, images (PNG bytes in and out) and file
// lists (offered as a URI list, and as GNOME's copied-files list for file managers).

#include "plugins/clipboard/clipboard_plugin.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugins/common/method_channel.h"

namespace {

using namespace ambrel::plugins;

// Throws instead of returning null when there is no display; the channel's dispatcher turns the
// exception into an "error" answer. Handlers therefore have to call this before they answer.
GtkClipboard* clipboard() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) throw std::runtime_error("There is no display, so there is no clipboard");
  return gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
}

// The handler returns with the call still open, and the callback answers it when GTK delivers the
// text. The call travels as user data because a lambda used as a C callback cannot capture.
void getText(AmbrelMethodCall* call, const msgpack::object&) {
  gtk_clipboard_request_text(
      clipboard(),
      [](GtkClipboard*, const gchar* text, gpointer data) {
        auto* call = static_cast<AmbrelMethodCall*>(data);
        // Null means there was no text to be had and is answered nil; an empty string is still a
        // value.
        if (text) {
          respondValue(call, std::string(text));
        } else {
          respondNil(call);
        }
      },
      call);
}

void setText(AmbrelMethodCall* call, const msgpack::object& args) {
  auto text = textArg(args, "text");
  if (!text) {
    respondError(call, "bad_args", "setText needs a \"text\"");
    return;
  }
  GtkClipboard* board = clipboard();
  // Storing into a clipboard manager now would spin a nested main loop that waits on it
  // (seconds, when it hangs) while input is dispatched inside this handler. The text
  // becomes storable here, and GTK hands it to the manager once, when the application quits.
  gtk_clipboard_set_text(board, text->c_str(), static_cast<gint>(text->size()));
  respondNil(call);
}

void hasText(AmbrelMethodCall* call, const msgpack::object&) {
  gtk_clipboard_request_targets(
      clipboard(),
      [](GtkClipboard*, GdkAtom* atoms, gint count, gpointer data) {
        // Null atoms mean the list of formats could not be read, which is answered false and not
        // as an error. Only the formats are requested, so the text itself is not transferred.
        bool has = atoms && gtk_targets_include_text(atoms, count);
        respondValue(static_cast<AmbrelMethodCall*>(data), has);
      },
      call);
}

void setImage(AmbrelMethodCall* call, const msgpack::object& args) {
  const msgpack::object* png = field(args, "png");
  if (!png || (png->type != msgpack::type::BIN && png->type != msgpack::type::STR)) {
    respondError(call, "bad_args", "setImage needs \"png\" bytes");
    return;
  }
  // MessagePack keeps BIN and STR in separate union members, so pointer and size have to be picked
  // by the same type test.
  const char* data = png->type == msgpack::type::BIN ? png->via.bin.ptr : png->via.str.ptr;
  guint32 size = png->type == msgpack::type::BIN ? png->via.bin.size : png->via.str.size;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GError* error = nullptr;
  // Closing is part of decoding: truncated data can pass the write and be rejected only by the
  // close, so both have to succeed. The && leaves `error` set by the first step that failed.
  bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(data), size, &error) &&
            gdk_pixbuf_loader_close(loader, &error);
  GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (!pixbuf) {
    std::string message = error ? error->message : "not an image";
    g_clear_error(&error);
    // A loader has to be closed before its last reference goes, and a failed write skipped the
    // close above.
    if (!ok) gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
    respondError(call, "bad_image", "The image cannot be read: " + message);
    return;
  }
  // The pixbuf belongs to the loader, so the loader is released only after the clipboard has taken
  // its own reference.
  gtk_clipboard_set_image(clipboard(), pixbuf);
  g_object_unref(loader);
  respondNil(call);
}

void getImage(AmbrelMethodCall* call, const msgpack::object&) {
  gtk_clipboard_request_image(
      clipboard(),
      [](GtkClipboard*, GdkPixbuf* pixbuf, gpointer data) {
        auto* call = static_cast<AmbrelMethodCall*>(data);
        gchar* buffer = nullptr;
        gsize size = 0;
        // A missing image and a failed PNG encoding both answer nil; neither leaves a buffer to
        // free.
        if (!pixbuf ||
            !gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr)) {
          respondNil(call);
          return;
        }
        // Packs a BIN header with the length, then exactly that many bytes. Both are copied into
        // the answer, so `buffer` can be freed afterwards.
        respondWith(call, [&](Packer& pk) {
          pk.pack_bin(static_cast<uint32_t>(size));
          pk.pack_bin_body(buffer, static_cast<uint32_t>(size));
        });
        g_free(buffer);
      },
      call);
}

// What the clipboard serves for a file list: the URIs, one per line.
struct FileList {
  std::vector<std::string> uris;
};

// GTK calls this whenever the contents are asked for, so the list has to outlive setFiles. `info`
// is the number from the target table: 0 is the URI list, 1 is GNOME's format. For URIs A and B
// the first gives "A\r\nB\r\n" and the second "copy\nA\nB".
void serveFiles(GtkClipboard*, GtkSelectionData* selection, guint info, gpointer data) {
  const auto* files = static_cast<const FileList*>(data);
  std::string text = info == 1 ? "copy" : "";
  for (const auto& uri : files->uris) {
    if (!text.empty()) text += info == 1 ? "\n" : "\r\n";
    text += uri;
  }
  if (info == 0) text += "\r\n";
  gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                         reinterpret_cast<const guchar*>(text.data()),
                         static_cast<gint>(text.size()));
}

// Entries that are not text, are empty or cannot be written as a URI are skipped. The answer
// therefore tells whether the clipboard was taken, not whether every entry is on it.
void setFiles(AmbrelMethodCall* call, const msgpack::object& args) {
  const msgpack::object* list = field(args, "files");
  if (!list || list->type != msgpack::type::ARRAY) {
    respondError(call, "bad_args", "setFiles needs a list of \"files\"");
    return;
  }
  auto files = std::make_unique<FileList>();
  for (uint32_t i = 0; i < list->via.array.size; ++i) {
    auto text = asText(list->via.array.ptr[i]);
    if (!text || text->empty()) continue;
    // Text that already starts with a scheme passes through unchanged; the parsed scheme serves
    // only as the test.
    gchar* scheme = g_uri_parse_scheme(text->c_str());
    if (scheme) {
      files->uris.push_back(*text);
      g_free(scheme);
      continue;
    }
    // A path: made absolute and written as a file URI.
    gchar* absolute = g_canonicalize_filename(text->c_str(), nullptr);
    // The conversion accepts only absolute paths, hence the step before. With /tmp as the current
    // directory, "a b.txt" becomes /tmp/a b.txt and then a file URI with %20 for the space.
    gchar* uri = g_filename_to_uri(absolute, nullptr, nullptr);
    g_free(absolute);
    if (uri) files->uris.push_back(uri);
    g_free(uri);
  }
  static const GtkTargetEntry targets[] = {
      {const_cast<gchar*>("text/uri-list"), 0, 0},
      {const_cast<gchar*>("x-special/gnome-copied-files"), 0, 1},
  };
  bool ok = gtk_clipboard_set_with_data(
      clipboard(), targets, G_N_ELEMENTS(targets), serveFiles,
      [](GtkClipboard*, gpointer data) { delete static_cast<FileList*>(data); }, files.get());
  // On success the clipboard owns the list, and the lambda above deletes it when the contents are
  // replaced or cleared. On failure GTK does not run that lambda, so the unique_ptr keeps the list
  // and frees it.
  if (ok) files.release();
  respondValue(call, ok);
}

void getFiles(AmbrelMethodCall* call, const msgpack::object&) {
  gtk_clipboard_request_uris(
      clipboard(),
      [](GtkClipboard*, gchar** uris, gpointer data) {
        std::vector<std::string> paths;
        // `uris` is null when no URI list could be read; the answer is then an empty list, not
        // nil.
        for (gchar** uri = uris; uri && *uri; ++uri) {
          gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
          // A URI that does not convert to a file name is returned as it is, so the list can mix
          // paths and URIs.
          paths.push_back(path ? path : *uri);
          g_free(path);
        }
        respondValue(static_cast<AmbrelMethodCall*>(data), paths);
      },
      call);
}

}  // namespace

extern "C" void clipboard_plugin_register_with_registrar(AmbrelPluginRegistrar* registrar) {
  serveChannel(registrar, "clipboard",
               {{"getText", getText},
                {"setText", setText},
                {"hasText", hasText},
                {"setImage", setImage},
                {"getImage", getImage},
                {"setFiles", setFiles},
                {"getFiles", getFiles}});
}
