// Channel "file_chooser": asks the user for files to open, a file to save or a directory.
// The desktop portal (org.freedesktop.portal.FileChooser) serves when it runs on the session
// bus, so that sandboxed and non-GTK desktops show their own chooser; otherwise GTK's native
// chooser. Every method answers the chosen path(s), or nil when the user cancels.
//
// Arguments: "title", "initial_directory", "file_type" (any, media, image, video, audio,
// custom), "extensions" (for custom), and "multiple" (pickFiles) or "file_name" (saveFile).

#include "plugins/file_chooser/file_chooser_plugin.h"

#include <gdk/gdkx.h>
#include <gio/gio.h>

#include <memory>
#include <string>
#include <vector>

#include "plugins/common/method_channel.h"

namespace {

using namespace ambrel::plugins;

enum class Mode { open, save, directory };

struct Filter {
  // The name shown to the user for this filter; it takes no part in matching.
  std::string name;
  std::vector<std::string> patterns;   // "*.png"
  std::vector<std::string> mimeTypes;  // "image/*"
};

struct Request {
  Mode mode = Mode::open;
  std::string title;
  std::string initialDirectory;
  std::string fileName;
  bool multiple = false;
  std::vector<Filter> filters;
};

// Copies everything out of `args`, which is gone once the handler returns, and fills in defaults
// for what is missing or has the wrong type. An unknown file type behaves like "any": it adds no
// filter.
Request readRequest(Mode mode, const msgpack::object& args) {
  Request r;
  r.mode = mode;
  r.title = textArg(args, "title")
                .value_or(mode == Mode::save        ? "Save file"
                          : mode == Mode::directory ? "Choose a folder"
                                                    : "Open");
  r.initialDirectory = textArg(args, "initial_directory").value_or("");
  r.fileName = textArg(args, "file_name").value_or("");
  r.multiple = boolArg(args, "multiple").value_or(false);
  std::string type = textArg(args, "file_type").value_or("any");
  if (type == "custom") {
    Filter f{"Files", {}, {}};
    if (const msgpack::object* list = field(args, "extensions");
        list && list->type == msgpack::type::ARRAY) {
      for (uint32_t i = 0; i < list->via.array.size; ++i) {
        auto ext = asText(list->via.array.ptr[i]);
        if (!ext || ext->empty()) continue;
        // Extensions may come with or without the leading dot: ".png" and "png" both become
        // "*.png".
        if ((*ext)[0] == '.') ext->erase(0, 1);
        f.patterns.push_back("*." + *ext);
      }
    }
    // A custom type without usable extensions adds no filter, since a filter with no patterns
    // would match nothing.
    if (!f.patterns.empty()) r.filters.push_back(f);
  } else if (type == "image" || type == "video" || type == "audio") {
    r.filters.push_back({type, {}, {type + "/*"}});
  } else if (type == "media") {
    r.filters.push_back({"media", {}, {"image/*", "video/*"}});
  }
  return r;
}

// The answer's shape follows the mode: open gives a list, even for a single file, while save and
// directory give one plain path. An empty list stands for a cancelled dialog and becomes nil in
// every mode.
void respondPaths(AmbrelMethodCall* call, Mode mode, const std::vector<std::string>& paths) {
  if (paths.empty()) {
    respondNil(call);
  } else if (mode == Mode::open) {
    respondValue(call, paths);
  } else {
    respondValue(call, paths.front());
  }
}

// -- The desktop portal ------------------------------------------------------------------

struct PortalCall {
  AmbrelMethodCall* call;
  Mode mode;
  // An owned reference, released by whichever of the two ends the request.
  GDBusConnection* bus;
  guint subscription = 0;
};

void onPortalResponse(GDBusConnection* bus, const gchar*, const gchar*, const gchar*, const gchar*,
                      GVariant* parameters, gpointer data) {
  // Takes over the allocation made in openWithPortal, so it is freed on return.
  std::unique_ptr<PortalCall> pending(static_cast<PortalCall*>(data));
  // A request is answered only once, so the subscription ends with its first signal; `pending` is
  // dead after this function.
  g_dbus_connection_signal_unsubscribe(bus, pending->subscription);
  // Only 0 means that the user confirmed. Other codes leave `paths` empty and are answered nil,
  // like a cancelled dialog.
  guint32 response = 2;
  GVariant* results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &response, &results);
  std::vector<std::string> paths;
  const gchar** uris = nullptr;
  // The "^a&s" format allocates the array but borrows its strings from `results`. That is why only
  // the array is freed, and why `results` is released after the paths have been copied.
  if (response == 0 && results && g_variant_lookup(results, "uris", "^a&s", &uris)) {
    for (const gchar** uri = uris; uri && *uri; ++uri) {
      gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
      // URIs with no local file name are dropped; if none remains, the answer is nil.
      if (path) paths.push_back(path);
      g_free(path);
    }
    g_free(uris);
  }
  if (results) g_variant_unref(results);
  respondPaths(pending->call, pending->mode, paths);
  g_object_unref(pending->bus);
}

GVariant* portalFilters(const Request& r) {
  GVariantBuilder filters;
  g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
  for (const Filter& f : r.filters) {
    GVariantBuilder rules;
    g_variant_builder_init(&rules, G_VARIANT_TYPE("a(us)"));
    for (const auto& p : f.patterns) g_variant_builder_add(&rules, "(us)", 0u, p.c_str());
    for (const auto& m : f.mimeTypes) g_variant_builder_add(&rules, "(us)", 1u, m.c_str());
    g_variant_builder_add(&filters, "(sa(us))", f.name.c_str(), &rules);
  }
  return g_variant_builder_end(&filters);
}

// Starts the portal dialog; false when no portal runs (the caller falls back to GTK).
bool openWithPortal(AmbrelMethodCall* call, const Request& r, GtkWindow* window) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return false;
  // Asks the bus whether the portal's name is owned, which does not start the portal. The call
  // blocks for at most one second; a failure or timeout leaves `running` false and leads to the
  // GTK chooser.
  GVariant* owner = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", "org.freedesktop.portal.Desktop"), G_VARIANT_TYPE("(b)"),
      G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
  gboolean running = FALSE;
  if (owner) {
    g_variant_get(owner, "(b)", &running);
    g_variant_unref(owner);
  }
  if (!running) {
    g_object_unref(bus);
    return false;
  }
  // The reply names the request object; listening on the path it will have avoids missing
  // a response that comes before the reply.
  static unsigned counter = 0;
  // The counter gives every request of this process its own token, and so its own object path.
  std::string token = "ambrel" + std::to_string(++counter);
  // The portal builds the path from the caller's unique bus name, without the colon and with
  // underscores for dots. For ":1.42" and the first request it ends in "/1_42/ambrel1".
  std::string sender = g_dbus_connection_get_unique_name(bus) + 1;
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
  auto* pending = new PortalCall{call, r.mode, bus};
  // Subscribed before the method call is sent, so an early response finds its listener. With no
  // match rule added, the bus delivers only signals addressed to this connection.
  pending->subscription = g_dbus_connection_signal_subscribe(
      bus, "org.freedesktop.portal.Desktop", "org.freedesktop.portal.Request", "Response",
      path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NO_MATCH_RULE, onPortalResponse, pending, nullptr);

  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
  // "multiple" goes out only for opening. There is no separate method for folders: a directory
  // request is an OpenFile call with "directory" set.
  if (r.mode == Mode::open) {
    g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(r.multiple));
  }
  if (r.mode == Mode::directory) {
    g_variant_builder_add(&options, "{sv}", "directory", g_variant_new_boolean(TRUE));
  }
  if (!r.filters.empty()) g_variant_builder_add(&options, "{sv}", "filters", portalFilters(r));
  if (!r.initialDirectory.empty()) {
    // Sent as a byte string with its closing zero, since a path need not be valid UTF-8 while a
    // D-Bus string must be.
    g_variant_builder_add(&options, "{sv}", "current_folder",
                          g_variant_new_bytestring(r.initialDirectory.c_str()));
  }
  if (r.mode == Mode::save && !r.fileName.empty()) {
    g_variant_builder_add(&options, "{sv}", "current_name",
                          g_variant_new_string(r.fileName.c_str()));
  }
  std::string parent;
  GdkWindow* gdk = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
  if (gdk && GDK_IS_X11_WINDOW(gdk)) {
    parent = "x11:" + std::to_string(gdk_x11_window_get_xid(gdk));
  }
  // Sent without waiting and, with G_MAXINT, without a timeout. The variants hold copies of the
  // texts, so `r` may go away as soon as this function returns.
  g_dbus_connection_call(
      bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
      "org.freedesktop.portal.FileChooser", r.mode == Mode::save ? "SaveFile" : "OpenFile",
      g_variant_new("(ssa{sv})", parent.c_str(), r.title.c_str(), &options), G_VARIANT_TYPE("(o)"),
      G_DBUS_CALL_FLAGS_NONE, G_MAXINT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        // On success `data` must not be touched: it belongs to the Response handler, which may
        // already have run and freed it.
        if (reply) {
          g_variant_unref(reply);
          return;  // the answer comes with the Response signal
        }
        auto* pending = static_cast<PortalCall*>(data);
        // The request never opened, so no signal will end it. This branch does the cleanup
        // instead: stop listening, answer the call, release the bus and free the state.
        g_dbus_connection_signal_unsubscribe(pending->bus, pending->subscription);
        respondError(pending->call, "portal_failed",
                     std::string("The file chooser portal failed: ") + error->message);
        g_clear_error(&error);
        g_object_unref(pending->bus);
        delete pending;
      },
      pending);
  // From here on the portal path answers the call, even when the request fails later. The caller
  // must not open a second dialog.
  return true;
}

// -- GTK's native chooser ----------------------------------------------------------------

struct NativeCall {
  AmbrelMethodCall* call;
  Mode mode;
};

// Any response other than accept, such as closing the dialog, leaves `paths` empty and is answered
// nil.
void onNativeResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<NativeCall> pending(static_cast<NativeCall*>(data));
  std::vector<std::string> paths;
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    // The names are copied before the list and its strings are freed.
    for (GSList* f = files; f; f = f->next) paths.emplace_back(static_cast<char*>(f->data));
    g_slist_free_full(files, g_free);
  }
  respondPaths(pending->call, pending->mode, paths);
  // Drops the reference kept since openWithGtk, which ends the dialog's life.
  g_object_unref(dialog);
}

// Shows the dialog and returns at once; the answer comes from onNativeResponse. The dialog object
// is not owned by its parent window, so the reference made here has to last until the response.
void openWithGtk(AmbrelMethodCall* call, const Request& r, GtkWindow* window) {
  GtkFileChooserAction action = r.mode == Mode::save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                : r.mode == Mode::directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                            : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      r.title.c_str(), window, action, r.mode == Mode::save ? "_Save" : "_Open", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  // Selecting several files makes sense only when opening; in the other modes a "multiple"
  // argument is ignored.
  gtk_file_chooser_set_select_multiple(chooser, r.mode == Mode::open && r.multiple);
  if (r.mode == Mode::save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (!r.initialDirectory.empty()) {
    gtk_file_chooser_set_current_folder(chooser, r.initialDirectory.c_str());
  }
  // GTK allows a suggested name only in save mode, hence the test on the mode.
  if (r.mode == Mode::save && !r.fileName.empty()) {
    gtk_file_chooser_set_current_name(chooser, r.fileName.c_str());
  }
  for (const Filter& f : r.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& p : f.patterns) gtk_file_filter_add_pattern(filter, p.c_str());
    for (const auto& m : f.mimeTypes) gtk_file_filter_add_mime_type(filter, m.c_str());
    // The chooser takes over the new filter's floating reference, so it is not released here.
    gtk_file_chooser_add_filter(chooser, filter);
  }
  // Connected before the dialog is shown, so that no response can be missed.
  g_signal_connect(dialog, "response", G_CALLBACK(onNativeResponse),
                   new NativeCall(NativeCall{call, r.mode}));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void choose(const std::shared_ptr<AmbrelPluginRegistrar>& registrar, Mode mode,
            AmbrelMethodCall* call, const msgpack::object& args) {
  // Reading the request comes first because both choosers work from this copy.
  Request r = readRequest(mode, args);
  // Looked up on each call, so the dialog gets the window the registrar has now and not the one at
  // registration.
  GtkWindow* window = ambrel_plugin_registrar_get_window(registrar.get());
  // True means that the portal has taken the call; only a false result leaves it unanswered for
  // GTK.
  if (openWithPortal(call, r, window)) return;
  openWithGtk(call, r, window);
}

}  // namespace

extern "C" void file_chooser_plugin_register_with_registrar(AmbrelPluginRegistrar* registrar) {
  // The handlers run long after this function returns, when the caller may have released its
  // registrar, so each of them captures a counted reference.
  auto held = holdRegistrar(registrar);
  MethodTable methods;
  for (auto [name, mode] : {std::pair{"pickFiles", Mode::open}, std::pair{"saveFile", Mode::save},
                            std::pair{"getDirectory", Mode::directory}}) {
    // A plain copy, because C++17 does not let a lambda capture a structured binding.
    Mode m = mode;
    methods[name] = [held, m](AmbrelMethodCall* call, const msgpack::object& args) {
      choose(held, m, call, args);
    };
  }
  serveChannel(registrar, "file_chooser", std::move(methods));
}
